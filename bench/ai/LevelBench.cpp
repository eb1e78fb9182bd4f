// The levels' searches over middle-game positions, each at its own budget: nodes a second, the
// depth reached and the time of a move, as `name: value` figures for scripts/run-bench. Standard
// is ChessAI's fixed four-ply search (bench_npcmove measures it in the board scene).
//   bench_levels [--reps N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "ai/FrameBudget.h"
#include "ai/Levels.h"
#include "ai/Thinker.h"
#include "platform/engine/Log.h"

namespace {

constexpr const char* POSITIONS[] = {
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 3 10",
    "r1bq1rk1/pp3ppp/2nbpn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "2r2rk1/pp1bqppp/2n1pn2/3p4/3P4/P1NBPN2/1PQ2PPP/2R2RK1 b - - 5 14",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/5pk1/6p1/3R4/1r5P/6P1/5PK1/8 w - - 0 40",
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    engine::log::Configure("info,rules=off");
    int reps = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) reps = std::atoi(argv[++i]);
    ai::fast::Searcher searcher(size_t { 1 } << 18);
    for (int level = ai::LEVEL_MIN; level <= ai::LEVEL_MAX; ++level) {
        if (level == ai::STANDARD_LEVEL) continue;
        std::vector<double> nps;
        std::vector<double> depth;
        double maxMs = 0;
        for (int r = 0; r < reps; ++r) {
            for (const char* fen : POSITIONS) {
                searcher.Clear();
                ai::LevelOptions options;
                options.seed = 1;
                const auto start = std::chrono::steady_clock::now();
                const auto choice = ai::ChooseLevelMove(fen, level, searcher, options);
                const double ms = std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - start)
                                      .count();
                if (!choice) continue;
                maxMs = std::max(maxMs, ms);
                nps.push_back(static_cast<double>(choice->nodes) / std::max(ms, 0.001) * 1000.0);
                depth.push_back(choice->depth);
            }
        }
        const char* name = ai::LevelName(level);
        std::printf("level_%d_%s_nodes_per_s: %.0f\nlevel_%d_%s_depth_p50: %.1f\n"
                    "level_%d_%s_move_ms_max: %.1f\n",
            level, name, Median(nps), level, name, Median(depth), level, name, maxMs);
    }
    // Master as the browser runs it: slices of Thinker::SLICE_MICROSECONDS with a phone's frame
    // (16 ms) between their starts, the last slice chosen by FrameBudget; how long each slice
    // held its frame, and the wall time from the turn's start to the answer.
    std::vector<double> slices;
    double answerMsMax = 0;
    for (const char* fen : POSITIONS) {
        ai::fast::FastBoard board;
        if (!board.SetFen(fen)) continue;
        searcher.Clear();
        ai::fast::SearchLimits limits;
        limits.timeMs = ai::ProfileOf(ai::LEVEL_MAX).timeMs;
        const auto turn = std::chrono::steady_clock::now();
        limits.start = turn;
        ai::FrameBudget budget(limits.timeMs * 1000);
        searcher.Begin(board, limits);
        for (;;) {
            const auto start = std::chrono::steady_clock::now();
            const bool last = budget.LastSlice(
                std::chrono::duration_cast<std::chrono::microseconds>(start - turn).count(),
                ai::Thinker::SLICE_MICROSECONDS);
            const bool done = searcher.Step(ai::Thinker::SLICE_MICROSECONDS, last);
            const auto end = std::chrono::steady_clock::now();
            slices.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            if (done) {
                answerMsMax = std::max(
                    answerMsMax, std::chrono::duration<double, std::milli>(end - turn).count());
                break;
            }
            std::this_thread::sleep_until(start + std::chrono::milliseconds(16));
        }
    }
    std::sort(slices.begin(), slices.end());
    if (!slices.empty()) {
        std::printf(
            "master_slice_p50_us: %.0f\nmaster_slice_p95_us: %.0f\nmaster_slice_max_us: %.0f\n",
            slices[slices.size() / 2], slices[slices.size() * 95 / 100], slices.back());
        std::printf("master_sliced_answer_ms_max: %.1f\n", answerMsMax);
    }
    return 0;
}
