// The eyes of the window's end-to-end test. It knows where things should appear by building the
// sample scene headless at the screenshot's size (the same layout and camera the window uses),
// and checks the pixels of the PNGs the real program wrote.
//
//   e2e_pixel_probe where WIDTH HEIGHT        prints shell assignments: BUTTON_X/Y (the button's
//                                              centre) and AWAY_X/Y (a point over nothing)
//   e2e_pixel_probe input DIR                  checks DIR/capture-1..4.png: pointer away, hovering
//                                              the button, holding it down, released
//   e2e_pixel_probe click BEFORE AFTER         checks that a click on the button took effect
#include "AdsProbe.h"
#include "platform/engine/Camera.h"
#include "platform/engine/UI.h"
#include "platform/host/Headless.h"
#include "platform/render/Image.h"
#include "scenes/SampleScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

std::string Show(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

Rgba ToRgba(glm::vec4 c) {
    auto channel = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return { channel(c.x), channel(c.y), channel(c.z), 255 };
}

int MaxChannelDifference(Rgba a, Rgba b) {
    return std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
}

float Distance(Rgba a, Rgba b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

float Luma(Rgba c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// The sample scene laid out for a screen of the screenshot's size.
class Scene {
public:
    explicit Scene(glm::ivec2 size)
        : host_(glm::vec2(size))
        , size_(size) {
        host_.engine().SetBuildOrder({ scenes::SampleScene() });
        host_.engine().LoadScene(0);
    }
    template <class T> const T& Component(const char* object) const {
        engine::GameObject* o = host_.engine().Find(object);
        const T* c = o ? o->GetComponent<T>() : nullptr;
        if (!c) {
            std::fprintf(stderr, "e2e_pixel_probe: the sample scene has no %s\n", object);
            std::exit(2);
        }
        return *c;
    }
    engine::Rect RectOf(const char* object) const {
        return Component<engine::UIElement>(object).ScreenRect(glm::vec2(size_));
    }
    glm::ivec2 Project(glm::vec3 world) const {
        auto p = host_.engine().MainCamera()->WorldToScreenPoint(world, glm::vec2(size_));
        return p ? glm::ivec2(glm::round(*p)) : glm::ivec2(-1);
    }
    // A point on the button's face, clear of its centred label.
    glm::ivec2 ButtonFace() const {
        engine::Rect r = RectOf("SampleButton");
        return glm::ivec2(glm::round(glm::vec2(r.min.x + 0.1f * r.size().x, r.center().y)));
    }
    glm::vec3 VasePosition() const { return host_.engine().Find("SampleVase")->position(); }
    glm::vec4 ClearColor() const { return host_.engine().MainCamera()->clearColor; }

private:
    mutable host::HeadlessHost host_;
    glm::ivec2 size_;
};

std::optional<Image> Load(const std::filesystem::path& file) {
    auto read = render::ReadPng(file);
    if (auto* e = std::get_if<std::string>(&read)) {
        Check(false, *e);
        return std::nullopt;
    }
    return std::get<Image>(read);
}

Rgba At(const Image& image, glm::ivec2 p) {
    if (!image.Contains(p.x, p.y)) return { 0, 0, 0, 0 };
    return image.At(p.x, p.y);
}

void CheckButtonLook(const Image& shot, const Scene& scene, const char* state, glm::vec4 expected,
    const std::string& name) {
    glm::ivec2 p = scene.ButtonFace();
    Rgba seen = At(shot, p), want = ToRgba(expected);
    Check(MaxChannelDifference(seen, want) <= 3,
        name + ": button face at (" + std::to_string(p.x) + "," + std::to_string(p.y)
            + ") shows the " + state + " colour " + Show(want) + ", seen " + Show(seen));
}

// The vase stands lit on the board: at its middle the picture is neither background nor board,
// has the vase's hue, and its two flanks differ in brightness (shading, not a flat fill).
void CheckLitShape(const Image& shot, const Scene& scene, const std::string& name) {
    glm::vec3 vase = scene.VasePosition();
    glm::ivec2 middle = scene.Project(vase + glm::vec3(0.0f, 0.5f, 0.0f));
    glm::ivec2 left = scene.Project(vase + glm::vec3(0.16f, 0.5f, 0.0f));
    glm::ivec2 right = scene.Project(vase + glm::vec3(-0.16f, 0.5f, 0.0f));
    Rgba m = At(shot, middle), l = At(shot, left), r = At(shot, right);
    // Two free squares next to the vase, one light and one dark, as the board looks there.
    Rgba lightSquare = At(shot, scene.Project({ 3.0f, 0.0f, 4.0f }));
    Rgba darkSquare = At(shot, scene.Project({ 4.0f, 0.0f, 4.0f }));
    Rgba background = ToRgba(scene.ClearColor());
    std::string where = " at (" + std::to_string(middle.x) + "," + std::to_string(middle.y) + ")";
    Check(Distance(m, background) > 60.0f && Distance(m, lightSquare) > 60.0f
            && Distance(m, darkSquare) > 60.0f,
        name + ": the vase" + where + " " + Show(m) + " differs from the background "
            + Show(background) + " and the board " + Show(lightSquare) + " " + Show(darkSquare));
    Check(m.b > m.r + 40 && m.b > m.g + 20, name + ": the vase" + where + " is blue " + Show(m));
    Check(std::abs(Luma(l) - Luma(r)) > 15.0f,
        name + ": the vase is shaded: its flanks " + Show(l) + " and " + Show(r)
            + " differ in brightness");
}

// After the click the vase has its second colour (red) and the status text has changed.
void CheckClicked(
    const Image& before, const Image& after, const Scene& scene, const std::string& name) {
    glm::ivec2 middle = scene.Project(scene.VasePosition() + glm::vec3(0.0f, 0.5f, 0.0f));
    Rgba m = At(after, middle);
    Check(m.r > m.b + 40 && m.r > m.g + 40, name + ": the clicked vase turned red " + Show(m));
    engine::Rect text = scene.RectOf("SampleText");
    int changed = 0;
    for (int y = static_cast<int>(text.min.y); y < static_cast<int>(text.max.y); ++y)
        for (int x = static_cast<int>(text.min.x); x < static_cast<int>(text.max.x); ++x)
            if (before.Contains(x, y) && after.Contains(x, y)
                && Distance(before.At(x, y), after.At(x, y)) > 60.0f)
                ++changed;
    Check(changed > 100,
        name + ": the status text was redrawn (" + std::to_string(changed) + " pixels changed)");
}

int Where(int width, int height) {
    Scene scene({ width, height });
    glm::vec2 button = scene.RectOf("SampleButton").center();
    std::printf("BUTTON_X=%d\nBUTTON_Y=%d\nAWAY_X=%d\nAWAY_Y=%d\n", static_cast<int>(button.x),
        static_cast<int>(button.y), 40, height - 40);
    return 0;
}

int Input(const std::filesystem::path& dir) {
    std::vector<Image> shots;
    for (int i = 1; i <= 4; ++i) {
        auto shot = Load(dir / ("capture-" + std::to_string(i) + ".png"));
        if (!shot) return 1;
        shots.push_back(std::move(*shot));
    }
    Scene scene({ shots[0].width, shots[0].height });
    const auto& button = scene.Component<engine::UIButton>("SampleButton");
    Check(MaxChannelDifference(ToRgba(button.color), ToRgba(button.hoverColor)) > 6
            && MaxChannelDifference(ToRgba(button.hoverColor), ToRgba(button.pressedColor)) > 6,
        "the button's three looks are distinct colours");
    CheckButtonLook(shots[0], scene, "normal", button.color, "capture-1 (pointer away)");
    CheckButtonLook(
        shots[1], scene, "hover", button.hoverColor, "capture-2 (pointer over the button)");
    CheckButtonLook(
        shots[2], scene, "pressed", button.pressedColor, "capture-3 (button held down)");
    CheckButtonLook(
        shots[3], scene, "hover", button.hoverColor, "capture-4 (released over the button)");
    CheckLitShape(shots[0], scene, "capture-1");
    CheckClicked(shots[0], shots[3], scene, "capture-4");
    return failures ? 1 : 0;
}

int Click(const std::filesystem::path& beforeFile, const std::filesystem::path& afterFile) {
    auto before = Load(beforeFile);
    auto after = Load(afterFile);
    if (!before || !after) return 1;
    Scene scene({ before->width, before->height });
    CheckLitShape(*before, scene, beforeFile.filename().string());
    CheckClicked(*before, *after, scene, afterFile.filename().string());
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto ads = AdsProbe(args)) return *ads;
    if (args.size() == 3 && args[0] == "where")
        return Where(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()));
    if (args.size() == 2 && args[0] == "input") return Input(args[1]);
    if (args.size() == 3 && args[0] == "click") return Click(args[1], args[2]);
    std::fprintf(
        stderr, "usage: e2e_pixel_probe where W H | input DIR | click BEFORE.png AFTER.png\n");
    return 2;
}
