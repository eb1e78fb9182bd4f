// The eyes of the game-over card's end-to-end test. It plays the same mate headless at the
// screenshots' size (the same layout and camera the window uses) to learn where every square,
// the card and its folded tab are drawn, then checks the PNGs the real program wrote: each square
// shows the same pixels with the card folded and unfolded, so neither the card nor the tab lies
// over any square, while the tab does show where it should.
//
//   e2e_card_probe FEN FROM_X FROM_Y TO_X TO_Y FOLDED.png UNFOLDED.png
#include "board/BoardManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/UI.h"
#include "platform/host/Headless.h"
#include "platform/render/Image.h"
#include "scenes/BoardScene.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using render::Image;
using render::Rgba;

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
}

int Difference(Rgba a, Rgba b) {
    return std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
}

std::string Show(Rgba c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", c.r, c.g, c.b);
    return text;
}

std::string SquareName(int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "square %d,%d", x, y);
    return text;
}

std::optional<Image> Load(const char* file) {
    auto read = render::ReadPng(file);
    if (auto* e = std::get_if<std::string>(&read)) {
        Check(false, *e);
        return std::nullopt;
    }
    return std::get<Image>(read);
}

engine::Rect RectOf(engine::Engine& e, const char* name) {
    engine::GameObject* object = e.Find(name);
    auto* element = object ? object->GetComponent<engine::UIElement>() : nullptr;
    return element ? element->ScreenRect(e.screenSize()) : engine::Rect {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: e2e_card_probe FEN FROM_X FROM_Y TO_X TO_Y FOLDED UNFOLDED\n");
        return 2;
    }
    const auto folded = Load(argv[6]);
    const auto unfolded = Load(argv[7]);
    if (!folded || !unfolded) return 1;
    if (folded->width != unfolded->width || folded->height != unfolded->height) {
        Check(false, "the two screenshots have the same size");
        return 1;
    }

    engine::KeyValueStore::SetDefaultMemoryOnly();
    host::HeadlessHost host(glm::vec2(folded->width, folded->height));
    engine::Engine& e = host.engine();
    e.SetBuildOrder({ scenes::BoardScene({ false }) });
    e.LoadScene(0);
    host.Step();
    board::BoardManager* board = board::BoardManager::Instance;
    if (auto error = board->LoadFen(argv[1])) {
        Check(false, "the FEN loads: " + *error);
        return 1;
    }
    const glm::vec2 screen = e.screenSize();
    auto project = [&](glm::vec3 world) {
        return e.MainCamera()->WorldToScreenPoint(world, screen).value_or(glm::vec2(-1.0f));
    };
    auto press = [&](glm::vec2 at) {
        e.input().QueuePress(at);
        host.Step();
        e.input().QueueRelease(at);
        host.Step();
    };
    press(project({ std::atof(argv[2]), 0, std::atof(argv[3]) }));
    press(project({ std::atof(argv[4]), 0, std::atof(argv[5]) }));
    const engine::Rect card = RectOf(e, "GameOverCardPanel");
    press(RectOf(e, "FoldButton").center());
    const engine::Rect tab = RectOf(e, "UnfoldButton");
    Check(card.size().x > 0 && tab.size().x > 0, "the mate brings up the card, and it folds");

    auto pixel = [](const Image& image, glm::vec2 p) {
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    int compared = 0, differing = 0;
    std::string first;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            for (glm::vec2 d : { glm::vec2(0.0f), glm::vec2(-0.42f), glm::vec2(0.42f),
                     glm::vec2(-0.42f, 0.42f), glm::vec2(0.42f, -0.42f) }) {
                const glm::vec2 p = project({ x + d.x, 0, y + d.y });
                if (p.x < 0 || p.y < 0 || p.x >= screen.x || p.y >= screen.y) {
                    Check(false, SquareName(x, y) + " lies on the screen");
                    continue;
                }
                ++compared;
                const Rgba a = pixel(*folded, p), b = pixel(*unfolded, p);
                if (Difference(a, b) > 6) {
                    if (first.empty())
                        first = SquareName(x, y) + ": " + Show(a) + " folded, " + Show(b)
                            + " unfolded";
                    ++differing;
                }
            }
        }
    }
    std::string same = std::to_string(compared);
    same += " points of the 64 squares look the same with the card folded and unfolded";
    if (!first.empty()) same += " (first difference: " + first + ")";
    Check(differing == 0, same);

    // The tab is drawn where the layout puts it: the probe's geometry is the window's.
    const Rgba tabSeen = pixel(*folded, tab.center()), tabThere = pixel(*unfolded, tab.center());
    Check(Difference(tabSeen, tabThere) > 30,
        "the tab shows in the folded shot: " + Show(tabSeen) + " against " + Show(tabThere));
    return failures == 0 ? 0 : 1;
}
