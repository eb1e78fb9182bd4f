/*
 * Answers attack questions about the installed board and makes or copies pieces by kind.
 * KingInDanger tries a move on the real grid, asks the king's InDanger, and then puts everything
 * back, so the grid and the piece's own square are briefly changed while it runs. With SearchFast
 * on, a bitboard answer comes first, and the slower scan follows only when an attack was found and
 * the rules log wants its text.
 */
#include "rules/Chessman.h"

#include <cassert>

#include "platform/engine/Log.h"
#include "rules/AttackScan.h"
#include "rules/Bishup.h"
#include "rules/Board.h"
#include "rules/King.h"
#include "rules/Knight.h"
#include "rules/Legality.h"
#include "rules/MoveEffect.h"
#include "rules/Pawn.h"
#include "rules/Queen.h"
#include "rules/Rook.h"

namespace rules {

using engine::log::Channel;

bool Chessman::InDanger() {
    // The scan below runs only where it may find an attacker and log it.
    if (SearchFast()) {
        const bool attacked = SquareAttacked(InstalledBoard(), *this);
        // The fast test gives only yes or no; the scan below finds which attacker it was and so
        // which text to log.
        if (!attacked || !RulesLogOn()) return attacked;
    }
    const std::optional<Attacker> attacker
        = FirstAttacker(*InstalledBoard().Chessmans, currentX, currentY, *this);
    if (!attacker) return false;
    if (attacker->threatText) engine::log::Info(Channel::Rules, attacker->threatText);
    return true;
}

bool Chessman::KnightThreat(int32_t x, int32_t y) {
    if (!BoardGrid::OnBoard(x, y)) return false;
    const Chessman* piece = PieceAt(x, y);
    if (!piece || piece->isWhite == isWhite) return false;
    if (piece->kind != PieceKind::Knight) return false;
    engine::log::Info(Channel::Rules, "Threat from Knight");
    return true;
}

bool Chessman::KingInDanger(int32_t x, int32_t y) {
    BoardState& board = InstalledBoard();
    if (SearchFast()) {
        const bool exposed = MoveExposesKing(board, *this, x, y);
        if (!exposed || !RulesLogOn()) return exposed;
    }
    // The trial move starts here; each square it changes is remembered first so that it can be
    // restored.
    BoardGrid& grid = *board.Chessmans;
    Chessman* const covered = grid.At(x, y);
    const int32_t ox = currentX;
    const int32_t oy = currentY;

    // An en passant capture takes a pawn from a square other than the target; lift it off for
    // the test, or a capture that opens a row onto the own king would pass as safe.
    Chessman* passedPawn = nullptr;
    int32_t passedY = 0;
    if (kind == PieceKind::Pawn && !covered
        && MoveEffect::IsEnPassantCapture(*this, x, y, *board.EnPassant)) {
        passedY = MoveEffect::EnPassantVictim(isWhite, x, y).y;
        if (BoardGrid::OnBoard(x, passedY)) {
            passedPawn = grid.At(x, passedY);
            grid.Set(x, passedY, nullptr);
        }
    }

    grid.Set(ox, oy, nullptr);
    grid.Set(x, y, this);
    currentX = x;
    currentY = y;

    // A king that is itself moving already carries its new currentX and currentY here, so it is
    // tested on the target square. A side without a king is never in danger.
    Chessman* king = (isWhite ? board.WhiteKing : board.BlackKing).get();
    const bool attacked = king && king->InDanger();

    currentX = ox;
    currentY = oy;
    grid.Set(ox, oy, this);
    grid.Set(x, y, covered);
    // When no pawn stood there the square was empty before the trial, so there is nothing to put
    // back.
    if (passedPawn) grid.Set(x, passedY, passedPawn);
    return attacked;
}

std::unique_ptr<Chessman> Chessman::Clone() const {
    // The kind is const and fixed at construction, so the copy must be built as the right class
    // before CopyInto fills it.
    std::unique_ptr<Chessman> copy = MakeChessman(kind);
    CopyInto(*copy);
    return copy;
}

void Chessman::CopyInto(Chessman& copy) const {
    assert(copy.kind == kind && "CopyInto needs a piece of the same kind");
    copy.currentX = currentX;
    copy.currentY = currentY;
    copy.isWhite = isWhite;
    copy.value = value;
    copy.isMoved = isMoved;
    copy.isRemoved = false;
}

std::unique_ptr<Chessman> MakeChessman(PieceKind kind) {
    switch (kind) {
    case PieceKind::King:
        return std::make_unique<King>();
    case PieceKind::Queen:
        return std::make_unique<Queen>();
    case PieceKind::Rook:
        return std::make_unique<Rook>();
    case PieceKind::Bishup:
        return std::make_unique<Bishup>();
    case PieceKind::Knight:
        return std::make_unique<Knight>();
    case PieceKind::Pawn:
        return std::make_unique<Pawn>();
    }
    // Reached only for a value outside the six kinds.
    return nullptr;
}

} // namespace rules
