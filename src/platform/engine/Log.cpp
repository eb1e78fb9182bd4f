/*
 * Filters a record by its channel's threshold, then passes it under one lock to the file and
 * stderr sinks, if open, and after them to the listeners through a queue. Level specs are applied
 * to a copy of the thresholds, which is installed only when the whole text was understood. One
 * State holds sinks, listeners, queue and flush time; its recursive mutex lets a listener log, or
 * add and remove listeners, while it is being called.
 */
#include "platform/engine/Log.h"

#include "platform/engine/Paths.h"
#include "platform/engine/Printable.h"
#include "platform/engine/Settings.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace engine::log {

namespace {

constexpr int CHANNEL_COUNT = static_cast<int>(Channel::Count);
constexpr size_t LOG_FILE_BYTES = 1024 * 1024;
constexpr size_t LOG_FILE_BACKUPS = 3;
constexpr const char* LOG_FILE_NAME = "chess3d.log";

using Thresholds = std::array<Level, CHANNEL_COUNT>;

Thresholds DefaultThresholds() {
    Thresholds t;
    t.fill(Level::Info);
    t[static_cast<int>(Channel::Rules)] = Level::Off;
    return t;
}

void Install(const Thresholds& t) {
    std::copy(t.begin(), t.end(), g_threshold);
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep bytes from 0x80 up from reaching tolower as negative numbers, which is undefined.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::optional<Level> ParseLevel(std::string_view word) {
    if (EqualsIgnoringCase(word, "info")) return Level::Info;
    if (EqualsIgnoringCase(word, "error")) return Level::Error;
    if (EqualsIgnoringCase(word, "off")) return Level::Off;
    return std::nullopt;
}

std::optional<Channel> ParseChannel(std::string_view word) {
    for (int i = 0; i < CHANNEL_COUNT; ++i)
        if (EqualsIgnoringCase(word, ChannelName(static_cast<Channel>(i))))
            return static_cast<Channel>(i);
    return std::nullopt;
}

// Applies the comma-separated items of `spec` from left to right onto `t`. Returns the first
// item that is neither a level nor channel=level, with `t` then half-changed.
std::optional<std::string_view> ApplySpec(std::string_view spec, Thresholds& t) {
    // Order matters, as a bare level overwrites all channels: "info,rules=off" leaves rules off,
    // while "rules=off,info" turns it on again. An empty item is malformed, so "" and "info," both
    // fail. The raw item is returned, blanks included, as a view into the caller's text.
    for (;;) {
        const auto comma = spec.find(',');
        const auto rawItem = spec.substr(0, comma);
        const auto item = Trim(rawItem);
        const auto eq = item.find('=');
        if (eq == std::string_view::npos) {
            auto level = ParseLevel(item);
            if (!level) return rawItem;
            t.fill(*level);
        } else {
            auto channel = ParseChannel(Trim(item.substr(0, eq)));
            auto level = ParseLevel(Trim(item.substr(eq + 1)));
            if (!channel || !level) return rawItem;
            t[static_cast<int>(*channel)] = *level;
        }
        if (comma == std::string_view::npos) return std::nullopt;
        spec.remove_prefix(comma + 1);
    }
}

spdlog::level::level_enum ToSpdlog(Level l) {
    return l == Level::Error ? spdlog::level::err : spdlog::level::info;
}

struct ListenerEntry {
    int id;
    Listener listener;
    bool removed = false;
};

// Everything behind Write. Listeners live in a deque so that one added from inside a listener
// does not move the one being called; removals during delivery are deferred for the same
// reason, and records written from inside a listener queue up behind the current one, so that
// every listener sees every record in the order written.
struct State {
    std::recursive_mutex mutex;
    std::deque<ListenerEntry> listeners;
    int nextId = 1;
    bool delivering = false;
    bool hasRemoved = false;
    std::deque<Record> pending;
    std::array<std::shared_ptr<spdlog::logger>, CHANNEL_COUNT> loggers;
    bool hasSinks = false;
    // When the oldest line the file sink has not written out yet came; none when it has all.
    std::optional<std::chrono::steady_clock::time_point> unflushedSince;
};

// Lines wait at most this long in the file sink's buffer (errors do not wait).
constexpr auto FLUSH_AFTER = std::chrono::milliseconds(500);

void FlushLoggers(State& s) {
    for (auto& logger : s.loggers) logger->flush();
    s.unflushedSince.reset();
}

// Never destroyed: objects torn down at exit may still log.
State& GetState() {
    static State* state = new State;
    return *state;
}

// Must not run while a listener is being called: erasing moves entries and could destroy the very
// function that is running.
void DropRemoved(State& s) {
    if (!s.hasRemoved) return;
    std::erase_if(s.listeners, [](const ListenerEntry& e) { return e.removed; });
    s.hasRemoved = false;
}

void Deliver(State& s) {
    // The destructor also runs when a listener throws; otherwise delivering would stay true and
    // later records would queue up without being sent. Records still pending at that point are
    // dropped.
    struct Done {
        State& s;
        ~Done() {
            s.delivering = false;
            s.pending.clear();
            DropRemoved(s);
        }
    } done { s };
    s.delivering = true;
    while (!s.pending.empty()) {
        const Record record = std::move(s.pending.front());
        s.pending.pop_front();
        // The count is fixed for each record, so a listener added during a call gets its first
        // record with the next one.
        const size_t count = s.listeners.size();
        for (size_t i = 0; i < count; ++i)
            if (!s.listeners[i].removed) s.listeners[i].listener(record);
    }
}

// Test programs get CHESS3D_LOG=info from CTest and log from their first line on, before any
// program code could configure the log; a malformed value is reported by
// ConfigureFromEnvironment, which the programs call.
[[maybe_unused]] const bool g_environmentApplied = [] {
    if (const char* spec = std::getenv("CHESS3D_LOG"); spec && *spec) {
        Thresholds t = DefaultThresholds();
        if (!ApplySpec(spec, t)) Install(t);
    }
    return true;
}();

} // namespace

// In Channel order, and equal to DefaultThresholds. The values are constants, so they are in place
// before g_environmentApplied runs and do not overwrite what it installed.
Level g_threshold[CHANNEL_COUNT] = { Level::Info, Level::Off, Level::Info, Level::Info, Level::Info,
    Level::Info, Level::Info, Level::Info };

const char* ChannelName(Channel c) {
    switch (c) {
    case Channel::Board:
        return "board";
    case Channel::Rules:
        return "rules";
    case Channel::Ai:
        return "ai";
    case Channel::Highlights:
        return "highlights";
    case Channel::Ui:
        return "ui";
    case Channel::Ads:
        return "ads";
    case Channel::Analytics:
        return "analytics";
    case Channel::Engine:
        return "engine";
    case Channel::Count:
        break;
    }
    return "?";
}

void Write(Channel c, Level l, std::string_view text) {
    // The channel is checked before Enabled uses it as an index. Off needs its own test because it
    // would pass every threshold, even Off itself (2 >= 2).
    if (c >= Channel::Count || l == Level::Off || !Enabled(c, l)) return;
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (s.hasSinks) {
        // This overload takes the text as it is, so braces in it are not read as format fields.
        s.loggers[static_cast<int>(c)]->log(
            ToSpdlog(l), spdlog::string_view_t(text.data(), text.size()));
        // An error is written out at once (it may be the last line before a crash), and the
        // lines before it with it.
        if (l == Level::Error)
            FlushLoggers(s);
        else if (!s.unflushedSince)
            s.unflushedSince = std::chrono::steady_clock::now();
    }
    if (s.listeners.empty()) return;
    // The text is copied because a record written inside a listener waits here until after that
    // call has returned, when the caller's view may be gone.
    s.pending.push_back(Record { c, l, std::string(text) });
    if (!s.delivering) Deliver(s);
}

bool Configure(std::string_view spec) {
    // Starts from the current thresholds, so channels the spec does not name keep their level.
    Thresholds t;
    std::copy(std::begin(g_threshold), std::end(g_threshold), t.begin());
    if (auto bad = ApplySpec(spec, t)) {
        Error(Channel::Engine,
            "log levels: bad part \"" + Printable(*bad) + "\" in \"" + Printable(spec)
                + "\" (expected info, error, off or channel=level)");
        return false;
    }
    Install(t);
    return true;
}

bool ConfigureFromEnvironment() {
    // The defaults go in first, so the error about a malformed spec passes the engine channel's
    // threshold even if that channel was off before.
    Install(DefaultThresholds());
    if (auto spec = Settings::Global().Get("log"); spec && !spec->empty()) return Configure(*spec);
    return true;
}

void InitSinks() {
    State& s = GetState();
    std::optional<std::string> fileError;
    {
        std::lock_guard lock(s.mutex);
        std::vector<spdlog::sink_ptr> sinks;
        const auto dir = paths::StateDir();
        const auto file = (dir / LOG_FILE_NAME).string();
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        try {
            // The _st sinks do no locking of their own and the loggers share them, so they may be
            // used only while s.mutex is held.
            auto fileSink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(
                file, LOG_FILE_BYTES, LOG_FILE_BACKUPS);
            fileSink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%n] [%l] %v");
            sinks.push_back(std::move(fileSink));
        } catch (const std::exception& e) {
            fileError = "log: cannot open " + file + ": " + e.what();
        }
        auto errorSink = std::make_shared<spdlog::sinks::stderr_sink_st>();
        errorSink->set_level(spdlog::level::err);
        errorSink->set_pattern("chess3d [%n] %v");
        sinks.push_back(std::move(errorSink));

        for (int i = 0; i < CHANNEL_COUNT; ++i) {
            auto logger = std::make_shared<spdlog::logger>(
                ChannelName(static_cast<Channel>(i)), sinks.begin(), sinks.end());
            logger->set_level(spdlog::level::trace);
            s.loggers[i] = std::move(logger);
        }
        s.hasSinks = true;
    }
    // Told only now, when the stderr sink is in place to show it.
    if (fileError) Error(Channel::Engine, *fileError);
}

void FlushSinks() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (!s.hasSinks) return;
    FlushLoggers(s);
}

// The wait counts from the oldest unwritten line: with lines at 0 and 400 ms, a call at 510 ms
// writes both, so a steady stream cannot put the flush off.
void FlushSinksWhenDue() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (!s.hasSinks || !s.unflushedSince
        || std::chrono::steady_clock::now() - *s.unflushedSince < FLUSH_AFTER)
        return;
    FlushLoggers(s);
}

// FlushSinks locks the same mutex again, which works because it is recursive. Clearing hasSinks
// keeps Write from using the reset loggers.
void CloseSinks() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    FlushSinks();
    for (auto& logger : s.loggers) logger.reset();
    s.hasSinks = false;
}

int AddListener(Listener listener) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.listeners.push_back(ListenerEntry { id, std::move(listener) });
    return id;
}

// Inside a delivery the entry is only marked: the mark stops further calls, and Deliver erases it
// at the end. Otherwise it is erased at once. An unknown id does nothing.
void RemoveListener(int id) {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    for (auto& entry : s.listeners)
        if (entry.id == id) {
            entry.removed = true;
            s.hasRemoved = true;
        }
    if (!s.delivering) DropRemoved(s);
}

// The listener holds this object's address, so a Capture must stay where it was built. records_ is
// declared before id_ and so exists before the listener can be called.
Capture::Capture()
    : id_(AddListener([this](const Record& r) { records_.push_back(r); })) {
}

// Takes the log's mutex, so it waits for a delivery on another thread to finish before records_
// goes away.
Capture::~Capture() {
    RemoveListener(id_);
}

std::vector<std::string> Capture::texts() const {
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const auto& r : records_) out.push_back(r.text);
    return out;
}

bool Capture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

int Capture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(
        records_.begin(), records_.end(), [&](const Record& r) { return r.text == text; }));
}

bool Capture::ContainsPart(std::string_view part) const {
    return std::any_of(records_.begin(), records_.end(),
        [&](const Record& r) { return r.text.find(part) != std::string::npos; });
}

} // namespace engine::log
