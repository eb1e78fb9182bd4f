// The player's camera: from every pose it can take, each square is picked exactly where it
// shows and the whole board stays inside the board's part of the screen; zoom stops at the
// limits; a double tap on the table and the reset button bring back the fitted view.
#include "BoardFixture.h"

#include "platform/engine/Mesh.h"
#include "platform/engine/UI.h"
#include "scenes/CameraOrbit.h"
#include "scenes/Scenes.h"
#include "ui/BoardLayout.h"

#include <sstream>

namespace {

using scenes::CameraOrbit;

struct PoseCase {
    const char* name;
    glm::vec2 screen;
    float yaw, pitch, zoom;
};

class CameraTest : public BoardTest {
protected:
    CameraOrbit* Orbit() { return engine().FindFirst<CameraOrbit>(); }
    // Lists the outer corners of the 64 squares (0 to 3) that fall outside the board area.
    std::string OutsideTheBoardArea() {
        const engine::Rect area = ui::LayoutBoardScreen(engine().screenSize()).board;
        const glm::vec3 corners[4]
            = { { -0.5f, 0, -0.5f }, { 7.5f, 0, -0.5f }, { -0.5f, 0, 7.5f }, { 7.5f, 0, 7.5f } };
        std::string outside;
        for (int i = 0; i < 4; ++i) {
            if (!area.Contains(ScreenPoint(corners[i]))) {
                outside += static_cast<char>('0' + i);
                outside += ' ';
            }
        }
        return outside;
    }
    void ExpectFittedView(const scenes::BoardView& fitted) {
        EXPECT_EQ(engine().MainCamera()->gameObject()->position(), fitted.position);
        EXPECT_EQ(engine().MainCamera()->fieldOfView, fitted.fieldOfView);
    }
    const scenes::BoardView& Fitted() {
        return engine()
            .MainCamera()
            ->gameObject()
            ->GetComponent<scenes::BoardCameraFit>()
            ->fitted();
    }
};

class CameraPoses : public CameraTest, public ::testing::WithParamInterface<PoseCase> { };

TEST_P(CameraPoses, EverySquareIsPickedWhereItShowsAndTheBoardStaysInView) {
    const PoseCase& c = GetParam();
    StartScene({ false }, c.screen);
    Orbit()->Turn(c.yaw, c.pitch, c.zoom);
    Frame();
    EXPECT_EQ(OutsideTheBoardArea(), "");
    // The picking plane's own mapping: no piece is drawn in the way of a press.
    for (const auto& entry : board->GetActiveChessmans())
        entry->GetComponent<engine::MeshRenderer>()->displayScale = 0.0f;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            for (glm::vec2 d : { glm::vec2(0), glm::vec2(-0.4f), glm::vec2(0.4f),
                     glm::vec2(-0.4f, 0.4f), glm::vec2(0.4f, -0.4f) }) {
                PressAt(ScreenPoint({ x + d.x, 0, y + d.y }));
                ASSERT_EQ(board->Selection(), (std::array<int32_t, 2> { x, y }))
                    << x << "," << y << " at " << d.x << "," << d.y;
                board->SelectedChessman = nullptr; // a press on a white piece picks it
                highlights->DisableAllHighlights();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Board, CameraPoses,
    ::testing::Values(PoseCase { "Fitted", { 1280, 720 }, 0, 0, 1 },
        PoseCase { "TurnedRaisedZoomedIn", { 1280, 720 }, 135, 20, 3 },
        PoseCase { "LowFromTheSideZoomedOut", { 1280, 720 }, -80, -40, 0.5f },
        PoseCase { "PhoneFitted", { 390, 844 }, 0, 0, 1 },
        PoseCase { "PhoneTurnedZoomedIn", { 390, 844 }, 45, 10, 3 },
        PoseCase { "PhoneLowBehindBlack", { 390, 844 }, 180, -40, 0.5f }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ZoomStopsAtItsLimitsAndTheElevationStaysInRange) {
    StartScene();
    const float fitted = engine().MainCamera()->fieldOfView;
    Orbit()->Turn(0, 0, 50);
    Frame();
    EXPECT_LT(engine().MainCamera()->fieldOfView, fitted);
    EXPECT_EQ(OutsideTheBoardArea(), "") << "zoomed in as far as it goes";
    Orbit()->Turn(0, 0, 0.001f);
    Frame();
    EXPECT_GE(Orbit()->zoom(), CameraOrbit::MAX_ZOOM_OUT);
    EXPECT_LE(engine().MainCamera()->fieldOfView, 110.0f);
    Orbit()->Turn(0, 500);
    Frame();
    EXPECT_NEAR(Orbit()->Elevation(), CameraOrbit::MAX_ELEVATION, 0.5f);
    Orbit()->Turn(0, -500);
    Frame();
    EXPECT_NEAR(Orbit()->Elevation(), CameraOrbit::MIN_ELEVATION, 0.5f);
    EXPECT_EQ(OutsideTheBoardArea(), "");
}

// The drag and zoom of a frame's input turn the view; no press reaches the board.
TEST_F(CameraTest, ViewInputTurnsTheCameraAndNeverActsOnTheBoard) {
    StartScene();
    const std::string fen = board->Fen();
    engine().input().QueuePointerMove(ScreenPoint({ 4, 0, 6 })); // over a white pawn
    engine().input().QueueViewDrag({ 120, 40 });
    engine().input().QueueViewZoom(0.8f);
    Frame();
    EXPECT_NE(Orbit()->yaw(), 0.0f);
    EXPECT_NE(Orbit()->pitch(), 0.0f);
    EXPECT_FLOAT_EQ(Orbit()->zoom(), 0.8f);
    EXPECT_EQ(board->SelectedChessman.get(), nullptr);
    EXPECT_EQ(Tiles(), "none");
    EXPECT_EQ(board->Fen(), fen);
}

TEST_F(CameraTest, ADoubleTapOnTheTableOrTheResetButtonBringsBackTheFittedView) {
    StartScene();
    const scenes::BoardView fitted = Fitted();
    const glm::vec2 table(8, engine().screenSize().y * 0.5f);
    auto turned = [&] {
        Orbit()->Turn(40, 10, 1.2f);
        Frame();
        ASSERT_NE(engine().MainCamera()->gameObject()->position(), fitted.position);
    };

    turned();
    PressAt(table);
    ASSERT_EQ(board->Selection(), (std::array<int32_t, 2> { -1, -1 })) << "the table";
    Frame();
    PressAt(table + glm::vec2(6, -4));
    ExpectFittedView(fitted);

    // Taps too far apart in time, or one on a square, do not reset.
    turned();
    PressAt(table);
    host->RunFrames(60);
    PressAt(table);
    EXPECT_NE(Orbit()->yaw(), 0.0f);
    PressAt(ScreenPoint({ 3, 0, 3 }));
    PressAt(table);
    EXPECT_NE(Orbit()->yaw(), 0.0f);

    engine::UIButton* reset = nullptr;
    for (auto* b : engine().FindAll<engine::UIButton>())
        if (b->gameObject()->name == "ResetViewButton") reset = b;
    ASSERT_TRUE(reset && reset->visible());
    PressAt(reset->ScreenRect(engine().screenSize()).center());
    Frame();
    ExpectFittedView(fitted);
}

} // namespace

// A board loaded by the menu's Play button is drawn first after the frame that starts it:
// from that first drawable frame on, the camera stands where it settles and every UI element
// is where it stays.
TEST(FirstFrame, ABoardLoadedByAButtonIsLaidOutBeforeItIsDrawn) {
    for (const glm::vec2 screen : { glm::vec2(1280, 720), glm::vec2(390, 844) }) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        host::HeadlessHost host(screen);
        engine::Engine& e = host.engine();
        e.SetBuildOrder(scenes::GameBuildOrder());
        e.LoadScene(1);
        EXPECT_TRUE(e.sceneReady());
        for (int i = 0; i < 3; ++i) host.Step();
        // A press on the button, taken in a frame as a player's is.
        const glm::vec2 play
            = e.Find("PlayButton")->GetComponent<engine::UIButton>()->ScreenRect(screen).center();
        e.input().QueuePress(play);
        host.Step();
        e.input().QueueRelease(play);
        ASSERT_EQ(e.activeSceneName(), "Board");
        EXPECT_FALSE(e.sceneReady());
        host.Step();
        ASSERT_TRUE(e.sceneReady());

        // The camera's pose and every visible UI element's rectangle, as text.
        const auto look = [&] {
            std::ostringstream out;
            const engine::GameObject* camera = e.MainCamera()->gameObject();
            const glm::vec3 p = camera->position();
            const glm::quat q = camera->rotation();
            out << "camera " << p.x << " " << p.y << " " << p.z << " " << q.w << " " << q.x << " "
                << q.y << " " << q.z << " " << e.MainCamera()->fieldOfView << "\n";
            for (engine::UIElement* element : e.FindAll<engine::UIElement>()) {
                if (!element->visible()) continue;
                const engine::Rect r = element->ScreenRect(screen);
                out << element->gameObject()->name << " " << r.min.x << "," << r.min.y << " "
                    << r.max.x << "," << r.max.y << "\n";
            }
            return out.str();
        };
        const std::string first = look();
        for (int i = 0; i < 10; ++i) host.Step();
        EXPECT_EQ(first, look());
    }
}
