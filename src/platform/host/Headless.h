#pragma once
// The headless host: runs the scene loop without a window at a fixed frame delta of 1/60 s on a
// virtual screen (1280×720 unless set). Tests and the command line drive the game through it.
// The ad network delivers its results in this host's frames (the newest host wins).
// Like the window host, it saves the key-value store through its engine's hooks.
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
