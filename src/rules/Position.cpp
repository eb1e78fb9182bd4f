#include "rules/Position.h"

namespace rules {

Position::Position()
    : previous_(BoardState::Current()) {
    BoardState::SetCurrent(this);
}

Position::~Position() {
    if (BoardState::Current() == this) BoardState::SetCurrent(previous_);
}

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
    position->SetKings();
    position->SetRooks();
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

void Position::SetKings() {
    WhiteKing = nullptr;
    BlackKing = nullptr;
    for (Chessman* piece : Pieces()) {
        if (piece->kind != PieceKind::King) continue;
        (piece->isWhite ? WhiteKing : BlackKing) = piece;
    }
}

void Position::SetRooks() {
    auto cornerRook = [&](int x, int y, bool white) -> Chessman* {
        Chessman* piece = Chessmans->At(x, y);
        return piece && piece->kind == PieceKind::Rook && piece->isWhite == white ? piece : nullptr;
    };
    WhiteRook1 = cornerRook(0, 7, true);
    WhiteRook2 = cornerRook(7, 7, true);
    BlackRook1 = cornerRook(0, 0, false);
    BlackRook2 = cornerRook(7, 0, false);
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
