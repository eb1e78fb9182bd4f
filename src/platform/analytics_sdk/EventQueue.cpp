/*
 * Keeps events in an append-only file until they are delivered. Append puts them into waiting_,
 * Flush writes them and moves them to lines_, the in-memory copy of the file, and NextBatch builds
 * a request body from the unsent lines there. The caller then reports the outcome through MarkSent
 * or SetAside, without which NextBatch returns the same events again. lines_, fileBytes_ and
 * needsLineBreak_ must describe the file as it is on disk; when that is in doubt the descriptor is
 * closed, and the next Flush rebuilds them through Open.
 */
#include "platform/analytics_sdk/EventQueue.h"

#include "platform/analytics_sdk/EventJson.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace analytics_sdk {

namespace {

using engine::log::Level;

// Sent and damaged lines are dropped down to this share of the bound, so that a full queue is
// not rewritten at every append.
constexpr size_t LOW_WATER_PERCENT = 75;
// The delivery record names one event.
constexpr std::uintmax_t MAX_CURSOR_BYTES = 4096;

// Appends to the full name and keeps the extension: "queue.jsonl" gives "queue.jsonl.sent".
std::filesystem::path CursorFile(const std::filesystem::path& file) {
    return file.string() + ".sent";
}

// The delivery record: none when there is none yet or it cannot be read.
std::optional<EventKey> ReadCursor(const std::filesystem::path& file, const Reporter& report) {
    const std::filesystem::path cursor = CursorFile(file);
    auto read = engine::ReadRegularFile(cursor, MAX_CURSOR_BYTES);
    if (const auto* refusal = std::get_if<engine::FileRefusal>(&read)) {
        // No record is the normal state before the first delivery, so that is not reported.
        if (refusal->reason != engine::FileRefusal::Reason::Missing)
            report(Level::Error,
                "analytics: cannot read " + cursor.string() + " (" + refusal->text
                    + "); every queued event counts as unsent");
        return std::nullopt;
    }
    const std::string& bytes = std::get<std::string>(read);
    // Only the first line counts; without a line break, find gives npos and substr takes the whole
    // text.
    auto key = ParseJsonKey(bytes.substr(0, bytes.find('\n')));
    if (!key)
        report(Level::Error,
            "analytics: " + cursor.string() + " is damaged; every queued event counts as unsent");
    return key;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

} // namespace

// Reads all lines first and applies the delivery record afterwards. A missing file gives empty
// contents without a report.
QueueContents ReadQueueFile(const std::filesystem::path& file, const Reporter& report) {
    QueueContents contents;
    auto read = engine::ReadRegularFile(file, EventQueue::MAX_FILE_BYTES);
    if (const auto* refusal = std::get_if<engine::FileRefusal>(&read)) {
        if (refusal->reason != engine::FileRefusal::Reason::Missing)
            report(Level::Error,
                "analytics: cannot read " + file.string() + " (" + refusal->text
                    + "); its events are not sent");
        return contents;
    }
    const std::string& text = std::get<std::string>(read);
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool torn = end == std::string::npos;
        if (torn) end = text.size();
        ++number;
        // The text is kept even when it does not parse, because a damaged line still takes up
        // space in the file and counts toward its size.
        QueueLine line { text.substr(start, end - start), std::nullopt, false };
        if (auto event = ParseJsonLine(line.text))
            line.key = EventKey { event->session, event->sequence };
        else
            report(Level::Error,
                "analytics: " + file.string() + ":" + std::to_string(number) + ": "
                    + (torn ? "an unfinished last line" : "a damaged line") + " is skipped");
        contents.lines.push_back(std::move(line));
        // Overwritten on every pass, so the last line decides. An unbroken last line can still be
        // a full event and then has its key.
        contents.endsTorn = torn;
        // For a torn line this goes past the end of the text and ends the loop.
        start = end + 1;
    }
    if (auto cursor = ReadCursor(file, report)) {
        // Searches from the end, so the newest match counts. Damaged lines have no key and never
        // match, but those before the match are marked sent as well. If nothing matches, every
        // line stays unsent.
        for (size_t i = contents.lines.size(); i-- > 0;) {
            if (contents.lines[i].key == *cursor) {
                for (size_t j = 0; j <= i; ++j) contents.lines[j].sent = true;
                break;
            }
        }
    }
    return contents;
}

EventQueue::EventQueue(std::filesystem::path file, size_t maxBytes, Reporter report)
    : file_(std::move(file))
    , maxBytes_(maxBytes)
    , report_(std::move(report)) {
}

// Only closes the descriptor: events still waiting are lost unless Flush wrote them before.
EventQueue::~EventQueue() {
    Close();
}

// May be called repeatedly. fd_ at -1 is the sign for Flush that the file must be opened and read
// again.
void EventQueue::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Opens the file and rebuilds everything known about it. Flush calls it while holding the folder
// lock, so the contents cannot change under a program that takes the same lock.
bool EventQueue::Open() {
    std::error_code ec;
    // An error from creating the folder is not looked at here; the open that follows then fails
    // and is reported.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    // Only a regular file: a FIFO in its place would block the open, and so the quit.
    auto opened = engine::OpenRegularFile(file_, O_WRONLY | O_CREAT | O_APPEND);
    if (const auto* refusal = std::get_if<engine::FileRefusal>(&opened)) {
        // Flush may retry often, so one report covers the whole series of failures, and the Info
        // below ends it.
        if (!unwritableReported_)
            report_(Level::Error,
                "analytics: cannot write " + file_.string() + " (" + refusal->text
                    + "); events are kept in memory and the write is tried again");
        unwritableReported_ = true;
        return false;
    }
    fd_ = std::get<int>(opened);
    if (unwritableReported_)
        report_(Level::Info, "analytics: writing " + file_.string() + " again");
    unwritableReported_ = false;

    QueueContents contents = ReadQueueFile(file_, report_);
    lines_ = std::move(contents.lines);
    needsLineBreak_ = contents.endsTorn;
    fileBytes_ = 0;
    std::unordered_set<std::string> written;
    for (const auto& line : lines_) {
        // One byte per line break, so the sum can be compared with the size on disk.
        fileBytes_ += line.text.size() + 1;
        if (line.key) written.insert(line.key->session + ":" + std::to_string(line.key->sequence));
    }
    // The torn last line has no break: "ab\ncd" counts 3 + 3 - 1 = 5 bytes.
    if (needsLineBreak_) --fileBytes_;
    // A write that failed halfway may have put some waiting events into the file already.
    std::erase_if(waiting_, [&](const Event& e) {
        // Session and sequence together identify an event; without this check, events that reached
        // the file would be written twice.
        return written.count(e.session + ":" + std::to_string(e.sequence)) > 0;
    });
    return true;
}

// Touches memory only. Above the limit the oldest waiting events go first: with 10003 waiting, the
// first 3 are dropped.
void EventQueue::Append(const std::vector<Event>& events) {
    waiting_.insert(waiting_.end(), events.begin(), events.end());
    if (waiting_.size() > MAX_WAITING) {
        const size_t dropped = waiting_.size() - MAX_WAITING;
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(dropped));
        report_(Level::Error,
            "analytics: " + std::to_string(dropped)
                + " unsent events dropped: too many wait for the queue file to be writable");
    }
}

bool EventQueue::Flush() {
    // With no open file it goes on even when nothing waits, because Open also loads the lines an
    // earlier run left unsent.
    if (waiting_.empty() && fd_ >= 0) return true;
    // Another program may write the same queue: the file is read again when it changed since
    // (lines appended, or rewritten under the same name), all under the folder's lock, so that
    // neither an append nor a rewrite loses the other's lines.
    engine::FolderLock lock(file_, true);
    if (fd_ >= 0 && ChangedByAnother()) Close();
    if (fd_ < 0 && !Open()) return false;
    // Open may have found every waiting event in the file already.
    if (waiting_.empty()) return true;
    std::vector<QueueLine> fresh;
    // The extra byte is the line break that ends a torn last line before the new ones.
    size_t newBytes = needsLineBreak_ ? 1 : 0;
    for (const Event& e : waiting_) {
        fresh.push_back(QueueLine { ToJsonLine(e), EventKey { e.session, e.sequence }, false });
        newBytes += fresh.back().text.size() + 1;
    }
    // A total equal to the bound is still appended; one byte more leads to Rotate.
    const bool written = fileBytes_ + newBytes > maxBytes_ ? Rotate(std::move(fresh))
                                                           : WriteLines(std::move(fresh));
    // After a failure waiting_ has to stay filled: WriteLines leaves it alone, and Rotate rebuilds
    // it.
    if (written) waiting_.clear();
    return written;
}

bool EventQueue::WriteLines(std::vector<QueueLine> fresh) {
    // Without this break the first new event would be joined to the torn line and both would be
    // unreadable.
    std::string buffer = needsLineBreak_ ? "\n" : "";
    for (const auto& line : fresh) buffer += line.text + '\n';
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::write(fd_, buffer.data() + done, buffer.size() - done);
        // A signal before any byte was written is no failure, so the same write is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            report_(Level::Error,
                "analytics: writing " + file_.string() + " failed (" + ErrnoText()
                    + "); the events are kept in memory and the write is tried again");
            // The next Flush reads the file again and skips what did reach it.
            Close();
            // The failure is already reported, so a failing Open stays quiet and a working one
            // says that writing goes on again.
            unwritableReported_ = true;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::fdatasync(fd_);
    // The buffer includes the break for a torn line, so the count still equals the file size,
    // which ChangedByAnother relies on.
    fileBytes_ += buffer.size();
    needsLineBreak_ = false;
    for (auto& line : fresh) lines_.push_back(std::move(line));
    return true;
}

bool EventQueue::Rotate(std::vector<QueueLine> fresh) {
    // The new lines go to the end and so are the last to be dropped.
    for (auto& line : fresh) lines_.push_back(std::move(line));
    size_t total = 0;
    for (const auto& line : lines_) total += line.text.size() + 1;
    // With a bound of 1000 the mark is 750. Take ten lines of 110 bytes, the first two sent:
    // dropping those brings 1100 down to 880. That is above the mark, but under the bound, so no
    // unsent line is dropped.
    const size_t lowWater = maxBytes_ / 100 * LOW_WATER_PERCENT;
    std::vector<bool> drop(lines_.size(), false);
    // Oldest first: delivered and damaged lines, down to the low-water mark.
    for (size_t i = 0; i < lines_.size() && total > lowWater; ++i) {
        if (lines_[i].sent || !lines_[i].key) {
            drop[i] = true;
            total -= lines_[i].text.size() + 1;
        }
    }
    // Then, only to get under the bound, the oldest undelivered ones.
    size_t droppedUnsent = 0;
    for (size_t i = 0; i < lines_.size() && total > maxBytes_; ++i) {
        // Lines dropped in the first pass are already subtracted from the total and must not be
        // counted twice.
        if (drop[i]) continue;
        drop[i] = true;
        total -= lines_[i].text.size() + 1;
        ++droppedUnsent;
    }
    std::vector<QueueLine> kept;
    std::string buffer;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (drop[i]) continue;
        buffer += lines_[i].text + '\n';
        kept.push_back(std::move(lines_[i]));
    }
    lines_ = std::move(kept);
    if (droppedUnsent > 0)
        report_(Level::Error,
            "analytics: " + std::to_string(droppedUnsent)
                + " unsent events dropped: the queue file " + file_.string()
                + " is over its bound of " + std::to_string(maxBytes_) + " bytes");

    // The new file is written whole under a name of its own and renamed over the old one, so a
    // crash leaves one or the other.
    Close();
    if (const auto problem = engine::WriteFileAtomically(file_, buffer)) {
        report_(Level::Error,
            "analytics: rewriting " + file_.string() + " failed (" + *problem
                + "); the write is tried again");
        // The next Flush reads back what the old file holds and writes what it lacks.
        waiting_.clear();
        for (const auto& line : lines_) {
            if (line.sent) continue;
            if (auto e = ParseJsonLine(line.text)) waiting_.push_back(std::move(*e));
        }
        // Open fills this again from the file; until then NextBatch has nothing to offer.
        lines_.clear();
        return false;
    }
    fileBytes_ = buffer.size();
    needsLineBreak_ = false;
    // The old descriptor would lead to the replaced file, so the new one is opened by name. If
    // that fails, fd_ is negative and the next Flush goes through Open.
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return true;
}

// Compares the open file with the one now under its name: another inode or device means it was
// replaced, another size means lines were added. A failed query counts as changed, which only
// costs a new read.
bool EventQueue::ChangedByAnother() const {
    struct stat open {
    }, named {};
    if (::fstat(fd_, &open) != 0 || ::stat(file_.c_str(), &named) != 0) return true;
    return open.st_ino != named.st_ino || open.st_dev != named.st_dev
        || static_cast<size_t>(named.st_size) != fileBytes_;
}

// Changes nothing in the queue. Events still in waiting_ are not offered, so an event has to be
// flushed before it can be sent.
std::optional<EventQueue::Batch> EventQueue::NextBatch(size_t maxEvents, size_t maxBytes) {
    Batch batch;
    batch.body = "[";
    for (const auto& line : lines_) {
        if (line.sent || !line.key) continue;
        if (batch.keys.size() == maxEvents) break;
        // The 2 stands for the comma and the closing bracket. The first event is exempt: one
        // larger than maxBytes goes out alone instead of blocking those behind it.
        if (!batch.keys.empty() && batch.body.size() + line.text.size() + 2 > maxBytes) break;
        if (!batch.keys.empty()) batch.body += ',';
        batch.body += line.text;
        batch.keys.push_back(*line.key);
    }
    if (batch.keys.empty()) return std::nullopt;
    batch.body += ']';
    return batch;
}

void EventQueue::MarkSent(const Batch& batch) {
    if (batch.keys.empty()) return;
    // Lines are sent oldest first, so everything up to the batch's last event is sent now.
    for (size_t i = lines_.size(); i-- > 0;) {
        // The last key is enough, since NextBatch takes the unsent lines in order and skips only
        // sent and damaged ones.
        if (lines_[i].key == batch.keys.back()) {
            for (size_t j = 0; j <= i; ++j) lines_[j].sent = true;
            break;
        }
    }
    // Puts the same position on disk, where ReadQueueFile finds it in a later run.
    WriteCursor(batch.keys.back());
}

// The lines must be collected before MarkSent, because afterwards the `sent` test would exclude
// them all.
bool EventQueue::SetAside(const Batch& batch) {
    std::string buffer;
    for (const auto& line : lines_)
        if (line.key && !line.sent
            && std::find(batch.keys.begin(), batch.keys.end(), *line.key) != batch.keys.end())
            buffer += line.text + '\n';
    const std::filesystem::path refused = refusedFile();
    bool kept = false;
    if (const int fd = ::open(refused.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        fd >= 0) {
        size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // Counts as kept only when every byte was written and the sync succeeded.
        kept = done == buffer.size() && ::fdatasync(fd) == 0;
        ::close(fd);
    }
    if (!kept)
        report_(Level::Error,
            "analytics: cannot keep refused events in " + refused.string() + " (" + ErrnoText()
                + "); they are dropped");
    // Done even when keeping them failed; otherwise NextBatch would offer the refused batch again
    // and nothing behind it would be sent.
    MarkSent(batch);
    return kept;
}

// Replaces the record as a whole, so it names one event. A failure does not undo the marks in
// lines_.
void EventQueue::WriteCursor(const EventKey& key) {
    const std::filesystem::path cursor = CursorFile(file_);
    if (const auto problem = engine::WriteFileAtomically(cursor, ToJsonKey(key) + '\n')) {
        if (engine::FirstWriteFailure(cursor)) report_(Level::Error, "analytics: " + *problem);
    } else if (engine::WriteWorksAgain(cursor)) {
        report_(Level::Info, "analytics: writing " + cursor.string() + " again");
    }
}

// Damaged lines are left out, as they can never be sent.
size_t EventQueue::pending() const {
    size_t n = waiting_.size();
    for (const auto& line : lines_)
        if (!line.sent && line.key) ++n;
    return n;
}

} // namespace analytics_sdk
