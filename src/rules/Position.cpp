/*
 * Builds a position piece by piece and plays moves on it. FromFen places the parsed pieces, sets
 * the king and rook references, fills in the en passant square and the counters, and tests the
 * waiting king last. Play leaves the move itself to ApplyMove and learns through hooks what was
 * taken or promoted. Place and Remove change the grid and the isRemoved flags together, while
 * owned_ only grows, so pointers to taken pieces stay valid as long as the position lives.
 */
#include "rules/Position.h"

#include "rules/ApplyMove.h"

#include <cassert>

namespace rules {

Position::Position() = default;
Position::~Position() = default;

Position::Result Position::FromFen(std::string_view fen) {
    std::variant<FenPosition, FenError> parsed = ParseFen(fen);
    if (auto* error = std::get_if<FenError>(&parsed)) return std::move(*error);
    return FromFen(std::get<FenPosition>(parsed));
}

Position::Result Position::FromFen(const FenPosition& fen) {
    auto position = std::make_unique<Position>();
    for (const FenPiece& piece : fen.pieces) {
        position->Place(piece.kind, piece.white, piece.x, piece.y, piece.isMoved);
    }
    position->SetKingAndRookReferences();
    (*position->EnPassant)[0] = fen.enPassant[0];
    (*position->EnPassant)[1] = fen.enPassant[1];
    position->whiteToMove = fen.whiteToMove;
    position->halfmove = fen.halfmove;
    position->fullmove = fen.fullmove;

    // With white to move the black king is tested, and the other way round. A position without
    // that king passes.
    Chessman* waiting = fen.whiteToMove ? position->BlackKing.get() : position->WhiteKing.get();
    if (waiting && waiting->InDanger()) {
        return FenError { std::string(fen.whiteToMove ? "black" : "white")
            + " king is in check but it is " + (fen.whiteToMove ? "white" : "black") + "'s turn" };
    }
    return position;
}

Chessman* Position::Place(PieceKind kind, bool white, int x, int y, bool moved) {
    // Clears the square first: overwriting the grid cell alone would leave the old piece without
    // its isRemoved flag.
    Remove(x, y);
    owned_.push_back(MakeChessman(kind));
    Chessman* piece = owned_.back().get();
    piece->isWhite = white;
    piece->isMoved = moved;
    piece->SetPosition(x, y);
    Chessmans->Set(x, y, piece);
    return piece;
}

void Position::Remove(int x, int y) {
    if (Chessman* old = Chessmans->At(x, y)) {
        old->isRemoved = true;
        Chessmans->Set(x, y, nullptr);
    }
}

void Position::Play(int fromX, int fromY, int toX, int toY) {
    Chessman* piece = Chessmans->At(fromX, fromY);
    assert(piece && "Position::Play: no piece on the from square");
    const bool white = piece->isWhite;
    const bool pawn = piece->kind == PieceKind::Pawn;

    // A taken piece only stops counting; the position keeps owning it.
    struct Hooks : MoveHooks {
        Position& position;
        bool capture = false;
        explicit Hooks(Position& owner)
            : position(owner) { }
        void Captured(Chessman* taken, MoveEffect::Square) {
            if (taken) taken->isRemoved = true;
            // Set even when taken is null, so the halfmove reset below follows the capture and not
            // the piece.
            capture = true;
        }
        Chessman* Promoted(Chessman& promoted, int32_t x, int32_t y) {
            promoted.isRemoved = true;
            return position.Place(PieceKind::Queen, promoted.isWhite, x, y, true);
        }
    } hooks(*this);
    ApplyMove(*Chessmans, *EnPassant, *piece, toX, toY, hooks);

    halfmove = pawn || hooks.capture ? 0 : NextCounter(halfmove);
    // A full move ends with black's move, so white's leaves the number alone.
    if (!white) fullmove = NextCounter(fullmove);
    whiteToMove = !white;
}

std::vector<Chessman*> Position::Pieces() const {
    // Reads the grid and not owned_, which still holds the taken pieces.
    std::vector<Chessman*> pieces;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            if (Chessman* piece = Chessmans->At(x, y)) pieces.push_back(piece);
        }
    }
    return pieces;
}

} // namespace rules
