/*
 * Resolves a key through several levels of string values: three maps held here plus the
 * environment, which is read live. SetDefault, LoadFile and Set each fill one map; Get walks the
 * levels from strongest to weakest, and GetOr, IsOn and ForLog build on it. One mutex guards the
 * maps and the record of bad switches already told; it is not recursive, so a method must release
 * it before calling another that locks. File lines and command-line assignments both go through
 * SplitPair and so share one syntax.
 */
#include "platform/engine/Settings.h"

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Printable.h"
#include "platform/engine/RegularFile.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

// settings.ini holds a few dozen short lines.
constexpr std::uintmax_t MAX_SETTINGS_FILE_BYTES = 1 << 20;

// A byte-order mark of UTF-16, or the NUL that UTF-16 puts beside every ASCII letter: an editor
// saved the file in another encoding, and no line of it would read as meant.
bool IsUtf16(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
    // A leading ASCII letter such as 'a' is 61 00 in little-endian order and 00 61 in big-endian,
    // so testing both bytes catches either order without a mark.
    return bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0');
}

std::string_view Trim(std::string_view text) {
    // '\r' counts as blank, so lines ending in CRLF read like those ending in LF. The result is a
    // view into the caller's text and must not outlive it.
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Takes no lock: the caller holds mutex_. The value is returned as a copy, so it stays valid once
// the lock is released and the map changes.
std::optional<std::string> Lookup(
    const std::map<std::string, std::string, std::less<>>& level, std::string_view key) {
    if (auto it = level.find(key); it != level.end()) return it->second;
    return std::nullopt;
}

// "key=value" with a non-blank key; the value may be empty.
std::optional<std::pair<std::string, std::string>> SplitPair(std::string_view text) {
    // The first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const auto key = Trim(text.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return std::pair { std::string(key), std::string(Trim(text.substr(eq + 1))) };
}

} // namespace

Settings& Settings::Global() {
    static Settings settings;
    return settings;
}

std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = "CHESS3D_";
    for (char c : key) {
        // The character functions are undefined for negative values, which a plain char may hold.
        // Different keys can share a variable: "a.b" and "a_b" both give CHESS3D_A_B.
        const auto u = static_cast<unsigned char>(c);
        name += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
    }
    return name;
}

std::optional<std::string> Settings::Get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (auto value = Lookup(commandLine_, key)) return value;
    // An empty variable falls through to the file level, but an empty command-line value does not:
    // "--set log=" stores an entry that hides every level below.
    if (const char* env = std::getenv(EnvironmentName(key).c_str()); env && *env)
        return std::string(env);
    if (auto value = Lookup(file_, key)) return value;
    return Lookup(defaults_, key);
}

std::string Settings::GetOr(std::string_view key, std::string_view fallback) const {
    return Get(key).value_or(std::string(fallback));
}

bool Settings::IsOn(std::string_view key, bool fallback) const {
    const auto value = Get(key);
    if (!value) return fallback;
    std::string word = *value;
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* on : { "on", "true", "yes", "1" })
        if (word == on) return true;
    for (const char* off : { "off", "false", "no", "0" })
        if (word == off) return false;
    // Asked every frame by some callers: a bad value is told once.
    bool first;
    {
        // Get has released the mutex by now, so it can be taken again; the block ends before
        // logging, which then runs unlocked. The entry includes the value, so a different bad
        // value for the same key is told too.
        std::lock_guard lock(mutex_);
        first = toldBadSwitches_.insert(std::string(key) + '=' + *value).second;
    }
    if (first)
        log::Error(log::Channel::Engine,
            "settings: " + std::string(key) + " takes on or off, got \"" + Printable(*value)
                + "\"; using " + (fallback ? "on" : "off"));
    return fallback;
}

void Settings::SetDefault(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    defaults_.insert_or_assign(std::string(key), std::string(value));
}

void Settings::Set(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    commandLine_.insert_or_assign(std::string(key), std::string(value));
}

std::optional<std::string> Settings::LoadFile(const std::filesystem::path& path) {
    const std::string name = Printable(path.string());
    auto read = ReadRegularFile(path, MAX_SETTINGS_FILE_BYTES);
    if (const auto* refusal = std::get_if<FileRefusal>(&read)) {
        if (refusal->reason == FileRefusal::Reason::Missing) return std::nullopt;
        return "settings: cannot read " + name + ": " + refusal->text + "; none of it is used";
    }
    const std::string& bytes = std::get<std::string>(read);
    if (IsUtf16(bytes))
        return "settings: " + name
            + " is UTF-16 text; save it as UTF-8 (plain text); none of it is used";

    // Parsing fills a local map, so the mutex is not held while the file is read. Within one file
    // the last line for a key wins.
    Level loaded;
    std::vector<int> badLines;
    std::string_view rest = bytes;
    // A UTF-8 byte-order mark is not blank to Trim and would otherwise become part of the first
    // key.
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    for (int number = 1; !rest.empty(); ++number) {
        const size_t end = rest.find('\n');
        std::string_view text = Trim(rest.substr(0, end));
        // Without a final newline, end is npos: the line runs to the end of the text and the whole
        // rest is dropped, which ends the loop. Skipped lines still advance the number, so
        // reported numbers match an editor's.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (text.empty() || text.front() == '#') continue;
        if (auto pair = SplitPair(text))
            loaded.insert_or_assign(std::move(pair->first), std::move(pair->second));
        else
            badLines.push_back(number);
    }

    {
        std::lock_guard lock(mutex_);
        // Merges rather than replaces: keys from earlier files that this one lacks keep their
        // values.
        for (auto& [key, value] : loaded) file_.insert_or_assign(key, value);
    }
    if (badLines.empty()) return std::nullopt;
    // Only line numbers: a malformed line may hold a secret.
    std::string message = "settings: ";
    message.append(name).append(": expected \"key = value\" on line");
    if (badLines.size() > 1) message += 's';
    for (size_t i = 0; i < badLines.size(); ++i)
        message.append(i ? ", " : " ").append(std::to_string(badLines[i]));
    return message;
}

void Settings::LoadUserFile() {
    if (auto error = LoadFile(paths::ConfigDir() / "settings.ini"))
        log::Error(log::Channel::Engine, *error);
}

void Settings::Reset() {
    std::lock_guard lock(mutex_);
    defaults_.clear();
    file_.clear();
    commandLine_.clear();
}

bool Settings::IsSecret(std::string_view key) {
    std::string lower;
    for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Matches anywhere in the name, so a harmless "hotkey" is hidden as well.
    for (std::string_view word : { "key", "secret", "token" })
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

std::string Settings::ForLog(std::string_view key) const {
    auto value = Get(key);
    // Tested before secrecy, so a log can show that a secret is missing.
    if (!value) return "(unset)";
    if (IsSecret(key)) return "(hidden)";
    return *value;
}

CommandLine ParseCommandLine(int argc, const char* const* argv, Settings& settings) {
    CommandLine result;
    // Pairs wait here until every argument has parsed, so an error late in the line leaves
    // settings untouched. They are applied in order, so the last of two equal keys wins.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view assignment;
        if (arg == "--set") {
            if (i + 1 >= argc) {
                result.error = "--set needs key=value after it";
                result.rest.clear();
                return result;
            }
            // The next argument is consumed whatever it looks like, even if it starts with dashes.
            assignment = argv[++i];
        } else if (arg.starts_with("--set=")) {
            assignment = arg.substr(6);
        } else {
            result.rest.emplace_back(arg);
            continue;
        }
        auto pair = SplitPair(assignment);
        if (!pair) {
            // The key alone: the value may be a secret.
            const auto key = assignment.substr(0, assignment.find('='));
            result.error = "--set expects key=value, got \"" + std::string(key) + "\"";
            result.rest.clear();
            return result;
        }
        pairs.push_back(std::move(*pair));
    }
    for (const auto& [key, value] : pairs) settings.Set(key, value);
    return result;
}

} // namespace engine
