#pragma once
// Writing a whole file so that readers only ever see the old or the new contents: the bytes go to
// a temporary file of its own name in the same folder, which is synced and renamed over the
// target, and the folder is synced after the rename. The folder is created when it is missing.
//
// Two programs may share the data folder (two windows of the game): FolderLock keeps their
// read-change-write steps on one file from interleaving.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Replaces `file` with `bytes`; what went wrong, in words for the log, when it could not (the
// old file, if any, is then left as it was and no temporary file is left behind).
[[nodiscard]] std::optional<std::string> WriteFileAtomically(
    const std::filesystem::path& file, std::string_view bytes);

// A write that keeps failing is told once: the first failure to write `file` is news (true),
// later ones are not until a write of it works again, which is news once more (true from
// WriteWorksAgain). Kept for the whole program, so every writer of a file, also one made afresh
// for each write, tells the same story. Thread-safe.
bool FirstWriteFailure(const std::filesystem::path& file);
bool WriteWorksAgain(const std::filesystem::path& file);

// An advisory lock (flock) on the folder of `file`, held from construction to destruction; it
// waits while another program holds it. The programs that share a data folder take it around
// each read-change-write of a file there; it leaves no file of its own behind. `create` makes a
// missing folder first (for a write, which would make it anyway). Where no lock can be taken (no
// folder, a file system without locks) the caller goes on without one. Not reentrant: a holder
// never takes it again for the same folder.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& file, bool create = false);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace engine
