/*
 * Three independent helpers for saving files, none of which calls another. The writer returns an
 * error text or nothing, a process-wide set of paths under a mutex turns repeated failures into
 * one piece of news, and the folder lock makes cooperating programs take turns. A caller combines
 * them itself: lock, read, write, then record the outcome.
 */
#include "platform/engine/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

// One write may take only part of the bytes: if 4 of 10 are accepted, the loop goes on with the
// remaining 6. A signal just retries.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> WriteFileAtomically(
    const std::filesystem::path& file, std::string_view bytes) {
    const std::string target = file.string();
    std::error_code ec;
    const auto folder = file.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) return "cannot create " + folder.string() + ": " + ec.message();

    std::vector<char> temp(target.begin(), target.end());
    // mkstemp replaces the six X's in place, so it needs a writable, terminated buffer. Starting
    // from the target's path keeps both names in one folder, as rename cannot cross file systems.
    for (char c : std::string_view(".tmp-XXXXXX")) temp.push_back(c);
    temp.push_back('\0');
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return "cannot write " + target + ": " + std::strerror(errno);
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept now because close and unlink may overwrite errno before the message is built.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.data(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.data());
        return "cannot write " + target + ": " + std::strerror(savedErrno);
    }
    // Makes the rename itself durable; a folder that cannot be synced loses nothing written.
    if (const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
        dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return std::nullopt;
}

namespace {

struct Failing {
    std::mutex mutex;
    std::set<std::string> files;
};

Failing& FailingFiles() {
    static Failing failing;
    return failing;
}

} // namespace

bool FirstWriteFailure(const std::filesystem::path& file) {
    Failing& failing = FailingFiles();
    std::lock_guard lock(failing.mutex);
    // Normalising makes "a/./b" and "a/b" one entry.
    return failing.files.insert(file.lexically_normal().string()).second;
}

bool WriteWorksAgain(const std::filesystem::path& file) {
    Failing& failing = FailingFiles();
    std::lock_guard lock(failing.mutex);
    return failing.files.erase(file.lexically_normal().string()) > 0;
}

FolderLock::FolderLock(const std::filesystem::path& file, bool create) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    if (create) std::filesystem::create_directories(folder, ec);
    // A child process that inherited the descriptor across exec would keep the lock held, hence
    // O_CLOEXEC.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

FolderLock::~FolderLock() {
    // Closing the folder lets the lock go.
    if (fd_ >= 0) ::close(fd_);
}

} // namespace engine
