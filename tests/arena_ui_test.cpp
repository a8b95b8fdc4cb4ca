// Around the arenas' controls: the mouse drags the touch camera, the heli
// arena's camera comes home, the selected placement point is marked, and a
// gamepad's B leaves an arena for the title.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "engine/input/input_script.h"
#include "fixture.h"

using rs::Input;
using rs::Object;
using rs::test::Headless;
using rs::FingerState;
using rs::vec2;
using rs::vec3;

namespace {

TEST(MouseAsTouch, ADragIsOneFingerFromPressToRelease) {
  Input in;
  // Plays one input frame. The pointer and the button are set before applyMouseToTouch(), which
  // makes the finger from both.
  auto frame = [&](bool down, vec2 p) {
    in.beginFrame();
    in.setPointer(p);
    in.setMouseButton(0, down);
    in.applyMouseToTouch();
  };
  frame(true, {10, 10});
  ASSERT_EQ(in.fingerCount(), 1);
  EXPECT_EQ(in.touch(0).phase, FingerState::Down);
  frame(true, {30, 15});
  EXPECT_EQ(in.touch(0).phase, FingerState::Moved);
  // The move from (10, 10) to (30, 15) is a delta of (20, 5).
  EXPECT_EQ(in.touch(0).deltaPosition, vec2(20, 5));
  frame(true, {30, 15});
  EXPECT_EQ(in.touch(0).phase, FingerState::Held);
  frame(false, {30, 15});
  // The release still shows as a finger for one frame, in phase Up; the next frame has none.
  EXPECT_EQ(in.touch(0).phase, FingerState::Up);
  frame(false, {30, 15});
  EXPECT_EQ(in.fingerCount(), 0);

  in.beginFrame();
  // The real finger comes first, so a count of 1 shows that the pressed button added no second
  // one.
  in.touchEvent(0, FingerState::Down, {5, 5});
  in.setMouseButton(0, true);
  in.applyMouseToTouch();
  EXPECT_EQ(in.fingerCount(), 1) << "a real finger is down: the mouse stays a mouse";
}

TEST(ArenaControls, TouchCameraPansWithTheMouse) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("camera_touch_arena"));
  h.step(2);
  Object* cam = nullptr;
  // Found by its component's class, so the test does not depend on the object's name.
  for (Object* o : h.world().objects())
    if (o->getByClass("camera_touch")) cam = o;
  ASSERT_NE(cam, nullptr);
  const vec3 before = cam->position();
  h.input().setPointer({400, 300});
  // The press gets a frame of its own before the pointer moves, so the drag has a starting point;
  // 20 steps of 10 then make 200 across.
  h.input().setMouseButton(0, true);
  h.step(1);
  for (int i = 1; i <= 20; ++i) {
    h.input().setPointer({400.0f + 10.0f * i, 300});
    h.step(1);
  }
  h.input().setMouseButton(0, false);
  h.step(1);
  EXPECT_GT(glm::length(cam->position() - before), 1.0f) << "the drag moved the camera";
}

TEST(ArenaControls, HeliArenaCameraComesHome) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("heli_arena"));
  h.step(2);
  Object* rig = h.find("Camera rig");
  ASSERT_NE(rig, nullptr);
  const vec3 home = rig->position();
  h.input().setVirtualAxis("Horizontal", 1.0f);
  h.input().setVirtualAxis("Vertical", 1.0f);
  h.step(30);
  // The axes return to zero before the key is pressed; otherwise the pan could push the rig off
  // home again in the very frame that is measured.
  h.input().setVirtualAxis("Horizontal", 0.0f);
  h.input().setVirtualAxis("Vertical", 0.0f);
  h.step(1);
  ASSERT_GT(glm::length(rig->position() - home), 1.0f) << "the right stick pans";
  h.key("c", true);
  h.step(1);
  EXPECT_LT(glm::length(rig->position() - home), 1e-3f);
}

TEST(ArenaControls, SelectedPlacementPointIsMarked) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("placement"));
  h.step(2);
  Object* marker = h.find("marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(h.findAny("shape")->inPlay());
  // Compared by distance with a small tolerance, so rounding in the positions does not fail the
  // test.
  EXPECT_LT(glm::length(marker->position() - h.find("point1")->position()), 1e-3f) << "point1 at first";
}

TEST(ArenaControls, GamepadBLeavesForTheTitle) {
  Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("gunship_arena"));
  h.step(2);
  rs::InputScript s;
  std::string error;
  // The pad is added before its button goes down, and both lines carry frame 0, so the single
  // apply(0) delivers them together.
  ASSERT_TRUE(s.parse("0 pad added\n0 pad b down\n", "b.txt", &error)) << error;
  s.apply(0, h.input());
  // The scene's name is read only after two frames, which gives the change of scene time to
  // happen.
  h.step(2);
  EXPECT_EQ(h.engine().sceneName(), "title");
}

}  // namespace
