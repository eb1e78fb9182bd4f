#pragma once
// A folder of this process's own for targets whose reader takes a file; it goes when the
// process ends.
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

inline const std::filesystem::path& ScratchFolder() {
    struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path()
            / ("chess3d-fuzz-" + std::to_string(::getpid()));
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

} // namespace fuzz
