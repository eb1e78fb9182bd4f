#pragma once
#include <cstdint>
#include <span>

namespace rules {
class Chessman;
} // namespace rules

namespace ai {

// Material seen from black's side, the side the computer plays: each black piece adds the value
// of its class, each white piece subtracts it. Nothing but the pieces listed counts.
int32_t StaticEvaluation(std::span<rules::Chessman* const> pieces);

// Scores beyond ±290 count as decided: the search does not look further from there.
inline constexpr int32_t DECIDED_SCORE = 290;
inline bool IsDecided(int32_t score) {
    return score < -DECIDED_SCORE || score > DECIDED_SCORE;
}

} // namespace ai
