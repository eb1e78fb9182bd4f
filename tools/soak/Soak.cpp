// chess3d-soak: long play without a window. White plays uniformly random legal moves by tapping
// squares (the scenario language's tap-square, as a player's finger would), black is the
// computer. After every move the board's invariants are checked: grid, live pieces and their
// positions agree, the king and rook references are right, no tile is shown that should not be,
// and the position reads back from its FEN. Any error logged is unexpected. Full-screen ads are
// closed as a player closes them. A game that never
// ends (no draw rule stops one) stops at a move cap and counts as played.
//
// usage: chess3d-soak [--games N] [--cap PLIES] [--seed S]
// Prints games, moves, wins of each side, capped games, peak RSS at the start and the end, and
// the time per move; exits 1 on the first broken invariant or unexpected error.
#include "app/CliCommands.h"
#include "board/BoardManager.h"
#include "highlights/BoardHighlights.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/host/Headless.h"
#include "platform/host/Scenario.h"
#include "rules/Position.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using board::BoardManager;
using highlights::BoardHighlights;
using rules::Chessman;
using rules::PieceKind;

struct Options {
    long games = 500;
    int cap = 300; // plies
    uint64_t seed = 1;
};

// The largest resident set so far, in KiB (VmHWM), or -1 where /proc does not tell.
long PeakRssKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Errors that normal play logs: the interstitial gate says once per game, from the third on,
// that no interstitial has loaded yet.
bool Expected(const std::string& error) {
    return error == "Interstitial ad is not ready yet.";
}

struct Tap {
    int fromX, fromY, toX, toY;
};

std::vector<Tap> WhiteMoves(BoardManager& board) {
    std::vector<Tap> moves;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            Chessman* piece = board.Chessmans->At(x, y);
            if (!piece || !piece->isWhite) continue;
            for (const auto [tx, ty] : piece->PossibleMoves()) moves.push_back({ x, y, tx, ty });
        }
    return moves;
}

// What must hold between moves; the text of the first thing that does not.
[[nodiscard]] std::optional<std::string> BrokenInvariant(BoardManager& board, bool over) {
    if (!board.IsConsistent()) return "grid, live pieces and their positions disagree";
    for (const bool white : { true, false }) {
        Chessman* king = (white ? board.WhiteKing : board.BlackKing).get();
        if (!king || king->kind != PieceKind::King || king->isWhite != white
            || board.Chessmans->At(king->currentX, king->currentY) != king)
            return std::string(white ? "white" : "black") + " king reference is wrong";
    }
    for (const auto* ref :
        { &board.WhiteRook1, &board.WhiteRook2, &board.BlackRook1, &board.BlackRook2 }) {
        Chessman* rook = ref->get();
        if (rook
            && (rook->kind != PieceKind::Rook
                || board.Chessmans->At(rook->currentX, rook->currentY) != rook))
            return "a rook reference points at no rook on the board";
    }
    if (auto* tiles = BoardHighlights::Instance) {
        Chessman* toMove = (board.isWhiteTurn ? board.WhiteKing : board.BlackKing).get();
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                using Kind = BoardHighlights::TileKind;
                if (tiles->IsShown(Kind::Blue, x, y) || tiles->IsShown(Kind::Purple, x, y))
                    return "move tiles shown with nothing selected";
                if (!over && tiles->IsShown(Kind::Red, x, y))
                    return "attacker tiles shown before the end";
                if (tiles->IsShown(Kind::Check, x, y)
                    && (!toMove || toMove->currentX != x || toMove->currentY != y
                        || !toMove->InDanger()))
                    return "a check frame where no king to move is in check";
            }
    }
    const std::string fen = board.Fen();
    auto reread = rules::Position::FromFen(fen);
    if (std::holds_alternative<rules::FenError>(reread))
        return "the live FEN does not read back: " + fen + " ("
            + std::get<rules::FenError>(reread).message + ")";
    return std::nullopt;
}

template <typename T> bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::char_traits<char>::length(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && out > 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = hasValue;
        if (arg == "--games" && hasValue)
            ok = ParseNumber(argv[++i], options.games);
        else if (arg == "--cap" && hasValue)
            ok = ParseNumber(argv[++i], options.cap);
        else if (arg == "--seed" && hasValue)
            ok = ParseNumber(argv[++i], options.seed);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr,
                "usage: chess3d-soak [--games N] [--cap PLIES] [--seed S] (whole numbers above "
                "0)\n");
            return 2;
        }
    }
    engine::KeyValueStore::SetDefaultMemoryOnly();
    engine::random::SetSeed(options.seed);
    app::RegisterGameScenarioCommands();
    std::mt19937_64 pick(options.seed);

    host::HeadlessHost host;
    host.engine().SetBuildOrder(scenes::GameBuildOrder());
    std::ostringstream discard;
    long moves = 0, whiteWins = 0, blackWins = 0, capped = 0, resigned = 0;
    std::vector<double> moveMs;
    long rssStart = -1;
    const auto began = std::chrono::steady_clock::now();

    for (long game = 0; game < options.games; ++game) {
        // A runner per game: its log capture holds one game's lines.
        std::ostringstream errors;
        host::ScenarioRunner runner(host, discard, errors);
        engine::log::Capture capture;
        auto fail = [&](const std::string& what) {
            std::fprintf(stderr, "soak: game %ld, ply %ld: %s\n", game + 1, moves, what.c_str());
            if (BoardManager::Instance)
                std::fprintf(stderr, "soak: position %s\n", BoardManager::Instance->Fen().c_str());
            std::fprintf(stderr, "%s", errors.str().c_str());
            return 1;
        };
        auto run = [&](const std::string& script) {
            discard.str("");
            return runner.Run(script) == 0;
        };
        if (!run("scene 2\nframes 1\n") || !BoardManager::Instance)
            return fail("the board scene did not start");
        BoardManager& board = *BoardManager::Instance;
        std::optional<board::GameEnding> ending;
        bool whiteLost = false;
        engine::Tracked listener;
        board.GameEnded().Connect(&listener, [&](board::GameEnding e) {
            ending = e;
            whiteLost = board.isWhiteTurn;
        });
        // From the third game on the board waits for its interstitial: the player waits too, and
        // closes the ad once it lets them.
        for (int frame = 0; board.InAdBreak(); ++frame) {
            if (frame > 60 * 30) return fail("the interstitial's break never ended");
            const bool up = ads_sdk::Network::Get().FullScreen().has_value();
            if (!run(up ? "seconds 3\nad close\nframes 2\n" : "frames 1\n"))
                return fail("the interstitial did not close");
        }
        int plies = 0;
        while (!ending && plies < options.cap) {
            // A full-screen ad (from the third game on) takes every press until it is closed,
            // as a player closes it once it lets them.
            if (ads_sdk::Network::Get().FullScreen()) {
                if (!run("seconds 3\nad close\n")) return fail("the full-screen ad did not close");
                if (board.isWhiteTurn == false && !ending)
                    return fail("black moved while an ad was up");
            }
            const std::vector<Tap> legal = WhiteMoves(board);
            if (legal.empty()) return fail("white has no move but the game goes on");
            const Tap tap = legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(pick)];
            if (!run("tap-square " + std::to_string(tap.fromX) + ' ' + std::to_string(tap.fromY)
                    + "\ntap-square " + std::to_string(tap.toX) + ' ' + std::to_string(tap.toY)
                    + '\n'))
                return fail("a tap did not run");
            if (board.isWhiteTurn && !ending)
                return fail("the legal white move " + std::to_string(tap.fromX) + ","
                    + std::to_string(tap.fromY) + " to " + std::to_string(tap.toX) + ","
                    + std::to_string(tap.toY) + " was not played by tapping");
            ++plies;
            ++moves;
            if (auto broken = BrokenInvariant(board, ending.has_value())) return fail(*broken);
            if (ending) break;
            // Black answers in the next frame.
            const auto start = std::chrono::steady_clock::now();
            if (!run("frames 1\n")) return fail("a frame did not run");
            moveMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (!board.isWhiteTurn && !ending)
                return fail("black did not answer in the next frame");
            ++plies;
            ++moves;
            if (auto broken = BrokenInvariant(board, ending.has_value())) return fail(*broken);
        }
        for (const auto& record : capture.records())
            if (record.level == engine::log::Level::Error && !Expected(record.text))
                return fail("unexpected error logged: " + record.text);
        if (!ending)
            ++capped;
        else if (*ending == board::GameEnding::WhiteResigned)
            ++resigned;
        else if (whiteLost)
            ++blackWins;
        else
            ++whiteWins;
        if (game == 0) rssStart = PeakRssKib();
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::sort(moveMs.begin(), moveMs.end());
    auto quantile = [&](double q) {
        return moveMs.empty()
            ? 0.0
            : moveMs[static_cast<size_t>(q * static_cast<double>(moveMs.size() - 1))];
    };
    std::printf("games: %ld\nmoves: %ld\nwhite_wins: %ld\nblack_wins: %ld\ncapped: %ld\n",
        options.games, moves, whiteWins, blackWins, capped);
    if (resigned) std::printf("resigned: %ld\n", resigned);
    std::printf(
        "peak_rss_after_first_game_kib: %ld\npeak_rss_at_end_kib: %ld\n", rssStart, PeakRssKib());
    std::printf(
        "black_move_p50_ms: %.3f\nblack_move_p95_ms: %.3f\nblack_move_max_ms: %.3f\nwall_s: %.1f\n",
        quantile(0.5), quantile(0.95), moveMs.empty() ? 0.0 : moveMs.back(), seconds);
    return 0;
}
