/*
 * Builds a scene whose components report to the engine log, so its behaviour can be followed
 * without watching the screen. One component logs its own lifecycle steps, one runs an endless
 * routine, and one turns button clicks into changes of the engine's time scale. They hold no
 * pointers to each other: the time scale is the state they share through the engine.
 */
#include "scenes/DemoScene.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/UI.h"

#include <fmt/format.h>

namespace scenes {

namespace {

using engine::log::Channel;

// Logs each of its steps once, and every 50th physics step.
class DemoStepper : public engine::Component {
public:
    void Awake() override { engine::log::Info(Channel::Engine, "Stepper awake"); }
    void Start() override { engine::log::Info(Channel::Engine, "Stepper start"); }
    void Update() override {
        if (!updated_) engine::log::Info(Channel::Engine, "Stepper first update");
        updated_ = true;
    }
    void FixedUpdate() override {
        // The count goes up before the test, so the first line comes at step 50 and not at step 0.
        if (++steps_ % 50 == 0)
            engine::log::Info(Channel::Engine, fmt::format("{} physics steps", steps_));
    }

private:
    bool updated_ = false;
    int steps_ = 0;
};

// A routine that reports every second of game time.
class DemoTimer : public engine::Component {
public:
    void Start() override { gameObject()->engine().StartRoutine(this, Tick()); }

private:
    engine::Routine Tick() {
        // The number logged counts finished waits and is not a measured time.
        for (int n = 1;; ++n) {
            co_await engine::WaitForSeconds(1.0);
            engine::log::Info(Channel::Engine, fmt::format("Routine waited {} s of game time", n));
        }
    }
};

// The button's handler: stops and restarts the clock.
class DemoClock : public engine::Component {
public:
    void Start() override {
        auto* button = gameObject()->GetComponent<engine::UIButton>();
        // The handler keeps plain pointers to this component and the button, so both must live as
        // long as the listener can be called.
        button->AddListener([this, button] {
            auto& e = gameObject()->engine();
            e.SetTimeScale(e.timeScale() > 0.0f ? 0.0f : 1.0f);
            // The scale is read back after the change, so the label names what the next press
            // does: going from 1 to 0 shows "Resume".
            button->label = e.timeScale() > 0.0f ? "Pause" : "Resume";
            engine::log::Info(Channel::Engine, fmt::format("Time scale {}", e.timeScale()));
        });
    }
};

} // namespace

engine::SceneDef DemoScene() {
    return { "Demo", [](engine::Engine& e) {
                auto* cam = e.CreateObject("Camera");
                cam->AddComponent<engine::Camera>();
                cam->localPosition = { 0.0f, 2.0f, -6.0f };
                e.CreateObject("Stepper")->AddComponent<DemoStepper>();
                e.CreateObject("Timer")->AddComponent<DemoTimer>();

                auto* text = e.CreateObject("DemoText")->AddComponent<engine::UIText>();
                text->text = "Engine demo";
                text->anchor = { 0.5f, 0.2f };
                text->size = { 600.0f, 60.0f };

                auto* buttonObject = e.CreateObject("PauseButton");
                auto* button = buttonObject->AddComponent<engine::UIButton>();
                // The handler sets the label on clicks alone, so the text for a running clock is
                // given here.
                button->label = "Pause";
                button->anchor = { 0.5f, 0.8f };
                button->size = { 220.0f, 64.0f };
                buttonObject->AddComponent<DemoClock>();
            } };
}

} // namespace scenes
