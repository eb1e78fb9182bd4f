#include "ai/FastEval.h"

#include <algorithm>
#include <cstdlib>

namespace ai::fast {

namespace {

constexpr int MG_VALUE[7] = { 0, 100, 320, 330, 500, 950, 0 };
constexpr int EG_VALUE[7] = { 0, 125, 290, 315, 530, 960, 0 };

// Distance of a square (0..63 index) from the four centre squares, 0 (centre) to 3 (corner ring).
int CentreDistance(int index) {
    const int file = index & 7;
    const int rank = index >> 3;
    const int df = file < 4 ? 3 - file : file - 4;
    const int dr = rank < 4 ? 3 - rank : rank - 4;
    return std::max(df, dr);
}

// The tables are written as rules (centralise knights, advance pawns, keep the king in its corner
// until the end game) rather than as lists of numbers.
PieceSquare BuildTables() {
    PieceSquare t {};
    for (int index = 0; index < 64; ++index) {
        const int file = index & 7;
        const int rank = index >> 3; // white's rank, 0 = first
        const int centre = CentreDistance(index);
        int mg[7] = {};
        int eg[7] = {};
        // Pawns: the centre files early, every step forward late.
        const bool centreFile = file == 3 || file == 4;
        mg[PAWN] = (rank - 1) * 4 + (centreFile ? (rank >= 3 && rank <= 4 ? 20 : 5) : 0)
            + ((file == 5 || file == 6 || file == 7) && rank == 1 ? 5 : 0);
        eg[PAWN] = (rank - 1) * 9;
        if (rank == 0 || rank == 7) mg[PAWN] = eg[PAWN] = 0;
        mg[KNIGHT] = 15 - centre * 12 + (rank == 0 ? -10 : 0);
        eg[KNIGHT] = 10 - centre * 10;
        mg[BISHOP] = 8 - centre * 5 + (rank == 0 ? -8 : 0);
        eg[BISHOP] = 6 - centre * 5;
        mg[ROOK] = (rank == 6 ? 15 : 0) + (file == 3 || file == 4 ? 5 : 0);
        eg[ROOK] = rank == 6 ? 10 : 0;
        mg[QUEEN] = 3 - centre * 3 + (rank == 0 ? 0 : -2);
        eg[QUEEN] = 9 - centre * 6;
        // The king: tucked in on the first rank early (b, c, g files best), central late.
        static constexpr int KING_FILE[8] = { 10, 25, 15, -5, 0, -10, 25, 15 };
        mg[KING] = rank == 0 ? KING_FILE[file] : -15 * rank - 10;
        eg[KING] = 24 - centre * 12 - (rank == 0 || rank == 7 ? 6 : 0);
        for (int type = PAWN; type <= KING; ++type) {
            for (Color c : { WHITE, BLACK }) {
                const Piece p = MakePiece(c, type);
                t.mg[p][static_cast<size_t>(index)]
                    = static_cast<int16_t>(MG_VALUE[type] + mg[type]);
                t.eg[p][static_cast<size_t>(index)]
                    = static_cast<int16_t>(EG_VALUE[type] + eg[type]);
            }
        }
    }
    return t;
}

constexpr int KNIGHT_STEPS[8] = { 33, 31, 18, 14, -33, -31, -18, -14 };
constexpr int BISHOP_STEPS[4] = { 17, 15, -17, -15 };
constexpr int ROOK_STEPS[4] = { 1, -1, 16, -16 };

struct Side {
    int pawnsOnFile[8] = {};
    int mostAdvanced[8]; // rank of the pawn furthest forward from this side's view, -1 none
    int leastAdvanced[8];
};

// Squares within one step of the king (and the king's own), for attacker counts.
bool NearKing(int sq, int king) {
    return std::abs(FileOf(sq) - FileOf(king)) <= 1 && std::abs(RankOf(sq) - RankOf(king)) <= 2;
}

} // namespace

const PieceSquare& PieceSquareTables() {
    static const PieceSquare tables = BuildTables();
    return tables;
}

EvalTerms EvaluateTerms(const FastBoard& board) {
    EvalTerms terms;
    const int phase = std::min(board.Phase(), 24);
    auto blend = [phase](int mg, int eg) { return (mg * phase + eg * (24 - phase)) / 24; };
    terms.pieceSquare = blend(board.MiddleGame(), board.EndGame());

    Side sides[2];
    for (Side& s : sides) {
        std::fill(std::begin(s.mostAdvanced), std::end(s.mostAdvanced), -1);
        std::fill(std::begin(s.leastAdvanced), std::end(s.leastAdvanced), 8);
    }
    for (int sq = 0; sq < 128; ++sq) {
        if (!OnBoard(sq)) {
            sq += 7;
            continue;
        }
        const Piece p = board.At(sq);
        if (TypeOf(p) != PAWN) continue;
        const Color c = ColorOf(p);
        const int file = FileOf(sq);
        const int rank = c == WHITE ? RankOf(sq) : 7 - RankOf(sq);
        Side& s = sides[c];
        ++s.pawnsOnFile[file];
        s.mostAdvanced[file] = std::max(s.mostAdvanced[file], rank);
        s.leastAdvanced[file] = std::min(s.leastAdvanced[file], rank);
    }

    int mgPawns[2] = {};
    int egPawns[2] = {};
    for (Color c : { WHITE, BLACK }) {
        const Side& us = sides[c];
        const Side& them = sides[c ^ 1];
        for (int file = 0; file < 8; ++file) {
            const int n = us.pawnsOnFile[file];
            if (!n) continue;
            if (n > 1) {
                mgPawns[c] -= 12 * (n - 1);
                egPawns[c] -= 20 * (n - 1);
            }
            const bool left = file > 0 && us.pawnsOnFile[file - 1];
            const bool right = file < 7 && us.pawnsOnFile[file + 1];
            if (!left && !right) {
                mgPawns[c] -= 10 * n;
                egPawns[c] -= 15 * n;
            }
            // Passed: no enemy pawn ahead on this file or the two beside it. The enemy's ranks
            // are from its own side, so "ahead of our pawn" is their rank < 7 - ours.
            const int rank = us.mostAdvanced[file];
            bool passed = true;
            for (int f = std::max(0, file - 1); f <= std::min(7, file + 1); ++f) {
                if (them.pawnsOnFile[f] && 7 - them.leastAdvanced[f] > rank) passed = false;
            }
            if (passed) {
                mgPawns[c] += 5 + rank * rank * 2;
                egPawns[c] += 10 + rank * rank * 5;
            }
        }
    }
    terms.pawns = blend(mgPawns[WHITE] - mgPawns[BLACK], egPawns[WHITE] - egPawns[BLACK]);

    int mobilityMg[2] = {};
    int mobilityEg[2] = {};
    int attackers[2] = {}; // pieces of this colour attacking the zone of the other king
    int pieceBonus[2] = {};
    for (int sq = 0; sq < 128; ++sq) {
        if (!OnBoard(sq)) {
            sq += 7;
            continue;
        }
        const Piece p = board.At(sq);
        const int type = TypeOf(p);
        if (type < KNIGHT || type > QUEEN) continue;
        const Color c = ColorOf(p);
        const int enemyKing = board.KingSquare(static_cast<Color>(c ^ 1));
        int reach = 0;
        bool hitsKing = false;
        auto visit = [&](int to) {
            const Piece t = board.At(to);
            if (t == EMPTY || ColorOf(t) != c) ++reach;
            if (NearKing(to, enemyKing)) hitsKing = true;
            return t == EMPTY;
        };
        if (type == KNIGHT) {
            for (int step : KNIGHT_STEPS)
                if (OnBoard(sq + step)) visit(sq + step);
            mobilityMg[c] += 4 * (reach - 4);
            mobilityEg[c] += 4 * (reach - 4);
        } else {
            const bool diagonal = type == BISHOP || type == QUEEN;
            const bool straight = type == ROOK || type == QUEEN;
            if (diagonal)
                for (int step : BISHOP_STEPS)
                    for (int to = sq + step; OnBoard(to) && visit(to); to += step) { }
            if (straight)
                for (int step : ROOK_STEPS)
                    for (int to = sq + step; OnBoard(to) && visit(to); to += step) { }
            if (type == BISHOP) {
                mobilityMg[c] += 5 * (reach - 6);
                mobilityEg[c] += 5 * (reach - 6);
            } else if (type == ROOK) {
                mobilityMg[c] += 2 * (reach - 7);
                mobilityEg[c] += 4 * (reach - 7);
                const int file = FileOf(sq);
                if (!sides[c].pawnsOnFile[file])
                    pieceBonus[c] += sides[c ^ 1].pawnsOnFile[file] ? 10 : 20;
            } else {
                mobilityMg[c] += 1 * (reach - 13);
                mobilityEg[c] += 2 * (reach - 13);
            }
        }
        if (hitsKing) attackers[c] += type == QUEEN ? 3 : type == ROOK ? 2 : 1;
    }
    for (Color c : { WHITE, BLACK })
        if (board.Count(c, BISHOP) >= 2) pieceBonus[c] += 30;
    terms.mobility
        = blend(mobilityMg[WHITE] - mobilityMg[BLACK], mobilityEg[WHITE] - mobilityEg[BLACK]);
    terms.pieces = pieceBonus[WHITE] - pieceBonus[BLACK];

    // King safety, a middle-game term: the shield of pawns in front of the king, open files
    // beside it, and the weight of enemy pieces aiming at its zone (worse when several attack).
    int safety[2] = {};
    for (Color c : { WHITE, BLACK }) {
        const int king = board.KingSquare(c);
        const int file = FileOf(king);
        const int rank = c == WHITE ? RankOf(king) : 7 - RankOf(king);
        int s = 0;
        if (rank <= 1) {
            for (int f = std::max(0, file - 1); f <= std::min(7, file + 1); ++f) {
                const int own = sides[c].leastAdvanced[f];
                if (own == rank + 1) {
                } else if (own == rank + 2) {
                    s -= 5;
                } else {
                    s -= 12;
                }
                if (!sides[c].pawnsOnFile[f]) s -= sides[c ^ 1].pawnsOnFile[f] ? 6 : 12;
            }
        } else {
            s -= 20;
        }
        // One piece aiming at the king is no attack; each more one weighs more.
        static constexpr int ATTACK[12] = { 0, 0, 8, 18, 30, 44, 60, 78, 96, 110, 120, 128 };
        s -= ATTACK[std::min(attackers[c ^ 1], 11)];
        safety[c] = s;
    }
    terms.kingSafety = (safety[WHITE] - safety[BLACK]) * phase / 24;

    terms.total
        = terms.pieceSquare + terms.pawns + terms.mobility + terms.kingSafety + terms.pieces;
    return terms;
}

int32_t Evaluate(const FastBoard& board) {
    const int32_t white = EvaluateTerms(board).total;
    constexpr int TEMPO = 10;
    return (board.SideToMove() == WHITE ? white : -white) + TEMPO;
}

} // namespace ai::fast
