/*
 * Runs four chess commands on the rules code: listing the moves of a position, counting perft
 * leaves, writing UCI moves as SAN, and replaying a PGN file. Each checks its arguments, builds
 * what it needs and writes its answer to `out`; a problem is named on `err` and gives exit code 2.
 * The moves and perft commands share ParseArgs, while san reads its own arguments because moves
 * follow its FEN. Those three load the FEN through LoadPosition, so a bad one is reported the same
 * way.
 */
#include "app/ChessCommands.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "ai/Perft.h"
#include "platform/engine/Printable.h"
#include "platform/engine/RegularFile.h"
#include "rules/Notation.h"
#include "rules/Pgn.h"
#include "rules/Position.h"
#include "rules/San.h"
#include "rules/UciMoves.h"

using ai::MaxPerftDepth;
using ai::PerftDivide;
using ai::PerftDivision;
using ai::PerftResult;
using rules::BoardSquare;
using rules::Chessman;
using rules::FenError;
using rules::LooksLikeUci;
using rules::ParseSquareName;
using rules::PieceKind;
using rules::Position;
using rules::RefuseUciMove;
using rules::UciMove;

namespace app {

namespace {

// The depth stays text so that RunPerftCommand can check it and quote it in its message. It is
// present after every successful parse that asked for one.
struct ChessArgs {
    std::string fen;
    std::optional<std::string> depth;
};

// A FEN may arrive as one quoted argument or split at its spaces: the words after --fen up to
// the next option are joined back together.
std::optional<ChessArgs> ParseArgs(const std::vector<std::string>& args, bool wantDepth,
    const std::string& command, std::ostream& err) {
    ChessArgs parsed;
    bool haveFen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fen") {
            haveFen = true;
            // A lone "-" does not begin with two dashes, so the empty castling and en passant
            // fields are kept in the FEN.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                if (!parsed.fen.empty()) parsed.fen += ' ';
                parsed.fen += args[++i];
            }
        } else if (wantDepth && args[i] == "--depth" && i + 1 < args.size()) {
            // The moves command passes false for wantDepth, so there --depth falls through to the
            // refusal below, as does a --depth with no value after it.
            parsed.depth = args[++i];
        } else {
            err << "chess3d-cli " << command << ": unexpected argument '"
                << engine::Printable(args[i]) << "'\n";
            return std::nullopt;
        }
    }
    if (!haveFen || parsed.fen.empty()) {
        err << "chess3d-cli " << command << ": missing --fen FEN\n";
        return std::nullopt;
    }
    if (wantDepth && !parsed.depth) {
        err << "chess3d-cli " << command << ": missing --depth N\n";
        return std::nullopt;
    }
    return parsed;
}

// The caller owns the returned position. Null means that the message has already been written, so
// the callers just return 2.
std::unique_ptr<Position> LoadPosition(
    const std::string& fen, const std::string& command, std::ostream& err) {
    Position::Result result = Position::FromFen(fen);
    if (auto* error = std::get_if<FenError>(&result)) {
        err << "chess3d-cli " << command << ": bad FEN: " << error->message << '\n';
        return nullptr;
    }
    // std::get yields a reference into the local variant, and a unique_ptr cannot be copied, so
    // the pointer has to be moved out.
    return std::move(std::get<std::unique_ptr<Position>>(result));
}

} // namespace

int RunMovesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<ChessArgs> parsed = ParseArgs(args, false, "moves", err);
    if (!parsed) return 2;
    const std::unique_ptr<Position> position = LoadPosition(parsed->fen, "moves", err);
    if (!position) return 2;

    std::vector<std::string> moves;
    for (Chessman* piece : position->Pieces()) {
        if (piece->isWhite != position->whiteToMove) continue;
        const int fromX = piece->currentX;
        const int fromY = piece->currentY;
        for (const auto [x, y] : piece->PossibleMoves()) {
            // Each target square gives one entry, so a promotion is listed once and not once for
            // every piece the pawn could become.
            const bool promotion = piece->kind == PieceKind::Pawn && (y == 0 || y == 7);
            moves.push_back(UciMove(fromX, fromY, x, y, promotion));
        }
    }
    // Sorted by text, so the output does not depend on the order in which the pieces are kept.
    std::sort(moves.begin(), moves.end());
    for (const std::string& move : moves) out << move << '\n';
    return 0;
}

// Depth 7 from the start position (3.2 billion leaves) takes a few minutes; every further ply
// multiplies that by about thirty.
constexpr int MAX_COMMAND_PERFT_DEPTH = 7;

int RunPerftCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<ChessArgs> parsed = ParseArgs(args, true, "perft", err);
    if (!parsed) return 2;
    int depth = 0;
    const std::string& text = *parsed->depth;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), depth);
    // Text that is no number, or one too large for an int, sets `error`, and "3x" leaves `end`
    // short of the end. A number that does parse must still lie in the range, so "-1", "0" and "8"
    // are refused. The smaller of the two limits applies, which keeps the depth within what
    // PerftDivide's own limit allows.
    if (error != std::errc() || end != text.data() + text.size() || depth < 1
        || depth > std::min(MAX_COMMAND_PERFT_DEPTH, MaxPerftDepth())) {
        err << "chess3d-cli perft: --depth takes a whole number from 1 to "
            << MAX_COMMAND_PERFT_DEPTH << " (deeper counts run for hours), got '"
            << engine::Printable(text) << "'\n";
        return 2;
    }
    // Loaded after the depth check, so when both are wrong the depth is the one reported.
    const std::unique_ptr<Position> position = LoadPosition(parsed->fen, "perft", err);
    if (!position) return 2;

    PerftResult result = PerftDivide(*position, position->whiteToMove, depth);
    // Ordered by move text, so that two runs or two programs can be compared line by line.
    std::sort(result.divisions.begin(), result.divisions.end(),
        [](const PerftDivision& a, const PerftDivision& b) { return a.move < b.move; });
    for (const PerftDivision& division : result.divisions) {
        out << division.move << ": " << division.nodes << '\n';
    }
    out << result.total << '\n';
    return 0;
}

int RunSanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The FEN may come split into its fields; the words after it that read as moves are moves.
    std::string fen;
    std::vector<std::string> moves;
    bool haveFen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--fen" && !haveFen && i + 1 < args.size()) {
            haveFen = true;
            fen = args[++i];
            // A full FEN has six fields and so five blanks. Given as one quoted argument it
            // already has them and the loop takes nothing; split up, the first word has none and
            // five more are joined. A word that looks like a UCI move ends a shorter FEN early, so
            // moves may follow that as well.
            while (i + 1 < args.size() && !LooksLikeUci(args[i + 1])
                && args[i + 1].rfind("--", 0) != 0 && std::count(fen.begin(), fen.end(), ' ') < 5) {
                fen += ' ' + args[++i];
            }
        } else if (haveFen && args[i].rfind("--", 0) != 0) {
            // Collected unchecked, because whether a move can be played depends on the moves
            // before it. A second --fen does not get here: it begins with two dashes and is
            // refused below.
            moves.push_back(args[i]);
        } else {
            err << "chess3d-cli san: unexpected argument '" << engine::Printable(args[i]) << "'\n";
            return 2;
        }
    }
    if (!haveFen) {
        err << "chess3d-cli san: missing --fen FEN\n";
        return 2;
    }
    const std::unique_ptr<Position> position = LoadPosition(fen, "san", err);
    if (!position) return 2;

    for (size_t n = 0; n < moves.size(); ++n) {
        const std::string& uci = moves[n];
        // Checked against the position as the earlier moves have left it. When move 3 is refused,
        // the SAN of moves 1 and 2 has already been printed.
        if (const std::optional<std::string> reason = RefuseUciMove(*position, uci)) {
            err << "chess3d-cli san: move " << n + 1 << " '" << engine::Printable(uci)
                << "': " << engine::Printable(*reason) << '\n';
            return 2;
        }
        // Both dereferences rely on RefuseUciMove having accepted the text. From "e7e8q" they take
        // "e7" and "e8".
        const BoardSquare from = *ParseSquareName(uci.substr(0, 2));
        const BoardSquare to = *ParseSquareName(uci.substr(2, 2));
        // The SAN has to be made before Play, while the piece still stands on its starting square.
        // The check mark needs the position after the move, so it is added once Play is done.
        std::string san = rules::SanWithoutMark(from.x, from.y, to.x, to.y);
        position->Play(from.x, from.y, to.x, to.y);
        out << san << rules::CheckMark(position->whiteToMove) << '\n';
    }
    return 0;
}

namespace {

// One game's text is a few kilobytes; anything far larger is not a game to replay here.
constexpr std::uintmax_t MAX_PGN_BYTES = 4 << 20;

// Reads the whole file into `text`; what stands in the way of reading it, if anything.
[[nodiscard]] std::optional<std::string> ReadPgnFile(const std::string& path, std::string& text) {
    auto read = engine::ReadRegularFile(path, MAX_PGN_BYTES);
    if (auto* refusal = std::get_if<engine::FileRefusal>(&read)) {
        // Only a file over the size limit gets the added advice; other refusals pass their text on
        // unchanged. In either case `text` is left as it was.
        if (refusal->reason == engine::FileRefusal::Reason::TooLarge)
            return refusal->text + "; give one game";
        return std::move(refusal->text);
    }
    text = std::move(std::get<std::string>(read));
    return std::nullopt;
}

} // namespace

int RunPgnCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> file;
    for (size_t i = 0; i < args.size(); ++i) {
        // The test on `file` makes a second --file an error instead of letting it replace the
        // first.
        if (args[i] == "--file" && i + 1 < args.size() && !file) {
            file = args[++i];
        } else {
            err << "chess3d-cli pgn: unexpected argument '" << engine::Printable(args[i]) << "'\n";
            return 2;
        }
    }
    if (!file) {
        err << "chess3d-cli pgn: missing --file F\n";
        return 2;
    }
    std::string text;
    if (const std::optional<std::string> problem = ReadPgnFile(*file, text)) {
        err << "chess3d-cli pgn: " << engine::Printable(*file) << ": " << *problem << '\n';
        return 2;
    }
    std::variant<rules::PgnReplay, rules::PgnError> replay = rules::ReplayPgn(text);
    if (const auto* error = std::get_if<rules::PgnError>(&replay)) {
        // Written as FILE:LINE: reason, with the line the replay gave for the error.
        err << "chess3d-cli pgn: " << engine::Printable(*file) << ":" << error->line << ": "
            << engine::Printable(error->reason) << '\n';
        return 2;
    }
    // Nothing goes to `out` before this point, so a failed replay prints no position.
    out << std::get<rules::PgnReplay>(replay).fen << '\n';
    return 0;
}

} // namespace app
