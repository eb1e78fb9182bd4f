#pragma once
// The one settings source of the programs. A key's value comes from the highest level that has
// it: the command line (--set key=value), then the environment (key k is CHESS3D_<K> with k
// upper-cased and every character other than a letter or digit turned into '_', so "log" is
// CHESS3D_LOG and "data_dir" CHESS3D_DATA_DIR; an empty variable counts as unset), then the
// settings file(s) loaded, then the defaults given in code.
//
// Settings file: one "key = value" per line; blanks around key and value are dropped; lines whose
// first non-blank character is '#' and blank lines are ignored; a '#' later in a line is part of
// the value. Keys are case-sensitive.
//
// Values of secret keys (IsSecret) never reach the log; print values through ForLog().
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
public:
    // The programs' settings. Tests may use their own instances or Reset() this one.
    static Settings& Global();

    std::optional<std::string> Get(std::string_view key) const;
    std::string GetOr(std::string_view key, std::string_view fallback) const;
    // A switch: "on", "true", "yes" and "1" turn it on, "off", "false", "no" and "0" off (in any
    // case); unset or any other value gives `fallback`.
    bool IsOn(std::string_view key, bool fallback = false) const;

    void SetDefault(std::string_view key, std::string_view value);
    // The command-line level: wins over everything else.
    void Set(std::string_view key, std::string_view value);

    // Adds the file's pairs to the file level (a later file wins over an earlier one). A missing
    // file is not an error: it loads nothing. An unreadable file, or malformed lines (their
    // numbers are named; the well-formed lines still load), give an error message.
    [[nodiscard]] std::optional<std::string> LoadFile(const std::filesystem::path& path);

    // Loads settings.ini from the user's config folder; an error goes to the engine log channel.
    void LoadUserFile();

    // Forgets the defaults, the loaded files and the command-line level. The environment is read
    // on every Get and is not affected.
    void Reset();

    // Keys whose name contains "key", "secret" or "token" (in any case) hold secrets.
    static bool IsSecret(std::string_view key);
    // The value as it may appear in a log line: the value, "(unset)", or "(hidden)" for secrets.
    std::string ForLog(std::string_view key) const;

    // The environment variable that carries a key: "data_dir" -> "CHESS3D_DATA_DIR".
    static std::string EnvironmentName(std::string_view key);

private:
    using Level = std::map<std::string, std::string, std::less<>>;
    mutable std::mutex mutex_;
    mutable std::set<std::string, std::less<>> toldBadSwitches_; // "key=value", told once
    Level defaults_;
    Level file_;
    Level commandLine_;
};

// What ParseCommandLine leaves for the program: the arguments it did not take, in order.
struct CommandLine {
    std::vector<std::string> rest;
    std::optional<std::string> error;
};

// Takes every "--set key=value" and "--set=key=value" of argv[1..argc) into the command-line
// level of `settings` and returns the other arguments. On a malformed --set nothing is applied and
// `error` names the argument (and `rest` is empty).
CommandLine ParseCommandLine(
    int argc, const char* const* argv, Settings& settings = Settings::Global());

} // namespace engine
