// The device layer's arithmetic: where pointers and fingers land in pixels,
// the gamepad stick, keys held on two devices, and finger ids.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/device_map.h"
#include "engine/platform/devices.h"

using rs::FingerIds;
using rs::HeldKeys;
using rs::vec2;

namespace {

::testing::AssertionResult near(vec2 got, vec2 want) {
  // A thousandth of a pixel absorbs float rounding, and a failure prints both points instead of a
  // bare false.
  if (glm::length(got - want) < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not (" << want.x
                                       << ", " << want.y << ")";
}

TEST(DeviceMap, PointsBecomePixelsFromTheBottomLeft) {
  struct Case {
    const char* what;
    vec2 point, window, drawable, pixels;
  };
  // Both coordinates are scaled by drawable over window, then y is flipped about the drawable
  // height. In the high DPI row the scale is 2, giving x 200 and y 1200 - 50 * 2 = 1100. With no
  // window size the point counts as if the scale were 1, so y is 0 - 20 = -20.
  const Case cases[] = {
      {"top left", {0, 0}, {800, 600}, {800, 600}, {0, 600}},
      {"bottom right", {800, 600}, {800, 600}, {800, 600}, {800, 0}},
      {"high DPI doubles", {100, 50}, {800, 600}, {1600, 1200}, {200, 1100}},
      {"no window size yet", {10, 20}, {0, 0}, {0, 0}, {10, -20}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(rs::windowToPixels(c.point, c.window, c.drawable), c.pixels)) << c.what;
  }
}

TEST(DeviceMap, FingersScaleToTheDrawableEvenOutsideTheWindow) {
  const vec2 drawable(1280, 720);
  EXPECT_TRUE(near(rs::fingerToPixels({0.5f, 0.25f}, drawable), vec2(640, 540)));
  EXPECT_TRUE(near(rs::fingerToPixels({0, 1}, drawable), vec2(0, 0)));
  // Nothing is clamped: x is -0.1 * 1280 = -128 and y is (1 - 1.1) * 720 = -72.
  EXPECT_TRUE(near(rs::fingerToPixels({-0.1f, 1.1f}, drawable), vec2(-128, -72)));
}

TEST(DeviceMap, StickHasARadialDeadZoneYUpAndSmoothDiagonals) {
  EXPECT_EQ(rs::shapeStick({0.1f, -0.15f}), vec2(0.0f)) << "inside the dead zone";
  EXPECT_TRUE(near(rs::shapeStick({0.0f, -1.0f}), vec2(0.0f, 1.0f))) << "pushed up reads +1";
  EXPECT_TRUE(near(rs::shapeStick({1.0f, 0.0f}), vec2(1.0f, 0.0f)));
  // A linear stretch gives 0.5 here with a dead zone of 0.2: (0.6 - 0.2) / (1 - 0.2). The first
  // input above has a length of about 0.18, so it falls inside that zone.
  const vec2 half = rs::shapeStick({0.6f, 0.0f});
  EXPECT_NEAR(half.x, 0.5f, 1e-6f) << "the range past the dead zone is stretched to 0..1";
  // A diagonal keeps its direction, and its length follows the push.
  const float d = std::sqrt(0.5f);
  const vec2 diag = rs::shapeStick({d, -d});
  EXPECT_NEAR(diag.x, diag.y, 1e-6f);
  EXPECT_NEAR(glm::length(diag), 1.0f, 1e-5f);
  EXPECT_LE(glm::length(rs::shapeStick({1.0f, 1.0f})), 1.0f + 1e-6f) << "corners clamp to 1";
}

TEST(DeviceMap, AKeyHeldOnTwoDevicesIsUpOnlyWhenBothLetGo) {
  HeldKeys keys;
  bool held = false;
  // set() returns whether the combined state of the key changed, and held receives that state. A
  // key counts as down while at least one device holds it.
  EXPECT_TRUE(keys.set("space", HeldKeys::kKeyboard, true, &held));
  EXPECT_TRUE(held);
  EXPECT_FALSE(keys.set("space", HeldKeys::kPad, true, &held)) << "already down";
  EXPECT_FALSE(keys.set("space", HeldKeys::kKeyboard, false, &held)) << "the pad still holds it";
  EXPECT_TRUE(held);
  EXPECT_EQ(keys.heldBy(HeldKeys::kPad), std::vector<std::string>{"space"});
  EXPECT_TRUE(keys.set("space", HeldKeys::kPad, false, &held));
  EXPECT_FALSE(held);
  EXPECT_FALSE(keys.set("left", HeldKeys::kPad, false, &held)) << "a release without a press changes nothing";
}

TEST(DeviceMap, FingersGetTheLowestFreeIdOnAnyTouchDevice) {
  FingerIds ids;
  EXPECT_EQ(ids.press(7, 100), 0);
  EXPECT_EQ(ids.press(7, 101), 1);
  EXPECT_EQ(ids.press(9, 100), 2) << "the same finger number on another device is another finger";
  EXPECT_EQ(ids.press(7, 101), 1) << "a repeated down keeps its id";
  EXPECT_EQ(ids.find(9, 100), 2);
  EXPECT_EQ(ids.find(5, 5), -1);

  ids.lift(0);
  EXPECT_EQ(ids.find(7, 100), -1);
  // Ids 1 and 2 are still down and 0 stays reserved until beginFrame(), so a lift and a new press
  // in one frame cannot be mistaken for the same finger.
  EXPECT_EQ(ids.press(7, 102), 3) << "a lifted id is not reused in the same frame";
  ids.beginFrame();
  EXPECT_EQ(ids.press(7, 103), 0) << "but it is from the next frame on";
}

// Scripts check key names against the game's list: every key SDL names must
// be on it, or a key that works on the keyboard could not be scripted.
TEST(DeviceMap, EveryKeySDLNamesIsAKeyScriptsKnow) {
  int named = 0;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const SDL_Keycode key = SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(sc));
    const std::string name = rs::Devices::keyName(key);
    if (name.empty()) continue;
    ++named;
    EXPECT_TRUE(rs::knownKey(name)) << name;
  }
  // SDL_SCANCODE_TO_KEYCODE sets the scancode mask bit, while these keys have plain character
  // keycodes, so the loop above does not reach them.
  for (SDL_Keycode k : {SDLK_a, SDLK_p, SDLK_z, SDLK_0, SDLK_TAB, SDLK_RETURN, SDLK_SPACE, SDLK_ESCAPE})
    EXPECT_TRUE(rs::knownKey(rs::Devices::keyName(k))) << rs::Devices::keyName(k);
  EXPECT_EQ(rs::Devices::keyName(SDLK_KP_ENTER), "return");
  EXPECT_EQ(rs::Devices::keyName(SDLK_AC_BACK), "ac_back");
  EXPECT_EQ(rs::Devices::keyName(SDLK_LSHIFT), "left_shift");
  // Guards the loop, which would pass without checking a single key if keyName() gave back nothing
  // but empty strings.
  EXPECT_GT(named, 150);
}

}  // namespace

