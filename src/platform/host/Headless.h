#pragma once
// The headless host: runs the scene loop without a window at a fixed frame delta of 1/60 s on a
// virtual screen (1280×720 unless set). Tests and the command line drive the game through it.
// The ad network delivers its results in this host's frames (the newest host wins).
// Like the window host, it saves the key-value store through its engine's hooks.
//
// Implemented:
//  [x] Frames of a fixed 1/60 s of game time each, run as fast as they go (no wall-clock pace),
//      on a virtual screen of any size and density.
//  [x] Input only as the scenario runner or a test queues it (presses, keys, view drags).
// Known limits:
//  [ ] Nothing is drawn and nothing is heard: no renderer, no audio device.
//  [ ] As in the window, two presses queued for one frame become one.
#include "platform/engine/Engine.h"

namespace host {

class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual engine::Engine& engine() = 0;
    // Runs one frame with whatever input has been queued.
    virtual void Step() = 0;
};

class HeadlessHost : public FrameTarget {
public:
    static constexpr double FRAME_DELTA = 1.0 / 60.0;

    explicit HeadlessHost(glm::vec2 screen = { 1280.0f, 720.0f });
    engine::Engine& engine() override { return engine_; }
    void Step() override { engine_.Frame(FRAME_DELTA); }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }

private:
    engine::Engine engine_;
};

} // namespace host
