#include "rules/Position.h"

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

    Chessman* waiting = fen.whiteToMove ? position->BlackKing.get() : position->WhiteKing.get();
    if (waiting && waiting->InDanger()) {
        return FenError { std::string(fen.whiteToMove ? "black" : "white")
            + " king is in check but it is " + (fen.whiteToMove ? "white" : "black") + "'s turn" };
    }
    return position;
}

Chessman* Position::Place(PieceKind kind, bool white, int x, int y, bool moved) {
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
    bool capture = Chessmans->At(toX, toY) != nullptr;
    Remove(toX, toY);

    std::array<int32_t, 2>& enPassant = *EnPassant;
    if (pawn && toX != fromX && !capture && enPassant[0] == toX && enPassant[1] == toY) {
        Remove(toX, fromY); // the pawn that passed stands beside the mover
        capture = true;
    }
    enPassant = { -1, -1 };

    if (pawn && (toY - fromY == 2 || fromY - toY == 2)) enPassant = { toX, (fromY + toY) / 2 };
    if (piece->kind == PieceKind::King && (toX - fromX == 2 || fromX - toX == 2)) {
        const int rookFrom = toX > fromX ? toX + 2 : toX - 1;
        const int rookTo = toX > fromX ? toX - 1 : toX + 1;
        Chessman* rook = Chessmans->At(rookFrom, toY);
        Chessmans->Set(rookFrom, toY, nullptr);
        Chessmans->Set(rookTo, toY, rook);
        rook->SetPosition(rookTo, toY);
        rook->isMoved = true;
    }

    if (pawn && (toY == 0 || toY == 7)) {
        Remove(fromX, fromY);
        Place(PieceKind::Queen, white, toX, toY, true);
    } else {
        Chessmans->Set(fromX, fromY, nullptr);
        Chessmans->Set(toX, toY, piece);
        piece->SetPosition(toX, toY);
        piece->isMoved = true;
    }

    halfmove = pawn || capture ? 0 : NextCounter(halfmove);
    if (!white) fullmove = NextCounter(fullmove);
    whiteToMove = !white;
}

std::vector<Chessman*> Position::Pieces() const {
    std::vector<Chessman*> pieces;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            if (Chessman* piece = Chessmans->At(x, y)) pieces.push_back(piece);
        }
    }
    return pieces;
}

} // namespace rules
