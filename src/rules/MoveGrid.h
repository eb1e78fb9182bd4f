#pragma once
#include <bit>
#include <cstdint>

namespace rules {

// The set of squares a piece may move to, as one 64-bit word so that a move grid is a value that
// costs nothing to make, copy or return. Bit x * 8 + y stands for square (x, y): ascending bit
// order is column by column, row by row within a column, the order in which the search walks.
struct MoveGrid {
    uint64_t bits = 0;

    static constexpr int Index(int x, int y) { return x * 8 + y; }

    bool At(int x, int y) const { return (bits >> Index(x, y)) & 1U; }
    void Set(int x, int y) { bits |= uint64_t { 1 } << Index(x, y); }
    bool Any() const { return bits != 0; }
    int Count() const {
#ifdef __POPCNT__
        return std::popcount(bits);
#else
        // Without the popcnt instruction std::popcount is a library call; perft counts every
        // leaf with this, so the bit-parallel sum inline is worth its lines.
        uint64_t v = bits - ((bits >> 1) & 0x5555555555555555ULL);
        v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
        v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
#endif
    }

    bool operator==(const MoveGrid&) const = default;

    // Walks the marked squares in ascending bit order: for (auto [x, y] : grid) { ... }
    struct Square {
        int x;
        int y;
    };
    class Iterator {
    public:
        explicit Iterator(uint64_t rest)
            : rest_(rest) { }
        Square operator*() const {
            const int index = std::countr_zero(rest_);
            return { index >> 3, index & 7 };
        }
        Iterator& operator++() {
            rest_ &= rest_ - 1;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        uint64_t rest_;
    };
    Iterator begin() const {
        return Iterator(bits);
    }
    Iterator end() const {
        return Iterator(0);
    }
};

} // namespace rules
