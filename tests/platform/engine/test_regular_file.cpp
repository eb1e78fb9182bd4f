// The reader of data and config files: a regular file within its bound is read whole; anything
// else (nothing, a folder, a FIFO, a device, an outsized file, a symlink loop) is refused with
// its reason, without blocking and without reading a device's endless bytes.
#include "platform/engine/RegularFile.h"

#include "tests/platform/engine/FacilitiesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using engine::FileRefusal;
using engine::OpenRegularFile;
using engine::ReadRegularFile;
using facilities_test::ScratchDir;
using facilities_test::UnblockedFifo;
using facilities_test::WriteFile;
namespace fs = std::filesystem;

// 1048576 bytes, the figure behind the "larger than 1 MiB" expected below; the two must change
// together.
constexpr std::uintmax_t BOUND = 1 << 20;

// One row of the table: make prepares the path, then the read must give either the text or the
// refusal with that reason and wording.
struct Case {
    const char* name;
    const char* where; // under the scratch folder
    // Puts something at `file`; what it returns lives as long as the case.
    std::function<std::shared_ptr<void>(const fs::path& file)> make;
    std::optional<FileRefusal::Reason> refused; // none: read
    const char* text; // the refusal's words, or the bytes read
};

TEST(RegularFile, ReadsRegularFilesWithinTheBoundAndRefusesEverythingElse) {
    // One lambda below captures this string by reference, so it has to outlive the table.
    const std::string atBound(BOUND, 'x');
    const Case cases[] = {
        { "a small file", "prefs.txt",
            [](const fs::path& f) {
                WriteFile(f, "a = b\n");
                // Becomes an empty shared_ptr<void>: a plain file needs nothing kept alive during
                // the read.
                return nullptr;
            },
            std::nullopt, "a = b\n" },
        { "an empty file", "prefs.txt",
            [](const fs::path& f) {
                WriteFile(f, "");
                return nullptr;
            },
            std::nullopt, "" },
        { "a symlink to a file", "prefs.txt",
            [](const fs::path& f) {
                WriteFile(f.string() + ".real", "linked");
                // The link is followed before the type is judged, so a link to a regular file
                // counts as one.
                fs::create_symlink(f.string() + ".real", f);
                return nullptr;
            },
            std::nullopt, "linked" },
        { "nothing", "prefs.txt", [](const fs::path&) { return nullptr; },
            FileRefusal::Reason::Missing, "no such file" },
        { "a path through a file", "plain/prefs.txt",
            [](const fs::path& f) {
                WriteFile(f.parent_path() / "plain", "x");
                return nullptr;
            },
            FileRefusal::Reason::Missing, "no such file" },
        { "a folder", "prefs.txt",
            [](const fs::path& f) {
                fs::create_directory(f);
                return nullptr;
            },
            FileRefusal::Reason::Folder, "a folder" },
        { "a FIFO", "prefs.txt",
            [](const fs::path& f) { return std::make_shared<UnblockedFifo>(f); },
            FileRefusal::Reason::NotRegular, "not a regular file" },
        { "a symlink to /dev/zero", "prefs.txt",
            [](const fs::path& f) {
                // The device never reports an end of file, so it has to be refused by its type and
                // not by counting bytes.
                fs::create_symlink("/dev/zero", f);
                return nullptr;
            },
            FileRefusal::Reason::NotRegular, "not a regular file" },
        { "one byte over the bound", "prefs.txt",
            [&](const fs::path& f) {
                // 1048577 bytes, the smallest size that must be refused;
                // AFileOfExactlyTheBoundIsRead covers the other side of the edge.
                WriteFile(f, atBound + "y");
                return nullptr;
            },
            FileRefusal::Reason::TooLarge, "larger than 1 MiB" },
        { "a symlink loop", "prefs.txt",
            [](const fs::path& f) {
                // The link names itself, so following it can never reach a file and the system
                // gives up with an error. That is reported as Unreadable, not Missing, because
                // something does exist at the path.
                fs::create_symlink(f, f);
                return nullptr;
            },
            FileRefusal::Reason::Unreadable, "too many levels of symbolic links" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, since most of them use the name prefs.txt for different
        // kinds of file.
        ScratchDir dir;
        const fs::path file = dir.path() / c.where;
        // Holds whatever make returned until the end of the iteration; dropping the result would
        // destroy the FIFO helper before the read. Declared after dir, it is also released before
        // the folder.
        const auto kept = c.make(file);
        const auto read = ReadRegularFile(file, BOUND);
        if (!c.refused) {
            // Checked with ASSERT because std::get throws when the variant holds the other type.
            ASSERT_TRUE(std::holds_alternative<std::string>(read));
            EXPECT_EQ(std::get<std::string>(read), c.text);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<FileRefusal>(read));
        EXPECT_EQ(std::get<FileRefusal>(read).reason, *c.refused);
        EXPECT_EQ(std::get<FileRefusal>(read).text, c.text);
    }
}

TEST(RegularFile, AFileOfExactlyTheBoundIsRead) {
    ScratchDir dir;
    // The bound is inclusive: a file of 1048576 bytes passes.
    WriteFile(dir / "f", std::string(BOUND, 'x'));
    const auto read = ReadRegularFile(dir / "f", BOUND);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read).size(), BOUND);
}

TEST(RegularFile, OpeningAFifoToAppendNeitherBlocksNorSucceeds) {
    ScratchDir dir;
    UnblockedFifo fifo(dir / "events.ndjson");
    // An ordinary open of a FIFO for writing waits until some process opens it for reading, which
    // would hang a program told to append its events there. The refusal must come back instead,
    // even though the flags ask for creation.
    const auto opened = OpenRegularFile(dir / "events.ndjson", O_WRONLY | O_CREAT | O_APPEND);
    ASSERT_TRUE(std::holds_alternative<FileRefusal>(opened));
    EXPECT_EQ(std::get<FileRefusal>(opened).reason, FileRefusal::Reason::NotRegular);
}

TEST(RegularFile, OpeningToAppendCreatesAMissingFileAndWritesBlockAsUsual) {
    ScratchDir dir;
    const auto opened = OpenRegularFile(dir / "new", O_WRONLY | O_CREAT | O_APPEND);
    ASSERT_TRUE(std::holds_alternative<int>(opened));
    // On success the caller owns the descriptor, so the test closes it itself.
    const int fd = std::get<int>(opened);
    // The opened descriptor must not keep O_NONBLOCK, or later writes could return early instead
    // of waiting. A failed fcntl returns -1, which has that bit set, so it fails the check too.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(::write(fd, "line\n", 5), 5);
    ::close(fd);
    EXPECT_EQ(facilities_test::ReadFile(dir / "new"), "line\n");
    // O_CREAT takes the new file's permissions from a mode argument; without the owner's write bit
    // a later run could not append to the file. Only that bit is tested, as the umask may alter
    // others.
    EXPECT_EQ(
        fs::status(dir / "new").permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

} // namespace
