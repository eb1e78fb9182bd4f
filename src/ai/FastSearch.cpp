#include "ai/FastSearch.h"

#include <algorithm>

#include "ai/FastEval.h"

namespace ai::fast {

namespace {

constexpr int32_t SCORE_TT = 1 << 30;
constexpr int32_t SCORE_CAPTURE = 1 << 24;
constexpr int32_t SCORE_KILLER = 1 << 22;

bool HasPieces(const FastBoard& board, Color c) {
    return board.Count(c, KNIGHT) + board.Count(c, BISHOP) + board.Count(c, ROOK)
        + board.Count(c, QUEEN)
        > 0;
}

// Mate scores are stored relative to the node, read back relative to the root.
int32_t ToTable(int32_t score, int ply) {
    if (score > MATE_BOUND) return score + ply;
    if (score < -MATE_BOUND) return score - ply;
    return score;
}
int32_t FromTable(int32_t score, int ply) {
    if (score > MATE_BOUND) return score - ply;
    if (score < -MATE_BOUND) return score + ply;
    return score;
}

} // namespace

Searcher::Searcher(size_t tableEntries) {
    size_t size = 1;
    while (size * 2 <= tableEntries) size *= 2;
    table_.resize(size);
    mask_ = size - 1;
}

void Searcher::Clear() {
    std::fill(table_.begin(), table_.end(), Entry {});
    for (auto& k : killers_) k = { NO_MOVE, NO_MOVE };
    for (auto& h : history_) h.fill(0);
}

int64_t Searcher::ElapsedMicros() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start_)
        .count();
}

bool Searcher::TimeUp() {
    if (aborted_) return true;
    // A slice of a frame is short: the clock is read more often then.
    if ((nodes_ & (sliced_ ? 31 : 1023)) != 0) return false;
    if (limits_.stop && limits_.stop->load(std::memory_order_relaxed)) aborted_ = true;
    if (limits_.nodes > 0 && nodes_ >= limits_.nodes) aborted_ = true;
    const auto now = std::chrono::steady_clock::now();
    if (limits_.timeMs > 0 && now - start_ >= std::chrono::milliseconds(limits_.timeMs))
        aborted_ = true;
    // Each slice does some work however short it is, so that starting its iteration again
    // always gets further than the slice before.
    if (sliced_ && now >= sliceEnd_ && nodes_ - sliceStartNodes_ >= MIN_SLICE_NODES) {
        // The last slice's end is the end of the time.
        sliceOver_ = !lastSlice_;
        aborted_ = true;
    }
    return aborted_;
}

void Searcher::Store(int depth, int32_t score, uint8_t bound, Move move, int ply) {
    Entry& e = table_[board_.Key() & mask_];
    if (e.key == board_.Key() && move == NO_MOVE) move = e.move;
    // Another position's entry gives way when it is from an earlier search or not much deeper
    // (so the many shallow quiescence entries do not push out the deep ones of this search).
    const bool same = e.key == board_.Key();
    if ((same && (depth >= e.depth || bound == BOUND_EXACT))
        || (!same && (e.age != age_ || depth + 2 >= e.depth))) {
        e.key = board_.Key();
        e.move = move;
        e.score = static_cast<int16_t>(ToTable(score, ply));
        e.depth = static_cast<int8_t>(std::clamp(depth, 0, 127));
        e.bound = bound;
        e.age = age_;
    }
}

int32_t Searcher::MoveScore(Move m, Move ttMove, int ply) const {
    if (m == ttMove) return SCORE_TT;
    if (IsCapture(m) || Promotion(m)) {
        const int victim = (Flags(m) & FLAG_EN_PASSANT) ? PAWN : TypeOf(board_.At(To(m)));
        const int attacker = TypeOf(board_.At(From(m)));
        return SCORE_CAPTURE + victim * 64 - attacker + Promotion(m) * 16;
    }
    const auto& killers = killers_[static_cast<size_t>(ply)];
    if (m == killers[0]) return SCORE_KILLER + 1;
    if (m == killers[1]) return SCORE_KILLER;
    return history_[board_.At(From(m))][static_cast<size_t>(To(m))];
}

void Searcher::OrderMoves(MoveList& list, int from, Move ttMove, int ply) const {
    // Selection of the best remaining move into place: most nodes cut after the first few.
    int best = from;
    int32_t bestScore = MoveScore(list.moves[static_cast<size_t>(from)], ttMove, ply);
    for (int i = from + 1; i < list.count; ++i) {
        const int32_t s = MoveScore(list.moves[static_cast<size_t>(i)], ttMove, ply);
        if (s > bestScore) {
            bestScore = s;
            best = i;
        }
    }
    std::swap(list.moves[static_cast<size_t>(from)], list.moves[static_cast<size_t>(best)]);
}

int32_t Searcher::Quiescence(int32_t alpha, int32_t beta, int ply) {
    ++nodes_;
    if (TimeUp()) return 0;
    pvLength_[static_cast<size_t>(ply)] = 0;
    if (ply >= MAX_PLY) return Evaluate(board_);
    // What an earlier visit found (a search started again after a slice comes back here).
    const Entry& entry = table_[board_.Key() & mask_];
    if (entry.key == board_.Key() && entry.depth >= 0) {
        const int32_t score = FromTable(entry.score, ply);
        if (entry.bound == BOUND_EXACT || (entry.bound == BOUND_LOWER && score >= beta)
            || (entry.bound == BOUND_UPPER && score <= alpha))
            return score;
    }
    const int32_t alphaStart = alpha;
    // In check there is no standing pat: every evasion is tried, and none is mate.
    const bool inCheck = board_.InCheck();
    const int32_t standPat = inCheck ? -MATE + ply : Evaluate(board_);
    if (standPat >= beta) return standPat;
    if (standPat > alpha) alpha = standPat;
    MoveList list;
    board_.Generate(list, !inCheck);
    int32_t best = standPat;
    Move bestMove = NO_MOVE;
    for (int i = 0; i < list.count; ++i) {
        OrderMoves(list, i, NO_MOVE, ply);
        const Move m = list.moves[static_cast<size_t>(i)];
        // Delta pruning: a capture that cannot lift the score near alpha is not tried.
        if (!inCheck && !Promotion(m)) {
            const int victim = (Flags(m) & FLAG_EN_PASSANT) ? PAWN : TypeOf(board_.At(To(m)));
            if (standPat + PIECE_VALUE[victim] + 200 < alpha) continue;
        }
        Undo& undo = undo_[static_cast<size_t>(ply)];
        if (!board_.Make(m, undo)) continue;
        const int32_t score = -Quiescence(-beta, -alpha, ply + 1);
        board_.Unmake(m, undo);
        if (aborted_) return 0;
        if (score > best) {
            best = score;
            bestMove = m;
            if (score > alpha) {
                alpha = score;
                if (score >= beta) break;
            }
        }
    }
    const uint8_t bound
        = best >= beta ? BOUND_LOWER : (best > alphaStart ? BOUND_EXACT : BOUND_UPPER);
    Store(0, best, bound, bestMove, ply);
    return best;
}

int32_t Searcher::Search(int depth, int32_t alpha, int32_t beta, int ply, bool allowNull) {
    const size_t p = static_cast<size_t>(ply);
    pvLength_[p] = 0;
    if (ply > 0) {
        if (board_.Halfmove() >= 100 || board_.Repeated() || board_.InsufficientMaterial())
            return 0;
        // Mate-distance pruning: no line from here beats a mate already found nearer the root.
        alpha = std::max(alpha, -MATE + ply);
        beta = std::min(beta, MATE - ply - 1);
        if (alpha >= beta) return alpha;
    }
    const bool inCheck = board_.InCheck();
    if (inCheck) ++depth;
    if (depth <= 0) return Quiescence(alpha, beta, ply);
    ++nodes_;
    if (TimeUp()) return 0;
    if (ply >= MAX_PLY) return Evaluate(board_);

    const bool pvNode = beta - alpha > 1;
    const Entry& entry = table_[board_.Key() & mask_];
    Move ttMove = NO_MOVE;
    if (entry.key == board_.Key()) {
        ttMove = entry.move;
        // An exact score is taken in any node (a search started again after a slice walks back
        // to where it was through these); bounds only outside the principal variation.
        if (entry.depth >= depth && ply > 0) {
            const int32_t score = FromTable(entry.score, ply);
            if (entry.bound == BOUND_EXACT
                || (!pvNode
                    && ((entry.bound == BOUND_LOWER && score >= beta)
                        || (entry.bound == BOUND_UPPER && score <= alpha))))
                return score;
        }
    }

    const int32_t staticEval = inCheck ? -INFINITE_SCORE : Evaluate(board_);
    // Null move: when passing still leaves the side to move above beta, a real move will too.
    if (allowNull && !pvNode && !inCheck && depth >= 3 && staticEval >= beta
        && HasPieces(board_, board_.SideToMove())) {
        const int reduction = 2 + depth / 6;
        Undo& undo = undo_[p];
        board_.MakeNull(undo);
        const int32_t score = -Search(depth - 1 - reduction, -beta, -beta + 1, ply + 1, false);
        board_.UnmakeNull(undo);
        if (aborted_) return 0;
        if (score >= beta && score < MATE_BOUND) return score;
    }
    // Reverse futility near the leaves: far above beta with little depth left.
    if (!pvNode && !inCheck && depth <= 2 && staticEval - 120 * depth >= beta
        && std::abs(beta) < MATE_BOUND)
        return staticEval - 120 * depth;

    MoveList list;
    board_.Generate(list);
    const int32_t alphaStart = alpha;
    int32_t best = -INFINITE_SCORE;
    Move bestMove = NO_MOVE;
    int legal = 0;
    for (int i = 0; i < list.count; ++i) {
        OrderMoves(list, i, ttMove, ply);
        const Move m = list.moves[static_cast<size_t>(i)];
        Undo& undo = undo_[p];
        const Piece moving = board_.At(From(m));
        if (!board_.Make(m, undo)) continue;
        ++legal;
        const bool quiet = !IsCapture(m) && !Promotion(m);
        int32_t score;
        if (legal == 1) {
            score = -Search(depth - 1, -beta, -alpha, ply + 1, true);
        } else {
            // Late quiet moves are searched shallower first; any that surprises is searched
            // again at full depth, and in a PV node with the full window.
            const bool givesCheck = board_.InCheck();
            // Futility: near the leaves a quiet move cannot lift a score far below alpha.
            if (quiet && !pvNode && !inCheck && !givesCheck && depth <= 2
                && staticEval + 100 + 150 * depth <= alpha && std::abs(alpha) < MATE_BOUND) {
                board_.Unmake(m, undo);
                continue;
            }
            int reduction = 0;
            if (quiet && depth >= 3 && legal > 3 && !inCheck && !givesCheck) {
                reduction = 1 + (legal > 8 ? 1 : 0) + (depth >= 8 && legal > 16 ? 1 : 0);
                if (pvNode) reduction -= 1;
                if (m == killers_[p][0] || m == killers_[p][1]) reduction -= 1;
                reduction = std::clamp(reduction, 0, depth - 2);
            }
            score = -Search(depth - 1 - reduction, -alpha - 1, -alpha, ply + 1, true);
            if (score > alpha && reduction)
                score = -Search(depth - 1, -alpha - 1, -alpha, ply + 1, true);
            if (score > alpha && score < beta)
                score = -Search(depth - 1, -beta, -alpha, ply + 1, true);
        }
        board_.Unmake(m, undo);
        if (aborted_) return 0;
        if (score > best) {
            best = score;
            bestMove = m;
            if (score > alpha) {
                alpha = score;
                pv_[p][0] = m;
                const int childLength = pvLength_[p + 1];
                for (int j = 0; j < childLength; ++j)
                    pv_[p][static_cast<size_t>(j + 1)] = pv_[p + 1][static_cast<size_t>(j)];
                pvLength_[p] = childLength + 1;
                if (score >= beta) {
                    if (quiet) {
                        auto& killers = killers_[p];
                        if (killers[0] != m) {
                            killers[1] = killers[0];
                            killers[0] = m;
                        }
                        int32_t& h = history_[moving][static_cast<size_t>(To(m))];
                        h = std::min(h + depth * depth, SCORE_KILLER - 1);
                    }
                    break;
                }
            }
        }
    }
    if (legal == 0) return inCheck ? -MATE + ply : 0;
    const uint8_t bound
        = best >= beta ? BOUND_LOWER : (best > alphaStart ? BOUND_EXACT : BOUND_UPPER);
    Store(depth, best, bound, bestMove, ply);
    return best;
}

int32_t Searcher::RootSearch(int depth, int32_t alpha, int32_t beta) {
    pvLength_[0] = 0;
    partialBest_ = NO_MOVE;
    int32_t best = -INFINITE_SCORE;
    const int32_t alphaStart = alpha;
    Move bestMove = NO_MOVE;
    for (int i = 0; i < rootMoves_.count; ++i) {
        const Move m = rootMoves_.moves[static_cast<size_t>(i)];
        Undo& undo = undo_[0];
        if (!board_.Make(m, undo)) continue;
        ++nodes_;
        int32_t score;
        if (i == 0) {
            score = -Search(depth - 1, -beta, -alpha, 1, true);
        } else {
            score = -Search(depth - 1, -alpha - 1, -alpha, 1, true);
            if (score > alpha && score < beta) score = -Search(depth - 1, -beta, -alpha, 1, true);
        }
        board_.Unmake(m, undo);
        if (aborted_) break;
        if (score > best) {
            best = score;
            bestMove = m;
            if (score > alpha) {
                alpha = score;
                if (score < beta) {
                    partialBest_ = m;
                    partialScore_ = score;
                }
                pv_[0][0] = m;
                for (int j = 0; j < pvLength_[1]; ++j)
                    pv_[0][static_cast<size_t>(j + 1)] = pv_[1][static_cast<size_t>(j)];
                pvLength_[0] = pvLength_[1] + 1;
                // The best move so far goes first, so the next iteration tries it first.
                std::rotate(rootMoves_.begin(), rootMoves_.begin() + i, rootMoves_.begin() + i + 1);
                if (score >= beta) break;
            }
        }
    }
    if (!aborted_ && bestMove != NO_MOVE) {
        const uint8_t bound
            = best >= beta ? BOUND_LOWER : (best > alphaStart ? BOUND_EXACT : BOUND_UPPER);
        Store(depth, best, bound, bestMove, 0);
    }
    return best;
}

void Searcher::Begin(const FastBoard& board, const SearchLimits& limits) {
    board_ = board;
    limits_ = limits;
    result_ = SearchResult {};
    age_ = static_cast<uint8_t>((age_ + 1) & 0x3f);
    start_ = limits.start == std::chrono::steady_clock::time_point {}
        ? std::chrono::steady_clock::now()
        : limits.start;
    nodes_ = 0;
    nextDepth_ = 1;
    lastScore_ = 0;
    aborted_ = false;
    finished_ = false;
    for (auto& k : killers_) k = { NO_MOVE, NO_MOVE };
    for (auto& h : history_)
        for (int32_t& v : h) v /= 8;
    board_.GenerateLegal(rootMoves_);
    // The table's move first.
    const Entry& entry = table_[board_.Key() & mask_];
    for (int i = 0; i < rootMoves_.count; ++i) {
        if (entry.key == board_.Key() && rootMoves_.moves[static_cast<size_t>(i)] == entry.move) {
            std::rotate(rootMoves_.begin(), rootMoves_.begin() + i, rootMoves_.begin() + i + 1);
            break;
        }
    }
    if (rootMoves_.count == 0) {
        result_.score = board_.InCheck() ? -MATE : 0;
        finished_ = true;
        return;
    }
    result_.best = rootMoves_.moves[0];
    // One legal move: nothing to think about.
    if (rootMoves_.count == 1) finished_ = true;
}

bool Searcher::Step(int64_t sliceMicroseconds, bool lastSlice) {
    if (finished_) return true;
    lastSlice_ = lastSlice && sliceMicroseconds > 0;
    // The time ran out between two slices: the answer is what the finished iterations found.
    if (limits_.timeMs > 0 && ElapsedMicros() >= limits_.timeMs * 1000 && result_.depth > 0) {
        finished_ = true;
        return true;
    }
    sliced_ = sliceMicroseconds > 0;
    sliceStartNodes_ = nodes_;
    sliceEnd_ = std::chrono::steady_clock::now() + std::chrono::microseconds(sliceMicroseconds);
    while (nextDepth_ <= limits_.maxDepth && nextDepth_ < MAX_PLY - 8) {
        aborted_ = false;
        sliceOver_ = false;
        const int depth = nextDepth_;
        int32_t score;
        if (depth >= 4 && std::abs(lastScore_) < MATE_BOUND) {
            // Aspiration: a narrow window around the last score, widened when it fails.
            int32_t delta = 30;
            int32_t alpha = lastScore_ - delta;
            int32_t beta = lastScore_ + delta;
            for (;;) {
                score = RootSearch(depth, alpha, beta);
                if (aborted_) break;
                if (score <= alpha) {
                    alpha = std::max(-INFINITE_SCORE, alpha - delta);
                } else if (score >= beta) {
                    beta = std::min(INFINITE_SCORE, beta + delta);
                } else {
                    break;
                }
                delta *= 2;
                if (delta > 600) {
                    alpha = -INFINITE_SCORE;
                    beta = INFINITE_SCORE;
                }
            }
        } else {
            score = RootSearch(depth, -INFINITE_SCORE, INFINITE_SCORE);
        }
        if (aborted_) {
            if (sliceOver_ && !(limits_.stop && limits_.stop->load())
                && !(limits_.timeMs > 0 && ElapsedMicros() >= limits_.timeMs * 1000)
                && !(limits_.nodes > 0 && nodes_ >= limits_.nodes)) {
                // The slice ended: this iteration starts again in the next one.
                result_.nodes = nodes_;
                result_.microseconds = ElapsedMicros();
                return false;
            }
            // Out of time in the middle of an iteration: a root move it has already shown to be
            // better than the last iteration's choice is taken.
            if (partialBest_ != NO_MOVE && result_.depth > 0 && partialScore_ > result_.score) {
                result_.best = partialBest_;
                result_.score = partialScore_;
            }
            break;
        }
        lastScore_ = score;
        result_.best = pvLength_[0] > 0 ? pv_[0][0] : rootMoves_.moves[0];
        result_.score = score;
        result_.depth = depth;
        result_.nodes = nodes_;
        result_.microseconds = ElapsedMicros();
        if (onIteration)
            onIteration(
                { depth, score, nodes_, result_.microseconds, pv_[0].data(), pvLength_[0] });
        ++nextDepth_;
        // The next iteration would most likely not finish in what is left.
        if (limits_.timeMs > 0 && !limits_.wholeTime && ElapsedMicros() >= limits_.timeMs * 550)
            break;
        // A mate found needs no deeper look once the search is deeper than the mate.
        if (std::abs(score) > MATE_BOUND && depth > MATE - std::abs(score) + 2) break;
    }
    result_.nodes = nodes_;
    result_.microseconds = ElapsedMicros();
    finished_ = true;
    return true;
}

SearchResult Searcher::Think(const FastBoard& board, const SearchLimits& limits) {
    Begin(board, limits);
    Step(0);
    return result_;
}

int32_t Searcher::ScoreMove(const FastBoard& board, Move m, int depth) {
    board_ = board;
    limits_ = SearchLimits {};
    sliced_ = false;
    aborted_ = false;
    start_ = std::chrono::steady_clock::now();
    Undo& undo = undo_[0];
    if (!board_.Make(m, undo)) return -INFINITE_SCORE;
    MoveList replies;
    if (depth == 0) board_.GenerateLegal(replies);
    // Replies unseen, except that a mate or stalemate given is seen for what it is.
    const int32_t score = depth > 0 ? -Search(depth - 1, -INFINITE_SCORE, INFINITE_SCORE, 1, true)
        : replies.count > 0         ? -Evaluate(board_)
        : board_.InCheck()          ? MATE - 1
                                    : 0;
    board_.Unmake(m, undo);
    result_.nodes = nodes_;
    return score;
}

} // namespace ai::fast
