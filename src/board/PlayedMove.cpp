/*
 * Builds the record of a move from the board as it stands beforehand, and writes records out as
 * UCI or as a move list. DescribeMove() has to run before a piece is moved or taken, since it
 * reads the old square from the mover and finds the victim still in place.
 */
#include "board/PlayedMove.h"

#include "rules/Board.h"
#include "rules/MoveEffect.h"
#include "rules/Notation.h"
#include "rules/San.h"

namespace board {

using rules::Chessman;
using rules::PieceKind;

PlayedMove DescribeMove(const Chessman& mover, int32_t x, int32_t y, int32_t moveNumber) {
    PlayedMove move;
    move.fromX = mover.currentX;
    move.fromY = mover.currentY;
    move.toX = x;
    move.toY = y;
    move.white = mover.isWhite;
    move.kind = mover.kind;
    move.moveNumber = moveNumber;

    const rules::BoardState& board = rules::InstalledBoard();
    const rules::MoveEffect effect = rules::MoveEffect::Of(mover, x, y, *board.EnPassant);
    move.castling = effect.kind == rules::MoveEffect::Kind::Castling;
    move.promotion = effect.kind == rules::MoveEffect::Kind::Promotion;
    // The target is looked at first, so a promotion that captures records its victim too. En
    // passant has an empty target: a pawn going from e5 to d6 takes the one on d5.
    if (const Chessman* victim = rules::PieceAt(x, y)) {
        move.captured = victim->kind;
        move.capturedX = x;
        move.capturedY = y;
    } else if (effect.kind == rules::MoveEffect::Kind::EnPassantCapture) {
        move.captured = PieceKind::Pawn;
        move.capturedX = effect.victim.x;
        move.capturedY = effect.victim.y;
    }
    move.capture = move.captured.has_value();
    if (move.castling) {
        move.rookFromX = effect.rookFrom.x;
        move.rookToX = effect.rookTo.x;
    }
    move.san = rules::SanWithoutMark(mover.currentX, mover.currentY, x, y);
    return move;
}

std::string PlayedMove::Uci() const {
    return rules::UciMove(fromX, fromY, toX, toY, promotion);
}

std::string MoveListText(const std::vector<PlayedMove>& moves) {
    std::string text;
    for (size_t i = 0; i < moves.size(); ++i) {
        const PlayedMove& move = moves[i];
        if (!text.empty()) text += ' ';
        // Black shares the number of the white move before it, so it needs its own only at the
        // head of the list.
        if (move.white)
            text += std::to_string(move.moveNumber) + ". ";
        else if (i == 0)
            text += std::to_string(move.moveNumber) + "... ";
        text += move.san;
    }
    return text;
}

} // namespace board
