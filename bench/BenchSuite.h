/*
 * Gives benchmarks a table of name and FEN pairs, fixed at compile time, to walk with a range for.
 * Nothing here parses a FEN, so a mistake in one shows only when a program hands it to a loader.
 * The FEN alone sets up the board; the name serves to pick an entry and to label its figures. Both
 * are string literals that live as long as the program, so a user may keep the pointer without
 * copying the text. Entries do not depend on each other, and each one is a complete starting point
 * for a measurement.
 */
#pragma once
// The fixed positions the computer's move is timed on: black to move in each, from the opening
// through tactical middlegames to endgames, mates and promotions. The middlegames were reached
// by playing common openings on with a chess engine; the tactical ones are the well-known perft
// test positions with black to move.
#include "bench/BenchPositions.h"

namespace bench {

// Each FEN must keep b as its second field: the NPCMove benchmark sets the turn to black after
// loading, whatever the FEN says. Names must stay distinct, since a choice by name takes every
// entry that matches exactly, and should fit the 18 characters of the printed column. A small case
// to check by hand is BlackMateInOne: the rook on a8 goes to a1 and mates the king on g1, shut in
// by its own pawns on f2, g2 and h2. Adding, removing or editing an entry shifts the totals and
// percentiles, so figures from before and after are not comparable.
inline constexpr NamedFen NPC_SUITE[] = {
    // Openings, a few moves in.
    { "AfterE4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1" },
    { "AfterD4", "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1" },
    { "AfterC4", "rnbqkbnr/pppppppp/8/8/2P5/8/PP1PPPPP/RNBQKBNR b KQkq - 0 1" },
    { "AfterNf3", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1" },
    { "Sicilian", "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2" },
    { "FrenchAdvance", "rnbqkbnr/ppp2ppp/4p3/3pP3/3P4/8/PPP2PPP/RNBQKBNR b KQkq - 0 3" },
    { "CaroKann", "rnbqkbnr/pp2pppp/2p5/3p4/3PP3/2N5/PPP2PPP/R1BQKBNR b KQkq - 1 3" },
    { "RuyLopez", "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3" },
    { "ItalianOpening", "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3" },
    { "ScotchGambit", "r1bqkbnr/pppp1ppp/2n5/8/2BpP3/5N2/PPP2PPP/RNBQK2R b KQkq - 1 4" },
    { "QueensGambit", "rnbqkbnr/ppp1pppp/8/3p4/2PP4/8/PP2PPPP/RNBQKBNR b KQkq - 0 2" },
    { "KingsIndian", "rnbqk2r/ppppppbp/5np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR b KQkq - 0 4" },
    { "KingsGambit", "rnbqkbnr/pppp1ppp/8/4p3/4PP2/8/PPPP2PP/RNBQKBNR b KQkq - 0 2" },
    { "EnglishSymmetric", "r1bqkbnr/pp1ppppp/2n5/2p5/2P5/2N3P1/PP1PPP1P/R1BQKBNR b KQkq - 0 3" },
    { "Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1" },
    { "Position4", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1" },
    { "BlackMateInOne", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1" },
    // Middlegames: positions from played-out openings and the classic tactical test positions.
    { "Najdorf", "r2qk2r/1p3pbp/p1npb1p1/3Np3/2B1P3/4N3/PPP2PPP/R2Q1RK1 b kq - 5 13" },
    { "RuyMiddle", "r2qk2r/1bp1bppp/p1np4/4P3/Pp2B3/5N2/1PP2PPP/R1BQ1RK1 b kq - 0 13" },
    { "KIDMiddle", "r1bq1rk1/ppp4p/n4ppB/4b3/2P1N3/3B4/PP3PPP/R2Q1RK1 b - - 1 12" },
    { "FrenchMiddle", "rnbqk3/pp3p2/4p1pr/2ppP3/3P1Q1p/P1P5/2P2PPP/R3KBNR b KQq - 1 11" },
    { "CaroMiddle", "r1b2rk1/pp2ppbp/5np1/3p4/Nn1P1B2/3B1N1P/PPP2PP1/R4RK1 b - - 1 12" },
    { "ItalianMiddle", "r2q2k1/p4rpp/2pb4/np1p1b2/1P6/2PPQN2/P4PPP/RNB2RK1 b - - 2 14" },
    { "SicilianDragon", "rn1q1rk1/pp2ppbp/4N1p1/8/4p3/4B2P/PPPQ1PP1/R3KB1R b KQ - 0 12" },
    { "Slav", "r3k2r/1p1n1pbp/2p1pn2/p2p4/2PP1B2/1PN1P3/4BPPP/2R1K2R b Kkq - 1 13" },
    { "Nimzo", "rn3rk1/1b2qppp/1p1pp3/pPP5/2P5/4PN2/P1Q1BPPP/1R2K2R b K - 0 15" },
    { "Dutch", "r1bq1rk1/1p1nb1pp/2p1pn2/p1Pp1p2/Q2P1B1P/3N2P1/PP2PPB1/RN2K2R b KQ - 0 11" },
    { "Pirc", "r1b2rk1/p3p2p/n1p1p1p1/2n5/2B5/2P1BN2/P1P3PP/R3K2R b KQ - 0 17" },
    { "Grunfeld", "r4rk1/pp1bpp1p/6p1/7n/3PP2P/1PN2Nq1/1P3QP1/R4RK1 b - - 0 19" },
    { "Alekhine", "r4rk1/pp2b1pp/2n1p1b1/4PN2/2p2PP1/2NQB2P/PP6/R4RK1 b - - 0 19" },
    { "QGDMiddle", "r1bq1rk1/pp2bpp1/2n1pn1p/4N3/2BP4/2N1B3/PP3PPP/R2QR1K1 b - - 5 13" },
    { "Scandinavian", "rnbqkb1r/1pp2ppp/p3pn2/6B1/3P3N/2N5/PPP1BPPP/R2Q1RK1 b kq - 1 11" },
    { "LondonMiddle", "r2qbrk1/1p2bppp/p1n1pn2/3pN3/3P1B2/7P/PPP1BPP1/1NRQ1RK1 b - - 2 12" },
    { "Position6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - - 0 10" },
    // Endgames, mates and promotions.
    { "PetroffLate", "1r2k2r/pbpp4/1pn2Np1/4P1N1/3p4/P7/2P3PP/R1K2R2 b - - 3 23" },
    { "EnglishLate", "r1b1r2k/1p2BN1p/5Np1/p7/8/1n4P1/PP2P1BP/R4K2 b - - 0 24" },
    { "RookEndgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1" },
    { "KRvK", "8/8/8/4k3/8/8/8/R3K3 b - - 0 1" },
    { "KQvK", "8/8/3k4/8/8/8/1Q6/4K3 b - - 0 1" },
    { "KPvK", "8/8/8/3k4/8/3P4/3K4/8 b - - 0 1" },
    { "Lucena", "1K1k4/1P6/8/8/8/8/r7/2R5 b - - 0 1" },
    { "Philidor", "3k4/8/8/3PK3/8/8/r7/6R1 b - - 0 1" },
    { "BishopKnight", "8/5pk1/6p1/3n4/8/4B1P1/5PK1/8 b - - 0 1" },
    { "QueenRook", "8/8/8/8/3k4/8/3r4/4K2Q b - - 0 1" },
    { "PawnRace", "8/p7/8/1P6/8/8/6kp/K7 b - - 0 1" },
    { "PawnEndgame", "8/pp3k2/2p2pp1/8/2P5/1P3PP1/P4K1P/8 b - - 0 1" },
    { "BackRank", "6k1/5ppp/8/8/8/8/5PPP/R2R2K1 b - - 0 1" },
    { "KnightEndgame", "8/8/4k3/3n4/8/2N5/5K2/8 b - - 0 1" },
    { "BlackPromotes", "8/8/8/8/8/2k5/1p6/3K4 b - - 0 1" },
};

} // namespace bench
