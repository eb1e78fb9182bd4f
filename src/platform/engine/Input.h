#pragma once
// Pointer and key input as the game sees it in one frame.
//
// The host queues what happened since the last frame; Engine::Frame applies it at the start of
// the frame. A primary press (mouse button down, touch begin) that lands on a visible UI button or
// panel is taken by the UI and is not reported here.
#include <glm/glm.hpp>
#include <vector>

namespace engine {

namespace keys {
constexpr int Escape = 27;
constexpr int Enter = 13;
constexpr int Space = 32;
}

class Input {
public:
    // --- What the game reads ---
    glm::vec2 pointerPosition() const { return pointer_; } // pixels, origin top-left
    bool PrimaryPressed() const { return pressed_ && !takenByUi_; }
    bool PrimaryHeld() const { return held_; }
    bool GetKeyDown(int keyCode) const;
    // The pointer is a finger (no hover then) rather than a mouse.
    bool pointerIsTouch() const { return touch_; }
    // Turning and zooming the view, asked for in this frame: the pixels dragged with the
    // secondary mouse button or two fingers, and the zoom factor of the wheel or a pinch (above
    // 1 closer, 1 when none). Neither is ever a press. The wheel zooms only where the UI left it
    // (a list that scrolls takes it).
    glm::vec2 viewDrag() const { return drag_; }
    float viewZoom() const;
    // The wheel's notches turned in this frame (positive away from the player: up a list,
    // closer to the board), 0 once the UI has taken them.
    float wheelSteps() const { return wheelTaken_ ? 0.0f : wheel_; }
    // The view's zoom for one notch of the wheel.
    static constexpr float WHEEL_ZOOM = 1.12f;

    // --- What the host feeds (applied at the start of the next frame) ---
    void QueuePointerMove(glm::vec2 position);
    void QueuePress(glm::vec2 position);
    void QueueRelease(glm::vec2 position);
    // The pointer has left the window (or the page): it is over nothing from then on, until it
    // moves in again. A press held on goes on being held.
    void QueuePointerLeft();
    void QueueKey(int keyCode);
    void QueuePointerIsTouch(bool touch) { queuedTouch_ = touch; }
    void QueueViewDrag(glm::vec2 pixels) { queuedDrag_ += pixels; }
    void QueueViewZoom(float factor) { queuedZoom_ *= factor; }
    void QueueWheel(float steps) { queuedWheel_ += steps; }

    // Raw press of this frame, before the UI took it (for the UI layer itself).
    bool rawPress() const { return pressed_; }
    void TakeByUi() { takenByUi_ = true; }
    void TakeWheelByUi() { wheelTaken_ = true; }
    void BeginFrame();

private:
    glm::vec2 pointer_ { -1.0f, -1.0f };
    bool pressed_ = false;
    bool held_ = false;
    bool takenByUi_ = false;
    std::vector<int> keysDown_;
    bool touch_ = false;
    glm::vec2 drag_ { 0.0f };
    float zoom_ = 1.0f;
    float wheel_ = 0.0f;
    bool wheelTaken_ = false;

    glm::vec2 queuedPointer_ { -1.0f, -1.0f };
    bool queuedPress_ = false;
    bool heldAfterQueue_ = false;
    std::vector<int> queuedKeys_;
    bool queuedTouch_ = false;
    glm::vec2 queuedDrag_ { 0.0f };
    float queuedZoom_ = 1.0f;
    float queuedWheel_ = 0.0f;
};

} // namespace engine
