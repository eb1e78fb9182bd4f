/*
 * Speaks the UCI protocol over a pair of streams. One thread reads commands line by line, while
 * each `go` starts a second thread that searches and prints its own bestmove. The two share the
 * searcher, the stop flag and the output, so commands that change the searcher or the position
 * first wait for the running search, and output goes through one lock. `isready` and `stop` are
 * handled without waiting for a search to end by itself.
 */
#include "app/UciEngine.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <istream>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/Levels.h"

namespace app {

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

// Reads the word at i as a whole number. A missing word, trailing characters as in "12x", or a
// value out of range gives nothing, so callers may pass an index past the end.
std::optional<int64_t> Number(const std::vector<std::string>& words, size_t i) {
    if (i >= words.size()) return std::nullopt;
    int64_t value = 0;
    const std::string& text = words[i];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Holds the state of one session: board, level, searcher and at most one search thread.
// `infinite_` is touched only by the reading thread; `stop_` is atomic because both threads use
// it.
class UciSession {
public:
    UciSession(std::istream& in, std::ostream& out)
        : in_(in)
        , out_(out)
        , searcher_(std::make_unique<ai::fast::Searcher>()) { }

    // The thread uses this object's members and a std::thread must not be destroyed while
    // joinable, so the search is stopped and joined before any member goes away.
    ~UciSession() { StopSearch(); }
    UciSession(const UciSession&) = delete;
    UciSession& operator=(const UciSession&) = delete;

    int Run() {
        std::string line;
        while (std::getline(in_, line)) {
            const std::vector<std::string> words = Words(line);
            if (words.empty()) continue;
            const std::string& command = words[0];
            if (command == "quit") {
                // Joining also lets the interrupted search print its bestmove before the session
                // ends.
                StopSearch();
                return 0;
            }
            if (command == "uci") {
                Say("id name chess3d\nid author chess3d\n"
                    "option name Level type spin default 3 min 1 max 6\nuciok");
            } else if (command == "isready") {
                // Answered at once even during a search; the output lock keeps the reply from
                // landing inside an info line.
                Say("readyok");
            } else if (command == "ucinewgame") {
                // The search thread works on this same searcher, so it has to be finished before
                // the searcher is cleared.
                WaitForSearch();
                searcher_->Clear();
                board_ = ai::fast::FastBoard();
            } else if (command == "setoption") {
                SetOption(words);
            } else if (command == "position") {
                WaitForSearch();
                SetPosition(words);
            } else if (command == "go") {
                WaitForSearch();
                Go(words);
            } else if (command == "stop") {
                StopSearch();
            } else {
                Say("info string unknown command " + command);
            }
        }
        // At the end of the input a search still running is answered (an endless one is
        // stopped first), so that a piped session prints its bestmove.
        if (infinite_) StopSearch();
        // A search with a limit is left to run to its own end here, unlike on `quit`, which cuts
        // it short.
        WaitForSearch();
        return 0;
    }

private:
    void Say(const std::string& text) {
        // The reading thread and the search thread both write. One call is one locked unit, so a
        // reply of several lines stays together, and the flush makes it visible at once to a
        // program reading through a pipe.
        const std::lock_guard lock(outMutex_);
        out_ << text << '\n' << std::flush;
    }

    void SetOption(const std::vector<std::string>& words) {
        // setoption name <id> value <x>
        auto name = std::find(words.begin(), words.end(), "name");
        auto value = std::find(words.begin(), words.end(), "value");
        // Both keywords need a word after them, which makes name[1] and value[1] below valid.
        if (name == words.end() || name + 1 == words.end() || value == words.end()
            || value + 1 == words.end()) {
            Say("info string setoption needs a name and a value");
            return;
        }
        if (name[1] != "Level" && name[1] != "level") {
            Say("info string unknown option " + name[1]);
            return;
        }
        const std::optional<int> level = ai::ParseLevel(value[1]);
        if (!level) {
            Say("info string Level takes 1 to 6, not " + value[1]);
            return;
        }
        // Reached only once the value is accepted, so a refused option does not disturb a running
        // search. The new level counts from the next `go`.
        WaitForSearch();
        level_ = *level;
    }

    void SetPosition(const std::vector<std::string>& words) {
        // Everything is built on this local board and copied to `board_` only at the end, so a bad
        // FEN or an illegal move leaves the previous position in place. Its default state serves
        // as startpos.
        ai::fast::FastBoard board;
        size_t i = 1;
        if (i < words.size() && words[i] == "startpos") {
            ++i;
        } else if (i < words.size() && words[i] == "fen") {
            std::string fen;
            // A FEN contains spaces and was split into words, so its fields are joined again up to
            // "moves" or the end of the line.
            for (++i; i < words.size() && words[i] != "moves"; ++i) fen += words[i] + ' ';
            if (!board.SetFen(fen)) {
                Say("info string bad fen " + fen);
                return;
            }
        } else {
            Say("info string position needs startpos or fen");
            return;
        }
        if (i < words.size() && words[i] == "moves") {
            for (++i; i < words.size(); ++i) {
                // Each move is read against the position reached so far, so the moves have to be
                // played in order.
                const std::optional<ai::fast::Move> move = board.ParseUci(words[i]);
                if (!move) {
                    Say("info string illegal move " + words[i] + " in " + board.Fen());
                    return;
                }
                ai::fast::Undo undo;
                (void)board.Make(*move, undo);
            }
        }
        board_ = board;
    }

    // Reads the limits, settles the thinking time and starts the search thread. The caller has
    // already waited for the previous search, which matters because assigning to a joinable
    // std::thread ends the program. Words it does not know are skipped.
    void Go(const std::vector<std::string>& words) {
        ai::LevelOptions options;
        std::optional<int64_t> wtime, btime, winc, binc, movestogo;
        bool infinite = false;
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w == "movetime") {
                options.movetimeMs = Number(words, ++i).value_or(0);
                options.wholeTime = true;
            } else if (w == "depth")
                options.depth = static_cast<int>(Number(words, ++i).value_or(0));
            else if (w == "wtime")
                wtime = Number(words, ++i);
            else if (w == "btime")
                btime = Number(words, ++i);
            else if (w == "winc")
                winc = Number(words, ++i);
            else if (w == "binc")
                binc = Number(words, ++i);
            else if (w == "movestogo")
                movestogo = Number(words, ++i);
            else if (w == "infinite")
                infinite = true;
        }
        const bool white = board_.SideToMove() == ai::fast::WHITE;
        const std::optional<int64_t> left = white ? wtime : btime;
        // An explicit movetime takes precedence over the clock.
        if (left && options.movetimeMs <= 0) {
            // A share of the clock, never more than the level itself would spend.
            const int64_t increment = (white ? winc : binc).value_or(0);
            // Without movestogo the clock is spread over 30 moves, and three quarters of the
            // increment are added. With 60000 ms left and an increment of 1000 this gives 2000 +
            // 750 = 2750 ms. The max keeps a movestogo of 0 from dividing by zero.
            const int64_t share
                = *left / std::max<int64_t>(movestogo.value_or(30), 1) + increment * 3 / 4;
            const int64_t levelTime = ai::UsesFastSearch(level_) ? ai::ProfileOf(level_).timeMs : 0;
            // Takes the smallest of the level's own time (if it has one), the share and half the
            // clock, but at least 1 ms. With 1000 ms left, movestogo 1 and no increment, the share
            // is 1000 and half the clock is 500, so at most 500 ms are spent.
            options.movetimeMs = std::max<int64_t>(
                1, std::min(levelTime > 0 ? levelTime : share, std::min(share, *left / 2)));
        }
        // 2^40 ms is about 35 years, so in practice only the stop flag ends the search on time.
        if (infinite) options.movetimeMs = int64_t { 1 } << 40;
        infinite_ = infinite;
        // The flag may still be set from an earlier stop. It is cleared before the thread starts;
        // clearing it later could wipe out a new stop.
        stop_ = false;
        options.stop = &stop_;
        searcher_->onIteration = [this](const ai::fast::IterationInfo& info) {
            std::string line = "info depth " + std::to_string(info.depth) + " score ";
            if (std::abs(info.score) > ai::fast::MATE_BOUND) {
                // The distance to mate comes in plies and UCI wants full moves, rounded up: a
                // score of MATE - 3 is 3 plies, so "mate 2". A negative number means the side to
                // move is being mated.
                const int plies = ai::fast::MATE - std::abs(info.score);
                const int moves = (plies + 1) / 2;
                line += "mate " + std::to_string(info.score > 0 ? moves : -moves);
            } else {
                line += "cp " + std::to_string(info.score);
            }
            const int64_t ms = info.microseconds / 1000;
            // Nodes per second come from microseconds: 500000 nodes in 250000 µs give 2000000. The
            // max avoids dividing by zero when an iteration takes no measurable time.
            line += " nodes " + std::to_string(info.nodes) + " time " + std::to_string(ms) + " nps "
                + std::to_string(info.nodes * 1000000 / std::max<int64_t>(info.microseconds, 1));
            if (info.pvLength > 0) {
                line += " pv";
                for (int j = 0; j < info.pvLength; ++j)
                    line += ' ' + ai::fast::FastBoard::UciText(info.pv[j]);
            }
            Say(line);
        };
        const ai::fast::FastBoard board = board_;
        const int level = level_;
        // Board, level and options are captured by value, so the thread has its own copies. The
        // searcher and the stop flag are reached through `this` and stay shared.
        thinker_ = std::thread([this, board, level, options, infinite] {
            const std::optional<ai::LevelChoice> choice
                = ai::ChooseLevelMove(board, level, *searcher_, options);
            // Levels outside the fast search get this one summary line, built from the finished
            // choice.
            if (!ai::UsesFastSearch(level) && choice)
                Say("info depth " + std::to_string(choice->depth) + " score cp "
                    + std::to_string(choice->score) + " nodes " + std::to_string(choice->nodes));
            // An endless search answers only when told to stop, also when it has nothing left to
            // look at (a fixed-depth level, a mate found, the level's depth reached).
            if (infinite) stop_.wait(false);
            // "0000" is UCI's null move, sent when there is no move to choose, so every `go` still
            // gets its bestmove.
            Say("bestmove " + (choice ? choice->uci : std::string("0000")));
        });
    }

    void StopSearch() {
        // Set before the notify: a thread waiting on the flag wakes only if it finds the value
        // changed. With no search running this does no harm, since Go clears the flag.
        stop_ = true;
        stop_.notify_all();
        WaitForSearch();
    }

    // Waits for the search to answer; an endless one is stopped first (a command that needs the
    // engine idle, sent without a stop, ends it rather than waiting for ever).
    void WaitForSearch() {
        if (infinite_) {
            stop_ = true;
            stop_.notify_all();
        }
        // False before the first `go` and after an earlier join, so waiting twice is fine.
        if (thinker_.joinable()) thinker_.join();
        infinite_ = false;
    }

    std::istream& in_;
    std::ostream& out_;
    std::mutex outMutex_;
    std::unique_ptr<ai::fast::Searcher> searcher_;
    ai::fast::FastBoard board_;
    int level_ = ai::DEFAULT_LEVEL;
    std::atomic<bool> stop_ { false };
    bool infinite_ = false;
    std::thread thinker_;
};

} // namespace

// Blocks until `quit` or the end of the input, and returns 0 in both cases.
int RunUciEngine(std::istream& in, std::ostream& out) {
    UciSession session(in, out);
    return session.Run();
}

} // namespace app
