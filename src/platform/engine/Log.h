#pragma once
// The log: two levels (information, error) on one named channel per subsystem.
//
// Texts are the system's own and are never altered here. Which channels are on comes from the
// setting CHESS3D_LOG, e.g. "info,rules=off" (a bare level sets every channel); by default the
// rules channel is off because the attack tests log on every find, also inside the search.
// Sinks: a size-rotated file in the user's state folder, errors to stderr, and listeners
// (in-memory capture for tests and the scenario runner).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Channel : uint8_t { Board, Rules, Ai, Highlights, Ui, Ads, Analytics, Engine, Count };
enum class Level : uint8_t { Info = 0, Error = 1, Off = 2 };

const char* ChannelName(Channel c);

// Per-channel threshold: a record is written when its level >= the threshold.
extern Level g_threshold[static_cast<int>(Channel::Count)];

inline bool Enabled(Channel c, Level l) {
    return l >= g_threshold[static_cast<int>(c)];
}

void Write(Channel c, Level l, std::string_view text);

inline void Info(Channel c, std::string_view text) {
    if (Enabled(c, Level::Info)) Write(c, Level::Info, text);
}
inline void Error(Channel c, std::string_view text) {
    if (Enabled(c, Level::Error)) Write(c, Level::Error, text);
}

// Applies a level spec such as "info", "error", "info,rules=off", "off,ai=info".
// Returns false (and changes nothing) when the level text is malformed.
// (Levels and channel names match in any case; the error record names the bad part.)
bool Configure(std::string_view spec);

// Restores the defaults (every channel at info, rules off), then applies CHESS3D_LOG if set.
// (It reads the setting "log", which CHESS3D_LOG, settings.ini and --set log=... provide; a
// malformed spec logs an error on the engine channel naming the bad part, keeps the defaults
// and returns false, so a program can refuse to start. CHESS3D_LOG alone is also applied once,
// silently, when the program starts.)
bool ConfigureFromEnvironment();

// Opens the rotating file sink (in $XDG_STATE_HOME/chess3d or ~/.local/state/chess3d) and the
// stderr sink for errors. Programs call it once; tests need not.
void InitSinks();

// The file is written as the program runs: an error line at once (with every line before it),
// other lines within a second. FlushSinks writes out everything now (at exit);
// FlushSinksWhenDue the lines that waited half a second or more, which the engine calls at the
// end of every frame.
void FlushSinks();
void FlushSinksWhenDue();
// Flushes and closes the sinks; later records go to listeners only, as before InitSinks.
void CloseSinks();

struct Record {
    Channel channel;
    Level level;
    std::string text;
};

using Listener = std::function<void(const Record&)>;
int AddListener(Listener listener);
void RemoveListener(int id);

// Collects every record written while it lives (tests, scenario runner).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Record>& records() const { return records_; }
    std::vector<std::string> texts() const;
    // True when some record's text is exactly `text`.
    bool Contains(std::string_view text) const;
    // How many records have exactly this text.
    int Count(std::string_view text) const;
    // True when some record's text contains `part`.
    bool ContainsPart(std::string_view part) const;
    void clear() { records_.clear(); }

private:
    std::vector<Record> records_;
    int id_;
};

} // namespace engine::log
