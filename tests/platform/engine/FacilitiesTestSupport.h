#pragma once
// Helpers the facility tests share: a scratch folder under /tmp that is removed afterwards, an
// environment variable set (or unset) for one scope and then put back as it was, and a FIFO that
// cannot hang the test that reads it.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace facilities_test {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = "/tmp/chess3d-test-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(
            path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value)
        : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A FIFO in a file's place. A reader that opens it and waits would hang the test, so after a
// second this opens the other ends again and again: a waiting reader then sees an empty file and
// a waiting writer gets through, and the test fails on what they did instead of timing out.
class UnblockedFifo {
public:
    explicit UnblockedFifo(std::filesystem::path path)
        : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0644) != 0) std::abort();
        thread_ = std::thread([this] { Unblock(); });
    }
    ~UnblockedFifo() {
        stop_ = true;
        thread_.join();
    }
    UnblockedFifo(const UnblockedFifo&) = delete;
    UnblockedFifo& operator=(const UnblockedFifo&) = delete;

private:
    void Unblock() {
        const auto start = std::chrono::steady_clock::now();
        int readEnd = -1;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) continue;
            if (readEnd < 0) readEnd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
            const int writeEnd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (writeEnd >= 0) ::close(writeEnd);
        }
        if (readEnd >= 0) ::close(readEnd);
    }

    std::filesystem::path path_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace facilities_test
