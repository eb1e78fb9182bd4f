#pragma once
// The moves of one search node below the root, in the order the fast search tries them:
// captures first, the most valuable victim first and among equal victims the least valuable
// attacker first; equal captures, and all quiet moves after them, keep the order in which the
// pieces and their grids produced them. Alpha-beta returns the same value at a node whatever
// order its moves come in when the value lies inside the window, and a bound on the same side of
// the window otherwise, so the root, which keeps its own order, compares the same values.
#include <array>
#include <cstdint>

#include "rules/Chessman.h"

namespace ai {

struct SearchMove {
    rules::Chessman* piece;
    int8_t x;
    int8_t y;
    int32_t key; // victim value * 1024 - attacker value for a capture; -1 for a quiet move
};

class MoveList {
public:
    // More than any position of legal play has (218); a position with more moves than this is
    // searched in the plain order.
    static constexpr int CAPACITY = 256;

    bool Full() const { return size_ == CAPACITY; }
    int Size() const { return size_; }
    const SearchMove& operator[](int i) const { return moves_[static_cast<size_t>(i)]; }
    const SearchMove* begin() const { return moves_.data(); }
    const SearchMove* end() const { return moves_.data() + size_; }

    // Appends a move; victimValue is 0 when it captures nothing.
    void Add(rules::Chessman* piece, int x, int y, int32_t victimValue, int32_t attackerValue) {
        moves_[static_cast<size_t>(size_++)] = { piece, static_cast<int8_t>(x),
            static_cast<int8_t>(y), victimValue > 0 ? victimValue * 1024 - attackerValue : -1 };
    }

    // Puts the captures first in the order above; a stable insertion sort, as a node has only a
    // few captures.
    void OrderCaptures() {
        int captures = 0;
        for (int i = 0; i < size_; ++i) {
            if (moves_[static_cast<size_t>(i)].key < 0) continue;
            const SearchMove capture = moves_[static_cast<size_t>(i)];
            // Shift the quiet moves met so far one place on, then sort the capture in.
            for (int j = i; j > captures; --j)
                moves_[static_cast<size_t>(j)] = moves_[static_cast<size_t>(j - 1)];
            int at = captures;
            while (at > 0 && moves_[static_cast<size_t>(at - 1)].key < capture.key) {
                moves_[static_cast<size_t>(at)] = moves_[static_cast<size_t>(at - 1)];
                --at;
            }
            moves_[static_cast<size_t>(at)] = capture;
            ++captures;
        }
    }

private:
    std::array<SearchMove, CAPACITY> moves_;
    int size_ = 0;
};

} // namespace ai
