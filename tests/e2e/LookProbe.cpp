// Checks the board's looks on pictures the real window drew: under the wood and lacquer of high
// quality the highlight tiles stay clearly apart from both kinds of square, and the squares carry
// a grain that low quality leaves out. It finds the squares by building the board scene headless
// at the pictures' size, with the camera the window uses.
//
//   e2e_look_probe tiles SELECTED.png      e2 picked: its yellow tile and the blue tiles of e3
//                                          (a dark square) and e4 (a light one) against bare
//                                          light and dark squares
//   e2e_look_probe grain HIGH.png LOW.png  the fresh board at each quality: bare squares show a
//                                          grain at high quality and an even colour at low
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/host/Headless.h"
#include "platform/render/Image.h"
#include "scenes/Scenes.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using render::Image;

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
}

std::optional<Image> Load(const char* file) {
    auto read = render::ReadPng(file);
    if (auto* e = std::get_if<std::string>(&read)) {
        Check(false, *e);
        return std::nullopt;
    }
    return std::get<Image>(read);
}

// Where board points appear on a screen of the picture's size.
class Board {
public:
    explicit Board(glm::ivec2 size)
        : size_(size) {
        engine::KeyValueStore::SetDefaultMemoryOnly();
        host_.emplace(glm::vec2(size));
        host_->engine().SetBuildOrder(scenes::GameBuildOrder());
        host_->engine().LoadScene(2);
        host_->RunFrames(2);
    }
    // A point of square (x, y): its centre, or `toward` of the way to its corner nearest the
    // player (where the square's piece does not cover it).
    glm::ivec2 At(float x, float y, float toward = 0.0f) const {
        auto p = host_->engine().MainCamera()->WorldToScreenPoint(
            { x + 0.4f * toward, 0.0f, y + 0.4f * toward }, glm::vec2(size_));
        return p ? glm::ivec2(glm::round(*p)) : glm::ivec2(-1);
    }

private:
    glm::ivec2 size_;
    mutable std::optional<host::HeadlessHost> host_;
};

struct Stats {
    glm::vec3 mean { 0.0f };
    float spread = 0.0f; // standard deviation of the brightness
};

Stats Patch(const Image& image, glm::ivec2 p, int radius) {
    std::vector<glm::vec3> colours;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.Contains(p.x + dx, p.y + dy)) {
                const render::Rgba c = image.At(p.x + dx, p.y + dy);
                colours.emplace_back(c.r, c.g, c.b);
            }
    Stats s;
    if (colours.empty()) return s;
    for (const glm::vec3& c : colours) s.mean += c;
    s.mean /= static_cast<float>(colours.size());
    const float meanBrightness = (s.mean.x + s.mean.y + s.mean.z) / 3.0f;
    float sum = 0.0f;
    for (const glm::vec3& c : colours) {
        const float d = (c.x + c.y + c.z) / 3.0f - meanBrightness;
        sum += d * d;
    }
    s.spread = std::sqrt(sum / static_cast<float>(colours.size()));
    return s;
}

// A highlight tile must stand out from a square by this much (RGB distance, 0 to 441).
constexpr float TILE_APART = 60.0f;

int CheckTiles(const char* file) {
    auto shot = Load(file);
    if (!shot) return 1;
    const Board board({ shot->width, shot->height });
    // Bare squares of rank 3: c3 (x 5) is dark, d3 (x 4) light.
    const glm::vec3 dark = Patch(*shot, board.At(5, 5), 4).mean;
    const glm::vec3 light = Patch(*shot, board.At(4, 5), 4).mean;
    Check(glm::distance(dark, light) > 40.0f, "light and dark squares are told apart");
    struct Tile {
        const char* what;
        glm::ivec2 at;
    } tiles[] = {
        { "the yellow tile of e2", board.At(3, 6, 1.0f) },
        { "the blue tile on e3 (a dark square)", board.At(3, 5) },
        { "the blue tile on e4 (a light square)", board.At(3, 4) },
    };
    for (const Tile& t : tiles) {
        const glm::vec3 c = Patch(*shot, t.at, 3).mean;
        char line[200];
        std::snprintf(line, sizeof line,
            "%s stands apart from both squares: rgb(%.0f,%.0f,%.0f), %.0f from the light, %.0f "
            "from the dark",
            t.what, c.x, c.y, c.z, glm::distance(c, light), glm::distance(c, dark));
        Check(glm::distance(c, light) > TILE_APART && glm::distance(c, dark) > TILE_APART, line);
    }
    return failures ? 1 : 0;
}

int CheckGrain(const char* highFile, const char* lowFile) {
    auto high = Load(highFile);
    auto low = Load(lowFile);
    if (!high || !low) return 1;
    const Board board({ high->width, high->height });
    // Bare squares of the middle ranks, light and dark.
    for (const glm::ivec2 square : { glm::ivec2(4, 4), glm::ivec2(3, 4), glm::ivec2(2, 3) }) {
        const glm::ivec2 p = board.At(static_cast<float>(square.x), static_cast<float>(square.y));
        const float grained = Patch(*high, p, 12).spread, even = Patch(*low, p, 12).spread;
        char line[160];
        std::snprintf(line, sizeof line,
            "square %d,%d: grain at high quality (spread %.1f), even at low (%.1f)", square.x,
            square.y, grained, even);
        Check(grained > 1.5f && grained > 2.0f * even, line);
    }
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "tiles") return CheckTiles(argv[2]);
    if (args.size() == 3 && args[0] == "grain") return CheckGrain(argv[2], argv[3]);
    std::fprintf(stderr, "usage: e2e_look_probe tiles SELECTED.png | grain HIGH.png LOW.png\n");
    return 2;
}
