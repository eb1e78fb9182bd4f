/*
 * Lets a scenario script drive and inspect the running board: commands change it or compare it
 * with expected text, and show topics print it. The handlers look up their objects when they run,
 * through the Instance pointers or the engine's FindFirst, so registration needs no loaded scene.
 * A command returns nullopt on success and a message on failure, while a show topic returns text
 * in either case. `show tiles` and `expect-tiles` share one formatter, so a printed line can be
 * pasted back as the expectation.
 */
#include "board/BoardCommands.h"

#include "board/BoardManager.h"
#include "board/GameStatus.h"
#include "board/Hints.h"
#include "board/PieceMotion.h"
#include "highlights/BoardHighlights.h"
#include "highlights/LastMoveMarker.h"
#include "platform/host/Scenario.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace board {

using highlights::BoardHighlights;

namespace {

constexpr const char* NO_BOARD = "no board manager in the active scene (load the board scene "
                                 "with `scene 2` and run a frame first)";

// The whole text must be a number: stof stops at the first character it can't use, so "12px" gives
// used = 2 against a size of 4 and is refused. The isfinite test is needed because stof accepts
// "inf" and "nan".
std::optional<float> ParseNumber(const std::string& text) {
    try {
        size_t used = 0;
        const float value = std::stof(text, &used);
        if (used != text.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        // stof throws both for text with no number and for one outside float's range; either
        // becomes an empty result.
        return std::nullopt;
    }
}

// A script's zoom factor: what one wheel step or pinch could give, a hundredth to a hundredfold.
constexpr float MIN_VIEW_ZOOM = 0.01f;
// CheckViewZoom's message spells both limits out, so a change here must be made there too.
constexpr float MAX_VIEW_ZOOM = 100.0f;

// The view-drag handler dereferences both parses untested, so it relies on this check having
// accepted the same line.
[[nodiscard]] std::optional<std::string> CheckViewDrag(const host::ScenarioLine& line) {
    if (!ParseNumber(line.args[0]) || !ParseNumber(line.args[1]))
        return "view-drag takes two numbers of pixels";
    return std::nullopt;
}

// Both limits are themselves accepted; zero and negative factors fall below the minimum and are
// refused.
[[nodiscard]] std::optional<std::string> CheckViewZoom(const host::ScenarioLine& line) {
    const auto factor = ParseNumber(line.args[0]);
    if (!factor || *factor < MIN_VIEW_ZOOM || *factor > MAX_VIEW_ZOOM)
        return "view-zoom takes a factor from 0.01 to 100, got '" + line.args[0] + "'";
    return std::nullopt;
}

} // namespace

std::string TilesText() {
    const BoardHighlights* highlights = BoardHighlights::Instance;
    std::string text;
    if (highlights) {
        for (BoardHighlights::TileKind kind : BoardHighlights::TILE_KINDS) {
            // Each square brings its own leading space, so " 4,4 4,5" joins straight onto the
            // kind's name as "blue 4,4 4,5".
            std::string squares;
            for (int x = 0; x < 8; ++x) {
                for (int y = 0; y < 8; ++y) {
                    if (highlights->IsShown(kind, x, y))
                        squares += ' ' + std::to_string(x) + ',' + std::to_string(y);
                }
            }
            // A kind with no tile shown leaves out its name as well.
            if (squares.empty()) continue;
            if (!text.empty()) text += ' ';
            text += BoardHighlights::KindName(kind) + squares;
        }
    }
    // Having no BoardHighlights and having no tile shown give the same text.
    return text.empty() ? "none" : text;
}

std::string SelectedText(const BoardManager& board) {
    const rules::Chessman* piece = board.SelectedPiece();
    if (!piece) return "none";
    return std::to_string(piece->currentX) + ',' + std::to_string(piece->currentY);
}

void RegisterScenarioCommands() {
    host::RegisterScenarioCommand("fen", 1, -1,
        [](host::ScenarioContext&, const host::ScenarioLine& line) -> std::optional<std::string> {
            BoardManager* board = BoardManager::Instance;
            if (!board) return "fen: " + std::string(NO_BOARD);
            // A FEN contains spaces, so the rest of the line is taken whole. LoadFen judges the
            // text before it removes any piece, so a refused one leaves the position as it was; an
            // accepted one also starts a new move record.
            if (auto error = board->LoadFen(line.rest)) return "fen: " + *error;
            return std::nullopt;
        });
    host::RegisterScenarioCommand("expect-fen", 1, -1,
        [](host::ScenarioContext&, const host::ScenarioLine& line) -> std::optional<std::string> {
            BoardManager* board = BoardManager::Instance;
            if (!board) return "expect-fen: " + std::string(NO_BOARD);
            const std::string fen = board->Fen();
            // The comparison is exact text, so the side to move and both move counters must match
            // as well as the pieces.
            if (fen != line.rest)
                return "expected the fen \"" + line.rest + "\", got \"" + fen + "\"";
            return std::nullopt;
        });
    // The view's drag (the right mouse button's or two fingers') and zoom (the wheel's or a
    // pinch's), given to the input as the hosts give it; each runs one frame.
    host::RegisterScenarioCommand(
        "view-drag", 2, 2,
        [](host::ScenarioContext& context,
            const host::ScenarioLine& line) -> std::optional<std::string> {
            context.target.engine().input().QueueViewDrag(
                { *ParseNumber(line.args[0]), *ParseNumber(line.args[1]) });
            // The drag is queued before the step so that this frame can take it up.
            context.target.Step();
            return std::nullopt;
        },
        CheckViewDrag);
    host::RegisterScenarioCommand(
        "view-zoom", 1, 1,
        [](host::ScenarioContext& context,
            const host::ScenarioLine& line) -> std::optional<std::string> {
            // The dereference relies on CheckViewZoom having passed this line.
            context.target.engine().input().QueueViewZoom(*ParseNumber(line.args[0]));
            context.target.Step();
            return std::nullopt;
        },
        CheckViewZoom);
    host::RegisterScenarioCommand("expect-tiles", 1, -1,
        [](host::ScenarioContext&, const host::ScenarioLine& line) -> std::optional<std::string> {
            // No board is asked for here: without highlights the text is "none", which
            // `expect-tiles none` accepts.
            const std::string tiles = TilesText();
            if (tiles != line.rest)
                return "expected the tiles \"" + line.rest + "\", got \"" + tiles + "\"";
            return std::nullopt;
        });
    host::RegisterShowTopic("fen", [](host::ScenarioContext&) -> std::string {
        return BoardManager::Instance ? BoardManager::Instance->Fen() : "(no board)";
    });
    host::RegisterShowTopic("tiles", [](host::ScenarioContext&) { return TilesText(); });
    host::RegisterShowTopic("selected", [](host::ScenarioContext&) -> std::string {
        return BoardManager::Instance ? SelectedText(*BoardManager::Instance) : "(no board)";
    });
    host::RegisterShowTopic("moves", [](host::ScenarioContext&) -> std::string {
        return BoardManager::Instance ? MoveListText(BoardManager::Instance->MovesPlayed())
                                      : "(no board)";
    });
    host::RegisterShowTopic("status", [](host::ScenarioContext&) -> std::string {
        return BoardManager::Instance ? StatusText(*BoardManager::Instance) : "(no board)";
    });
    host::RegisterShowTopic("motion", [](host::ScenarioContext& context) -> std::string {
        auto* motion = context.target.engine().FindFirst<PieceMotion>();
        if (!motion) return "(no motion)";
        // Tested before the count, so a disabled motion reads "off" whatever is in flight.
        if (!motion->enabled()) return "off";
        const size_t moving = motion->InFlight();
        return moving == 0 ? "none" : std::to_string(moving) + " in flight";
    });
    host::RegisterShowTopic("hint", [](host::ScenarioContext& context) -> std::string {
        auto* hints = context.target.engine().FindFirst<Hints>();
        if (!hints) return "(no hints)";
        return hints->Shown().value_or("none");
    });
    host::RegisterShowTopic("hints", [](host::ScenarioContext& context) -> std::string {
        auto* hints = context.target.engine().FindFirst<Hints>();
        return hints ? std::to_string(hints->Left()) : "(no hints)";
    });
    host::RegisterShowTopic("marker", [](host::ScenarioContext& context) -> std::string {
        auto* marker = context.target.engine().FindFirst<highlights::LastMoveMarker>();
        if (!marker) return "(no marker)";
        const auto squares = marker->Marked();
        if (!squares) return "none";
        // Start square, then end square, each as column and row from 0: a move from column 3, row
        // 6 to row 4 prints "3,6 3,4".
        return std::to_string(squares->fromX) + ',' + std::to_string(squares->fromY) + ' '
            + std::to_string(squares->toX) + ',' + std::to_string(squares->toY);
    });
}

} // namespace board
