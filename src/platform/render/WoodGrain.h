#pragma once
// The wood grain the renderer lays over wooden surfaces, made at start from noise of our own (no
// image file): a square tile of grey values that repeats seamlessly both ways. Along u the grain
// runs (slow streaks), across v the growth rings follow each other with a slow wobble. Values
// average about 128, so a surface keeps its colour on average and only gains its figure.
#include <cstdint>
#include <vector>

namespace render {

struct GrainTile {
    int size = 0;
    std::vector<uint8_t> values; // size * size, rows of constant v one after the other
};

// `size` is a power of two; the same size always gives the same tile.
GrainTile MakeWoodGrain(int size);

} // namespace render
