#include "platform/render/WoodGrain.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// A repeatable pseudo-random value in [0, 1) for a lattice point.
float Lattice(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u
        + static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

// Smooth value noise over a lattice of periodX by periodY cells that wraps around the unit square.
float Noise(float u, float v, int periodX, int periodY, int seed) {
    const float x = u * static_cast<float>(periodX), y = v * static_cast<float>(periodY);
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = x - fx, ty = y - fy;
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    auto at = [&](int dx, int dy) {
        const int wx = ((ix + dx) % periodX + periodX) % periodX;
        const int wy = ((iy + dy) % periodY + periodY) % periodY;
        return Lattice(wx, wy, seed);
    };
    const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
    const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return a + (b - a) * sy;
}

} // namespace

GrainTile MakeWoodGrain(int size) {
    GrainTile tile;
    tile.size = std::max(size, 1);
    tile.values.resize(static_cast<size_t>(tile.size) * static_cast<size_t>(tile.size));
    constexpr int RINGS = 7; // across the tile; whole, so the tile repeats
    std::vector<float> raw(tile.values.size());
    for (int y = 0; y < tile.size; ++y) {
        for (int x = 0; x < tile.size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(tile.size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(tile.size);
            // The rings wander slowly along the grain and a little across it.
            const float drift = 0.6f * Noise(u, v, 3, 2, 1) + 0.25f * Noise(u, v, 7, 5, 2);
            const float ring = std::fmod(
                (v + drift / static_cast<float>(RINGS) * 2.0f) * static_cast<float>(RINGS) + 10.0f,
                1.0f);
            // Pale early wood, then the darker late wood that ends each year's ring sharply.
            const float late = std::clamp((ring - 0.55f) / 0.35f, 0.0f, 1.0f);
            const float band
                = late * late * (1.0f - std::clamp((ring - 0.93f) / 0.07f, 0.0f, 1.0f));
            // Fine fibres: streaks long along u, narrow across v.
            const float fibre = Noise(u, v, 6, 96, 3) * 0.6f + Noise(u, v, 13, 192, 4) * 0.4f;
            raw[static_cast<size_t>(y * tile.size + x)] = -band + 0.45f * (fibre - 0.5f);
        }
    }
    float mean = 0.0f, low = 1e9f, high = -1e9f;
    for (float r : raw) {
        mean += r;
        low = std::min(low, r);
        high = std::max(high, r);
    }
    mean /= static_cast<float>(raw.size());
    const float scale = 127.0f / std::max({ mean - low, high - mean, 1e-6f });
    for (size_t i = 0; i < raw.size(); ++i)
        tile.values[i] = static_cast<uint8_t>(
            std::clamp(std::lround(128.0f + (raw[i] - mean) * scale), 0l, 255l));
    return tile;
}

} // namespace render
