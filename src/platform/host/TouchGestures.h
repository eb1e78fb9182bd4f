#pragma once
// Fingers on a touch screen, turned into the engine's input. One finger is the pointer: its
// touch becomes a press once it has stayed alone for HOLD_MS or when it lifts, whichever comes
// first, so a second finger landing within that time makes the two a gesture instead and the
// first never acts on the board. Two fingers turn the view by the movement of their midpoint and
// zoom it by the change of their distance (Input::QueueViewDrag, QueueViewZoom); the gesture
// lasts until every finger has lifted. Every touch marks the pointer as a finger.
//
// Positions are screen pixels (origin top-left), times milliseconds on any steady clock.
#include "platform/engine/Input.h"

#include <glm/glm.hpp>
#include <map>

namespace host {

class TouchGestures {
public:
    static constexpr double HOLD_MS = 90.0;

    explicit TouchGestures(engine::Input& input)
        : input_(input) { }

    void Begin(int id, glm::vec2 position, double ms);
    void Move(int id, glm::vec2 position, double ms);
    // A finger lifted, or its touch cancelled.
    void End(int id, glm::vec2 position, double ms);
    // Once before every frame: a lone finger held long enough becomes a press.
    void Poll(double ms);

    bool inGesture() const { return mode_ == Mode::Gesture; }

private:
    enum class Mode { Idle, Waiting, Pressing, Gesture };
    void StartGesture();
    void MeasurePair(glm::vec2& middle, float& distance) const;

    engine::Input& input_;
    Mode mode_ = Mode::Idle;
    std::map<int, glm::vec2> fingers_;
    double since_ = 0.0;
    glm::vec2 middle_ { 0.0f };
    float distance_ = 0.0f;
};

} // namespace host
