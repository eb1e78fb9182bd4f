// Fingers into input: a lone finger presses once it has stayed alone for a moment or lifts; a
// second finger in that moment makes a gesture that turns and zooms the view and never presses.
#include "platform/host/TouchGestures.h"

#include <gtest/gtest.h>

namespace {

using host::TouchGestures;

struct Frame {
    bool pressed;
    bool held;
    glm::vec2 pointer;
    glm::vec2 drag;
    float zoom;
};

class Touch : public ::testing::Test {
protected:
    // Applies what was queued, as the engine does at the start of a frame.
    Frame Next(double ms) {
        gestures.Poll(ms);
        input.BeginFrame();
        return { input.PrimaryPressed(), input.PrimaryHeld(), input.pointerPosition(),
            input.viewDrag(), input.viewZoom() };
    }
    engine::Input input;
    TouchGestures gestures { input };
};

TEST_F(Touch, AQuickTapPressesAndReleasesWhereTheFingerLifts) {
    gestures.Begin(7, { 100, 200 }, 0);
    EXPECT_FALSE(Next(16).pressed) << "not yet: a second finger may follow";
    gestures.End(7, { 102, 201 }, 40);
    const Frame f = Next(50);
    EXPECT_TRUE(f.pressed);
    EXPECT_EQ(f.pointer, glm::vec2(102, 201));
    EXPECT_TRUE(input.pointerIsTouch());
    const Frame after = Next(66);
    EXPECT_FALSE(after.pressed);
    EXPECT_FALSE(after.held);
}

TEST_F(Touch, AFingerHeldAlonePressesAfterTheHoldAndDragsThePointer) {
    gestures.Begin(1, { 50, 60 }, 0);
    EXPECT_FALSE(Next(TouchGestures::HOLD_MS - 10).pressed);
    Frame f = Next(TouchGestures::HOLD_MS + 1);
    EXPECT_TRUE(f.pressed);
    EXPECT_EQ(f.pointer, glm::vec2(50, 60));
    gestures.Move(1, { 80, 90 }, 120);
    f = Next(130);
    EXPECT_FALSE(f.pressed);
    EXPECT_TRUE(f.held);
    EXPECT_EQ(f.pointer, glm::vec2(80, 90));
    EXPECT_EQ(f.drag, glm::vec2(0.0f)) << "one finger never turns the view";
    gestures.End(1, { 80, 90 }, 140);
    EXPECT_FALSE(Next(150).held);
}

TEST_F(Touch, TwoFingersTurnAndZoomAndNeverPress) {
    gestures.Begin(1, { 100, 100 }, 0);
    gestures.Begin(2, { 200, 100 }, 30); // within the hold
    EXPECT_TRUE(gestures.inGesture());
    bool pressed = false;
    Frame f = Next(40);
    pressed = pressed || f.pressed;
    // Both move right by 10 and apart: the midpoint moves (10, 0), the distance doubles.
    gestures.Move(1, { 60, 100 }, 200);
    gestures.Move(2, { 260, 100 }, 200);
    f = Next(210);
    pressed = pressed || f.pressed;
    EXPECT_EQ(f.drag, glm::vec2(10, 0));
    EXPECT_FLOAT_EQ(f.zoom, 2.0f);
    f = Next(226);
    EXPECT_EQ(f.drag, glm::vec2(0.0f)) << "each frame has only its own movement";
    EXPECT_EQ(f.zoom, 1.0f);
    // One finger lifts: the other neither presses nor drags until it lifts too.
    gestures.End(1, { 60, 100 }, 300);
    gestures.Move(2, { 300, 150 }, 310);
    f = Next(320);
    pressed = pressed || f.pressed;
    EXPECT_EQ(f.drag, glm::vec2(0.0f));
    gestures.End(2, { 300, 150 }, 400);
    for (double ms : { 410.0, 600.0 }) pressed = pressed || Next(ms).pressed;
    EXPECT_FALSE(pressed);
    EXPECT_FALSE(gestures.inGesture());

    // The next lone finger is a tap again.
    gestures.Begin(3, { 10, 10 }, 700);
    gestures.End(3, { 10, 10 }, 720);
    EXPECT_TRUE(Next(730).pressed);
}

TEST_F(Touch, ASecondFingerAfterThePressReleasesTheFirst) {
    gestures.Begin(1, { 100, 100 }, 0);
    EXPECT_TRUE(Next(TouchGestures::HOLD_MS + 5).pressed);
    gestures.Begin(2, { 200, 100 }, 300);
    Frame f = Next(310);
    EXPECT_FALSE(f.held) << "the first finger let go";
    gestures.Move(2, { 200, 140 }, 320);
    f = Next(330);
    EXPECT_EQ(f.drag, glm::vec2(0, 20));
    EXPECT_FALSE(f.pressed);
}

} // namespace
