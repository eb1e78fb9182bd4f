// NPCMove: the search on the board manager's position and the move played through it, timed as
// the computer's response.
#include "ai/ChessAI.h"

#include <cassert>

#include "ai/OpponentBoard.h"
#include "platform/engine/Log.h"
#include "platform/engine/Stopwatch.h"

namespace ai {

using rules::Chessman;
using rules::ClassName;

void ChessAI::NPCMove() {
    engine::Stopwatch stopwatch;
    stopwatch.Start();
    OpponentBoard* board = OpponentBoard::Live;
    assert(board && "NPCMove needs the board scene: no board manager has started");

    const std::optional<ChosenMove> chosen = Search(board->LivePosition());
    if (!chosen) return; // black cannot move: the game is already over

    LogLineBuffer line;
    engine::log::Info(engine::log::Channel::Ai,
        FormatMoveLogLine(line, ClassName(chosen->kind), chosen->x, chosen->y, winningValue));

    Chessman* piece = board->LivePosition().Chessmans->At(chosen->fromX, chosen->fromY);
    assert(piece && !piece->isWhite && "the chosen square holds no black piece of the real board");
    board->PlayChessman(*piece, chosen->x, chosen->y);

    stopwatch.Stop();
    RecordResponseTime(stopwatch.ElapsedMilliseconds());
}

} // namespace ai
