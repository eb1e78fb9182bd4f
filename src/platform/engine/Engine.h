#pragma once
// The engine: scenes in build order, the scene objects they hold, the clock, timed routines,
// input, debug lines and quitting. One frame is one call of Frame(); the host decides who calls
// it (a window loop, the browser's main-loop callback, or the headless host of the tests).
//
// Order of one frame:
//   1. clock: delta, scaled delta; game time advances by the scaled delta, real time by the delta
//   2. input applied (a press marks the real time of the last press); debug lines of the previous
//      frame cleared
//   3. pending Start() calls (components that have not started and whose object is active)
//   4. UI: a press taken by the layer above the UI (SetPressInterceptor: full-screen ads) reaches
//      neither the UI nor the game; otherwise a press on a visible button clicks it (listeners
//      run here) and is taken from the game
//   5. physics steps: one FixedUpdate() pass per 0.02 s of accumulated scaled time
//   6. Update() pass over active objects in creation order
//   7. waiting routines whose wake-up time has come are resumed
//   8. end of frame: destroyed objects are freed (with their routines), then a requested scene
//      load replaces every object not kept across loads and builds the new scene (Awake runs);
//      then the end-of-frame hooks run (the hosts' save of the key-value store is one)
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Routine.h"
#include "platform/engine/UI.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <vector>

namespace engine {

class Camera;

// A stored object to create copies of: its components carry preset fields.
struct Template {
    std::string name;
    glm::quat rotation { 1.0f, 0.0f, 0.0f, 0.0f };
    glm::vec3 scale { 1.0f };
    bool active = true;
    // Adds the components (with their preset fields) and any child objects.
    std::function<void(GameObject&)> build;
};

// A scene of the build: a name and the function that creates its objects.
struct SceneDef {
    std::string name;
    std::function<void(Engine&)> build;
};

struct DebugLine {
    glm::vec3 from;
    glm::vec3 to;
    glm::vec4 color;
};

class Engine {
public:
    static constexpr double FIXED_DELTA = 0.02;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game runs in (the most recently created one still alive).
    static Engine& Current();
    static bool HasCurrent();

    // --- Scenes ---
    void SetBuildOrder(std::vector<SceneDef> scenes);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // Takes effect at the end of the current frame (or at once before the first frame).
    void LoadScene(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;

    // --- Objects ---
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(
        const Template& t, const glm::vec3& position, const glm::quat& rotation);
    GameObject* Instantiate(const Template& t, const glm::vec3& position) {
        return Instantiate(t, position, t.rotation);
    }
    // Marks the object and its children destroyed now (no more steps); frees them at frame end.
    void Destroy(GameObject* object);
    GameObject* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    template <class T> T* FindFirst() const {
        for (auto& o : objects_) {
            if (o->destroyed()) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroyed()) continue;
            for (auto& c : o->components())
                if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    Camera* MainCamera() const; // the first active camera of the scene

    // --- Clock ---
    double deltaTime() const { return delta_ * timeScale_; } // scaled
    double unscaledDeltaTime() const { return delta_; }
    double time() const { return gameTime_; } // game time: sum of scaled deltas
    double fixedDeltaTime() const { return FIXED_DELTA; }
    float timeScale() const { return timeScale_; }
    // Seconds of the unscaled clock since the engine began, and since the last primary press of
    // any kind (on the UI, the game or a full-screen ad) at the start of its frame; a very large
    // value before the first press.
    double realTime() const { return realTime_; }
    double secondsSincePress() const { return realTime_ - lastPressAt_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    uint64_t frameCount() const { return frame_; }

    // --- Routines ---
    // Runs the routine now up to its first wait; it belongs to `owner` and ends with its object.
    void StartRoutine(Component* owner, Routine routine);
    size_t waitingRoutines() const { return waiting_.size(); }

    // --- Input, screen, debug lines, quitting ---
    Input& input() { return input_; }
    glm::vec2 screenSize() const { return screen_; }
    void SetScreenSize(glm::vec2 size) { screen_ = size; }
    // Screen pixels per density-independent unit (1 on an ordinary desktop screen, the device
    // pixel ratio on a phone's page); set by the host.
    float screenDensity() const { return density_; }
    void SetScreenDensity(float density) { density_ = density > 0.0f ? density : 1.0f; }
    // The screen's edges that a notch, rounded corners or the system's bars cover (none unless
    // the host says so); the UI lays itself out inside them.
    const Insets& safeInsets() const { return safeInsets_; }
    void SetSafeInsets(const Insets& insets) { safeInsets_ = insets; }
    // A layer drawn above the UI that may take a press first: when it returns true for the
    // press's point, no button is clicked or hovered and the game sees no press.
    void SetPressInterceptor(std::function<bool(glm::vec2)> interceptor) {
        pressInterceptor_ = std::move(interceptor);
    }
    // Debug lines last for the frame they are drawn in. They are always kept here; the picture
    // shows them only while the setting "debug_lines" is on (off by default), as a developer's aid.
    void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
    const std::vector<DebugLine>& debugLines() const { return lines_; }
    bool debugLinesShown() const;
    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // Whether the scene has been through a frame. A scene loaded at the end of a frame (a
    // button's handler loading it, say) is built but not yet started: its camera has not been
    // fitted nor its UI laid out until the next frame has run, so hosts draw no picture of it
    // before then and the screen keeps the last one.
    bool sceneReady() const { return !loadedAtEndOfFrame_; }

    // --- The frame ---
    void Frame(double delta);
    // Called at the end of every frame, after destruction and loading, in the order added. The
    // hosts save the key-value store through it (KeyValueStore::SaveDefaultThrough).
    void AddEndOfFrameHook(std::function<void()> hook) { endHooks_.push_back(std::move(hook)); }
    // Called once when the engine is destroyed, after every object, in the order added.
    void AddShutdownHook(std::function<void()> hook) { shutdownHooks_.push_back(std::move(hook)); }

private:
    void StartPending();
    void DispatchUi();
    void DispatchScroll();
    void StepPhysics();
    void UpdateAll();
    void ResumeRoutines();
    void EndOfFrame();
    void FreeDestroyed();
    void LoadPending();
    void AwakeAll(GameObject& o);
    void MarkDestroyed(GameObject* o);
    void DropRoutinesOf(const std::vector<GameObject*>& dying);
    void Resume(Routine::Handle h, Weak<Component> owner, GameObject* ownerObject);

    struct Waiting {
        double wakeTime;
        uint64_t seq;
        uint64_t frame; // frame in which it began waiting
        Routine::Handle handle;
        Weak<Component> owner;
        GameObject* ownerObject;
        bool operator>(const Waiting& o) const {
            return wakeTime != o.wakeTime ? wakeTime > o.wakeTime : seq > o.seq;
        }
    };

    std::vector<SceneDef> scenes_;
    int activeScene_ = -1;
    std::optional<int> pendingLoad_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t nextCreation_ = 0;
    bool anyDestroyed_ = false;
    bool inFrame_ = false;
    bool loadedAtEndOfFrame_ = false;

    double delta_ = 0.0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double lastPressAt_ = -1e9;
    double physicsAccumulator_ = 0.0;
    float timeScale_ = 1.0f;
    uint64_t frame_ = 0;

    std::priority_queue<Waiting, std::vector<Waiting>, std::greater<Waiting>> waiting_;
    std::vector<Waiting> ready_;
    // Kept between calls of FreeDestroyed and DropRoutinesOf so that freeing a destroyed object
    // allocates nothing once they have grown; each call takes its vector out while it runs.
    std::vector<GameObject*> dyingScratch_;
    std::vector<Waiting> keptScratch_;
    uint64_t routineSeq_ = 0;

    Input input_;
    glm::vec2 screen_ { 1280.0f, 720.0f };
    float density_ = 1.0f;
    Insets safeInsets_;
    std::function<bool(glm::vec2)> pressInterceptor_;
    // The panel a held press scrolls and where the press was last; the panels written to in
    // the last frame (by the wheel, by the drag).
    Weak<UIPanel> dragScrolled_;
    Weak<UIPanel> scrollWritten_[2];
    glm::vec2 dragFrom_ { 0.0f };
    std::vector<DebugLine> lines_;
    bool quit_ = false;
    std::vector<std::function<void()>> endHooks_;
    std::vector<std::function<void()>> shutdownHooks_;
    Engine* previous_ = nullptr;
    friend class GameObject;
};

} // namespace engine
