// The engine's scene loop: step order, deferred loads and destroys, objects kept across loads,
// routines against the clock, physics steps, ray casts and the UI taking presses.
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// At about 0.0167 s, one such frame is shorter than the 0.02 s physics step the tests count on, so
// the first Frame(DT) runs no FixedUpdate. The rest carries over: a second frame reaches 0.0333 s
// and runs one.
constexpr double DT = 1.0 / 60.0;
// Shared by each Recorder in the process, so the order across objects shows in one list. Some
// tests also clear it midway to leave out earlier entries.
std::vector<std::string> g_events;

// Logs each step the engine calls as the step's name followed by the tag. The tag comes in through
// the constructor, so it is already set when Awake runs inside AddComponent.
class Recorder : public Component {
public:
    // Names the class and its base for lookups by type, such as GetComponent<Recorder>() in the
    // template test. Helpers that no test looks up, like Spawner or Owner, do without it.
    ENGINE_COMPONENT(Recorder, Component)
    explicit Recorder(std::string tag)
        : tag(std::move(tag)) { }
    std::string tag;
    void Awake() override { g_events.push_back("awake " + tag); }
    void Start() override { g_events.push_back("start " + tag); }
    void Update() override { g_events.push_back("update " + tag); }
    void FixedUpdate() override { g_events.push_back("fixed " + tag); }
};

struct EngineTest : ::testing::Test {
    Engine engine;
    // GoogleTest builds a new fixture, and so a new engine, for each test; the global list has to
    // be emptied by hand.
    void SetUp() override { g_events.clear(); }
};

// Both objects finish one step before either goes on to the next. Awake is not part of the frame:
// it has run by the time AddComponent returns, in order of creation.
TEST_F(EngineTest, StepsRunInDocumentedOrderAcrossObjects) {
    engine.CreateObject("a")->AddComponent<Recorder>("a");
    engine.CreateObject("b")->AddComponent<Recorder>("b");
    EXPECT_EQ(g_events, (std::vector<std::string> { "awake a", "awake b" }));
    g_events.clear();
    engine.Frame(0.02); // exactly one physics step
    EXPECT_EQ(g_events,
        (std::vector<std::string> {
            "start a", "start b", "fixed a", "fixed b", "update a", "update b" }));
}

// Awake runs inside AddComponent even in the middle of a frame, while Start and Update wait for
// the next one. Frames of 0.001 s keep fixed entries out of the lists.
TEST_F(EngineTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Without the flag the second frame would create another object and log another awake.
            if (done) return;
            done = true;
            gameObject()->engine().CreateObject("late")->AddComponent<Recorder>("late");
        }
    };
    engine.CreateObject("s")->AddComponent<Spawner>();
    engine.Frame(0.001);
    EXPECT_EQ(g_events, (std::vector<std::string> { "awake late" }));
    g_events.clear();
    engine.Frame(0.001); // too short for a physics step
    EXPECT_EQ(g_events, (std::vector<std::string> { "start late", "update late" }));
}

// Awake runs on an inactive object too, but Start is held back until it is active. The two frames
// add up to 0.0333 s, enough for one physics step, so a fixed entry lies between start and update;
// the checks therefore look at entry 1 and the last entry, not at the whole list.
TEST_F(EngineTest, InactiveObjectsStartWhenActivated) {
    GameObject* o = engine.CreateObject("o");
    o->SetActive(false);
    o->AddComponent<Recorder>("o");
    engine.Frame(DT);
    EXPECT_EQ(g_events, (std::vector<std::string> { "awake o" }));
    o->SetActive(true);
    engine.Frame(DT);
    EXPECT_EQ(g_events.back(), "update o");
    EXPECT_EQ(g_events[1], "start o");
}

// The killer was created first, so its Update comes before the victim's: the victim has had Start
// by then and loses its Update. The child goes with its parent. One frame of DT is too short for a
// fixed entry.
TEST_F(EngineTest, DestroyStopsStepsAtOnceAndFreesAtFrameEnd) {
    struct Killer : Component {
        GameObject* victim = nullptr;
        size_t seenDuringFrame = 0;
        void Update() override {
            if (!victim) return;
            gameObject()->engine().Destroy(victim);
            seenDuringFrame = gameObject()->engine().objects().size();
            victim = nullptr;
        }
    };
    auto* killer = engine.CreateObject("killer")->AddComponent<Killer>();
    GameObject* victim = engine.CreateObject("victim");
    victim->AddComponent<Recorder>("victim");
    GameObject* child = engine.CreateObject("child", victim);
    // The raw pointers must not be followed after the frame, when the objects are freed; the weak
    // ones turn empty then and can still be asked.
    Weak<GameObject> weakVictim(victim), weakChild(child);
    killer->victim = victim;
    g_events.clear();
    engine.Frame(DT);
    EXPECT_EQ(killer->seenDuringFrame, 3u); // still held during the frame
    // The victim started, but got no update after its destruction in the same frame.
    EXPECT_EQ(g_events, (std::vector<std::string> { "start victim" }));
    EXPECT_FALSE(weakVictim);
    EXPECT_FALSE(weakChild);
    EXPECT_EQ(engine.objects().size(), 1u);
}

// LoadScene(0) is called between frames and has switched the scene when it returns. LoadScene(1)
// comes from an Update, and its result is checked after the frame: the second builder has run
// once, the first scene's object is gone, and the kept objects are the same pointers as before.
TEST_F(EngineTest, SceneLoadIsDeferredAndKeepsMarkedObjects) {
    int built[2] = { 0, 0 };
    engine.SetBuildOrder({
        { "First",
            [&](Engine& e) {
                ++built[0];
                e.CreateObject("first-object");
            } },
        { "Second",
            [&](Engine& e) {
                ++built[1];
                e.CreateObject("second-object");
            } },
    });
    engine.LoadScene(0);
    EXPECT_EQ(engine.activeSceneName(), "First");
    GameObject* kept = engine.CreateObject("kept");
    kept->KeepAcrossLoads();
    // Not marked itself; it survives because its parent is.
    GameObject* keptChild = engine.CreateObject("kept-child", kept);

    struct Loader : Component {
        int seenIndex = -1;
        void Update() override {
            gameObject()->engine().LoadScene(1);
            seenIndex = gameObject()->engine().activeSceneIndex();
        }
    };
    auto* loader = engine.Find("first-object")->AddComponent<Loader>();
    engine.Frame(DT);
    EXPECT_EQ(loader == nullptr, false);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(built[1], 1);
    EXPECT_EQ(engine.Find("first-object"), nullptr);
    EXPECT_EQ(engine.Find("kept"), kept);
    EXPECT_EQ(engine.Find("kept-child"), keptChild);
    EXPECT_NE(engine.Find("second-object"), nullptr);
}

// A load must not put the time scale back to 1. With 0 kept through the second load, the frame
// adds 0 x 0.0167 s and the game time stays exactly 0.
TEST_F(EngineTest, TimeScaleSurvivesSceneLoads) {
    engine.SetBuildOrder({ { "A", [](Engine&) {} }, { "B", [](Engine&) {} } });
    engine.LoadScene(0);
    engine.SetTimeScale(0.0f);
    engine.LoadScene(1);
    engine.Frame(DT);
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_EQ(engine.time(), 0.0);
}

// --- Routines ---

struct Owner : Component { };

// The routine holds marks by reference, so the caller's int has to outlast it. The guard is a
// local of the routine: its destructor sets the flag when the body ends, and also when the routine
// is destroyed while still waiting, which is how a test sees an early end.
Routine WaitThenMark(double seconds, int& marks, bool* destroyedFlag = nullptr) {
    struct Guard {
        bool* flag;
        ~Guard() {
            if (flag) *flag = true;
        }
    } guard { destroyedFlag };
    co_await WaitForSeconds(seconds);
    ++marks;
}

// Waits count scaled time. 59 frames make 0.983 s and the 60th reaches 1 s. At scale 0, 600 frames
// do not move the clock, so the second routine still needs its whole second, 60 more frames at
// scale 1.
TEST_F(EngineTest, RoutineWaitsGameTimeUnderBothTimeScales) {
    auto* owner = engine.CreateObject("o")->AddComponent<Owner>();
    int marks = 0;
    engine.StartRoutine(owner, WaitThenMark(1.0, marks));
    for (int i = 0; i < 59; ++i) engine.Frame(DT);
    EXPECT_EQ(marks, 0);
    engine.Frame(DT);
    EXPECT_EQ(marks, 1);

    engine.SetTimeScale(0.0f);
    engine.StartRoutine(owner, WaitThenMark(1.0, marks));
    for (int i = 0; i < 600; ++i) engine.Frame(DT);
    EXPECT_EQ(marks, 1);
    engine.SetTimeScale(1.0f);
    for (int i = 0; i < 60; ++i) engine.Frame(DT);
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(engine.waitingRoutines(), 0u);
}

TEST_F(EngineTest, ZeroWaitResumesNextFrameNotTheSame) {
    auto* owner = engine.CreateObject("o")->AddComponent<Owner>();
    int marks = 0;
    engine.StartRoutine(owner, WaitThenMark(0.0, marks));
    EXPECT_EQ(marks, 0);
    engine.Frame(DT);
    EXPECT_EQ(marks, 1);
}

// Destroying the owner destroys its waiting routines at once, before any further frame. The 120
// frames that follow make 2 s, twice the wait, and show that nothing is left to wake.
TEST_F(EngineTest, RoutinesEndWithTheirOwner) {
    GameObject* o = engine.CreateObject("o");
    auto* owner = o->AddComponent<Owner>();
    int marks = 0;
    bool frameDestroyed = false;
    engine.StartRoutine(owner, WaitThenMark(1.0, marks, &frameDestroyed));
    engine.Frame(DT);
    engine.Destroy(o);
    EXPECT_TRUE(frameDestroyed);
    for (int i = 0; i < 120; ++i) engine.Frame(DT);
    EXPECT_EQ(marks, 0);
    EXPECT_EQ(engine.waitingRoutines(), 0u);
}

TEST_F(EngineTest, ThousandsOfRoutinesResumeInWakeOrder) {
    auto* owner = engine.CreateObject("o")->AddComponent<Owner>();
    std::vector<int> order;
    // The lambda is itself a coroutine and reaches order through its captures, so the closure must
    // stay alive until the last routine has finished. A temporary lambda would leave the waiting
    // routines with dangling captures.
    auto routine = [&](int id, double wait) -> Routine {
        co_await WaitForSeconds(wait);
        order.push_back(id);
    };
    const int n = 5000;
    // The waits run against the order of starting: id 0 waits 5 s and id 4999 waits 0.001 s. Waits
    // of 0.001 to 0.016 s all end within the first frame, so the order has to hold inside a frame
    // too. 400 frames make 6.67 s, enough for the longest.
    for (int i = 0; i < n; ++i) engine.StartRoutine(owner, routine(i, (n - i) * 0.001));
    EXPECT_EQ(engine.waitingRoutines(), static_cast<size_t>(n));
    for (int i = 0; i < 400; ++i) engine.Frame(DT);
    ASSERT_EQ(order.size(), static_cast<size_t>(n));
    EXPECT_EQ(order.front(), n - 1); // shortest wait first
    EXPECT_EQ(order.back(), 0);
}

// --- Physics steps ---

struct Counter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};

// With steps of 0.02 s, 60 frames at scale 1 and 120 at scale 0.5 both make 1 s and 50 steps.
// Three frames make 0.05 s: two steps run and 0.01 s stays over.
TEST_F(EngineTest, PhysicsStepsFollowScaledTime) {
    struct Case {
        float scale;
        int frames;
        int steps;
    } cases[] = { { 1.0f, 60, 50 }, { 0.0f, 600, 0 }, { 0.5f, 120, 50 }, { 1.0f, 3, 2 } };
    for (const auto& c : cases) {
        // A new engine for each case, so that left-over time from the one before cannot add a
        // step.
        Engine e;
        auto* counter = e.CreateObject("c")->AddComponent<Counter>();
        e.SetTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) e.Frame(DT);
        EXPECT_EQ(counter->fixed, c.steps) << "scale " << c.scale << " frames " << c.frames;
    }
}

// --- Ray casts ---

TEST_F(EngineTest, RaycastHitsMissesFiltersLayersAndDistance) {
    GameObject* plane = engine.CreateObject("plane");
    plane->localPosition = { 3.5f, 0.0f, 3.5f };
    // Centred at 3.5 with sides of 8, the plane covers -0.5 to 7.5 in x and z. The ray at x 2, z 5
    // falls inside, the one at x 9 outside.
    Collider::MakePlane(plane->AddComponent<Collider>(), "ChessPlane", { 8.0f, 8.0f });
    GameObject* box = engine.CreateObject("box");
    box->localPosition = { 0.0f, 0.5f, 0.0f };
    // No shape is set, so the collider keeps its default, the unit box that the check on its top
    // face counts on.
    box->AddComponent<Collider>()->layer = "Other";

    Ray down { { 2.0f, 10.0f, 5.0f }, { 0.0f, -1.0f, 0.0f } };
    auto hit = Raycast(engine, down, 25.0f, "ChessPlane");
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 2.0f, 1e-5);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-5);
    EXPECT_NEAR(hit->point.z, 5.0f, 1e-5);
    EXPECT_NEAR(hit->distance, 10.0f, 1e-5);

    EXPECT_FALSE(Raycast(engine, down, 9.0f, "ChessPlane")) << "beyond the maximum distance";
    EXPECT_FALSE(Raycast(engine, { { 9.0f, 10.0f, 5.0f }, { 0, -1, 0 } }, 25.0f, "ChessPlane"))
        << "off the plane";
    EXPECT_FALSE(Raycast(engine, { { 2.0f, 10.0f, 5.0f }, { 0, 1, 0 } }, 25.0f, "ChessPlane"))
        << "pointing away";

    Ray atBox { { 0.0f, 10.0f, 0.0f }, { 0, -1, 0 } };
    auto boxHit = Raycast(engine, atBox, 25.0f, "Other");
    ASSERT_TRUE(boxHit);
    EXPECT_NEAR(boxHit->point.y, 1.0f, 1e-5); // top face of the unit box centred at 0.5
    auto planeHit = Raycast(engine, atBox, 25.0f, "ChessPlane");
    ASSERT_TRUE(planeHit) << "the box on another layer does not block the plane";
    EXPECT_NEAR(planeHit->point.y, 0.0f, 1e-5);

    plane->SetActive(false);
    EXPECT_FALSE(Raycast(engine, down, 25.0f, "ChessPlane")) << "inactive colliders are ignored";
}

TEST_F(EngineTest, CameraRayPassesThroughProjectedPoint) {
    GameObject* camObject = engine.CreateObject("cam");
    camObject->localPosition = { 3.5f, 9.0f, 14.0f };
    camObject->localRotation = glm::quatLookAtLH(
        glm::normalize(glm::vec3(3.5f, 0.0f, 3.5f) - camObject->localPosition), { 0, 1, 0 });
    auto* cam = camObject->AddComponent<Camera>();
    glm::vec2 screen { 1280.0f, 720.0f };
    glm::vec3 target { 6.0f, 0.0f, 2.0f };
    auto pixel = cam->WorldToScreenPoint(target, screen);
    ASSERT_TRUE(pixel);
    Ray r = cam->ScreenPointToRay(*pixel, screen);
    // Follows the ray to height 0, where the target lies: origin.y + t * direction.y = 0 gives
    // this t. The point found does not depend on the length of the direction.
    float t = -r.origin.y / r.direction.y;
    glm::vec3 p = r.origin + r.direction * t;
    EXPECT_NEAR(p.x, target.x, 1e-3);
    EXPECT_NEAR(p.z, target.z, 1e-3);
    // Left-handed, camera behind row 7 looking toward row 0: higher x appears further left.
    auto lowX = cam->WorldToScreenPoint({ 0.0f, 0.0f, 2.0f }, screen);
    EXPECT_LT(pixel->x, lowX->x);
}

// --- Hierarchy ---

TEST_F(EngineTest, ReparentingKeepsWorldPose) {
    GameObject* parent = engine.CreateObject("parent");
    parent->localPosition = { 10.0f, 0.0f, 0.0f };
    parent->RotateWorld({ 0, 1, 0 }, 90.0f);
    GameObject* child = engine.CreateObject("child");
    child->localPosition = { 1.0f, 2.0f, 3.0f };
    child->SetParent(parent);
    EXPECT_NEAR(glm::distance(child->position(), glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5);
    // A quaternion and its negative are the same rotation, hence the absolute value. glm::quat
    // takes w first, so this is the identity.
    EXPECT_NEAR(std::abs(glm::dot(child->rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5);
    parent->localPosition.x += 1.0f;
    EXPECT_NEAR(child->position().x, 2.0f, 1e-5) << "children follow their parent";
}

// A small hierarchy of component classes for the engine's own type ids: a base with a class
// derived from it, an unrelated class, and one with a second base that is not a component (its
// Component part does not start the object).
struct Piece : Component {
    ENGINE_COMPONENT(Piece, Component)
};
struct Rook : Piece {
    ENGINE_COMPONENT(Rook, Piece)
};
struct Marker : Component {
    ENGINE_COMPONENT(Marker, Component)
};
struct Talker {
    virtual ~Talker() = default;
    virtual std::string Say() const { return "talker"; }
    // Takes up room ahead of the Piece part in Mixed, so a cast between Component and Mixed has to
    // shift the pointer and not just reuse the address.
    int padding[3] {};
};
struct Mixed : Talker, Piece {
    ENGINE_COMPONENT(Mixed, Piece)
    std::string Say() const override { return "mixed"; }
};

// ComponentCast<T>(c) for every T of the list, against dynamic_cast on the same component.
template <class... T> void ExpectCastsAgree(const Component* c) {
    ([c] { EXPECT_EQ(ComponentCast<T>(c), dynamic_cast<const T*>(c)); }(), ...);
}

// Lookups return the first match in the order of adding: asking for Piece gives the rook, although
// Mixed is a Piece too, and asking for Component gives the marker.
TEST_F(EngineTest, ComponentsAreFoundByTheirClassAndEveryBaseAsDynamicCastFindsThem) {
    GameObject* o = engine.CreateObject("o");
    auto* marker = o->AddComponent<Marker>();
    auto* rook = o->AddComponent<Rook>();
    auto* button = o->AddComponent<UIButton>();
    auto* mixed = o->AddComponent<Mixed>();
    for (const auto& c : o->components())
        ExpectCastsAgree<Component, Piece, Rook, Marker, Mixed, UIElement, UIButton, UIPanel,
            UIText, Camera, Collider, MeshRenderer>(c.get());

    // The first component in order that is a T, by the class itself or by any of its bases.
    EXPECT_EQ(o->GetComponent<Marker>(), marker);
    EXPECT_EQ(o->GetComponent<Piece>(), rook);
    EXPECT_EQ(o->GetComponent<Mixed>(), mixed);
    EXPECT_EQ(o->GetComponent<UIElement>(), button);
    EXPECT_EQ(o->GetComponent<UIPanel>(), nullptr);
    EXPECT_EQ(o->GetComponent<Component>(), marker);
    EXPECT_EQ(engine.FindAll<Piece>(), (std::vector<Piece*> { rook, mixed }));
    EXPECT_EQ(engine.FindFirst<Rook>(), rook);
    EXPECT_EQ(engine.FindFirst<Camera>(), nullptr);
    // The object under its second base is where the C++ type says it is.
    EXPECT_EQ(o->GetComponent<Mixed>()->Say(), "mixed");
    EXPECT_EQ(ComponentCast<Piece>(static_cast<Component*>(nullptr)), nullptr);
}

// Reader is added before Recorder, yet its Awake finds it, because Instantiate holds back Awake
// until the callback has added all components. If Awake ran inside AddComponent, as on an object
// already in the scene, seen would be 0; -1 would mean that it did not run.
TEST_F(EngineTest, TemplateAwakesAfterAllComponentsWithPresetFields) {
    struct Reader : Component {
        ENGINE_COMPONENT(Reader, Component)
        int seen = -1;
        void Awake() override { seen = gameObject()->GetComponent<Recorder>() ? 1 : 0; }
    };
    Template t { "piece", glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)), glm::vec3(1.0f),
        true, [](GameObject& o) {
            o.AddComponent<Reader>();
            o.AddComponent<Recorder>("preset");
        } };
    GameObject* o = engine.Instantiate(t, { 1.0f, 0.0f, 2.0f });
    EXPECT_EQ(o->GetComponent<Reader>()->seen, 1);
    EXPECT_EQ(o->GetComponent<Recorder>()->tag, "preset");
    EXPECT_EQ(o->position(), glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_NEAR(std::abs(glm::dot(o->rotation(), t.rotation)), 1.0f, 1e-6);
}

// --- UI taking presses ---

struct PressWatcher : Component {
    int presses = 0;
    void Update() override { presses += gameObject()->engine().input().PrimaryPressed(); }
};

// The points pressed are the anchors times a screen of 1280 by 720: 0.75 and 0.5 give (960, 360)
// for the button, 0.25 and 0.5 give (320, 360) for the panel.
TEST_F(EngineTest, UiTakesPressesOnButtonsAndPanelsOnly) {
    auto* watcher = engine.CreateObject("game")->AddComponent<PressWatcher>();
    GameObject* panelObject = engine.CreateObject("panel");
    auto* panel = panelObject->AddComponent<UIPanel>();
    panel->anchor = { 0.25f, 0.5f };
    panel->size = { 100.0f, 100.0f };
    GameObject* buttonObject = engine.CreateObject("button");
    auto* button = buttonObject->AddComponent<UIButton>();
    button->anchor = { 0.75f, 0.5f };
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    auto* text = engine.CreateObject("text")->AddComponent<UIText>();
    text->anchor = { 0.5f, 0.1f };

    // Press and release go into separate frames; the watcher must still count the pair as one
    // press, not two.
    auto press = [&](glm::vec2 p) {
        engine.input().QueuePress(p);
        engine.Frame(DT);
        engine.input().QueueRelease(p);
        engine.Frame(DT);
    };
    press({ 960.0f, 360.0f }); // the button
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(watcher->presses, 0);
    press({ 320.0f, 360.0f }); // the panel
    EXPECT_EQ(watcher->presses, 0);
    press({ 640.0f, 72.0f }); // a text does not block
    EXPECT_EQ(watcher->presses, 1);
    press({ 640.0f, 600.0f }); // nothing there
    EXPECT_EQ(watcher->presses, 2);

    buttonObject->SetActive(false);
    panelObject->SetActive(false);
    press({ 960.0f, 360.0f });
    press({ 320.0f, 360.0f });
    EXPECT_EQ(clicks, 1) << "a hidden button is not clicked";
    EXPECT_EQ(watcher->presses, 4);
}

// A button looks pressed while a press is held on it, and no longer once the press lifts (a
// finger leaves no hover behind) or the pointer leaves the window.
TEST_F(EngineTest, AButtonsPressedLookEndsWithThePress) {
    auto* button = engine.CreateObject("button")->AddComponent<UIButton>();
    const glm::vec2 on { 640.0f, 360.0f };
    // Each row is one frame on the same engine and builds on the state the row before left: "back,
    // still held" looks pressed again because the press of "down again" has not been released.
    // Rows cannot be reordered freely.
    struct Step {
        const char* what;
        bool touch;
        std::function<void(Input&)> input;
        bool hovered, pressed;
    } steps[] = {
        { "mouse over", false, [&](Input& in) { in.QueuePointerMove(on); }, true, false },
        { "mouse down", false, [&](Input& in) { in.QueuePress(on); }, true, true },
        { "held", false, [](Input&) {}, true, true },
        { "mouse up", false, [&](Input& in) { in.QueueRelease(on); }, true, false },
        { "down again", false, [&](Input& in) { in.QueuePress(on); }, true, true },
        { "left the window", false, [](Input& in) { in.QueuePointerLeft(); }, false, false },
        { "back, still held", false, [&](Input& in) { in.QueuePointerMove(on); }, true, true },
        { "up", false, [&](Input& in) { in.QueueRelease(on); }, true, false },
        { "finger down", true, [&](Input& in) { in.QueuePress(on); }, true, true },
        { "finger lifted", true, [&](Input& in) { in.QueueRelease(on); }, false, false },
        { "a tap", true,
            [&](Input& in) {
                // Both arrive within one frame. The button still looks pressed for that frame, and
                // the next row shows the look gone.
                in.QueuePress(on);
                in.QueueRelease(on);
            },
            true, true },
        { "after the tap", true, [](Input&) {}, false, false },
    };
    for (const Step& step : steps) {
        engine.input().QueuePointerIsTouch(step.touch);
        step.input(engine.input());
        engine.Frame(DT);
        EXPECT_EQ(button->hovered, step.hovered) << step.what;
        EXPECT_EQ(button->pressed, step.pressed) << step.what;
    }
}

// A panel that scrolls takes the wheel over it (the view's zoom then stays as it was) and the
// drag of a press that began on it; elsewhere the wheel zooms the view, and a panel above the list
// hides it from the wheel unless it lets the wheel through.
TEST_F(EngineTest, ThePanelThatScrollsTakesTheWheelAndTheDragOverIt) {
    auto* list = engine.CreateObject("list")->AddComponent<UIPanel>();
    list->anchor = { 0.25f, 0.5f };
    list->size = { 200.0f, 400.0f };
    list->scrolls = true;
    list->blocksInput = false; // scrolling alone makes it take presses
    const glm::vec2 over { 320.0f, 360.0f }, beside { 960.0f, 360.0f };
    Input& in = engine.input();

    // Both results count for one frame and do not add up: after 2 steps, turning back by 1.5 gives
    // the list -1.5, not 0.5, and the zoom returns to 1 in the frame after WHEEL_ZOOM.
    struct Wheel {
        const char* what;
        glm::vec2 at;
        float steps;
        float listGets;
        float zoom;
    } wheels[] = {
        { "over the list", over, 2.0f, 2.0f, 1.0f },
        { "back down over it", over, -1.5f, -1.5f, 1.0f },
        { "beside it", beside, 1.0f, 0.0f, Input::WHEEL_ZOOM },
        { "not turned", over, 0.0f, 0.0f, 1.0f },
    };
    for (const Wheel& w : wheels) {
        in.QueuePointerMove(w.at);
        in.QueueWheel(w.steps);
        engine.Frame(DT);
        EXPECT_FLOAT_EQ(list->wheelSteps, w.listGets) << w.what;
        EXPECT_FLOAT_EQ(in.viewZoom(), w.zoom) << w.what;
    }
    // A pinch is no wheel: it zooms over the list too.
    in.QueueViewZoom(1.5f);
    engine.Frame(DT);
    EXPECT_FLOAT_EQ(in.viewZoom(), 1.5f);

    // A press on the list, dragged down then up, and let go: the list gets each frame's movement,
    // and nothing once the press has lifted; the game never sees the press.
    in.QueuePress(over);
    engine.Frame(DT);
    EXPECT_FALSE(in.PrimaryPressed());
    const float moves[] = { 30.0f, -12.0f };
    glm::vec2 at = over;
    for (float dy : moves) {
        // Goes from y 360 to 390 and then 378. dragPixels is the change since the frame before, 30
        // and then -12, not the distance from the press.
        at.y += dy;
        in.QueuePointerMove(at);
        engine.Frame(DT);
        EXPECT_FLOAT_EQ(list->dragPixels, dy);
    }
    in.QueueRelease(at);
    engine.Frame(DT);
    in.QueuePointerMove(at + glm::vec2(0.0f, 50.0f));
    engine.Frame(DT);
    EXPECT_FLOAT_EQ(list->dragPixels, 0.0f) << "the press has lifted";
    // A press that began beside the list drags nothing when it moves over it.
    in.QueuePress(beside);
    engine.Frame(DT);
    in.QueuePointerMove(over);
    engine.Frame(DT);
    EXPECT_FLOAT_EQ(list->dragPixels, 0.0f);
    in.QueueRelease(over);
    engine.Frame(DT);

    // A card over the list keeps the wheel from it; a see-through panel over the whole screen
    // that lets the wheel through does not.
    auto* cover = engine.CreateObject("cover")->AddComponent<UIPanel>();
    cover->fullScreen = true;
    // A blocked wheel is not lost: the list gets 0 and the step zooms the view instead. When the
    // cover lets it through, the list gets the step and the zoom stays 1.
    for (bool passes : { false, true }) {
        cover->blocksScroll = !passes;
        in.QueuePointerMove(over);
        in.QueueWheel(1.0f);
        engine.Frame(DT);
        EXPECT_FLOAT_EQ(list->wheelSteps, passes ? 1.0f : 0.0f) << passes;
        EXPECT_FLOAT_EQ(in.viewZoom(), passes ? 1.0f : Input::WHEEL_ZOOM) << passes;
    }
}

// Neither element sets an anchor, so both share the default place and the point lies on both. The
// one created later is on top.
TEST_F(EngineTest, TopmostElementTakesThePress) {
    auto* lower = engine.CreateObject("lower")->AddComponent<UIButton>();
    auto* upper = engine.CreateObject("upper")->AddComponent<UIPanel>();
    upper->size = { 400.0f, 400.0f };
    int clicks = 0;
    lower->AddListener([&] { ++clicks; });
    engine.input().QueuePress({ 640.0f, 360.0f });
    engine.Frame(DT);
    EXPECT_EQ(clicks, 0) << "a panel drawn over a button covers it";
}

} // namespace

namespace {

// Debug lines are kept for the frame they were drawn in, whatever the setting; only the picture
// asks debugLinesShown(), which is off unless "debug_lines" turns it on.
TEST_F(EngineTest, DebugLinesAreKeptForTheirFrameAndShownOnlyWhenTheSettingIsOn) {
    Engine e;
    e.DrawLine({ 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 1, 1 });
    EXPECT_EQ(e.debugLines().size(), 1u);
    e.Frame(DT);
    EXPECT_TRUE(e.debugLines().empty()) << "cleared at the start of the next frame";

    // The settings are shared by the whole process: the first reset makes the default testable,
    // and the last keeps the "off" set here from reaching other tests.
    Settings::Global().Reset();
    EXPECT_FALSE(e.debugLinesShown());
    Settings::Global().Set("debug_lines", "on");
    EXPECT_TRUE(e.debugLinesShown());
    Settings::Global().Set("debug_lines", "off");
    EXPECT_FALSE(e.debugLinesShown());
    Settings::Global().Reset();
}

} // namespace
