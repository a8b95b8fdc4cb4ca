/*
 * Checks how raw input events become what is read each frame: held states, presses and releases
 * seen for one frame, axes between -1 and 1, and touches with their phases. The frame() helper
 * keeps the order the Input needs: beginFrame() ages the state of the frame before, the events
 * come next, and applyTouchToMouse() then lets the first touch stand in for mouse button 0.
 * Touches are read by index, in the order they began, while events name them by finger.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

using rs::Input;
using rs::FingerState;
using rs::vec2;

namespace {

// One frame as the platform runs it: start, events, touches onto the mouse.
template <class Events>
void frame(Input& in, Events events) {
  // Must come before the events: it drops touches that ended last frame and clears one-frame
  // presses, so run after them it would age the new ones too.
  in.beginFrame();
  events();
  in.applyTouchToMouse();
}

TEST(InputTouch, LifecycleFromDownToRemoved) {
  Input in;
  frame(in, [&] { in.touchEvent(7, FingerState::Down, {10, 20}); });
  ASSERT_EQ(in.fingerCount(), 1);
  EXPECT_EQ(in.touch(0).finger, 7);
  EXPECT_EQ(in.touch(0).phase, FingerState::Down);
  EXPECT_EQ(in.touch(0).position, vec2(10, 20));

  frame(in, [] {});
  EXPECT_EQ(in.touch(0).phase, FingerState::Held);
  EXPECT_EQ(in.touch(0).deltaPosition, vec2(0));

  // Two moves in one frame add up.
  frame(in, [&] {
    in.touchEvent(7, FingerState::Moved, {15, 20});
    in.touchEvent(7, FingerState::Moved, {18, 24});
  });
  EXPECT_EQ(in.touch(0).phase, FingerState::Moved);
  EXPECT_EQ(in.touch(0).position, vec2(18, 24));
  // Measured from the frame's start, not from the last move: (5, 0) and (3, 4) give (8, 4).
  EXPECT_EQ(in.touch(0).deltaPosition, vec2(8, 4));

  frame(in, [] {});
  EXPECT_EQ(in.touch(0).phase, FingerState::Held);
  EXPECT_EQ(in.touch(0).deltaPosition, vec2(0));

  frame(in, [&] { in.touchEvent(7, FingerState::Up, {20, 25}); });
  // An ended touch stays for one frame, so its Up and last position can be read; the next
  // beginFrame() removes it.
  ASSERT_EQ(in.fingerCount(), 1);
  EXPECT_EQ(in.touch(0).phase, FingerState::Up);
  EXPECT_EQ(in.touch(0).position, vec2(20, 25));

  frame(in, [] {});
  EXPECT_EQ(in.fingerCount(), 0);
}

TEST(InputTouch, TouchesKeepTheOrderTheyBeganInAndTheirUIFlags) {
  Input in;
  frame(in, [&] { in.touchEvent(42, FingerState::Down, {1, 1}); });
  frame(in, [&] { in.touchEvent(3, FingerState::Down, {2, 2}); });
  // The flag is set by index, not by finger: index 1 is finger 3 here.
  in.setTouchOverUI(1, true);
  ASSERT_EQ(in.fingerCount(), 2);
  EXPECT_EQ(in.touch(0).finger, 42);
  EXPECT_EQ(in.touch(1).finger, 3);
  EXPECT_FALSE(in.touchOverUI(0));
  EXPECT_TRUE(in.touchOverUI(1));
  EXPECT_FALSE(in.touchOverUI(2));
  EXPECT_FALSE(in.touchOverUI(-1));

  frame(in, [&] { in.touchEvent(42, FingerState::Cancelled, {1, 1}); });
  frame(in, [] {});
  ASSERT_EQ(in.fingerCount(), 1);
  // With finger 42 gone, finger 3 slides from index 1 to index 0, so an index kept across frames
  // may come to mean another touch.
  EXPECT_EQ(in.touch(0).finger, 3);
  EXPECT_TRUE(in.touchOverUI(0)) << "the flag moves with its touch";

  // News of an unknown finger is ignored.
  frame(in, [&] { in.touchEvent(99, FingerState::Moved, {5, 5}); });
  EXPECT_EQ(in.fingerCount(), 1);
}

TEST(InputTouch, FirstTouchDrivesThePrimaryMouseButton) {
  Input in;
  frame(in, [&] { in.touchEvent(5, FingerState::Down, {100, 50}); });
  EXPECT_TRUE(in.mouseButton(0));
  EXPECT_TRUE(in.mouseButtonDown(0));
  EXPECT_EQ(in.pointer(), vec2(100, 50));

  frame(in, [&] {
    in.touchEvent(5, FingerState::Moved, {110, 60});
    in.touchEvent(8, FingerState::Down, {300, 300});  // a second finger is no click
  });
  EXPECT_TRUE(in.mouseButton(0));
  EXPECT_FALSE(in.mouseButtonDown(0));
  EXPECT_EQ(in.pointer(), vec2(110, 60));

  frame(in, [&] { in.touchEvent(5, FingerState::Up, {120, 60}); });
  EXPECT_FALSE(in.mouseButton(0));
  // Finger 8 is still down, yet button 0 goes up: the button follows the first touch, not the
  // number of fingers.
  EXPECT_TRUE(in.mouseButtonUp(0));
  EXPECT_EQ(in.pointer(), vec2(120, 60));

  // The remaining finger is now the first: held, but not a new press.
  frame(in, [] {});
  EXPECT_TRUE(in.mouseButton(0));
  EXPECT_FALSE(in.mouseButtonDown(0));
  EXPECT_EQ(in.pointer(), vec2(300, 300));
  EXPECT_FALSE(in.mouseButton(1));
}

TEST(InputTouch, TapWithinOneFrameIsStillSeenAsPressThenRelease) {
  Input in;
  frame(in, [&] {
    in.touchEvent(1, FingerState::Down, {10, 10});
    in.touchEvent(1, FingerState::Up, {12, 10});
  });
  ASSERT_EQ(in.fingerCount(), 1);
  // Both events came in one frame, but a touch shows one phase a frame: Down now, with the Up held
  // back until the next beginFrame().
  EXPECT_EQ(in.touch(0).phase, FingerState::Down);
  EXPECT_TRUE(in.mouseButtonDown(0));

  frame(in, [] {});
  ASSERT_EQ(in.fingerCount(), 1);
  EXPECT_EQ(in.touch(0).phase, FingerState::Up);
  EXPECT_EQ(in.touch(0).position, vec2(12, 10));
  EXPECT_TRUE(in.mouseButtonUp(0));
  EXPECT_FALSE(in.mouseButton(0));

  frame(in, [] {});
  EXPECT_EQ(in.fingerCount(), 0);
  EXPECT_FALSE(in.mouseButtonUp(0));
}

TEST(InputTouch, RealMouseButtonWinsOverTouches) {
  Input in;
  frame(in, [&] {
    in.setPointer({1, 2});
    in.setMouseButton(0, true);
    in.touchEvent(4, FingerState::Down, {50, 50});
  });
  EXPECT_TRUE(in.realMouseUsed());
  EXPECT_TRUE(in.mouseButtonDown(0));
  EXPECT_EQ(in.pointer(), vec2(1, 2));
  // With no mouse in use this Up would release button 0. No mouse event comes in this frame, so
  // the mouse's hold must last from the frame before.
  frame(in, [&] { in.touchEvent(4, FingerState::Up, {50, 50}); });
  EXPECT_TRUE(in.mouseButton(0)) << "the mouse is still held";
  EXPECT_FALSE(in.mouseButtonUp(0));
}

// A flood of touches in one frame (300,000 fingers beginning, ending twice)
// costs bounded work: the first kMaxTouches are followed, the rest ignored.
TEST(InputTouch, AFloodOfTouchesIsBounded) {
  Input in;
  in.beginFrame();
  for (int id = 0; id < 300000; ++id) in.touchEvent(id, FingerState::Down, vec2(id, 0));
  // Each followed finger ends in the frame it began, so its Up is held back, and the second Up
  // must not queue another. Fingers past the limit were never taken in, so their ends are ignored.
  for (int id = 0; id < 300000; ++id)
    for (int twice = 0; twice < 2; ++twice) in.touchEvent(id, FingerState::Up, vec2(id, 1));
  EXPECT_EQ(in.fingerCount(), static_cast<int>(Input::kMaxTouches));
  EXPECT_EQ(in.touch(0).finger, 0);
  in.applyTouchToMouse();
  in.beginFrame();
  EXPECT_EQ(in.fingerCount(), static_cast<int>(Input::kMaxTouches)) << "ends held back a frame, once each";
  for (int i = 0; i < in.fingerCount(); ++i) EXPECT_EQ(in.touch(i).phase, FingerState::Up);
  in.beginFrame();
  EXPECT_EQ(in.fingerCount(), 0);
  in.touchEvent(7, FingerState::Down, vec2(0));
  EXPECT_EQ(in.fingerCount(), 1) << "room for fingers again";
}

TEST(InputAxes, KeysSticksAndScriptsAddUpAndClamp) {
  struct Case {
    const char* axis;
    std::vector<const char*> keys;
    // The expected value is keys + stick + script, clamped to -1..1, with opposite keys cancelling
    // out.
    float stick, script, expected;
  };
  // For example, left gives -1 and a stick at 0.25 makes it -0.75, while 0.8 + 0.8 is 1.6 and is
  // cut to 1. The direction keys move just Horizontal and Vertical, so Throttle stays at the
  // script's 0.4 with right and up held.
  const Case cases[] = {
      {"Horizontal", {}, 0, 0, 0},
      {"Horizontal", {"right"}, 0, 0, 1},
      {"Horizontal", {"d"}, 0, 0, 1},
      {"Horizontal", {"right", "d"}, 0, 0, 1},  // one direction counts once
      {"Horizontal", {"left"}, 0, 0, -1},
      {"Horizontal", {"a", "left"}, 0, 0, -1},
      {"Horizontal", {"left", "d"}, 0, 0, 0},
      {"Horizontal", {"right"}, 0.5f, 0, 1},  // clamped
      {"Horizontal", {"left"}, 0, -0.5f, -1},
      {"Horizontal", {"left"}, 0.25f, 0, -0.75f},
      {"Horizontal", {}, -0.3f, 0, -0.3f},
      {"Horizontal", {}, 0.8f, 0.8f, 1},
      {"Horizontal", {"up", "w"}, 0, 0, 0},  // the other axis's keys
      {"Vertical", {"up"}, 0, 0, 1},
      {"Vertical", {"w"}, 0, 0, 1},
      {"Vertical", {"s"}, 0, 0, -1},
      {"Vertical", {"down", "w"}, 0, 0, 0},
      {"Vertical", {"right"}, 0, 0.4f, 0.4f},
      {"Throttle", {"right", "up"}, 0, 0.4f, 0.4f},  // any name a script sets
      {"Throttle", {}, 0, -3, -1},
  };
  for (const Case& c : cases) {
    Input in;
    for (const char* k : c.keys) in.setKey(k, true);
    in.setStickAxis(c.axis, c.stick);
    in.setScriptAxis(c.axis, c.script);
    EXPECT_FLOAT_EQ(in.axis(c.axis), c.expected)
        << c.axis << " with " << c.keys.size() << " keys, stick " << c.stick << ", script "
        << c.script;
  }
}

TEST(InputButtons, DownOnlyInTheFrameItHappens) {
  Input in;
  frame(in, [&] {
    in.setKey("space", true);
    in.setVirtualButton("zoomplus", true);
    in.setVirtualAxis("Vertical", 0.5f);
  });
  EXPECT_TRUE(in.key("space"));
  EXPECT_TRUE(in.keyDown("space"));
  EXPECT_TRUE(in.virtualButton("zoomplus"));
  EXPECT_TRUE(in.virtualButtonDown("zoomplus"));
  EXPECT_FLOAT_EQ(in.virtualAxis("Vertical"), 0.5f);
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 0.0f) << "virtual axes are read apart";

  // Held, and a repeated press is no new press.
  frame(in, [&] {
    in.setKey("space", true);
    in.setVirtualButton("zoomplus", true);
  });
  EXPECT_TRUE(in.key("space"));
  EXPECT_FALSE(in.keyDown("space"));
  EXPECT_TRUE(in.virtualButton("zoomplus"));
  EXPECT_FALSE(in.virtualButtonDown("zoomplus"));

  // A release has to come in between before a press counts as new again; the repeated press above
  // had none.
  frame(in, [&] { in.setVirtualButton("zoomplus", false); });
  EXPECT_FALSE(in.virtualButton("zoomplus"));
  frame(in, [&] { in.setVirtualButton("zoomplus", true); });
  EXPECT_TRUE(in.virtualButtonDown("zoomplus"));
  EXPECT_FALSE(in.virtualButtonDown("zoomminus"));
  EXPECT_FALSE(in.keyDown("escape"));
  EXPECT_FALSE(in.mouseButtonDown(7));
}

TEST(InputButtons, ReleaseAllLetsGoOfEverything) {
  Input in;
  frame(in, [&] {
    in.setKey("right", true);
    in.setMouseButton(1, true);
    in.setVirtualButton("fire", true);
    in.setVirtualAxis("Horizontal", 1.0f);
  });
  // Button 1, still held by the real mouse, does not stop a touch from holding button 0.
  frame(in, [&] { in.touchEvent(11, FingerState::Down, {5, 5}); });
  in.beginFrame();
  // Called after beginFrame() so that the releases it causes belong to this frame and
  // mouseButtonUp() can see them.
  in.releaseAll();
  in.applyTouchToMouse();
  EXPECT_FALSE(in.key("right"));
  EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.0f);
  EXPECT_FALSE(in.mouseButton(1));
  EXPECT_TRUE(in.mouseButtonUp(1));
  EXPECT_FALSE(in.mouseButton(0));
  EXPECT_TRUE(in.mouseButtonUp(0)) << "the touch held button 0";
  EXPECT_FALSE(in.virtualButton("fire"));
  EXPECT_FLOAT_EQ(in.virtualAxis("Horizontal"), 0.0f);
  // The touch goes at once, with no frame as Up, unlike a touch that ends by itself.
  EXPECT_EQ(in.fingerCount(), 0);
}

}  // namespace
