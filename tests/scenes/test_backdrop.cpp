// The scene around the board: in every scene and at every screen shape the table or the backdrop
// fills the picture to its edges, so no part of the screen shows the bare clear colour (the dark
// wedge above a table's far edge), and the king of the welcome screen stands beside its title.
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/UI.h"
#include "platform/host/Headless.h"
#include "scenes/Scenes.h"
#include "tests/scenes/MeshRay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Screen {
    glm::vec2 size;
    const char* name;
};

class Backdrop : public ::testing::TestWithParam<Screen> {
protected:
    void Load(int scene, int frames = 3) {
        engine::KeyValueStore::SetDefaultMemoryOnly();
        host_.emplace(GetParam().size);
        host_->engine().SetBuildOrder(scenes::GameBuildOrder());
        host_->engine().LoadScene(scene);
        host_->RunFrames(frames);
    }
    engine::Engine& engine() { return host_->engine(); }

    // The nearest of the named objects' meshes that a ray through a screen point meets within
    // the camera's reach.
    std::optional<std::string> Seen(glm::vec2 pixel) {
        const engine::Camera* camera = engine().MainCamera();
        if (!camera) return std::nullopt;
        const engine::Ray ray = camera->ScreenPointToRay(pixel, GetParam().size);
        std::optional<std::string> seen;
        float nearest = camera->farPlane;
        for (const char* name : { "Table", "Backdrop" }) {
            engine::GameObject* object = engine().Find(name);
            if (!object) continue;
            const auto* renderer = object->GetComponent<engine::MeshRenderer>();
            if (!renderer || !renderer->mesh) continue;
            if (auto d
                = tests::Hit(*renderer->mesh, ray.origin, ray.direction, object->LocalToWorld());
                d && *d < nearest) {
                nearest = *d;
                seen = name;
            }
        }
        return seen;
    }

    std::optional<host::HeadlessHost> host_;
};

TEST_P(Backdrop, FillsTheScreenToItsEdgesInEveryScene) {
    const glm::vec2 s = GetParam().size;
    for (int scene : { 0, 1, 2 }) {
        Load(scene);
        ASSERT_NE(engine().MainCamera(), nullptr) << "scene " << scene;
        // The turning menus show every side in turn: look at a few of them.
        for (int turn = 0; turn < (scene == 2 ? 1 : 4); ++turn) {
            for (glm::vec2 f : { glm::vec2(0, 0), glm::vec2(0.5f, 0), glm::vec2(1, 0),
                     glm::vec2(0, 0.5f), glm::vec2(1, 0.5f), glm::vec2(0, 1), glm::vec2(1, 1) }) {
                const glm::vec2 pixel = glm::clamp(f * s, glm::vec2(0.5f), s - 0.5f);
                EXPECT_TRUE(Seen(pixel))
                    << GetParam().name << ", scene " << scene << ", turn " << turn
                    << ": nothing behind " << pixel.x << "," << pixel.y;
            }
            // The bottom of the screen looks at the table, not past it.
            EXPECT_EQ(Seen({ s.x * 0.5f, s.y - 0.5f }).value_or("nothing"), "Table")
                << GetParam().name << ", scene " << scene;
            host_->RunFrames(5 * 60); // the turntable turns 8 degrees a second
        }
    }
}

TEST_P(Backdrop, TheWelcomeKingStandsBesideTheTitle) {
    Load(0);
    engine::GameObject* king = engine().Find("TitleKing");
    engine::GameObject* title = engine().Find("Title");
    ASSERT_TRUE(king && title);
    const glm::vec2 s = GetParam().size;
    const engine::Rect name = title->GetComponent<engine::UIText>()->ScreenRect(s);
    const engine::Camera* camera = engine().MainCamera();
    const auto foot = camera->WorldToScreenPoint(king->position(), s);
    const auto crown = camera->WorldToScreenPoint(
        king->position() + king->rotation() * glm::vec3(0.0f, 1.2f * king->lossyScale().y, 0.0f),
        s);
    ASSERT_TRUE(foot && crown);
    // Left of the name's middle, on screen, upright, and about as tall as the name's line.
    EXPECT_LT(foot->x, name.center().x);
    EXPECT_GT(foot->x, 0.0f);
    EXPECT_LT(crown->y, foot->y);
    EXPECT_GT(crown->y, 0.0f) << GetParam().name;
    const float tall = foot->y - crown->y;
    EXPECT_GT(tall, name.size().y) << GetParam().name;
    EXPECT_LT(tall, 3.0f * name.size().y) << GetParam().name;
    // Nearer than the board, so nothing of the board covers it.
    EXPECT_LT(glm::distance(king->position(), camera->gameObject()->position()), 6.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, Backdrop,
    ::testing::Values(Screen { { 1280, 720 }, "1280x720" }, Screen { { 390, 844 }, "390x844" },
        Screen { { 844, 390 }, "844x390" }, Screen { { 360, 640 }, "360x640" },
        Screen { { 800, 600 }, "800x600" }, Screen { { 2560, 1080 }, "2560x1080" }));

} // namespace
