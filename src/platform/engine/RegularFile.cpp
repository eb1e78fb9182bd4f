/*
 * Opens a path without waiting, accepts it only if the opened descriptor is a regular file, and
 * reads such a file whole up to a byte limit. ReadRegularFile goes through OpenRegularFile, and
 * both turn system errors into a FileRefusal through FromErrno. On success OpenRegularFile hands
 * the descriptor to its caller, who must close it; ReadRegularFile closes its own before
 * returning.
 */
#include "platform/engine/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

FileRefusal FromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return { FileRefusal::Reason::Missing, "no such file" };
    case EISDIR:
        return { FileRefusal::Reason::Folder, "a folder" };
    case ENXIO: // a FIFO opened for writing without a reader, or a device that is not there
        return { FileRefusal::Reason::NotRegular, "not a regular file" };
    default: {
        std::string text = std::strerror(error);
        // "Permission denied" reads as part of a sentence after a colon.
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && text.size() > 1 && text[1] >= 'a'
            && text[1] <= 'z')
            text[0] = static_cast<char>(text[0] - 'A' + 'a');
        return { FileRefusal::Reason::Unreadable, text };
    }
    }
}

} // namespace

std::variant<int, FileRefusal> OpenRegularFile(const std::filesystem::path& file, int flags) {
    int fd = -1;
    do {
        // O_NONBLOCK keeps a FIFO from stalling the open, O_NOCTTY keeps a terminal from becoming
        // the controlling one, and O_CLOEXEC keeps the descriptor out of programs started by exec.
        fd = ::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return FromErrno(errno);
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return FromErrno(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        // A folder can be opened with O_RDONLY, so EISDIR from open does not cover this case.
        if (S_ISDIR(info.st_mode)) return FileRefusal { FileRefusal::Reason::Folder, "a folder" };
        return FileRefusal { FileRefusal::Reason::NotRegular, "not a regular file" };
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

std::string BytesInWords(std::uintmax_t bytes) {
    constexpr std::uintmax_t MIB = 1 << 20;
    // 1048576 gives "1 MiB", while 1572864 is not a whole multiple and gives "1572864 bytes".
    if (bytes >= MIB && bytes % MIB == 0) return std::to_string(bytes / MIB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::variant<std::string, FileRefusal> ReadRegularFile(
    const std::filesystem::path& file, std::uintmax_t maxBytes) {
    auto opened = OpenRegularFile(file, O_RDONLY);
    if (auto* refusal = std::get_if<FileRefusal>(&opened)) return std::move(*refusal);
    const int fd = std::get<int>(opened);
    const FileRefusal tooLarge { FileRefusal::Reason::TooLarge,
        "larger than " + BytesInWords(maxBytes) };
    struct stat info { };
    // Refuses an oversized file before reading any of it; if fstat fails, the check in the loop
    // still enforces the limit.
    if (::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge;
    }
    // The size may change while reading (another program writing it): the bound holds anyway.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return FromErrno(error);
        }
        if (n == 0) break;
        // Checked before the append, so the result never exceeds maxBytes; a file of exactly
        // maxBytes is accepted.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return tooLarge;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

} // namespace engine
