#pragma once
// Opening the files the programs keep or are pointed at (settings.ini, the store, the saved game,
// the analytics queue and its cursor, fonts, PGN): only a regular file is read or appended to,
// and a read stops at a bound. The open never waits (a FIFO in a file's place would block it
// until a writer came) and the type and size are checked on the opened descriptor, so what was
// checked is what gets read. A device in a file's place (/dev/zero) is refused unread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace engine {

// Why a file was not read or opened, and the same in words for a message.
struct FileRefusal {
    enum class Reason {
        Missing, // nothing by that name
        Folder,
        NotRegular, // a FIFO, a socket or a device
        TooLarge,
        Unreadable, // anything else the system refused (permissions, I/O): `text` says what
    };
    Reason reason;
    std::string text; // "no such file", "a folder", "not a regular file", "larger than 1 MiB",
                      // "permission denied"
};

// The whole of `file`, which must be a regular file of at most `maxBytes` bytes.
[[nodiscard]] std::variant<std::string, FileRefusal> ReadRegularFile(
    const std::filesystem::path& file, std::uintmax_t maxBytes);

// Opens `file` with `flags` (O_WRONLY | O_APPEND and the like; O_CREAT with mode 0644) and
// returns the descriptor, blocking as usual from then on, only when it is a regular file.
[[nodiscard]] std::variant<int, FileRefusal> OpenRegularFile(
    const std::filesystem::path& file, int flags);

// "1 MiB", "64 MiB" or "4096 bytes": a bound in words.
std::string BytesInWords(std::uintmax_t bytes);

} // namespace engine
