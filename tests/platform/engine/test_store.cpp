/*
 * Checks a store of integers and strings that is loaded from a text file on construction, changed
 * in memory and written back by Save. The tests go through the file from both sides: they read
 * what Save wrote, and they plant files for the constructor to load, refuse or tidy up. Log
 * records are collected by a Capture, which has to exist before the call whose messages are
 * wanted. The default store is shared by the whole program, so the tests that use it point it at a
 * scratch path and, when done, at an unused one.
 */
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

#include "tests/platform/engine/FacilitiesTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using engine::KeyValueStore;
using engine::log::Capture;
using engine::log::Channel;
using engine::log::Level;
using facilities_test::ReadFile;
using facilities_test::ScratchDir;
using facilities_test::WriteFile;

// Sorted because directory iteration has no fixed order. Comparing the whole listing also catches
// leftover temporary files.
std::vector<std::string> Listing(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Looks for a part of the text, so a test can insist on a path or reason without fixing the whole
// message.
bool HasEngineError(const Capture& capture, const std::string& part) {
    for (const auto& r : capture.records())
        if (r.channel == Channel::Engine && r.level == Level::Error
            && r.text.find(part) != std::string::npos)
            return true;
    return false;
}

// file is built from dir, so dir must be declared first: members are initialised in order of
// declaration.
class StoreTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::filesystem::path file = dir / "prefs.txt";
};

TEST_F(StoreTest, IntsAndStringsSurviveASaveAndReload) {
    const std::pair<std::string, int> ints[] = { { "FirstTime", 3 }, { "zero", 0 },
        { "min", INT_MIN }, { "max", INT_MAX }, { "neg", -17 } };
    // Aimed at the characters the file format uses itself: spaces, line breaks, '=', backslashes
    // and text that already looks like an escape. The zero byte is added as a char because a
    // literal converted to std::string would end there.
    const std::pair<std::string, std::string> strings[] = {
        { "empty", "" },
        { "key with spaces", "value  with   spaces " },
        { "multi\nline\r\nkey", "first\nsecond\n" },
        { "a=b", "c=d = e" },
        { "escapes", "back\\slash \\n \\s \\x41 literal" },
        { "controls", std::string("tab\tbell\a nul") + '\0' + "del\x7f" },
        { "", "empty key" },
        { "utf8 ♞", "é ♛ ü" },
    };
    {
        KeyValueStore store(file);
        for (const auto& [k, v] : ints) store.SetInt(k, v);
        for (const auto& [k, v] : strings) store.SetString(k, v);
        EXPECT_TRUE(store.dirty());
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.dirty());
    }
    KeyValueStore loaded(file);
    EXPECT_FALSE(loaded.dirty());
    for (const auto& [k, v] : ints) {
        // 12345 is not among the stored numbers, so getting it back can only mean the key is
        // missing or holds a string. Asking for a value as the other type finds nothing and
        // converts nothing.
        EXPECT_EQ(loaded.GetInt(k, 12345), v) << k;
        EXPECT_EQ(loaded.GetString(k), std::nullopt) << k;
    }
    for (const auto& [k, v] : strings) {
        EXPECT_EQ(loaded.GetString(k), v) << k;
        EXPECT_EQ(loaded.GetInt(k, 12345), 12345) << k;
    }
    // Nothing but the store itself is left in the folder: the temporary file was renamed.
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string> { "prefs.txt" });
}

TEST_F(StoreTest, FileHasTheDocumentedFormat) {
    KeyValueStore store(file);
    store.SetString("note", "a b\\c\nd\x01");
    store.SetInt("FirstTime", -2);
    ASSERT_TRUE(store.Save());
    // A header line, then one line per key with its type, key and value. A space becomes \s, a
    // backslash is doubled, a newline becomes \n and other control characters \xHH, so a space can
    // only be a separator and a line break only the end of a record. FirstTime comes first
    // although it was set second: the order of the calls is not kept.
    EXPECT_EQ(ReadFile(file), "chess3d-store 1\ni FirstTime -2\ns note a\\sb\\\\c\\nd\\x01\n");

    WriteFile(file, "chess3d-store 1\ni FirstTime 7\ns my\\skey x\\x7f\\t\n");
    KeyValueStore handWritten(file);
    EXPECT_EQ(handWritten.GetInt("FirstTime"), 7);
    EXPECT_EQ(handWritten.GetString("my key"), "x\x7f\t");
}

TEST_F(StoreTest, ChangesStayInMemoryUntilSaved) {
    KeyValueStore store(file);
    EXPECT_FALSE(store.dirty());
    // With no changes Save succeeds without creating the file.
    EXPECT_TRUE(store.Save()); // nothing to write
    EXPECT_FALSE(std::filesystem::exists(file));

    store.SetInt("FirstTime", 1);
    store.SetString("name", "x");
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(store.Save());

    store.SetInt("FirstTime", 1); // same value: nothing to save
    store.SetString("name", "x");
    store.DeleteKey("absent");
    EXPECT_FALSE(store.dirty());

    // A key holds one value of one type, so the string replaces the number, and GetInt then gives
    // its fallback.
    store.SetString("FirstTime", "now a string");
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.GetInt("FirstTime", -1), -1);
    store.DeleteKey("name");
    EXPECT_FALSE(store.HasKey("name"));
    ASSERT_TRUE(store.Save());

    KeyValueStore reloaded(file);
    EXPECT_EQ(reloaded.GetString("FirstTime"), "now a string");
    EXPECT_FALSE(reloaded.HasKey("name"));
    EXPECT_EQ(reloaded.GetInt("missing"), 0);
}

TEST_F(StoreTest, CorruptFilesAreLoggedMovedAsideAndTheStoreStartsEmpty) {
    // One flaw rejects the whole file, even after a good record. The cases cover a missing or
    // different header, a last line without its newline (as a cut-off write leaves it), numbers
    // that are not whole or do not fit an int, bad or shortened escapes, raw control characters,
    // an unknown type, a repeated key and a blank line. The last case gives its length because a
    // zero byte would otherwise end the string; the 26 bytes include the literal's own terminator.
    const std::string cases[] = {
        "",
        "garbage\n",
        "chess3d-store 1",
        "chess3d-store 2\ni a 1\n",
        "chess3d-store 1\ni a 1",
        "chess3d-store 1\ni a notanumber\n",
        "chess3d-store 1\ni a 99999999999\n",
        "chess3d-store 1\ni a 1.5\n",
        "chess3d-store 1\ni a \n",
        "chess3d-store 1\ni a\n",
        "chess3d-store 1\ns a b c\n",
        "chess3d-store 1\ns a bad\\q\n",
        "chess3d-store 1\ns a cut\\x4\n",
        "chess3d-store 1\ns a raw\ttab\n",
        "chess3d-store 1\nx a 1\n",
        "chess3d-store 1\ni a 1\ni a 2\n",
        "chess3d-store 1\ni good 1\n\n",
        std::string("chess3d-store 1\ni a 1\n\0\x01\xff", 26),
    };
    for (const auto& bytes : cases) {
        WriteFile(file, bytes);
        Capture capture;
        // Loading happens in the constructor, so the Capture has to be there already.
        KeyValueStore store(file);
        EXPECT_TRUE(HasEngineError(capture, file.string())) << bytes;
        EXPECT_FALSE(store.HasKey("a")) << bytes;
        EXPECT_FALSE(store.HasKey("good")) << bytes;
        EXPECT_FALSE(std::filesystem::exists(file)) << bytes;
        const auto aside = dir / "prefs.txt.corrupt";
        ASSERT_TRUE(std::filesystem::exists(aside)) << bytes;
        EXPECT_EQ(ReadFile(aside), bytes);

        // The store is usable and its next save is clean.
        store.SetInt("a", 5);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(KeyValueStore(file).GetInt("a"), 5);
        // Frees the name for the next case; with the old copy in place, the next one would be
        // moved to another name.
        std::filesystem::remove(aside);
    }
}

TEST_F(StoreTest, AFifoInTheFilesPlaceIsMovedAsideUnreadAndTheStoreWorks) {
    {
        facilities_test::UnblockedFifo fifo(file);
        Capture capture;
        KeyValueStore store(file);
        EXPECT_TRUE(HasEngineError(capture, "cannot read it (not a regular file); moved aside"));
        // Still a FIFO after the move, so it was renamed and not copied. That leaves the original
        // name free for a regular file at the next save.
        EXPECT_TRUE(std::filesystem::is_fifo(dir / "prefs.txt.corrupt"));
        store.SetInt("a", 5);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(KeyValueStore(file).GetInt("a"), 5);
}

TEST_F(StoreTest, AnEarlierCorruptCopyIsKept) {
    WriteFile(dir / "prefs.txt.corrupt", "older bad bytes");
    WriteFile(file, "newer bad bytes");
    Capture capture;
    KeyValueStore store(file);
    // The name ending in .corrupt is taken, so a number is added and neither copy is lost.
    EXPECT_TRUE(HasEngineError(capture, "prefs.txt.corrupt.2"));
    EXPECT_EQ(ReadFile(dir / "prefs.txt.corrupt"), "older bad bytes");
    EXPECT_EQ(ReadFile(dir / "prefs.txt.corrupt.2"), "newer bad bytes");
}

TEST_F(StoreTest, UnusablePathsAreErrorsNotCrashes) {
    // A folder where the file should be.
    std::filesystem::create_directory(file);
    {
        Capture capture;
        KeyValueStore store(file);
        EXPECT_TRUE(HasEngineError(capture, file.string()));
        store.SetInt("FirstTime", 1);
        EXPECT_FALSE(store.Save());
        // A failed save leaves the changes marked as unsaved and readable, so a later Save can try
        // again.
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(store.GetInt("FirstTime"), 1);
        // One record from the failed load and at least one from the failed save.
        EXPECT_GE(capture.records().size(), 2u);
        EXPECT_TRUE(std::filesystem::is_directory(file));
        EXPECT_EQ(Listing(dir.path()), std::vector<std::string> { "prefs.txt" }); // no temp left
    }
    // A regular file where the folder should be.
    WriteFile(dir / "plain", "x");
    {
        Capture capture;
        KeyValueStore store(dir / "plain" / "prefs.txt");
        // Nothing can exist below a regular file, so loading treats the store as not yet written
        // and stays silent. Only the save is an error.
        EXPECT_TRUE(capture.records().empty());
        store.SetString("k", "v");
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(HasEngineError(capture, "plain"));
    }
    EXPECT_EQ(ReadFile(dir / "plain"), "x");
}

TEST_F(StoreTest, AFailingSaveIsToldOnceAndItsRecoveryToo) {
    WriteFile(dir / "plain", "x");
    std::filesystem::path blocked = dir / "plain" / "prefs.txt";
    Capture capture;
    KeyValueStore store(blocked);
    store.SetInt("FirstTime", 1);
    for (int retry = 0; retry < 3; ++retry) EXPECT_FALSE(store.Save());
    EXPECT_EQ(capture.records().size(), 1u) << "the same error at every retry is told once";
    // With the file out of the way, the next Save can create the folder of that name and succeed.
    std::filesystem::remove(dir / "plain");
    EXPECT_TRUE(store.Save());
    ASSERT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(capture.records()[1].text, "key-value store: saved " + blocked.string() + " again");
    EXPECT_EQ(KeyValueStore(blocked).GetInt("FirstTime"), 1);
}

// Stores made afresh for each save, as the saved game's are: the error is told once all the
// same, and once more when saving works again.
TEST_F(StoreTest, AFailingSaveIsToldOnceAlsoByStoresMadeForEachSave) {
    WriteFile(dir / "plain", "x");
    const std::filesystem::path blocked = dir / "plain" / "game.txt";
    Capture capture;
    // A new store is made for each move, so the memory of an error already told cannot live in the
    // store object; it has to outlast it.
    for (int move = 1; move <= 12; ++move) {
        KeyValueStore store(blocked);
        store.SetInt("moves", move);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(capture.records().size(), 1u);
    std::filesystem::remove(dir / "plain");
    // Two saves succeed but only the first is announced, which makes two records in all.
    for (int move = 13; move <= 14; ++move) {
        KeyValueStore store(blocked);
        store.SetInt("moves", move);
        EXPECT_TRUE(store.Save());
    }
    ASSERT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(capture.records()[1].text, "key-value store: saved " + blocked.string() + " again");
}

// Two programs on one store file (two windows of the game): each save keeps what the other
// saved meanwhile, deletions included, and the later save of a key both set wins.
TEST_F(StoreTest, TwoStoresOnOneFileKeepEachOthersSaves) {
    // Both are loaded before the file exists, so second learns of first's keys only through its
    // own save.
    KeyValueStore first(file), second(file);
    first.SetInt("first", 1);
    first.SetInt("both", 1);
    first.SetString("gone", "soon");
    ASSERT_TRUE(first.Save());
    second.SetInt("second", 2);
    second.SetInt("both", 2);
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(second.GetInt("first"), 1) << "a save brings the other's keys in";
    second.DeleteKey("gone");
    ASSERT_TRUE(second.Save());
    // first still has "gone" and both = 1 in memory from its earlier save. Its save must apply
    // only what it changed since then, here "third", to what the file now holds; writing out its
    // whole memory would bring "gone" back and undo second's value for "both".
    first.SetInt("third", 3);
    ASSERT_TRUE(first.Save());
    const KeyValueStore after(file);
    EXPECT_EQ(after.GetInt("first"), 1);
    EXPECT_EQ(after.GetInt("second"), 2);
    EXPECT_EQ(after.GetInt("third"), 3);
    EXPECT_EQ(after.GetInt("both"), 2);
    EXPECT_FALSE(after.HasKey("gone")) << "a deletion is not undone by the other's save";
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string> { "prefs.txt" });
}

TEST_F(StoreTest, SavesCutShortByAKillAreClearedAtTheNextLoad) {
    WriteFile(file, "chess3d-store 1\ni FirstTime 4\n");
    // A leftover is named after the store file, followed by ".tmp-" and six characters, and may
    // hold only part of the header.
    for (const char* left : { "prefs.txt.tmp-a1B2c3", "prefs.txt.tmp-ZZZZZZ" })
        WriteFile(dir / left, "chess3d-st");
    // Not the store's own leftovers: another file's, another pattern, a folder.
    for (const char* other : { "other.txt.tmp-a1B2c3", "prefs.txt.tmp-notmine", "prefs.txt.tmp" })
        WriteFile(dir / other, "y");
    // "folder" has six letters and so fits the pattern; it is kept because it is not a regular
    // file. "notmine" has seven and does not fit.
    std::filesystem::create_directory(dir / "prefs.txt.tmp-folder");
    Capture capture;
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("FirstTime"), 4);
    EXPECT_EQ(Listing(dir.path()),
        (std::vector<std::string> { "other.txt.tmp-a1B2c3", "prefs.txt", "prefs.txt.tmp",
            "prefs.txt.tmp-folder", "prefs.txt.tmp-notmine" }));
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].text,
        "key-value store: removed 2 unfinished saves of " + file.string());
}

TEST_F(StoreTest, DefaultStoreFollowsItsPathAndTheDataDirSetting) {
    KeyValueStore::SetDefaultPath(dir / "first.txt");
    KeyValueStore& store = KeyValueStore::Default();
    store.SetInt("FirstTime", 2);
    ASSERT_TRUE(store.Save());

    WriteFile(dir / "second.txt", "chess3d-store 1\ni FirstTime 9\n");
    KeyValueStore::SetDefaultPath(dir / "second.txt");
    // The new path is loaded into the same object, so code holding a reference sees the other
    // file's values without asking for Default() again.
    EXPECT_EQ(&KeyValueStore::Default(), &store); // references stay valid
    EXPECT_EQ(store.GetInt("FirstTime"), 9);

    engine::Settings::Global().Set("data_dir", (dir / "data").string());
    // An empty path means prefs.txt in the data folder, which is why the data_dir setting has to
    // be made first.
    KeyValueStore::SetDefaultPath({});
    EXPECT_EQ(store.path(), dir / "data" / "prefs.txt");
    EXPECT_FALSE(store.HasKey("FirstTime"));
    store.SetInt("FirstTime", 4);
    ASSERT_TRUE(store.Save()); // creates the data folder
    EXPECT_EQ(KeyValueStore(dir / "data" / "prefs.txt").GetInt("FirstTime"), 4);

    // The settings and the default store outlive this test, so the folder setting is dropped and
    // the store is moved to a path that was never written.
    engine::Settings::Global().Reset();
    KeyValueStore::SetDefaultPath(dir / "unused.txt");
}

TEST_F(StoreTest, MemoryOnlyDefaultStoreWritesNothing) {
    // Given first so that the store has a file inside the watched folder: a write made in spite of
    // memory-only mode would show up in the listing.
    KeyValueStore::SetDefaultPath(dir / "prefs.txt");
    KeyValueStore::SetDefaultMemoryOnly();
    KeyValueStore& store = KeyValueStore::Default();
    store.SetInt("FirstTime", 3);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("FirstTime"), 3);
    EXPECT_TRUE(Listing(dir.path()).empty());
    // Going back to a file loads from it and drops what was held in memory. Nothing was saved
    // there, so the key is gone.
    KeyValueStore::SetDefaultPath(dir / "prefs.txt"); // a file again
    EXPECT_FALSE(store.HasKey("FirstTime"));
    KeyValueStore::SetDefaultPath(dir / "unused.txt");
}

} // namespace
