#include "rules/Legality.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "rules/Bitboard.h"
#include "rules/Board.h"

namespace rules {

using bits::Bit;
using bits::Bitboard;
using bits::Occupancy;
using bits::Square;

namespace detail {

bool ReadSearchFastSetting() {
    const std::string value = engine::Settings::Global().GetOr("search_fast", "1");
    return !(value == "0" || value == "false" || value == "off" || value == "no");
}

} // namespace detail

void SetSearchFast(bool on) {
    detail::g_searchFast = on ? 1 : 0;
}

bool RulesLogOn() {
    return engine::log::Enabled(engine::log::Channel::Rules, engine::log::Level::Info);
}

namespace {

// The square a pawn moving to (x, y) takes en passant, as KingInDanger lifts it: only onto the
// empty square the en passant pair names; -1 for every other move.
int EnPassantLift(const BoardState& board, const Chessman& mover, int x, int y) {
    if (mover.kind != PieceKind::Pawn || board.Chessmans->At(x, y)) return -1;
    const auto& pair = *board.EnPassant;
    if (pair[0] != x || pair[1] != y) return -1;
    const int row = mover.isWhite ? y + 1 : y - 1;
    return BoardGrid::OnBoard(x, row) ? Square(x, row) : -1;
}

// Whether the king stands attacked once mover has gone from `from` to `to` (and the square
// `lifted`, when there is one, has been emptied).
bool ExposedAfter(Occupancy o, const Chessman& mover, int from, int to, int lifted,
    const Chessman& king, int kingSquare) {
    o.Clear(from);
    o.Clear(to);
    if (lifted >= 0) o.Clear(lifted);
    o.Add(to, mover.isWhite, mover.kind);
    return bits::Attacked(o, kingSquare, king.isWhite);
}

// The squares piece reaches by its kind's movement where the written walk would ask
// KingInDanger: empty or enemy squares, with the pawn's rules for straight steps and captures.
Bitboard Targets(const BoardState& board, const Chessman& piece, int from) {
    const Occupancy& o = board.Chessmans->Bits();
    const Bitboard own = o.colour[piece.isWhite ? 1 : 0];
    const Bitboard enemy = o.colour[piece.isWhite ? 0 : 1];
    const Bitboard occupied = own | enemy;
    Bitboard targets = 0;
    switch (piece.kind) {
    case PieceKind::Knight:
        return bits::KNIGHT[from] & ~own;
    case PieceKind::King:
        return bits::KING[from] & ~own;
    case PieceKind::Rook:
        for (int d = 0; d < bits::FIRST_DIAGONAL; ++d) targets |= bits::Slide(d, from, occupied);
        return targets & ~own;
    case PieceKind::Bishup:
        for (int d = bits::FIRST_DIAGONAL; d < 8; ++d) targets |= bits::Slide(d, from, occupied);
        return targets & ~own;
    case PieceKind::Queen:
        for (int d = 0; d < 8; ++d) targets |= bits::Slide(d, from, occupied);
        return targets & ~own;
    case PieceKind::Pawn:
        break;
    }
    const int x = piece.currentX;
    const int y = piece.currentY;
    const int d = piece.isWhite ? -1 : 1;
    const int f = y + d;
    if (f < 0 || f > 7) return 0;
    const auto& pair = *board.EnPassant;
    const bool aheadEmpty = !(occupied & Bit(Square(x, f)));
    if (aheadEmpty) targets |= Bit(Square(x, f));
    for (const int cx : { x - 1, x + 1 }) {
        if (cx < 0 || cx > 7) continue;
        const Bitboard square = Bit(Square(cx, f));
        if ((enemy & square) || (!(occupied & square) && pair[0] == cx && pair[1] == f))
            targets |= square;
    }
    if (y == (piece.isWhite ? 6 : 1) && aheadEmpty && !(occupied & Bit(Square(x, f + d))))
        targets |= Bit(Square(x, f + d));
    return targets;
}

// What the move grids of one side share while the squares stay as they are: whether its king is
// attacked, and which own pieces stand alone between the king and an enemy rook, bishop or
// queen that would attack it once they moved away.
struct KingWatch {
    const BoardGrid* grid = nullptr;
    uint64_t version = 0;
    const Chessman* king = nullptr;
    int kingSquare = -1;
    bool attacked = false;
    Bitboard pinned = 0;
};

Bitboard Pinned(const Occupancy& o, int kingSquare, bool white) {
    const Bitboard own = o.colour[white ? 1 : 0];
    const Bitboard enemy = o.colour[white ? 0 : 1];
    const Bitboard occupied = own | enemy;
    const Bitboard queens = o.Of(PieceKind::Queen);
    const Bitboard lines = enemy & (o.Of(PieceKind::Rook) | queens);
    const Bitboard diagonals = enemy & (o.Of(PieceKind::Bishup) | queens);
    Bitboard pinned = 0;
    for (int d = 0; d < 8; ++d) {
        const Bitboard sliders = d < bits::FIRST_DIAGONAL ? lines : diagonals;
        if (!(bits::RAYS[d][kingSquare] & sliders)) continue;
        const int first = bits::Nearest(d, bits::RAYS[d][kingSquare] & occupied);
        if (!(own & Bit(first))) continue;
        const int second = bits::Nearest(d, bits::RAYS[d][first] & occupied);
        if (second >= 0 && (sliders & Bit(second))) pinned |= Bit(first);
    }
    return pinned;
}

const KingWatch& Watch(const BoardGrid& grid, const Chessman& king) {
    static KingWatch watches[2];
    KingWatch& watch = watches[king.isWhite ? 1 : 0];
    const int kingSquare = Square(king.currentX, king.currentY);
    if (watch.grid != &grid || watch.version != grid.Version() || watch.king != &king
        || watch.kingSquare != kingSquare) {
        const Occupancy& o = grid.Bits();
        watch = { &grid, grid.Version(), &king, kingSquare,
            bits::Attacked(o, kingSquare, king.isWhite), Pinned(o, kingSquare, king.isWhite) };
    }
    return watch;
}

} // namespace

bool SquareAttacked(const BoardState& board, const Chessman& piece) {
    return bits::Attacked(
        board.Chessmans->Bits(), Square(piece.currentX, piece.currentY), piece.isWhite);
}

bool MoveExposesKing(const BoardState& board, const Chessman& mover, int x, int y) {
    const Chessman* king = (mover.isWhite ? board.WhiteKing : board.BlackKing).get();
    if (!king) return false;
    const int to = Square(x, y);
    const int kingSquare = king == &mover ? to : Square(king->currentX, king->currentY);
    return ExposedAfter(board.Chessmans->Bits(), mover, Square(mover.currentX, mover.currentY), to,
        EnPassantLift(board, mover, x, y), *king, kingSquare);
}

bool FastPossibleMoves(const Chessman& piece, MoveGrid& moves) {
    if (!SearchFast()) return false;
    const BoardState& board = InstalledBoard();
    const int from = Square(piece.currentX, piece.currentY);
    const Bitboard targets = Targets(board, piece, from);
    const Chessman* king = (piece.isWhite ? board.WhiteKing : board.BlackKing).get();
    if (!targets || !king) {
        moves = MoveGrid { targets };
        return true;
    }

    // Which targets need the full test. When the king is not attacked and the mover does not
    // stand alone between it and an enemy slider, the king stays safe even with the mover lifted
    // off the board, and then no move of an own piece can expose it: the piece only blocks
    // wherever it lands, and a captured enemy leaves its square occupied by the mover. Only an en
    // passant capture empties a third square.
    Bitboard doubtful = targets;
    if (king != &piece && king->isWhite == piece.isWhite) {
        const KingWatch& watch = Watch(*board.Chessmans, *king);
        if (!watch.attacked && !(watch.pinned & Bit(from))) {
            doubtful = 0;
            const auto& pair = *board.EnPassant;
            if (piece.kind == PieceKind::Pawn && BoardGrid::OnBoard(pair[0], pair[1]))
                doubtful = targets & Bit(Square(pair[0], pair[1]));
        }
    }
    Bitboard exposed = 0;
    for (MoveGrid::Square s : MoveGrid { doubtful }) {
        if (MoveExposesKing(board, piece, s.x, s.y)) exposed |= Bit(Square(s.x, s.y));
    }
    if (exposed && RulesLogOn()) return false;
    moves = MoveGrid { targets & ~exposed };
    return true;
}

} // namespace rules
