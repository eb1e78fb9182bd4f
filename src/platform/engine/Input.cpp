/*
 * Collects host events in queued fields and hands them to the game as one frame's snapshot.
 * BeginFrame copies them over and resets what belongs to a single frame (press, keys, drag, zoom,
 * wheel), while pointer position, touch and the held state carry on.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Input::GetKeyDown(int keyCode) const {
    return std::find(keysDown_.begin(), keysDown_.end(), keyCode) != keysDown_.end();
}

float Input::viewZoom() const {
    // Two notches give 1.12 * 1.12 = 1.2544 times the queued zoom.
    return wheelSteps() == 0.0f ? zoom_ : zoom_ * std::pow(WHEEL_ZOOM, wheel_);
}

void Input::QueuePointerMove(glm::vec2 position) {
    queuedPointer_ = position;
}

void Input::QueuePress(glm::vec2 position) {
    queuedPointer_ = position;
    queuedPress_ = true;
    heldAfterQueue_ = true;
}

void Input::QueueRelease(glm::vec2 position) {
    queuedPointer_ = position;
    heldAfterQueue_ = false;
}

void Input::QueuePointerLeft() {
    queuedPointer_ = { -1.0f, -1.0f };
}

void Input::QueueKey(int keyCode) {
    queuedKeys_.push_back(keyCode);
}

void Input::BeginFrame() {
    pointer_ = queuedPointer_;
    pressed_ = queuedPress_;
    // A press and release within one frame still counts as held for that frame's looks.
    held_ = heldAfterQueue_ || queuedPress_;
    takenByUi_ = false;
    // The swap reuses last frame's buffer, whose old keys must then be cleared.
    keysDown_.swap(queuedKeys_);
    queuedKeys_.clear();
    queuedPress_ = false;
    touch_ = queuedTouch_;
    drag_ = queuedDrag_;
    zoom_ = queuedZoom_;
    queuedDrag_ = glm::vec2(0.0f);
    queuedZoom_ = 1.0f;
    wheel_ = queuedWheel_;
    wheelTaken_ = false;
    queuedWheel_ = 0.0f;
}

} // namespace engine
