/*
 * Keeps integers and strings under text keys in memory and mirrors them to one text file, a header
 * line followed by one record per line. Load parses the whole file or none of it, and moves a
 * damaged one aside. Setters change values_ and also note the change in changes_, so that Save can
 * read the file again under a folder lock, replay just those changes on it and write the result
 * atomically. A single default store, created on demand, is shared through Default() and can be
 * saved from engine hooks.
 */
#include "platform/engine/KeyValueStore.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EscapeSet.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/RegularFile.h"

#include <charconv>
#include <memory>
#include <vector>

namespace engine {
namespace {

// Parse compares the first line with this exactly, so changing it makes existing files count as
// corrupt and get moved aside.
constexpr std::string_view HEADER = "chess3d-store 1";
constexpr const char* DEFAULT_FILE_NAME = "prefs.txt";
constexpr int MAX_CORRUPT_COPIES = 100;
// A store holds a few settings and a saved game: anything far larger is not one.
constexpr std::uintmax_t MAX_STORE_BYTES = 16 << 20;

void LogError(const std::string& text) {
    log::Error(log::Channel::Engine, "key-value store: " + text);
}

// A space separates the fields of a record and a line break ends it, so neither may appear raw in
// a key or value: "a b" becomes "a\sb". Bytes from 0x80 up pass unchanged, which leaves UTF-8 text
// readable in the file.
std::string Escape(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for being
        // below 0x20.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case ' ':
            out += "\\s";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\x";
                // The high half comes first, in the lower-case digits that the decoder insists on:
                // 0x7F becomes \x7f.
                out += HEX[u >> 4];
                out += HEX[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Reads what Escape writes (STORE_ESCAPES) and nothing else.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return std::nullopt; // written escaped, never raw
        if (c != '\\') {
            out += c;
            continue;
        }
        // DecodeEscape expects i just behind the backslash, where the read above left it, and
        // moves it past the escape.
        if (!DecodeEscape(text, i, STORE_ESCAPES, out)) return std::nullopt;
    }
    return out;
}

// The state behind Default(). The store stays null until it is first asked for, so a path or
// memory-only choice made earlier takes effect without another file being opened first.
struct DefaultStore {
    std::unique_ptr<KeyValueStore> store;
    std::filesystem::path file; // empty: the data folder
    bool memoryOnly = false;
};

DefaultStore& GetDefaultStore() {
    // Built on the first call, so it does not depend on the order in which globals are
    // initialized.
    static DefaultStore state;
    return state;
}

std::filesystem::path DefaultFile() {
    // An empty path tells KeyValueStore to stay in memory, unlike an empty `file` here, which
    // selects the data folder. The flag is therefore tested first.
    if (GetDefaultStore().memoryOnly) return {};
    const auto& chosen = GetDefaultStore().file;
    return chosen.empty() ? paths::DataDir() / DEFAULT_FILE_NAME : chosen;
}

} // namespace

// Loading happens right here, so merely constructing a store can delete leftover temporaries or
// rename a damaged file.
KeyValueStore::KeyValueStore(std::filesystem::path file)
    : file_(std::move(file)) {
    Load();
}

KeyValueStore& KeyValueStore::Default() {
    auto& state = GetDefaultStore();
    if (!state.store) state.store = std::make_unique<KeyValueStore>(DefaultFile());
    return *state.store;
}

void KeyValueStore::SaveDefaultIfOpen() {
    auto& state = GetDefaultStore();
    // A store nobody opened is not created just to be saved. The result of Save is dropped: after
    // a failure the store stays dirty, so the next call tries again.
    if (state.store && state.store->dirty()) state.store->Save();
}

void KeyValueStore::SaveDefaultThrough(Engine& engine) {
    engine.AddEndOfFrameHook([&engine] {
        // Looks for unsaved changes at every 60th frame, about once a second at 60 frames per
        // second. The shutdown hook catches what changed after the last of these.
        if (engine.frameCount() % 60 == 0) SaveDefaultIfOpen();
    });
    engine.AddShutdownHook([] { SaveDefaultIfOpen(); });
}

void KeyValueStore::SetDefaultMemoryOnly() {
    auto& state = GetDefaultStore();
    state.memoryOnly = true;
    // Assigned in place rather than replaced by a new object, so references handed out by
    // Default() stay valid.
    if (state.store) *state.store = KeyValueStore(DefaultFile());
}

void KeyValueStore::SetDefaultPath(std::filesystem::path file) {
    auto& state = GetDefaultStore();
    state.file = std::move(file);
    // Choosing a path ends memory-only mode; otherwise DefaultFile would go on returning an empty
    // path.
    state.memoryOnly = false;
    if (state.store) *state.store = KeyValueStore(DefaultFile());
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A value of the other type counts as missing: asking for an integer where a string is stored
    // gives the fallback, with no conversion.
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    return fallback;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (const int* old = std::get_if<int>(&it->second); old && *old == value) {
        return;
    } else {
        it->second = value;
    }
    // Recorded apart from values_ because Save applies only this program's own changes to what the
    // file holds by then. Later changes to a key overwrite earlier ones.
    changes_[std::string(key)] = Value(value);
    dirty_ = true;
}

std::optional<std::string> KeyValueStore::GetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    return std::nullopt;
}

// Works as SetInt does. The type is part of the comparison, so storing "5" over the integer 5 is a
// change.
void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (const auto* old = std::get_if<std::string>(&it->second); old && *old == value) {
        return;
    } else {
        it->second = std::string(value);
    }
    changes_[std::string(key)] = Value(std::string(value));
    dirty_ = true;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // An empty optional marks a deletion. Without this entry, Save would bring the key back from
    // the file when merging.
    changes_[std::string(key)] = std::nullopt;
    dirty_ = true;
}

// --- Loading ---

// What is wrong with `bytes` as a store file (empty when nothing is); the records go to `loaded`.
std::string KeyValueStore::Parse(
    std::string_view bytes, std::map<std::string, Value, std::less<>>& loaded) {
    std::string problem;
    size_t start = 0;
    // The first problem ends the loop, as each `continue` comes back to this condition; `loaded`
    // may then hold the records before it, so callers must not use it unless the result is empty.
    for (int number = 1; problem.empty(); ++number) {
        if (start == bytes.size()) {
            if (number == 1) problem = "the file is empty";
            break;
        }
        const size_t end = bytes.find('\n', start);
        // Every record, the last included, must end in a line break. Otherwise "i score 12", cut
        // off from "i score 120", would pass as a valid value.
        if (end == std::string::npos) {
            problem = "line " + std::to_string(number) + " is cut short";
            break;
        }
        const std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (number == 1) {
            if (line != HEADER) problem = where + "expected \"" + std::string(HEADER) + "\"";
            continue;
        }
        // Exactly two spaces are allowed. In "i best\sscore 42" they stand at 1 and 13, which
        // gives the type "i", the key text "best\sscore" and the value "42". The value of an "s"
        // record may be empty, but the space before it must be there.
        const size_t first = line.find(' ');
        const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        if (second == std::string_view::npos
            || line.find(' ', second + 1) != std::string_view::npos) {
            problem = where + "expected a type, a key and a value";
            continue;
        }
        const auto type = line.substr(0, first);
        auto key = Unescape(line.substr(first + 1, second - first - 1));
        const auto valueText = line.substr(second + 1);
        if (!key) {
            problem = where + "bad escape in the key";
        } else if (loaded.contains(*key)) {
            problem = where + "the key appears twice";
        } else if (type == "i") {
            int value = 0;
            const auto [ptr, err]
                = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
            // The whole text has to be used up: "12x" stops early at the x, and a number outside
            // the range of int sets err.
            if (valueText.empty() || err != std::errc()
                || ptr != valueText.data() + valueText.size())
                problem = where + "bad integer";
            else
                loaded.emplace(std::move(*key), value);
        } else if (type == "s") {
            if (auto value = Unescape(valueText))
                loaded.emplace(std::move(*key), std::move(*value));
            else
                problem = where + "bad escape in the value";
        } else {
            // Escaped because the type comes raw from the file and could put control bytes into
            // the log.
            problem = where + "unknown type \"" + Escape(type) + "\"";
        }
    }
    return problem;
}

void KeyValueStore::Load() {
    values_.clear();
    dirty_ = false;
    keepOldFile_ = false;
    changes_.clear();
    if (file_.empty()) return; // kept in memory only
    // Under the lock no other program is inside a save, so a temporary file is a leftover.
    FolderLock lock(file_);
    // Has to come after taking the lock: without it, the temporary could belong to a save still
    // under way in another program.
    RemoveUnfinishedSaves();

    auto read = ReadRegularFile(file_, MAX_STORE_BYTES);
    if (const auto* refusal = std::get_if<FileRefusal>(&read)) {
        switch (refusal->reason) {
        case FileRefusal::Reason::Missing:
            // No file yet is the normal first start: the store stays empty, nothing is logged, and
            // the first Save with changes creates the file.
            return;
        case FileRefusal::Reason::Folder:
            // Nothing to move aside: a folder is in the way, and Save will say so too.
            LogError("cannot read " + file_.string() + ": it is a folder; starting empty");
            return;
        default:
            // A FIFO, a device or an outsized file is moved aside unread, like a damaged one.
            MoveAside("cannot read it (" + refusal->text + ")");
            return;
        }
    }
    const std::string& bytes = std::get<std::string>(read);

    // Parsed into a separate map, so a file that breaks off halfway leaves values_ empty instead
    // of partly filled.
    std::map<std::string, Value, std::less<>> loaded;
    const std::string problem = Parse(bytes, loaded);
    if (!problem.empty()) {
        MoveAside("it is corrupt (" + problem + ")");
        return;
    }
    values_ = std::move(loaded);
}

// A save writes "<name>.tmp-XXXXXX" and renames it over the file; a process killed in between
// leaves the temporary behind. The file itself is whole either way, so the leftovers go.
void KeyValueStore::RemoveUnfinishedSaves() {
    const std::string prefix = file_.filename().string() + ".tmp-";
    const auto folder
        = file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path();
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    int removed = 0;
    // A folder that cannot be opened or read on sets ec and ends the loop quietly; cleaning up is
    // no reason to fail the load.
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The suffix must be exactly six characters: for prefs.txt the prefix has 14, so only
        // names of 20 match. Temporaries of other files in the folder stay.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    if (removed > 0)
        log::Info(log::Channel::Engine,
            "key-value store: removed " + std::to_string(removed) + " unfinished save"
                + (removed > 1 ? "s" : "") + " of " + file_.string());
}

void KeyValueStore::ReportSaveError(const std::string& text) {
    // Asks FirstWriteFailure first, since a failing Save may be repeated by the frame hook and
    // would otherwise log the same trouble each time.
    if (FirstWriteFailure(file_)) LogError(text);
}

void KeyValueStore::ReportSaved() {
    if (WriteWorksAgain(file_))
        log::Info(log::Channel::Engine, "key-value store: saved " + file_.string() + " again");
}

// Lets a caller give up on the stored content. Values and pending changes are dropped together, so
// a later Save cannot write them back.
void KeyValueStore::SetAside(const std::string& problem) {
    values_.clear();
    changes_.clear();
    dirty_ = false;
    if (file_.empty()) return;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and is moved.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;
    MoveAside(problem);
}

// Renames the file to the first free name: prefs.txt.corrupt, then prefs.txt.corrupt.2 and so on
// up to .100. Free names are sought because a rename can replace an existing file, and earlier
// copies are to be kept.
void KeyValueStore::MoveAside(const std::string& problem) {
    std::filesystem::path aside;
    std::error_code ec;
    for (int n = 1; n <= MAX_CORRUPT_COPIES; ++n) {
        std::filesystem::path candidate = file_;
        candidate += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) {
            aside = std::move(candidate);
            break;
        }
    }
    if (!aside.empty()) {
        std::filesystem::rename(file_, aside, ec);
        if (!ec) {
            LogError(file_.string() + ": " + problem + "; moved aside to " + aside.string()
                + ", starting empty");
            return;
        }
    }
    // Reached when no name was free or the rename failed. The flag makes Save refuse to write
    // until Load clears it, so the unread file is not overwritten.
    keepOldFile_ = true;
    LogError(file_.string() + ": " + problem + "; could not move it aside ("
        + (aside.empty() ? std::string("no free name") : ec.message())
        + "), starting empty and leaving the file untouched");
}

// --- Saving ---

std::string KeyValueStore::Serialize() const {
    std::string out(HEADER);
    out += '\n';
    // The map is ordered by key, so equal contents give equal bytes. Key "a b" with 7 is written
    // as "i a\sb 7".
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value)) {
            out += "i " + Escape(key) + ' ' + std::to_string(*number) + '\n';
        } else {
            out += "s " + Escape(key) + ' ' + Escape(std::get<std::string>(value)) + '\n';
        }
    }
    return out;
}

// Returns true when nothing is left to write. A failure leaves dirty_ and changes_ as they are, so
// a later call can try again with the same changes.
bool KeyValueStore::Save() {
    if (!dirty_) return true;
    if (file_.empty()) {
        dirty_ = false;
        changes_.clear();
        return true;
    }
    const std::string target = file_.string();
    if (keepOldFile_) {
        ReportSaveError("not saving over " + target + ", which could not be read or moved aside");
        return false;
    }
    // Another program on the same folder may have saved since this one read the file: its values
    // stay, and this one's changes go on top of them.
    FolderLock lock(file_, true);
    std::map<std::string, Value, std::less<>> merged;
    // Reading, merging and writing share one lock; letting go of it in between would allow another
    // program's save to be lost.
    const auto read = ReadRegularFile(file_, MAX_STORE_BYTES);
    if (const auto* bytes = std::get_if<std::string>(&read);
        bytes && Parse(*bytes, merged).empty()) {
        // If the file now holds a=1 and b=2 and this program only set a to 5, the result is a=5
        // and b=2. When the file cannot be read or parsed, this is skipped and values_ is written
        // as it stands.
        for (const auto& [key, value] : changes_) {
            if (value)
                merged.insert_or_assign(key, *value);
            else
                merged.erase(key);
        }
        // From here on this store also sees what the other program saved, even if the write below
        // fails. Replaying changes_ on a retry gives the same values for those keys.
        values_ = std::move(merged);
    }
    if (const std::optional<std::string> problem = WriteFileAtomically(file_, Serialize())) {
        ReportSaveError(*problem);
        return false;
    }
    // Cleared only once the file is written, since until then changes_ is what a retry merges
    // from.
    dirty_ = false;
    changes_.clear();
    ReportSaved();
    return true;
}

} // namespace engine
