#pragma once
// The durable queue: one JSON line per event in an append-only file, and which of them were
// delivered. Events wait in memory until Flush() writes them; the caller decides when (at most
// once a second, at quit, on going to the background).
//
// Delivery is recorded in a small file next to the queue, "<file>.sent", naming the session and
// sequence of the last delivered event (written whole and renamed into place); every line up to
// that one counts as sent. The file is kept under a size bound: when an append would pass it,
// the file is rewritten without its oldest sent (and damaged) lines, and only when that is not
// enough, without its oldest unsent lines, which is reported as an error with their count.
//
// A line that is not an event (a write torn by a crash, damage) is skipped with one error that
// names the file and line. A queue file that cannot be written is reported once; its events
// wait in memory (at most MAX_WAITING) and the write is tried again at every Flush().
//
// Two programs may write one queue file (two windows of the game): each write happens under the
// folder's lock (engine::FolderLock) and first reads the file again when the other program
// changed it, so appends and rewrites of both are kept.
//
// Not thread-safe: the device SDK serialises its calls.
#include "platform/analytics_sdk/Event.h"
#include "platform/engine/Log.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace analytics_sdk {

// Diagnostics go through the caller, which knows which thread may write the log.
using Reporter = std::function<void(engine::log::Level, std::string)>;

// One line of a queue file as read back.
struct QueueLine {
    std::string text; // without the line break
    std::optional<EventKey> key; // none for a damaged line
    bool sent = false;
};

// What a queue file and its delivery record hold; damaged lines are reported through `report`.
struct QueueContents {
    std::vector<QueueLine> lines;
    bool endsTorn = false; // the last line has no line break
};
QueueContents ReadQueueFile(const std::filesystem::path& file, const Reporter& report);

class EventQueue {
public:
    static constexpr size_t DEFAULT_MAX_BYTES = 1024 * 1024;
    static constexpr size_t MAX_WAITING = 10000;
    // The largest queue file read back, and so the largest bound a queue may be given.
    static constexpr size_t MAX_FILE_BYTES = 64 << 20;

    EventQueue(std::filesystem::path file, size_t maxBytes, Reporter report);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    void Append(const std::vector<Event>& events);
    // Writes the waiting events; false while the file cannot be written.
    bool Flush();

    // The oldest unsent events as a JSON array of at most `maxEvents` events and `maxBytes`
    // bytes; none when everything written has been sent.
    struct Batch {
        std::string body;
        std::vector<EventKey> keys;
    };
    std::optional<Batch> NextBatch(size_t maxEvents, size_t maxBytes);
    // The batch arrived: its events count as sent from now on, also for later runs.
    void MarkSent(const Batch& batch);
    // The collector will never take the batch: its lines are appended to "<file>.refused" and
    // its events count as sent. False (reported) when the lines could not be kept there.
    bool SetAside(const Batch& batch);
    std::filesystem::path refusedFile() const { return file_.string() + ".refused"; }

    // Events written and not yet sent, plus those still waiting to be written.
    size_t pending() const;
    const std::filesystem::path& file() const { return file_; }

private:
    bool Open();
    void Close();
    // Whether the file is no longer what this queue last wrote (another program's appends or
    // rewrite); then it is read again before the next write.
    bool ChangedByAnother() const;
    bool WriteLines(std::vector<QueueLine> fresh);
    bool Rotate(std::vector<QueueLine> fresh);
    void WriteCursor(const EventKey& key);

    std::filesystem::path file_;
    size_t maxBytes_;
    Reporter report_;
    int fd_ = -1;
    bool unwritableReported_ = false;
    bool needsLineBreak_ = false;
    size_t fileBytes_ = 0;
    std::vector<QueueLine> lines_;
    std::deque<Event> waiting_;
};

} // namespace analytics_sdk
