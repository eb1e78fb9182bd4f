// The wood grain tile: it repeats without a seam, keeps a surface's colour on average, and has a
// figure (rings across it, streaks along it).
#include "platform/render/WoodGrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

TEST(WoodGrain, RepeatsWithoutASeamAndAveragesToTheMiddle) {
    const render::GrainTile tile = render::MakeWoodGrain(128);
    ASSERT_EQ(tile.values.size(), 128u * 128u);
    auto at = [&](int x, int y) {
        return static_cast<int>(
            tile.values[static_cast<size_t>(((y + 128) % 128) * 128 + (x + 128) % 128)]);
    };
    // The largest step between neighbours across the wrap is no larger than inside the tile.
    int inside = 0, acrossU = 0, acrossV = 0;
    for (int i = 0; i < 128; ++i) {
        for (int j = 1; j < 127; ++j) {
            inside = std::max(inside, std::abs(at(j, i) - at(j + 1, i)));
            inside = std::max(inside, std::abs(at(i, j) - at(i, j + 1)));
        }
        acrossU = std::max(acrossU, std::abs(at(127, i) - at(0, i)));
        acrossV = std::max(acrossV, std::abs(at(i, 127) - at(i, 0)));
    }
    EXPECT_LE(acrossU, inside);
    EXPECT_LE(acrossV, inside);

    double sum = 0.0, squares = 0.0;
    for (uint8_t v : tile.values) {
        sum += v;
        squares += static_cast<double>(v) * v;
    }
    const double mean = sum / static_cast<double>(tile.values.size());
    const double spread
        = std::sqrt(squares / static_cast<double>(tile.values.size()) - mean * mean);
    EXPECT_NEAR(mean, 128.0, 4.0);
    EXPECT_GT(spread, 12.0) << "a figure, not an even grey";
}

TEST(WoodGrain, RunsAlongUAndChangesAcrossV) {
    const render::GrainTile tile = render::MakeWoodGrain(128);
    // Along the grain (u) neighbours differ less than across it (v).
    double along = 0.0, across = 0.0;
    for (int y = 0; y < 127; ++y)
        for (int x = 0; x < 127; ++x) {
            const int v = tile.values[static_cast<size_t>(y * 128 + x)];
            along += std::abs(v - tile.values[static_cast<size_t>(y * 128 + x + 1)]);
            across += std::abs(v - tile.values[static_cast<size_t>((y + 1) * 128 + x)]);
        }
    EXPECT_LT(along * 2.0, across);
    // The same size gives the same tile.
    EXPECT_EQ(render::MakeWoodGrain(64).values, render::MakeWoodGrain(64).values);
}

} // namespace
