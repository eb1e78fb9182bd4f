/*
 * Turns touch events into queued engine input by moving between four modes. Begin and End switch
 * modes as fingers land and lift, Move acts according to the current mode, and Poll promotes a
 * waiting finger to a press. fingers_ keeps the latest position by finger id, and middle_ and
 * distance_ keep the pair's last measurement, the baseline for the next drag and zoom step.
 */
#include "platform/host/TouchGestures.h"

namespace host {

void TouchGestures::Begin(int id, glm::vec2 position, double ms) {
    input_.QueuePointerIsTouch(true);
    fingers_[id] = position;
    switch (mode_) {
    case Mode::Idle:
        if (fingers_.size() == 1) {
            mode_ = Mode::Waiting;
            since_ = ms;
        } else {
            StartGesture();
        }
        break;
    case Mode::Waiting:
        StartGesture();
        break;
    case Mode::Pressing: {
        // The first finger has acted already; it lets go where it is and the two turn the view.
        const auto first
            = fingers_.begin()->first == id ? std::next(fingers_.begin()) : fingers_.begin();
        input_.QueueRelease(first->second);
        StartGesture();
        break;
    }
    case Mode::Gesture:
        // The pair is the two lowest ids, so a new finger can change it. Without a fresh baseline
        // the next Move would make the view jump.
        MeasurePair(middle_, distance_);
        break;
    }
}

void TouchGestures::Move(int id, glm::vec2 position, double) {
    auto finger = fingers_.find(id);
    if (finger == fingers_.end()) return;
    finger->second = position;
    if (mode_ == Mode::Pressing) {
        input_.QueuePointerMove(position);
    } else if (mode_ == Mode::Gesture && fingers_.size() >= 2) {
        glm::vec2 middle;
        float distance = 0.0f;
        MeasurePair(middle, distance);
        input_.QueueViewDrag(middle - middle_);
        // A ratio to the previous step: spreading from 100 to 150 pixels zooms by 1.5. Zero
        // distances are left out to avoid dividing by zero or zooming to nothing.
        if (distance_ > 0.0f && distance > 0.0f) input_.QueueViewZoom(distance / distance_);
        middle_ = middle;
        distance_ = distance;
    }
}

void TouchGestures::End(int id, glm::vec2 position, double) {
    if (fingers_.erase(id) == 0) return;
    switch (mode_) {
    case Mode::Waiting:
        // A tap: pressed and released in the same frame.
        input_.QueuePress(position);
        input_.QueueRelease(position);
        mode_ = Mode::Idle;
        break;
    case Mode::Pressing:
        input_.QueueRelease(position);
        mode_ = Mode::Idle;
        break;
    case Mode::Gesture:
        // One remaining finger keeps the gesture mode, so it cannot start a press.
        if (fingers_.empty())
            mode_ = Mode::Idle;
        else
            MeasurePair(middle_, distance_);
        break;
    case Mode::Idle:
        break;
    }
}

void TouchGestures::Poll(double ms) {
    if (mode_ != Mode::Waiting || ms - since_ < HOLD_MS) return;
    input_.QueuePress(fingers_.begin()->second);
    mode_ = Mode::Pressing;
}

void TouchGestures::StartGesture() {
    mode_ = Mode::Gesture;
    MeasurePair(middle_, distance_);
}

void TouchGestures::MeasurePair(glm::vec2& middle, float& distance) const {
    if (fingers_.size() < 2) {
        middle = fingers_.empty() ? glm::vec2(0.0f) : fingers_.begin()->second;
        distance = 0.0f;
        return;
    }
    const glm::vec2 a = fingers_.begin()->second;
    const glm::vec2 b = std::next(fingers_.begin())->second;
    middle = (a + b) * 0.5f;
    distance = glm::distance(a, b);
}

} // namespace host
