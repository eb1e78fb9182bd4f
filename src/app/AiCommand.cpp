/*
 * Has the game's own computer opponent answer one position. Arguments and FEN are checked first,
 * so bad input is refused before a host is created. Then the board scene is started in a headless
 * host, the position is loaded into it and NPCMove runs once. The board and the opponent are
 * reached through their Instance, which the running scene provides, so the host has to stay alive
 * until the last result is read. The chosen move and its value are read back from the opponent
 * afterwards.
 */
#include "app/AiCommand.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>

#include "ai/ChessAI.h"
#include "board/BoardManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Printable.h"
#include "platform/engine/Random.h"
#include "platform/engine/Stopwatch.h"
#include "platform/host/Headless.h"
#include "rules/Fen.h"
#include "rules/Notation.h"
#include "scenes/Scenes.h"

using ai::ChessAI;
using board::BoardManager;
using rules::FenError;
using rules::FenPosition;
using rules::ParseFen;
using rules::PieceKind;
using rules::UciMove;

namespace app {

namespace {

// The scene's index in GameBuildOrder, counted from 0; it has to follow when scenes are added
// before the board or reordered.
constexpr int BOARD_SCENE = 2;
// Scene start takes a frame to load and one to start; more means the scene lacks its board.
constexpr int MAX_START_FRAMES = 5;

// After a successful parse `fen` is not empty, and `seed` and `noShuffle` are never both set.
// Without --seed the seed stays empty and the command leaves the random generator as it is.
struct AiArgs {
    std::string fen;
    std::optional<uint64_t> seed;
    bool noShuffle = false;
    bool stats = false;
};

std::optional<AiArgs> ParseArgs(const std::vector<std::string>& args, std::ostream& err) {
    AiArgs parsed;
    bool haveFen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--fen") {
            // A FEN may arrive as one quoted argument or split at its spaces.
            haveFen = true;
            // Only a word beginning with two dashes ends the FEN, so the single "-" for no
            // castling or no en passant stays part of it, as in "b - - 0 1".
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                if (!parsed.fen.empty()) parsed.fen += ' ';
                parsed.fen += args[++i];
            }
        } else if (arg == "--seed" && i + 1 < args.size()) {
            const std::string& text = args[++i];
            uint64_t seed = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
            // For an unsigned type from_chars takes no sign and no leading blank, and it reports a
            // number too large for 64 bits. Comparing `end` refuses trailing text such as "12x".
            if (error != std::errc() || end != text.data() + text.size()) {
                err << "chess3d-cli ai: --seed takes an unsigned whole number, got '"
                    << engine::Printable(text) << "'\n";
                return std::nullopt;
            }
            parsed.seed = seed;
        } else if (arg == "--no-shuffle") {
            parsed.noShuffle = true;
        } else if (arg == "--stats") {
            parsed.stats = true;
        } else {
            err << "chess3d-cli ai: unexpected argument '" << engine::Printable(arg) << "'\n";
            return std::nullopt;
        }
    }
    // An --fen followed directly by another option leaves the text empty and counts as missing.
    if (!haveFen || parsed.fen.empty()) {
        err << "chess3d-cli ai: missing --fen FEN\n";
        return std::nullopt;
    }
    if (parsed.seed && parsed.noShuffle) {
        err << "chess3d-cli ai: --seed and --no-shuffle exclude each other\n";
        return std::nullopt;
    }
    return parsed;
}

// The board scene started in the headless host, or nothing when it never publishes its board
// manager and opponent.
bool StartBoardScene(host::HeadlessHost& headless, std::ostream& err) {
    engine::Engine& engine = headless.engine();
    engine.SetBuildOrder(scenes::GameBuildOrder());
    if (engine.sceneCount() <= BOARD_SCENE) {
        err << "chess3d-cli ai: the game has no board scene\n";
        return false;
    }
    engine.LoadScene(BOARD_SCENE);
    for (int i = 0; i < MAX_START_FRAMES; ++i) {
        headless.Step();
        // Tested after each frame, so the loop ends as soon as both exist. RunAiCommand
        // dereferences both without a further check, relying on this result.
        if (BoardManager::Instance && ChessAI::Instance) return true;
    }
    err << "chess3d-cli ai: the board scene did not start its board manager and opponent\n";
    return false;
}

} // namespace

int RunAiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<AiArgs> parsed = ParseArgs(args, err);
    if (!parsed) return 2;

    // The computer only ever plays black; a position with white to move is not its to answer.
    const auto fen = ParseFen(parsed->fen);
    if (const auto* error = std::get_if<FenError>(&fen)) {
        err << "chess3d-cli ai: bad FEN: " << error->message << '\n';
        return 2;
    }
    if (std::get<FenPosition>(fen).whiteToMove) {
        err << "chess3d-cli ai: the computer plays black; the FEN must have black to move (b)\n";
        return 2;
    }

    // Seeding comes before the scene starts; moving it later could change which random draws the
    // seed covers.
    if (parsed->seed) engine::random::SetSeed(*parsed->seed);
    host::HeadlessHost headless;
    if (!StartBoardScene(headless, err)) return 2;
    BoardManager& board = *BoardManager::Instance;
    ChessAI& ai = *ChessAI::Instance;
    // The earlier parse only checked the text; this puts the position on the scene's board.
    if (const std::optional<std::string> error = board.LoadFen(parsed->fen)) {
        err << "chess3d-cli ai: bad FEN: " << *error << '\n';
        return 2;
    }
    // This agrees with the FEN, which was refused above unless black is to move.
    board.isWhiteTurn = false;
    ai.shuffle = !parsed->noShuffle;

    // Created only now, so that the records of scene start and of loading the position are not
    // printed as part of the move.
    engine::log::Capture capture;
    engine::Stopwatch stopwatch;
    stopwatch.Start();
    // The stopwatch encloses this call alone; the records are printed after it has stopped, so
    // writing them does not add to the time.
    ai.NPCMove();
    stopwatch.Stop();

    for (const engine::log::Record& record : capture.records()) {
        out << (record.level == engine::log::Level::Error ? "error: " : "info: ") << record.text
            << '\n';
    }
    if (parsed->stats) {
        out << "nodes: " << ai.Nodes() << '\n';
        out << "ms: " << stopwatch.ElapsedMilliseconds() << '\n';
        out << "us: " << stopwatch.ElapsedMicroseconds() << '\n';
    }
    if (const std::optional<ChessAI::ChosenMove>& move = ai.LastChoice()) {
        // A pawn that lands on either end row promotes; for black, which moves here, that is a
        // move from y 1 to y 0.
        const bool promotion = move->kind == PieceKind::Pawn && (move->y == 0 || move->y == 7);
        out << UciMove(move->fromX, move->fromY, move->x, move->y, promotion);
    } else {
        out << "none";
    }
    // The value follows on the same line whether a move or "none" was printed.
    out << ' ' << ai.WinningValue() << '\n';
    return 0;
}

} // namespace app
