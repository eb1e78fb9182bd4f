// The UCI engine fed whole sessions: the handshake, positions from startpos and FEN with moves,
// the levels, the limits of go, stop, and the errors it reports without stopping.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/FastBoard.h"
#include "app/UciEngine.h"
#include "platform/engine/Log.h"

namespace {

// Sets the log configuration once, before the first test runs, so that the tests here need not do
// it themselves.
class QuietRules : public ::testing::Environment {
public:
    void SetUp() override { engine::log::Configure("info,rules=off"); }
};
// Initialising this constant registers the environment before the tests are run. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const QUIET_RULES = ::testing::AddGlobalTestEnvironment(new QuietRules);

// Runs a session on the calling thread with its whole input known in advance and returns the
// output split into lines. Many callers send no quit, so the end of the input must also end the
// run with 0, after any pending answer is written.
std::vector<std::string> Session(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    EXPECT_EQ(app::RunUciEngine(in, out), 0);
    std::vector<std::string> lines;
    std::istringstream read(out.str());
    std::string line;
    while (std::getline(read, line)) lines.push_back(line);
    return lines;
}

// Collects what follows "bestmove " (9 characters) to the end of the line, in the order said:
// "bestmove a1a8" gives "a1a8". Callers check the size to catch a missing or a doubled answer.
std::vector<std::string> BestMoves(const std::vector<std::string>& lines) {
    std::vector<std::string> moves;
    for (const std::string& line : lines)
        if (line.rfind("bestmove ", 0) == 0) moves.push_back(line.substr(9));
    return moves;
}

// Whether move is legal after the position command's setup.
bool LegalIn(
    const std::string& fen, const std::vector<std::string>& played, const std::string& move) {
    ai::fast::FastBoard board;
    if (!board.SetFen(fen)) return false;
    for (const std::string& m : played) {
        // The text is parsed against the board as it stands now, so the moves must be made in
        // order; one that does not parse makes the whole check fail.
        const auto parsed = board.ParseUci(m);
        if (!parsed) return false;
        ai::fast::Undo undo;
        (void)board.Make(*parsed, undo);
    }
    return board.ParseUci(move).has_value();
}

// A session that runs while the test feeds it lines one at a time and reads what it has said so
// far, as a GUI talks to an engine.
class LiveSession {
public:
    // The thread starts here and uses the buffers and streams at once, which works because they
    // are declared before session_ and so are already built.
    LiveSession()
        : session_([this] { EXPECT_EQ(app::RunUciEngine(in_, out_), 0); }) { }
    // Closing comes first: an engine waiting for input would otherwise stay blocked and join would
    // not return. This also ends the session when an ASSERT leaves a test early.
    ~LiveSession() {
        input_.Close();
        session_.join();
    }
    // The thread holds this object's address and the streams hold those of its buffers, so a copy
    // would point into the original.
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    void Send(const std::string& line) { input_.Add(line + "\n"); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream read(output_.Text());
        std::string line;
        while (std::getline(read, line)) lines.push_back(line);
        return lines;
    }
    // Waits (up to a generous limit) until a line starting with prefix has been said.
    bool WaitFor(const std::string& prefix) const {
        // The steady clock keeps the deadline right when the system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            // The output is scanned from its start again, so a line said before the call counts
            // too. To wait for a second line with the same prefix, count the lines instead.
            for (const std::string& line : Lines())
                if (line.rfind(prefix, 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    // Input that blocks until the test sends more (or closes it).
    class Input : public std::streambuf {
    public:
        void Add(const std::string& text) {
            const std::lock_guard lock(mutex_);
            text_ += text;
            more_.notify_all();
        }
        void Close() {
            const std::lock_guard lock(mutex_);
            closed_ = true;
            more_.notify_all();
        }

    protected:
        // Called by the stream when its get area is used up, here after each character. It hands
        // out one character at a time and blocks the engine's thread while there is none.
        int_type underflow() override {
            std::unique_lock lock(mutex_);
            // The condition is checked before sleeping and after each wake, so text added earlier
            // is not missed and a spurious wake does no harm.
            more_.wait(lock, [this] { return read_ < text_.size() || closed_; });
            // Text still unread after Close is delivered first; the end of input follows it.
            if (read_ >= text_.size()) return traits_type::eof();
            // The get area points at this member and not into text_, whose storage may move when
            // Add appends from the test's thread.
            current_ = text_[read_++];
            setg(&current_, &current_, &current_ + 1);
            // The conversion keeps a character of value 0xFF from being taken for the end of
            // input.
            return traits_type::to_int_type(current_);
        }

    private:
        std::mutex mutex_;
        std::condition_variable more_;
        std::string text_;
        size_t read_ = 0;
        bool closed_ = false;
        char current_ = 0;
    };
    // Output that the test may read while the engine writes.
    class Output : public std::streambuf {
    public:
        std::string Text() const {
            const std::lock_guard lock(mutex_);
            return text_;
        }

    protected:
        // No put area is set, so single characters arrive here one by one. An eof argument carries
        // no character to store, and not_eof answers it with success.
        int_type overflow(int_type c) override {
            if (c == traits_type::eof()) return traits_type::not_eof(c);
            const std::lock_guard lock(mutex_);
            text_ += traits_type::to_char_type(c);
            return c;
        }
        // Takes a run of characters under one lock, so Text sees all of it or nothing.
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            const std::lock_guard lock(mutex_);
            text_.append(s, static_cast<size_t>(n));
            return n;
        }

    private:
        mutable std::mutex mutex_;
        std::string text_;
    };

    Input input_;
    Output output_;
    std::istream in_ { &input_ };
    std::ostream out_ { &output_ };
    // Must stay the last member: members are built in declaration order, and the thread uses those
    // above as soon as it starts.
    std::thread session_;
};

// The position that startpos stands for, written out because LegalIn takes a FEN.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(UciEngine, HandshakeNamesTheEngineAndItsLevelOption) {
    const auto lines = Session("uci\nisready\nquit\n");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "id name chess3d");
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "option name Level type spin default 3 min 1 max 6"),
        lines.end());
    // quit adds no line of its own, so the last two lines answer uci and isready.
    EXPECT_EQ(lines[lines.size() - 2], "uciok");
    EXPECT_EQ(lines.back(), "readyok");
}

TEST(UciEngine, EveryLevelAnswersBothSidesWithALegalMove) {
    struct Case {
        const char* position; // after "position "
        const char* fen;
        std::vector<std::string> moves;
    };
    // Each case gives the position twice: as the command text for the engine, and as a FEN with
    // moves from which LegalIn rebuilds it independently.
    const Case CASES[] = {
        { "startpos", START, {} },
        { "startpos moves e2e4", START, { "e2e4" } },
        { "startpos moves e2e4 e7e5 g1f3", START, { "e2e4", "e7e5", "g1f3" } },
        { "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1 moves e2e4",
            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", { "e2e4" } },
        // Castling and an under-promotion read from outside.
        { "fen r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1c1 e8g8 b7b8n",
            "r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1", { "e1c1", "e8g8", "b7b8n" } },
    };
    for (int level = 1; level <= 6; ++level) {
        for (const Case& c : CASES) {
            // The input ends right after go, so the search must still finish and answer before the
            // run returns.
            const auto lines = Session("setoption name Level value " + std::to_string(level)
                + "\nposition " + c.position + "\ngo movetime 30\n");
            const auto moves = BestMoves(lines);
            ASSERT_EQ(moves.size(), 1u) << level << " " << c.position;
            EXPECT_TRUE(LegalIn(c.fen, c.moves, moves[0]))
                << "level " << level << " played " << moves[0] << " after " << c.position;
        }
    }
}

TEST(UciEngine, DepthLimitsTheSearchAndInfoLinesReportIt) {
    const auto lines
        = Session("setoption name Level value Master\nposition startpos\ngo depth 3\n");
    int deepest = 0;
    for (const std::string& line : lines) {
        if (line.rfind("info depth ", 0) != 0) continue;
        // The number starts after the 11 characters of "info depth " and stoi stops at the space
        // behind it. The last line's depth is kept, so the search must end at 3 and not go past
        // it.
        deepest = std::stoi(line.substr(11));
        EXPECT_NE(line.find(" score cp "), std::string::npos) << line;
        EXPECT_NE(line.find(" pv "), std::string::npos) << line;
    }
    EXPECT_EQ(deepest, 3);
    EXPECT_EQ(BestMoves(lines).size(), 1u);
}

TEST(UciEngine, FindsAMateAndSaysSo) {
    // The rook's move to a8 mates on the back rank, where black's own pawns on f7, g7 and h7 shut
    // the king in.
    const auto lines = Session(
        "setoption name Level value 5\nposition fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1\n"
        "go wtime 10000 btime 10000\n");
    ASSERT_EQ(BestMoves(lines), std::vector<std::string> { "a1a8" });
    bool mateSaid = false;
    // The space after the 1 keeps a longer distance such as "mate 12" from matching.
    for (const std::string& line : lines)
        mateSaid |= line.find("score mate 1 ") != std::string::npos;
    EXPECT_TRUE(mateSaid);
}

TEST(UciEngine, StopEndsAnEndlessSearchWithABestMove) {
    // stop is already waiting in the input when go is read, so it may come before the search has
    // got anywhere; one move is still owed. With readyok as the last line, that move was said
    // before isready was answered.
    const auto lines
        = Session("setoption name Level value 6\nposition startpos\ngo infinite\nstop\n"
                  "isready\n");
    EXPECT_EQ(BestMoves(lines).size(), 1u);
    EXPECT_EQ(lines.back(), "readyok");
}

// go infinite answers only at stop, at every level: also those whose look is fixed (the two
// lowest and Standard, done in a few milliseconds) or whose depth is reached early.
TEST(UciEngine, AnEndlessSearchAnswersOnlyWhenStopped) {
    for (int level = 1; level <= 6; ++level) {
        // A fresh session per level; its destructor ends the engine before the next level starts.
        // Session would not do here, as it shows the output after the run is over.
        LiveSession session;
        session.Send("setoption name Level value " + std::to_string(level));
        session.Send("position startpos moves e2e4");
        session.Send("go infinite");
        // The search has looked (its first info line), and some time later still says nothing.
        ASSERT_TRUE(session.WaitFor("info depth")) << level;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(BestMoves(session.Lines()).empty()) << level;
        session.Send("stop");
        ASSERT_TRUE(session.WaitFor("bestmove")) << level;
        const auto moves = BestMoves(session.Lines());
        ASSERT_EQ(moves.size(), 1u) << level;
        EXPECT_TRUE(LegalIn(START, { "e2e4" }, moves[0])) << level;
    }
    // A new position sent without a stop ends the endless search with its answer first.
    LiveSession session;
    session.Send("setoption name Level value 1");
    session.Send("position startpos");
    session.Send("go infinite");
    ASSERT_TRUE(session.WaitFor("info depth"));
    session.Send("position startpos moves e2e4");
    session.Send("go depth 1");
    session.Send("isready");
    ASSERT_TRUE(session.WaitFor("readyok"));
    // The first answer is enough to satisfy this wait, hence the count below.
    ASSERT_TRUE(session.WaitFor("bestmove"));
    // Wait for the second answer too (go depth 1 is answered at once).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (BestMoves(session.Lines()).size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto moves = BestMoves(session.Lines());
    ASSERT_EQ(moves.size(), 2u);
    // The order matters: the first answer is a white move from the start, given for the search
    // that was cut off, and the second a black reply to e2e4.
    EXPECT_TRUE(LegalIn(START, {}, moves[0]));
    EXPECT_TRUE(LegalIn(START, { "e2e4" }, moves[1]));
}

TEST(UciEngine, BadInputIsReportedAndTheSessionGoesOn) {
    const auto lines = Session("setoption name Level value 9\nsetoption name Hash value 16\n"
                               "position fen not/a/fen w - - 0 1\nposition startpos moves e2e5\n"
                               "frobnicate\nposition startpos moves e2e4\ngo depth 1\n");
    std::vector<std::string> said;
    for (const std::string& line : lines)
        if (line.rfind("info string ", 0) == 0) said.push_back(line.substr(12));
    // Five of the seven lines are wrong, one report for each; the good position and the go that
    // follow must add none.
    ASSERT_EQ(said.size(), 5u);
    EXPECT_EQ(said[0], "Level takes 1 to 6, not 9");
    EXPECT_EQ(said[1], "unknown option Hash");
    // The prefix alone is compared here and for the illegal move, which leaves the rest of the
    // wording free.
    EXPECT_EQ(said[2].rfind("bad fen", 0), 0u);
    EXPECT_EQ(said[3].rfind("illegal move e2e5", 0), 0u);
    EXPECT_EQ(said[4], "unknown command frobnicate");
    // The last good position stands: black answers 1. e4.
    const auto moves = BestMoves(lines);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(LegalIn(START, { "e2e4" }, moves[0]));
}

// Black is already mated: the queen on g7 gives check, covers the king's squares and is guarded by
// its own king on g6. The answer must be "0000", said once, and not silence.
TEST(UciEngine, NoLegalMoveAnswersTheNullMove) {
    for (const char* level : { "1", "3", "6" }) {
        const auto lines = Session(std::string("setoption name Level value ") + level
            + "\nposition fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\ngo movetime 10\n");
        EXPECT_EQ(BestMoves(lines), std::vector<std::string> { "0000" }) << level;
    }
}

} // namespace
