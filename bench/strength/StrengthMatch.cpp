// chess3d-strength: plays matches between UCI engines, chess3d's levels and Debian's stockfish
// at a limited strength, from a fixed set of openings, and prints each match's score with its
// error margin and an Elo estimate. make strength runs it (scripts/run-strength).
//
//   chess3d-strength --cli PATH --stockfish PATH [--games N] [--jobs J] [--log FILE]
//                    --match NAME=PLAYER,OPPONENT[,both] ...
// A player is chess3d:LEVEL[@MS] or stockfish:ELO[@MS]; @MS is the time of a move (without it a
// chess3d level spends its own budget). PLAYER, whose score is reported, has black in every game
// unless the match says both, when each opening is played once with either colour.
// The games are judged on chess3d's own board: mate, stalemate, threefold repetition, the
// fifty-move rule and bare material end them; a game still going after 300 plies is a draw;
// an illegal or missing move loses.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/FastBoard.h"

namespace {

using ai::fast::FastBoard;

// Varied openings, a few moves each: open and closed games, flank openings, gambits.
const char* const OPENINGS[] = {
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", // Italian
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6", // Sicilian
    "e2e4 e7e6 d2d4 d7d5 b1c3 g8f6", // French
    "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5", // Caro-Kann, advance
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6", // Queen's Gambit Declined
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6", // King's Indian
    "c2c4 e7e5 b1c3 g8f6 g2g3 d7d5", // English
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6", // Ruy Lopez
    "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5", // Scandinavian
    "d2d4 f7f5 g2g3 g8f6 f1g2 e7e6", // Dutch
    "d2d4 d7d5 c1f4 g8f6 e2e3 c7c5", // London
    "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4", // Nimzo-Indian
    "e2e4 g8f6 e4e5 f6d5 d2d4 d7d6", // Alekhine
    "e2e4 e7e5 f2f4 e5f4 g1f3 g7g5", // King's Gambit
    "g1f3 d7d5 g2g3 g8f6 f1g2 c7c6", // Reti
    "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6", // Pirc
};
// Taken from the array, so a new opening joins the rotation by itself. With 16 openings, 32 games
// play each one twice, or once with either colour when the match says both.
constexpr int OPENING_COUNT = sizeof(OPENINGS) / sizeof(OPENINGS[0]);

struct Player {
    std::string kind; // "chess3d" or "stockfish"
    int setting = 0; // level or Elo
    int moveMs = 0; // 0: the engine's own budget
    // Writes the form that ParsePlayer reads, such as chess3d:3@500, and leaves out @MS when the
    // time is 0.
    std::string Name() const {
        std::string name = kind;
        name.push_back(':');
        name.append(std::to_string(setting));
        if (moveMs) {
            name.push_back('@');
            name.append(std::to_string(moveMs));
        }
        return name;
    }
};

// For stockfish:1500@100 the colon is at 9 and the @ at 14, so the setting is the 4 characters
// from 10 on. An unknown kind, or a number that stoi cannot read or hold, gives nullopt.
std::optional<Player> ParsePlayer(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    Player p;
    p.kind = text.substr(0, colon);
    if (p.kind != "chess3d" && p.kind != "stockfish") return std::nullopt;
    const size_t at = text.find('@', colon);
    try {
        // Without an @, at is npos and the length wraps to a huge value; substr then stops at the
        // end of the text, which is what is wanted.
        p.setting = std::stoi(text.substr(colon + 1, at - colon - 1));
        if (at != std::string::npos) p.moveMs = std::stoi(text.substr(at + 1));
    } catch (...) {
        return std::nullopt;
    }
    return p;
}

struct Match {
    std::string name;
    Player player;
    Player opponent;
    bool bothColours = false;
};

struct Paths {
    std::string cli;
    std::string stockfish;
};

// One engine process, spoken to over pipes.
class Engine {
public:
    // Starts the process and takes it through the UCI handshake. Failure is not thrown: ok_ stays
    // false, and the caller must ask Ok() before playing.
    Engine(const Player& player, const Paths& paths)
        : player_(player) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        // In the child the pipes become standard input and output. execl returns only if it fails;
        // _exit then leaves without flushing the stdio buffers copied from the parent.
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            if (player.kind == "chess3d") {
                execl(paths.cli.c_str(), paths.cli.c_str(), "uci", static_cast<char*>(nullptr));
            } else {
                execl(
                    paths.stockfish.c_str(), paths.stockfish.c_str(), static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        // The parent gives up the child's ends. A write end kept open here would stop read from
        // ever reporting that the engine has gone.
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        Send("uci");
        // A program that could not be started closes its output, so this wait ends at once instead
        // of using up its ten seconds.
        ok_ = WaitFor("uciok", 10000).has_value();
        if (player.kind == "chess3d") {
            Send("setoption name Level value " + std::to_string(player.setting));
        } else {
            Send("setoption name Threads value 1");
            Send("setoption name Hash value 16");
            // Stockfish heeds UCI_Elo only while UCI_LimitStrength is on.
            Send("setoption name UCI_LimitStrength value true");
            Send("setoption name UCI_Elo value " + std::to_string(player.setting));
        }
        Send("ucinewgame");
        // readyok comes after the engine has dealt with the options sent before it, so no game
        // starts on old settings.
        Send("isready");
        ok_ = ok_ && WaitFor("readyok", 10000).has_value();
    }
    // Asks the engine to quit, waits up to 100 times 10 ms, about a second, and then kills it.
    // Either way waitpid collects the process, so a long match leaves no zombies behind.
    ~Engine() {
        if (pid_ <= 0) return;
        Send("quit");
        close(in_);
        close(out_);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // The object owns a process and two descriptors; a copy would close and reap them twice.
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool Ok() const { return ok_; }

    // The engine's move after the moves played from the start position.
    std::optional<std::string> Move(const std::string& moves) {
        // The whole game is sent each time, as in "position startpos moves e2e4 e7e5", so the
        // engine need not remember earlier turns.
        Send("position startpos" + (moves.empty() ? std::string() : " moves " + moves));
        Send(player_.moveMs ? "go movetime " + std::to_string(player_.moveMs) : "go");
        const auto line = WaitFor("bestmove", 60000);
        if (!line) return std::nullopt;
        std::istringstream words(*line);
        std::string word;
        std::string move;
        // From "bestmove e2e4 ponder e7e5" the first word is dropped, the second is the answer and
        // the rest is ignored.
        words >> word >> move;
        return move;
    }

private:
    void Send(const std::string& line) {
        const std::string text = line + "\n";
        // A write to an engine that has died returns -1 here only because main ignores SIGPIPE;
        // otherwise the signal would end the whole run.
        if (write(in_, text.data(), text.size()) < 0) ok_ = false;
    }
    // The first line starting with prefix, reading for at most timeoutMs.
    std::optional<std::string> WaitFor(const std::string& prefix, int timeoutMs) {
        // Takes complete lines from buffer_ first and reads more only when none is left. Lines
        // without the prefix, such as info output, are dropped. After "info depth 5\nbestm" the
        // first line goes and "bestm" waits for its remainder.
        for (;;) {
            const size_t newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                if (line.rfind(prefix, 0) == 0) return line;
                continue;
            }
            pollfd fd { out_, POLLIN, 0 };
            if (poll(&fd, 1, timeoutMs) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            // 0 means the engine closed its output, a negative value a read error; neither can
            // bring the line any more.
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    Player player_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool ok_ = false;
    std::string buffer_;
};

// The result of one game for the match's player: 1, 0.5 or 0, and why.
struct GameResult {
    double score;
    std::string reason;
    std::string moves;
};

// Runs two fresh engines, which their destructors stop on every return. The board is the judge,
// and the moves text is what the engines are told; play extends both together, so they cannot
// drift apart.
GameResult PlayGame(const Match& match, int opening, bool playerWhite, const Paths& paths) {
    Engine player(match.player, paths);
    Engine opponent(match.opponent, paths);
    if (!player.Ok() || !opponent.Ok()) return { 0.5, "engine did not start", "" };
    FastBoard board;
    std::string moves;
    // A move that does not parse leaves board and text untouched. The undo record is dropped,
    // since a game never takes a move back.
    auto play = [&](const std::string& uci) {
        const auto m = board.ParseUci(uci);
        if (!m) return false;
        ai::fast::Undo undo;
        (void)board.Make(*m, undo);
        if (!moves.empty()) moves.push_back(' ');
        moves.append(uci);
        return true;
    };
    std::istringstream book(OPENINGS[opening]);
    std::string uci;
    while (book >> uci)
        if (!play(uci)) return { 0.5, "bad opening move " + uci, moves };
    // Counts plies after the opening, so a game with six book plies can reach 306.
    for (int ply = 0; ply < 300; ++ply) {
        ai::fast::MoveList legal;
        board.GenerateLegal(legal);
        const bool whiteToMove = board.SideToMove() == ai::fast::WHITE;
        const bool playerToMove = whiteToMove == playerWhite;
        // Comes before the draw rules, so a mate given on the hundredth quiet ply still counts as
        // mate. The side without moves is the one to move, hence a loss for the player if it is
        // the player's turn.
        if (legal.count == 0) {
            if (!board.InCheck()) return { 0.5, "stalemate", moves };
            return { playerToMove ? 0.0 : 1.0, "mate", moves };
        }
        if (board.ThreefoldRepetition()) return { 0.5, "repetition", moves };
        // The clock counts single plies, so fifty moves by both sides are 100.
        if (board.Halfmove() >= 100) return { 0.5, "fifty moves", moves };
        if (board.InsufficientMaterial()) return { 0.5, "material", moves };
        Engine& mover = playerToMove ? player : opponent;
        const auto answer = mover.Move(moves);
        if (!answer || !play(*answer))
            return { playerToMove ? 0.0 : 1.0,
                "illegal or missing move " + answer.value_or("(none)") + " by "
                    + (playerToMove ? match.player : match.opponent).Name(),
                moves };
    }
    return { 0.5, "300 plies", moves };
}

// Wins, draws and losses add up to the number of scores; the scores are kept for the variance.
struct Summary {
    int wins = 0, draws = 0, losses = 0;
    std::vector<double> scores;
};

// The margin is 1.96 standard errors, a 95% interval. With 12 wins, 8 draws and 12 losses the mean
// is 0.5, the variance 24 * 0.25 / 32 = 0.1875 and the margin 1.96 * sqrt(0.1875 / 32), about 15%.
void Report(const Match& match, const Summary& s) {
    const auto n = static_cast<double>(s.scores.size());
    if (n == 0) return;
    double mean = 0;
    for (double x : s.scores) mean += x;
    mean /= n;
    double variance = 0;
    for (double x : s.scores) variance += (x - mean) * (x - mean);
    variance /= n;
    const double margin = 1.96 * std::sqrt(variance / n);
    auto elo = [](double score) {
        // Scores of 0 and 1 have no finite Elo, so they are held to 0.005 and 0.995, about 920
        // either way. A score of 0.75 gives about +191.
        const double clamped = std::min(std::max(score, 0.005), 0.995);
        return -400.0 * std::log10(1.0 / clamped - 1.0);
    };
    std::printf("%s: %s vs %s: +%d =%d -%d of %d, score %.1f%% +- %.1f%%, Elo %+.0f (%+.0f to "
                "%+.0f)\n",
        match.name.c_str(), match.player.Name().c_str(), match.opponent.Name().c_str(), s.wins,
        s.draws, s.losses, static_cast<int>(n), 100 * mean, 100 * margin, elo(mean),
        elo(mean - margin), elo(mean + margin));
    std::printf("strength_%s_score_pct: %.1f\nstrength_%s_margin_pct: %.1f\n", match.name.c_str(),
        100 * mean, match.name.c_str(), 100 * margin);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    Paths paths;
    int games = 32;
    int jobs = 4;
    std::string logPath;
    std::vector<Match> matches;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value, so the loop does not read it as a flag.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "chess3d-strength: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--cli") {
            paths.cli = value();
        } else if (arg == "--stockfish") {
            paths.stockfish = value();
        } else if (arg == "--games") {
            games = std::max(1, std::atoi(value().c_str()));
        } else if (arg == "--jobs") {
            jobs = std::max(1, std::atoi(value().c_str()));
        } else if (arg == "--log") {
            logPath = value();
        } else if (arg == "--match") {
            const std::string text = value();
            const size_t eq = text.find('=');
            Match m;
            m.name = text.substr(0, eq);
            std::vector<std::string> parts;
            std::istringstream rest(eq == std::string::npos ? "" : text.substr(eq + 1));
            std::string part;
            while (std::getline(rest, part, ',')) parts.push_back(part);
            // The count is tested before the parts are indexed. Text without "=" leaves no parts
            // and is refused below.
            const auto player = parts.size() >= 2 ? ParsePlayer(parts[0]) : std::nullopt;
            const auto opponent = parts.size() >= 2 ? ParsePlayer(parts[1]) : std::nullopt;
            if (!player || !opponent || (parts.size() == 3 && parts[2] != "both")
                || parts.size() > 3) {
                std::cerr << "chess3d-strength: bad --match '" << text << "'\n";
                return 2;
            }
            m.player = *player;
            m.opponent = *opponent;
            m.bothColours = parts.size() == 3;
            matches.push_back(m);
        } else {
            std::cerr << "chess3d-strength: unknown argument '" << arg << "'\n";
            return 2;
        }
    }
    if (paths.cli.empty() || matches.empty()) {
        std::cerr << "usage: chess3d-strength --cli PATH --stockfish PATH [--games N] [--jobs J] "
                     "[--log FILE] --match NAME=PLAYER,OPPONENT[,both] ...\n";
        return 2;
    }
    std::ofstream log;
    // Appends, so the games of earlier runs stay in the log.
    if (!logPath.empty()) log.open(logPath, std::ios::app);
    std::mutex logMutex;
    for (const Match& match : matches) {
        std::atomic<int> next { 0 };
        Summary summary;
        std::mutex summaryMutex;
        std::vector<std::thread> workers;
        for (int j = 0; j < jobs; ++j) {
            workers.emplace_back([&] {
                // Each worker claims the next number, so no game is played twice and a thread with
                // short games simply plays more of them.
                for (int g = next++; g < games; g = next++) {
                    // With both colours, games 0 and 1 share opening 0, the player having black
                    // and then white; games 2 and 3 take opening 1. Game 32 is back at 16 % 16 =
                    // 0.
                    const int opening = (match.bothColours ? g / 2 : g) % OPENING_COUNT;
                    const bool playerWhite = match.bothColours && g % 2 == 1;
                    const GameResult r = PlayGame(match, opening, playerWhite, paths);
                    // Taken only after the game is over, so the games themselves run side by side.
                    // The log's lock is always taken inside this one, in that order.
                    const std::lock_guard lock(summaryMutex);
                    summary.scores.push_back(r.score);
                    if (r.score == 1.0)
                        ++summary.wins;
                    else if (r.score == 0.0)
                        ++summary.losses;
                    else
                        ++summary.draws;
                    if (log.is_open()) {
                        const std::lock_guard logLock(logMutex);
                        log << match.name << " game " << g << " opening " << opening
                            << (playerWhite ? " player white" : " player black") << ": " << r.score
                            << " (" << r.reason << ") " << r.moves << '\n'
                            << std::flush;
                    }
                }
            });
        }
        // All workers must end before Report reads the summary without a lock, and before the
        // counters they hold by reference go out of scope.
        for (std::thread& t : workers) t.join();
        Report(match, summary);
    }
    return 0;
}
