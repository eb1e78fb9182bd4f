#include "ai/SearchBoard.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "ai/Evaluation.h"
#include "platform/engine/Log.h"
#include "rules/ApplyMove.h"

namespace ai {

using rules::BoardGrid;
using rules::BoardState;
using rules::Chessman;
using rules::MakeChessman;
using rules::MoveEffect;
using rules::PieceKind;
using rules::PieceRef;

namespace {

// More than a board can hold, so ActiveChessmans never grows once reserved.
constexpr size_t ACTIVE_CAPACITY = 64;

} // namespace

SearchBoard::SearchBoard()
    : Chessmans(std::make_shared<BoardGrid>())
    , EnPassant(std::make_shared<std::array<int32_t, 2>>(std::array<int32_t, 2> { -1, -1 })) {
    ActiveChessmans.reserve(ACTIVE_CAPACITY);
    freeQueens_.reserve(16);
}

// --- Copying and installing ---

void SearchBoard::CopyFrom(const BoardState& board) {
    history_.Clear();
    ActiveChessmans.clear();
    freeQueens_.clear();
    for (const auto& queen : queens_) freeQueens_.push_back(queen.get());

    // A new grid and pair unless nobody else holds the previous ones: then emptying them in
    // place is the same as making new ones, and no search after the first allocates.
    if (Chessmans.use_count() == 1)
        Chessmans->Clear();
    else
        Chessmans = std::make_shared<BoardGrid>();
    if (EnPassant.use_count() == 1)
        *EnPassant = *board.EnPassant;
    else
        EnPassant = std::make_shared<std::array<int32_t, 2>>(*board.EnPassant);

    // The previous search's clones are copied over, kind by kind; Clone makes more only when
    // this position has more pieces of a kind than any position before it.
    std::array<size_t, KIND_COUNT> used {};
    const BoardGrid& real = *board.Chessmans;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const Chessman* piece = real.At(x, y);
            if (!piece) continue;
            const size_t kind = static_cast<size_t>(piece->kind);
            std::vector<std::unique_ptr<Chessman>>& pool = clones_[kind];
            if (used[kind] == pool.size())
                pool.push_back(piece->Clone());
            else
                piece->CopyInto(*pool[used[kind]]);
            Chessman* clone = pool[used[kind]++].get();
            ActiveChessmans.push_back(clone);
            Chessmans->Set(x, y, clone);
        }
    }
    material_ = StaticEvaluation(ActiveChessmans);
}

SearchBoard::SavedBoard SearchBoard::Install(BoardState& board) const {
    SavedBoard saved { board.Chessmans, board.EnPassant, board.WhiteKing, board.BlackKing,
        board.WhiteRook1, board.WhiteRook2, board.BlackRook1, board.BlackRook2 };
    for (PieceRef* ref : { &board.WhiteKing, &board.BlackKing, &board.WhiteRook1, &board.WhiteRook2,
             &board.BlackRook1, &board.BlackRook2 }) {
        if (const Chessman* real = ref->get()) *ref = Chessmans->At(real->currentX, real->currentY);
    }
    board.Chessmans = Chessmans;
    board.EnPassant = EnPassant;
    return saved;
}

void SearchBoard::Restore(BoardState& board, const SavedBoard& saved) {
    board.Chessmans = saved.ActualChessmansReference;
    board.EnPassant = saved.ActualEnPassant;
    board.WhiteKing = saved.ActualWhiteKing;
    board.BlackKing = saved.ActualBlackKing;
    board.WhiteRook1 = saved.ActualWhiteRook1;
    board.WhiteRook2 = saved.ActualWhiteRook2;
    board.BlackRook1 = saved.ActualBlackRook1;
    board.BlackRook2 = saved.ActualBlackRook2;
}

// --- Make and unmake ---

// What make adds to the move executor's steps: the record of the capture and the promotion, the
// active list (and with it the material) and the pool the promotion queens come from.
struct SearchBoard::RecordingHooks : rules::MoveHooks {
    SearchBoard& search;
    State::CapturedChessman captured { nullptr, { -1, -1 } };
    State::Promotion promotion;

    explicit RecordingHooks(SearchBoard& owner)
        : search(owner) { }
    // An en passant capture replaces whatever was recorded for the target square.
    void Captured(Chessman* piece, MoveEffect::Square at) {
        captured = { piece, { at.x, at.y } };
        if (piece) search.RemoveActive(piece);
    }
    Chessman* Promoted(Chessman& pawn, int32_t, int32_t) {
        search.RemoveActive(&pawn);
        Chessman* queen = search.TakeQueen();
        queen->isWhite = pawn.isWhite;
        search.AppendActive(queen);
        promotion = { true, queen };
        return queen;
    }
};

void SearchBoard::Move(Chessman* chessman, int32_t x, int32_t y, int32_t depth) {
    std::array<int32_t, 2>& enPassant = *EnPassant;
    const State::MovedChessman moved { chessman, { chessman->currentX, chessman->currentY },
        { x, y }, chessman->isMoved };
    const State::Square enPassantStatus { enPassant[0], enPassant[1] };

    RecordingHooks hooks(*this);
    const MoveEffect effect = rules::ApplyMove(*Chessmans, enPassant, *chessman, x, y, hooks);
    const State::Castling castling { effect.kind == MoveEffect::Kind::Castling,
        effect.towardColumn0 };

    history_.Push().SetState(
        moved, hooks.captured, enPassantStatus, hooks.promotion, castling, depth);
    assert(IsConsistent() && "Move left the search board inconsistent");
}

// Depth-checked so that an unmatched Undo shows in the log instead of silently unmaking the
// wrong move; the record is consumed either way, as the search's nesting expects.
void SearchBoard::Undo(int32_t depth) {
    const State record = history_.Pop();
    if (record.depth != depth) {
        engine::log::Info(engine::log::Channel::Ai, "Depth not matched!!!");
        return;
    }
    BoardGrid& grid = *Chessmans;
    (*EnPassant)[0] = record.EnPassantStatus.x;
    (*EnPassant)[1] = record.EnPassantStatus.y;

    const State::MovedChessman& moved = record.movedChessman;
    Chessman* piece = moved.chessman;
    piece->isMoved = moved.isMoved;
    piece->SetPosition(moved.oldPosition.x, moved.oldPosition.y);
    grid.Set(moved.oldPosition.x, moved.oldPosition.y, piece);
    grid.Set(moved.newPosition.x, moved.newPosition.y, nullptr);

    if (record.PromotionMove.wasPromotion) {
        Chessman* queen = record.PromotionMove.promotedChessman;
        RemoveActive(queen);
        freeQueens_.push_back(queen);
        AppendActive(piece);
    }
    if (Chessman* captured = record.capturedChessman.chessman) {
        const State::Square at = record.capturedChessman.Position;
        grid.Set(at.x, at.y, captured);
        captured->SetPosition(at.x, at.y);
        AppendActive(captured);
    }
    if (record.CastlingMove.wasCastling) {
        MoveEffect::Square rookFrom;
        MoveEffect::Square rookTo;
        MoveEffect::CastlingRook(moved.newPosition.x, moved.newPosition.y,
            record.CastlingMove.isKingSide, rookFrom, rookTo);
        rules::MoveRookOnGrid(grid, rookTo, rookFrom, false);
    }
    assert(IsConsistent() && "Undo left the search board inconsistent");
}

// Removal and return are where a piece stops or starts counting as on the board, so the
// isRemoved flag that PieceRef reads is kept here.
void SearchBoard::RemoveActive(Chessman* piece) {
    auto it = std::find(ActiveChessmans.begin(), ActiveChessmans.end(), piece);
    if (it == ActiveChessmans.end()) return;
    ActiveChessmans.erase(it);
    piece->isRemoved = true;
    material_ -= StaticEvaluation({ &piece, 1 });
}

void SearchBoard::AppendActive(Chessman* piece) {
    assert(ActiveChessmans.size() < ActiveChessmans.capacity() && "ActiveChessmans would grow");
    ActiveChessmans.push_back(piece);
    piece->isRemoved = false;
    material_ += StaticEvaluation({ &piece, 1 });
}

Chessman* SearchBoard::TakeQueen() {
    if (freeQueens_.empty()) {
        queens_.push_back(MakeChessman(PieceKind::Queen));
        return queens_.back().get();
    }
    Chessman* queen = freeQueens_.back();
    freeQueens_.pop_back();
    queen->isMoved = false;
    return queen;
}

// --- Evaluation ---

int32_t SearchBoard::StaticEvaluationFunction() const {
    assert(material_ == StaticEvaluation(ActiveChessmans)
        && "ActiveChessmans changed behind the search board's back");
    return material_;
}

bool SearchBoard::isGameOver() const {
    return IsDecided(StaticEvaluationFunction());
}

bool SearchBoard::IsConsistent() const {
    if (!Chessmans->BitsMatchSquares()) return false;
    int onGrid = 0;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const Chessman* piece = Chessmans->At(x, y);
            if (!piece) continue;
            ++onGrid;
            if (piece->isRemoved || piece->currentX != x || piece->currentY != y) return false;
        }
    }
    for (const Chessman* piece : ActiveChessmans) {
        if (piece->isRemoved || Chessmans->At(piece->currentX, piece->currentY) != piece)
            return false;
    }
    return onGrid == static_cast<int>(ActiveChessmans.size());
}

} // namespace ai
