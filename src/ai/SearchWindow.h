#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace ai {

// A node's best value before any of its moves is tried: black maximises, white minimises.
constexpr int32_t SMALLEST = std::numeric_limits<int32_t>::min();
constexpr int32_t LARGEST = std::numeric_limits<int32_t>::max();

// Takes a child's value into the node's best and window; true when the rest of the node's
// moves cannot change its value (the window has closed).
inline bool Cutoff(bool isMax, int32_t v, int32_t& best, int32_t& alpha, int32_t& beta) {
    if (isMax) {
        best = std::max(best, v);
        alpha = std::max(alpha, best);
        return alpha >= beta;
    }
    best = std::min(best, v);
    beta = std::min(beta, best);
    return beta <= alpha;
}

} // namespace ai
