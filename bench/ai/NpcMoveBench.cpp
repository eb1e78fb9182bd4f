// The computer's move as the player feels it: NPCMove on the board scene (copy, search, restore,
// log, move execution) over the fixed suite, shuffle off. Each position is loaded and answered
// several times; a position's figure is the median of its runs, and the suite's figures are
// percentiles over the positions. Heap allocations are counted with a replaced global operator
// new: inside NPCMove after each position's first call, and inside PossibleMoves.
//
// Prints one "name: value" line per figure, then a table of the positions.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ai/ChessAI.h"
#include "bench/BenchSuite.h"
#include "board/BoardManager.h"
#include "platform/engine/Settings.h"
#include "platform/host/Headless.h"
#include "scenes/Scenes.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

// --- Counting allocations ---

namespace {
// Counts for the whole process and never goes back, so a measurement is the difference of two
// readings. It is atomic because operator new can run on any thread; relaxed order is enough, as
// no other data is published through it.
std::atomic<uint64_t> g_allocations { 0 };

// A size of 0 becomes 1 because malloc(0) may return null, which would be taken here for exhausted
// memory, while operator new must give a real pointer.
void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20
    // bytes at alignment 16 give 35 / 16 * 16 = 32, and 0 bytes count as 1 and give 16.
    const std::size_t rounded
        = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
    if (void* p = std::aligned_alloc(alignment, rounded)) return p;
    throw std::bad_alloc();
}
} // namespace

// Replacing the global operators makes the containers and strings of the linked program count too,
// not just the code in view.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// The nothrow forms must report failure as null; letting bad_alloc out of a noexcept function
// would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
// Every form of delete ends in free, which accepts memory from both malloc and aligned_alloc. The
// new and delete families have to change together, or a block would go back to the wrong
// allocator. Releases are not counted.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using ai::ChessAI;
using board::BoardManager;
using rules::Chessman;
using rules::MoveGrid;

// An index into the build order given to SetBuildOrder, so it has to follow any change in the
// order of the scenes.
constexpr int BOARD_SCENE = 2;

// One position's results. The name points into the suite's literals and is not owned.
struct Row {
    const char* name = "";
    int64_t nodes = 0;
    double medianUs = 0;
    double minUs = 0;
    uint64_t allocations = 0; // in one NPCMove after the position's first
    uint64_t searchAllocations = 0; // in one Search (copy, search, restore) after the first
    std::string move;
};

// Nearest rank: the smallest value with at least a share p of the values at or below it. With 9
// values and p 0.5 the rank is ceil(4.5) = 5, the middle one; with 49 values and p 0.95 it is
// ceil(46.55) = 47. No interpolation, so the result is always a measured value. The values must
// not be empty. They are taken by copy, so the caller's order survives the sort.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

int Usage() {
    std::fprintf(stderr,
        "usage: bench_npcmove [--reps N] [--warmup N] [--only NAME] [--set search_fast=0]\n"
        "  --reps N     runs per position (default 9); a position's figure is their median\n"
        "  --warmup N   answers the whole suite N times first, unmeasured (a JIT's tiering)\n"
        "  --only NAME  one position of the suite\n");
    return 2;
}

} // namespace

// Returns the exit code: 0 after a full report, 2 for bad arguments, a scene that did not start or
// a name that matches nothing. The host is a local, so the scene and its singletons must not be
// used after the return.
static int Run(int argc, char** argv) {
    engine::CommandLine cmd = engine::ParseCommandLine(argc, argv);
    if (cmd.error) {
        std::fprintf(stderr, "bench_npcmove: %s\n", cmd.error->c_str());
        return 2;
    }
    int reps = 9;
    int warmup = 0;
    std::string only;
    for (size_t i = 0; i < cmd.rest.size(); ++i) {
        // Each flag takes the next word as its value, so a flag that comes last fails the size
        // test and falls through to the usage text. atoi gives 0 for a word that is no number,
        // which the check below refuses.
        if (cmd.rest[i] == "--reps" && i + 1 < cmd.rest.size()) {
            reps = std::atoi(cmd.rest[++i].c_str());
            if (reps < 1) return Usage();
        } else if (cmd.rest[i] == "--warmup" && i + 1 < cmd.rest.size()) {
            warmup = std::atoi(cmd.rest[++i].c_str());
            if (warmup < 0) return Usage();
        } else if (cmd.rest[i] == "--only" && i + 1 < cmd.rest.size()) {
            only = cmd.rest[++i];
        } else {
            return Usage();
        }
    }

    host::HeadlessHost headless;
    engine::Engine& engine = headless.engine();
    engine.SetBuildOrder(scenes::GameBuildOrder());
    engine.LoadScene(BOARD_SCENE);
    // The singletons appear while the scene runs its first frames, so it is stepped until both
    // exist, at most five times; the check after the loop tells success from running out of steps.
    for (int i = 0; i < 5 && !(BoardManager::Instance && ChessAI::Instance); ++i) headless.Step();
    if (!BoardManager::Instance || !ChessAI::Instance) {
        std::fprintf(stderr, "bench_npcmove: the board scene did not start\n");
        return 2;
    }
    BoardManager& board = *BoardManager::Instance;
    ChessAI& ai = *ChessAI::Instance;
    ai.shuffle = false;

    auto load = [&](const char* fen) {
        if (const std::optional<std::string> error = board.LoadFen(fen)) {
            std::fprintf(stderr, "bench_npcmove: bad FEN %s: %s\n", fen, error->c_str());
            std::exit(2);
        }
        // Set after the load, so that it overrides whatever turn the load left.
        board.isWhiteTurn = false;
    };

    // Takes the same path as the measured runs and honours --only, so what gets warm is the code
    // that is timed later.
    for (int w = 0; w < warmup; ++w) {
        for (const bench::NamedFen& position : bench::NPC_SUITE) {
            if (!only.empty() && only != position.name) continue;
            load(position.fen);
            ai.NPCMove();
        }
    }

    using Clock = std::chrono::steady_clock;
    std::vector<Row> rows;
    uint64_t possibleMovesAllocations = 0;
    int64_t possibleMovesCalls = 0;
    for (const bench::NamedFen& position : bench::NPC_SUITE) {
        if (!only.empty() && only != position.name) continue;
        Row row;
        row.name = position.name;
        std::vector<double> times;
        // One run more than asked for, since the first is thrown away. The position is loaded
        // again each time because NPCMove plays its move on the board; the load stays outside both
        // the clock and the allocation count.
        for (int r = 0; r < reps + 1; ++r) {
            load(position.fen);
            const uint64_t before = g_allocations.load();
            const Clock::time_point start = Clock::now();
            ai.NPCMove();
            const Clock::time_point end = Clock::now();
            const uint64_t allocated = g_allocations.load() - before;
            if (r == 0) continue; // the first call may fill the search's pools
            // The largest count is kept, not the mean, so a single run that allocates is enough to
            // show.
            row.allocations = std::max(row.allocations, allocated);
            times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        // Nodes, choice and value are read here, after the last timed run and before the separate
        // Search calls below.
        row.nodes = ai.Nodes();
        if (const auto& choice = ai.LastChoice()) {
            // Squares are printed as file and rank indices from 0, then the value: a move from 4,6
            // to 4,4 worth 15 reads "4,6->4,4 15".
            row.move = std::to_string(choice->fromX) + "," + std::to_string(choice->fromY) + "->"
                + std::to_string(choice->x) + "," + std::to_string(choice->y) + " "
                + std::to_string(ai.WinningValue());
        } else {
            row.move = "none";
        }
        row.medianUs = Percentile(times, 0.5);
        row.minUs = *std::min_element(times.begin(), times.end());

        // The search alone, without playing its choice on the board.
        load(position.fen);
        // Two searches on one load, which works because Search restores the position. The first
        // warms up and only the second is counted.
        for (int r = 0; r < 2; ++r) {
            const uint64_t before = g_allocations.load();
            const std::optional<ChessAI::ChosenMove> choice = ai.Search(board);
            if (choice && choice->x > 7) std::abort(); // keeps the call
            if (r == 1) row.searchAllocations = g_allocations.load() - before;
        }

        // Move grids of every piece of the position, both colours.
        load(position.fen);
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                Chessman* piece = board.Chessmans->At(x, y);
                if (!piece) continue;
                // The readings enclose the call alone, so the loop's own work adds nothing. The
                // sums run on over all positions.
                const uint64_t before = g_allocations.load();
                const MoveGrid moves = piece->PossibleMoves();
                possibleMovesAllocations += g_allocations.load() - before;
                ++possibleMovesCalls;
                if (moves.Count() > 64) std::abort(); // keeps the call
            }
        }
        rows.push_back(row);
    }
    // The suite itself is not empty, so no rows can only mean that --only matched no name.
    if (rows.empty()) {
        std::fprintf(stderr, "bench_npcmove: no position named %s\n", only.c_str());
        return 2;
    }

    std::vector<double> medians;
    double totalUs = 0;
    int64_t totalNodes = 0;
    uint64_t allocations = 0;
    uint64_t searchAllocations = 0;
    // Times and nodes are summed, while allocations keep the worst position, so one that allocates
    // is not hidden among many that do not.
    for (const Row& row : rows) {
        searchAllocations = std::max(searchAllocations, row.searchAllocations);
        medians.push_back(row.medianUs);
        totalUs += row.medianUs;
        totalNodes += row.nodes;
        allocations = std::max(allocations, row.allocations);
    }
    const std::string fast = engine::Settings::Global().GetOr("search_fast", "1");
    std::printf("npcmove_positions: %zu\n", rows.size());
    std::printf("npcmove_reps: %d\n", reps);
    std::printf("npcmove_warmup: %d\n", warmup);
    std::printf("search_fast: %s\n", fast.c_str());
    std::printf("npcmove_p50_us: %.1f\n", Percentile(medians, 0.5));
    std::printf("npcmove_p95_us: %.1f\n", Percentile(medians, 0.95));
    std::printf("npcmove_max_us: %.1f\n", Percentile(medians, 1.0));
    std::printf("npcmove_total_us: %.1f\n", totalUs);
    std::printf("npcmove_nodes: %lld\n", static_cast<long long>(totalNodes));
    // One search's nodes per position over the sum of the median times: 300,000 nodes in 150,000
    // us give 2,000,000 a second. The time includes all of NPCMove, not the search alone.
    std::printf("npcmove_nodes_per_s: %.0f\n", static_cast<double>(totalNodes) / (totalUs * 1e-6));
    std::printf("npcmove_allocations: %llu\n", static_cast<unsigned long long>(allocations));
    std::printf("search_allocations: %llu\n", static_cast<unsigned long long>(searchAllocations));
    std::printf("possiblemoves_calls: %lld\n", static_cast<long long>(possibleMovesCalls));
    std::printf("possiblemoves_allocations: %llu\n",
        static_cast<unsigned long long>(possibleMovesAllocations));
    std::printf("\n%-18s %9s %11s %11s %6s  %s\n", "position", "nodes", "median_us", "min_us",
        "allocs", "choice");
    for (const Row& row : rows) {
        std::printf("%-18s %9lld %11.1f %11.1f %6llu  %s\n", row.name,
            static_cast<long long>(row.nodes), row.medianUs, row.minUs,
            static_cast<unsigned long long>(row.allocations), row.move.c_str());
    }
    return 0;
}

int main(int argc, char** argv) {
    // Run has returned, and its host is destroyed, before the process is made to exit.
    const int code = Run(argc, argv);
#ifdef __EMSCRIPTEN__
    // The page learns from the runtime's exit that the run is over; a pending fetch or timer of
    // the game's would otherwise keep the runtime alive and the exit untold.
    emscripten_force_exit(code);
#endif
    return code;
}
