#pragma once
// A persistent store of named integers and strings (the game keeps its "FirstTime" count here).
// Set* and DeleteKey change memory only; Save() writes the file when something changed, so a
// caller may set a key every frame while the engine saves about once a second and at exit.
// Nothing is saved by the destructor.
//
// File format, one record per line, each line ending in '\n', keys in byte order:
//     chess3d-store 1
//     i <key> <decimal int>
//     s <key> <string>
// Keys and strings are escaped so that a line holds exactly two single spaces: '\' is "\\",
// space "\s", newline "\n", carriage return "\r", tab "\t", and any other byte below 0x20 or 0x7F
// "\xHH" (two lower-case hex digits); all other bytes, UTF-8 included, stand for themselves.
//
// Saving writes a temporary file in the same folder, syncs it and renames it over the old one, so
// the file is always either the old or the new whole. Two programs may share the file: a save
// reads it again under a FolderLock and writes what it holds with this store's changes on top, so
// neither loses the other's keys. A file that cannot be read or parsed is
// logged on the engine channel and renamed to "<name>.corrupt" (or "<name>.corrupt.N" when that
// exists), and the store starts empty; if it cannot be moved aside, Save refuses to replace it.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Engine;

class KeyValueStore {
public:
    // Loads `file` if it exists; a missing file is an empty store. An empty path keeps the store
    // in memory only: nothing is read or written.
    explicit KeyValueStore(std::filesystem::path file);

    // The game's store: prefs.txt in the data folder (the setting data_dir, else the XDG data
    // folder), opened at the first call.
    static KeyValueStore& Default();
    // Reopens the default store at `file` (tests); an empty path means the data folder again.
    // Unsaved changes of the store open before are dropped; references to it stay valid.
    static void SetDefaultPath(std::filesystem::path file);
    // Keeps the default store in memory only, so a tool that runs the game (chess3d-cli's chess
    // commands) leaves the player's stored values alone.
    static void SetDefaultMemoryOnly();
    // Saves the default store when it has been opened and has unsaved changes.
    static void SaveDefaultIfOpen();
    // Saves the default store through the engine's hooks: at the end of every 60th frame (stored
    // values may change every frame; the file is written about once a second) and when the
    // engine shuts down. The hosts call it for the engine they run.
    static void SaveDefaultThrough(Engine& engine);

    // `fallback` when the key is absent or holds a string.
    int GetInt(std::string_view key, int fallback = 0) const;
    void SetInt(std::string_view key, int value);
    // None when the key is absent or holds an integer.
    std::optional<std::string> GetString(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Writes the file when there are unsaved changes (at once otherwise). Returns false, logs an
    // error and stays dirty when the file cannot be written.
    bool Save();
    // Whether some Set or Delete changed a value since the last load or save.
    bool dirty() const { return dirty_; }

    const std::filesystem::path& path() const { return file_; }

    // Moves the file aside as an unreadable one is ("<name>.corrupt"), logging `problem`, and
    // empties the store: for a file that reads well but whose contents the caller rejects.
    void SetAside(const std::string& problem);

private:
    using Value = std::variant<int, std::string>;

    void Load();
    void RemoveUnfinishedSaves();
    void MoveAside(const std::string& problem);
    // A save error is told once, and a save that works after it once (FirstWriteFailure).
    void ReportSaveError(const std::string& text);
    void ReportSaved();
    static std::string Parse(
        std::string_view bytes, std::map<std::string, Value, std::less<>>& loaded);
    std::string Serialize() const;

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool keepOldFile_ = false; // an unreadable file that could not be moved aside
    // The keys set or deleted (none) since the last load or save: what a save puts on top of
    // what another program may have saved meanwhile.
    std::map<std::string, std::optional<Value>, std::less<>> changes_;
};

} // namespace engine
