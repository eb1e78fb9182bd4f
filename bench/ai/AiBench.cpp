// Speed of the computer's move: one whole search (copy, install, four-ply alpha-beta, restore)
// per iteration, with the shuffle off so every iteration searches the same tree. Reports the
// AlphaBeta calls of one search and how many of them run per second.
#include <benchmark/benchmark.h>

#include "ai/ChessAI.h"
#include "bench/BenchPositions.h"

using ai::ChessAI;
using rules::Position;

namespace {

using bench::Load;
using bench::NamedFen;

// Black to move in each: an opening, two middlegames and an endgame.
constexpr NamedFen POSITIONS[] = {
    { "AfterE4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1" },
    { "Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1" },
    { "Italian", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - - 0 10" },
    { "RookEndgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1" },
};

void BM_Search(benchmark::State& state, const char* fen) {
    const std::unique_ptr<Position> position = Load(fen);
    ChessAI ai;
    ai.shuffle = false;
    for (auto _ : state) benchmark::DoNotOptimize(ai.Search(*position));
    state.counters["nodes"] = static_cast<double>(ai.Nodes());
    state.counters["nodes/s"] = benchmark::Counter(
        static_cast<double>(ai.Nodes()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

const bool REGISTERED = [] {
    for (const NamedFen& p : POSITIONS) {
        benchmark::RegisterBenchmark((std::string("BM_Search/") + p.name).c_str(), BM_Search, p.fen)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
