#pragma once
// Writing a whole file so that readers only ever see the old or the new contents: the bytes go to
// a temporary file in the same folder, which is synced and renamed over the target, and the
// folder is synced after the rename. The folder is created when it is missing.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces `file` with `bytes`; what went wrong, in words for the log, when it could not (the
// old file, if any, is then left as it was and no temporary file is left behind).
std::optional<std::string> WriteFileAtomically(
    const std::filesystem::path& file, std::string_view bytes);

} // namespace engine
