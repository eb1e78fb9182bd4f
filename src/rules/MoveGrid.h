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
    int Count() const { return std::popcount(bits); }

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
    Iterator begin() const { return Iterator(bits); }
    Iterator end() const { return Iterator(0); }
};

} // namespace rules
