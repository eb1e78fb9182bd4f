// Speed of the rules at search nodes: one PossibleMoves call for every piece of a position, and
// perft (make/unmake plus move generation) in nodes per second. Also the PGN reader on a file of
// many small tags (4 MiB holds 434,046), whose time must grow in step with the file.
#include <benchmark/benchmark.h>

#include "ai/Perft.h"
#include "bench/BenchPositions.h"
#include "rules/Pgn.h"

#include <string>

using ai::PerftDivide;
using rules::Chessman;
using rules::Position;

namespace {

using bench::Load;
using bench::NamedFen;

constexpr NamedFen POSITIONS[] = {
    { "Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" },
    { "Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" },
    { "Position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1" },
    { "Position4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1" },
    { "Position6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10" },
};

// Move grids of all pieces, both colours, of one position.
void BM_PossibleMovesAllPieces(benchmark::State& state, const char* fen) {
    const std::unique_ptr<Position> position = Load(fen);
    const std::vector<Chessman*> pieces = position->Pieces();
    for (auto _ : state) {
        for (Chessman* piece : pieces) benchmark::DoNotOptimize(piece->PossibleMoves());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pieces.size()));
}

void BM_Perft(benchmark::State& state, const char* fen) {
    const std::unique_ptr<Position> position = Load(fen);
    const int depth = static_cast<int>(state.range(0));
    uint64_t nodes = 0;
    for (auto _ : state) {
        nodes = PerftDivide(*position, position->whiteToMove, depth).total;
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["leaves"] = static_cast<double>(nodes);
    state.counters["nodes/s"]
        = benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
            benchmark::Counter::kIsRate);
}

void BM_ReplayPgnTags(benchmark::State& state) {
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += "[T" + std::to_string(i) + " \"v\"]\n";
    text += "\n1. e4 *\n";
    for (auto _ : state) benchmark::DoNotOptimize(rules::ReplayPgn(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

const bool REGISTERED = [] {
    for (const NamedFen& p : POSITIONS) {
        benchmark::RegisterBenchmark((std::string("PossibleMovesAllPieces/") + p.name).c_str(),
            BM_PossibleMovesAllPieces, p.fen);
    }
    benchmark::RegisterBenchmark("Perft/Start", BM_Perft, POSITIONS[0].fen)
        ->Arg(3)
        ->Arg(4)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Perft/Kiwipete", BM_Perft, POSITIONS[1].fen)
        ->Arg(3)
        ->Arg(4)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReplayPgn/Tags", BM_ReplayPgnTags)
        ->Arg(43404)
        ->Arg(434046)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
