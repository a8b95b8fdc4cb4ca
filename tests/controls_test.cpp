// The alternative controls: cameras, zoom buttons, gunships and turret
// placement, each on a small fixture scene driven by hand-fed input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/api.h"
#include "fixture.h"
#include "game/controls/UI.h"
#include "game/controls/camera_sss.h"
#include "game/controls/camera_touch.h"
#include "game/controls/gunship3.h"
#include "game/controls/in_game_control.h"
#include "game/state/Global.h"

using rs::Object;
using rs::FingerState;
using rs::vec2;
using rs::vec3;

namespace {

// Drives ships, cameras, zoom buttons and turret placement through small JSON scenes and checks
// what they do after an exact number of frames. Every test builds its own headless world, loads a
// scene, sets virtual buttons, axes, touches or the pointer, and then steps; input set before a
// step is what that step sees. A step without a duration lasts 1/60 s. Some behaviours count
// frames, others physics steps of 0.02 s and others scaled time, so many cases vary the frame rate
// or stop time to tell these apart. Flags in Global and the game speed are set outside the world
// object.
constexpr float kEps = 1e-4f;

// Compares axis by axis with an absolute tolerance, so large coordinates or velocities need a
// wider eps than the default.
void expectNear(vec3 got, vec3 want, float eps = kEps) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// A root object carrying one behaviour, as a scene line.
std::string withRole(const std::string& name, const std::string& component,
                     const std::string& extra = "") {
  // The extra text is pasted in as it stands between the name and the components, so it must be
  // empty or whole fields ending in a comma, such as "rotation": [0, 90, 0], with the comma
  // included.
  return R"({"name": ")" + name + R"(", )" + extra + R"("components": [)" + component + "]}";
}

// ---------------------------------------------------------------- gunship3

class Gunship3Test : public ::testing::Test {
 protected:
  Gunship3Test() {
    // Neither shot falls, so gravity does not change the launch velocity that the tests compare.
    h.addTemplate("bolt", R"({"object": {"name": "bolt", "components": [{"type": "RigidBody", "falls": false}]}})");
    h.addTemplate("round", R"({"object": {"name": "round", "components": [{"type": "RigidBody", "falls": false}]}})");
    // The ship is turned by 90 degrees so that its own axes and the world's cannot be mistaken for
    // each other. Only gun1 is rolled, by 30 degrees, which lets a test see whether a bolt takes
    // its muzzle's rotation or the ship's.
    h.scene(R"({"objects": [
      {"name": "ship", "rotation": [0, 90, 0],
       "components": [{"type": "gunship3", "fire1": "bolt", "fire2": "round",
                       "gun1": "ship/gun1", "gun2": "ship/gun2", "gun3": "ship/gun3"}],
       "children": [{"name": "gun1", "position": [-2, 0, 3], "rotation": [0, 0, 30]},
                    {"name": "gun2", "position": [2, 0, 3]},
                    {"name": "gun3", "position": [0, 1, 3]}]}]})");
    ship = h.find("ship");
    g = ship->get<gunship3>();
  }
  // The button stays as set over all following steps until it is set again.
  void hold(const char* button, bool down = true) { h.input().setVirtualButton(button, down); }
  long spawned(const std::string& templ) {
    auto& counts = h.world().spawnedCounts();
    // Looked up with find, since a template that was never spawned may have no entry; that case
    // counts as 0.
    auto it = counts.find(templ);
    return it == counts.end() ? 0 : it->second;
  }

  rs::test::Headless h;
  // Both pointers are borrowed from the world in h, and are looked up once its scene is loaded.
  Object* ship = nullptr;
  gunship3* g = nullptr;
};

TEST_F(Gunship3Test, HeldSpeedsRampToOneStepPastTheirLimitAndFallBackToZero) {
  struct Case {
    const char* button;
    // A pointer to member lets one loop check all six speeds, each with its own button.
    float gunship3::*speed;
    int framesUp;   // frames to reach the top
    float top;      // one step past the limit at most
  };
  // The four main speeds rise by 0.03 a frame: after 33 frames they are at 0.99, still under 1, so
  // one more step takes them to 34 x 0.03 = 1.02. The two sideways ones rise by 0.02 and reach 0.5
  // in 25 frames.
  const Case cases[] = {
      {"up", &gunship3::speed, 34, 1.02f},     {"down", &gunship3::speed2, 34, 1.02f},
      {"left", &gunship3::speed3, 34, 1.02f},  {"right", &gunship3::speed4, 34, 1.02f},
      {"sleft", &gunship3::speed5, 25, 0.5f},  {"sright", &gunship3::speed6, 25, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    hold(c.button);
    h.step(c.framesUp - 1);
    EXPECT_LT(g->*c.speed, c.top - kEps) << "not yet at the top one frame early";
    h.step(1);
    EXPECT_NEAR(g->*c.speed, c.top, kEps);
    h.step(20);
    EXPECT_NEAR(g->*c.speed, c.top, kEps) << "a held speed stops at the top";
    hold(c.button, false);
    h.step(c.framesUp - 1);
    EXPECT_GT(g->*c.speed, 0.0f);
    h.step(1);
    // Exactly 0, not nearly: repeated subtraction of 0.03 leaves a rounding remainder, which the
    // floor at zero removes.
    EXPECT_EQ(g->*c.speed, 0.0f) << "a released speed comes down in as many frames, never below 0";
  }
}

TEST_F(Gunship3Test, ReleasedSmallSpeedIsRaisedToZeroNotLeftNegative) {
  h.step(1);
  // Less than one step of 0.03, so a plain subtraction would give -0.02 and make the ship turn the
  // other way.
  g->speed3 = 0.01f;
  h.step(1);
  EXPECT_EQ(g->speed3, 0.0f);
}

TEST_F(Gunship3Test, MovesAndTurnsInItsOwnAxesByTheSpeedDifferences) {
  // One frame goes by first, so that start is taken after the ship's own start-up.
  h.step(1);
  const vec3 start = ship->position();
  g->speed = 0.6f;    // released: falls by 0.03 before the move
  g->speed6 = 0.42f;  // released: falls by 0.02
  g->speed4 = 0.33f;  // right turn, released: 0.30 after this frame's fall
  h.step(1);
  // The ship faces +x (heading 90): its own +z is world +x, its own +x world -z.
  expectNear(ship->position() - start, vec3(0.57f, 0, -0.4f));
  // The move uses the heading from before the turn. At 90.3 degrees the 0.57 forward would already
  // drift by about 0.003 along z, thirty times the tolerance of the comparison above.
  EXPECT_NEAR(rs::eulerAngles(ship->rotation()).y, 90.3f, 1e-3f);
}

TEST_F(Gunship3Test, UpAndDownTogetherCancelOut) {
  hold("up");
  hold("down");
  const vec3 start = ship->position();
  h.step(60);
  // The two speeds do not hold each other back: each climbs to its own top, and only their
  // difference, which stays 0, moves the ship.
  EXPECT_NEAR(g->speed, 1.02f, kEps);
  EXPECT_NEAR(g->speed2, 1.02f, kEps);
  expectNear(ship->position(), start);
}

TEST_F(Gunship3Test, NothingMovesWhileThePlayerMayNotMove) {
  h.step(1);
  EXPECT_TRUE(Global::playerDOmove) << "set before the first frame";
  // Cleared after the first frame, because starting up sets the flag to true and would undo an
  // earlier change.
  Global::playerDOmove = false;
  hold("up");
  hold("fire1");
  const vec3 start = ship->position();
  h.step(30);
  EXPECT_EQ(g->speed, 0.0f);
  expectNear(ship->position(), start);
  EXPECT_EQ(spawned("bolt"), 0);
}

TEST_F(Gunship3Test, EachWeaponKeepsItsOwnTimer) {
  hold("fire1");
  hold("fire2");
  // 1.2 s at 0.03 s a frame (no frame lands on a timer's edge): the first
  // weapon at 0.03, 0.24, 0.45, 0.66, 0.87, 1.08; the second at 0.03 and 0.66.
  h.step(40, 0.03f);
  EXPECT_EQ(spawned("bolt"), 2 * 6) << "two muzzles per shot of the first weapon";
  EXPECT_EQ(spawned("round"), 2);
  // A timer holds the earliest time of the next shot. After the last bolts at 1.08 that is 1.28,
  // and after the last round at 0.66 it is 1.26; both lie beyond the 1.2 s of this run.
  EXPECT_NEAR(g->nextTime, 1.08f + 0.2f, 1e-4f);
  EXPECT_NEAR(g->nextTime2, 0.66f + 0.6f, 1e-4f);
}

TEST_F(Gunship3Test, ShotsLeaveTheirMuzzlesAndFlyAlongTheShipsForward) {
  hold("fire1");
  hold("fire2");
  h.step(1);
  std::vector<Object*> bolts, rounds;
  // The checks by index below rely on the world listing objects in the order they were spawned,
  // gun1's bolt before gun2's.
  for (Object* o : h.world().objects()) {
    if (o->templateName() == "bolt") bolts.push_back(o);
    if (o->templateName() == "round") rounds.push_back(o);
  }
  ASSERT_EQ(bolts.size(), 2u);
  ASSERT_EQ(rounds.size(), 1u);
  Object* gun1 = h.find("gun1");
  // At 150 units a second one frame would carry a bolt 2.5 units away, so this match also shows
  // that a shot does not move in the frame that fires it.
  expectNear(bolts[0]->position(), gun1->position());
  EXPECT_LT(rs::angleBetween(bolts[0]->rotation(), gun1->rotation()), 0.01f) << "keeps the muzzle's rotation";
  expectNear(bolts[1]->position(), h.find("gun2")->position());
  expectNear(rounds[0]->position(), h.find("gun3")->position());
  // The tolerance is wider here because rounding errors grow with the speed of 150.
  expectNear(bolts[0]->get<rs::RigidBody>()->velocity(), ship->forward() * 150.0f, 1e-2f);
  expectNear(rounds[0]->get<rs::RigidBody>()->velocity(), ship->forward() * 100.0f, 1e-2f);
}

TEST_F(Gunship3Test, WhileTimeStandsStillItThrustsButFiresOnce) {
  h.step(1);
  // The first shots still go off, but they set their timers ahead of a clock that no longer moves,
  // so none follows in the 30 frames.
  rs::setGameSpeed(0);
  hold("up");
  hold("fire1");
  hold("fire2");
  const vec3 start = ship->position();
  h.step(30);
  EXPECT_EQ(spawned("bolt"), 2);
  EXPECT_EQ(spawned("round"), 1);
  // With the speed rising by 0.03 a frame, 30 frames add up to 0.03 x (1 + 2 + ... + 30) = 13.95
  // units, far more than the one unit asked for.
  EXPECT_GT(glm::length(ship->position() - start), 1.0f) << "thrust is per frame, not per second";
}

// ---------------------------------------------------------------- gunship

TEST(Gunship, TurnsAtMost200DegreesASecondWhileMovingHalfAUnitAFrame) {
  rs::test::Headless h;
  h.scene(R"({"objects": [)" + withRole("ship", R"({"type": "gunship"})", R"("rotation": [0, 90, 0], )") + "]}");
  Object* ship = h.find("ship");
  h.input().setVirtualButton("UP", true);  // heading 0, a quarter turn away
  const rs::quat goal = rs::euler(0, 0, 0);
  vec3 last = ship->position();
  // The turn is done at frame 27; the 13 frames after it show that the ship stays on its heading
  // and keeps moving.
  for (int frame = 1; frame <= 40; ++frame) {
    h.step(1);
    // The angle left shrinks by 200 / 60 = 3.33 degrees a frame: 86.67 after the first, 3.33 after
    // the 26th and 0 from the 27th on, where the floor at zero takes over.
    const float expected = std::max(0.0f, 90.0f - 200.0f * frame / 60.0f);
    ASSERT_NEAR(rs::angleBetween(ship->rotation(), goal), expected, 0.05f) << "frame " << frame;
    ASSERT_NEAR(glm::length(ship->position() - last), 0.5f, kEps) << "frame " << frame;
    // Each step goes along the new heading: an arc from +x round to +z.
    expectNear(ship->position() - last, ship->forward() * 0.5f);
    last = ship->position();
  }
}

TEST(Gunship, HeldButtonsApplyInTurnAndTimeStillStopsOnlyTheTurn) {
  struct Case {
    const char* name;
    std::vector<const char*> buttons;
    float gameSpeed;
    float goal;    // heading of the last button, degrees
    float turned;  // degrees turned in one frame from heading 0
    float travel;  // distance moved in that frame
  };
  const float step = 200.0f / 60;
  // Each held button does a turn and a move of its own. Left and right together therefore turn
  // 3.33 degrees out and back, which leaves no turn, but travel twice 0.5.
  const Case cases[] = {
      {"right", {"RIGHT"}, 1, 90, step, 0.5f},
      {"left", {"LEFT"}, 1, 270, step, 0.5f},
      {"down: a half turn, either way round", {"DOWN"}, 1, 180, step, 0.5f},
      {"left, then right turns back", {"LEFT", "RIGHT"}, 1, 90, 0, 1.0f},
      {"still time: moves without turning", {"RIGHT"}, 0, 90, 0, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rs::test::Headless h;
    h.scene(R"({"objects": [)" + withRole("ship", R"({"type": "gunship"})") + "]}");
    h.step(1);
    Object* ship = h.find("ship");
    rs::setGameSpeed(c.gameSpeed);
    for (const char* b : c.buttons) h.input().setVirtualButton(b, true);
    h.step(1);
    EXPECT_NEAR(rs::angleBetween(ship->rotation(), rs::kIdentity), c.turned, 0.1f);
    // Takes the shorter way round, as the angle between two rotations is at most 180 degrees:
    // heading 270 is 90 away, so a left turn leaves 90 - 3.33 = 86.67.
    EXPECT_NEAR(rs::angleBetween(ship->rotation(), rs::euler(0, c.goal, 0)), std::min(c.goal, 360 - c.goal) - c.turned,
                0.1f);
    // With left and right held the two moves are 3.33 degrees apart, so their sum is 0.9996 rather
    // than 1; the tolerance of 0.001 allows for that.
    EXPECT_NEAR(glm::length(ship->position()), c.travel, 1e-3f);
  }
}

// ---------------------------------------------------------------- gunship2 and heli

TEST(Gunship2, DrivesAndTurnsOncePerPhysicsStepWhateverTheFrameRate) {
  // With 50 physics steps a second, 30 frames a second need two steps in some frames, and 144
  // leave many frames with none.
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    rs::test::Headless h;
    h.scene(R"({"objects": [)" + withRole("ship", R"({"type": "gunship2"})") + "]}");
    h.input().setVirtualAxis("Vertical", 0.5f);
    h.input().setVirtualAxis("Horizontal", 0.25f);
    h.step(static_cast<int>(fps), 1.0f / fps);  // one second: 50 physics steps
    Object* ship = h.find("ship");
    // The axis at 0.25 turns the ship by 0.5 degrees in each step, 25 degrees in all.
    EXPECT_NEAR(rs::eulerAngles(ship->rotation()).y, 50 * 0.5f, 1e-2f);
    // 50 steps of 0.5 along a heading turning 0.5 degrees a step, starting from 0.
    vec3 p(0.0f);
    // Each step moves along the heading from before its own turn, so the first goes along 0 and
    // the last along 24.5 degrees. The path is summed because an arc has no single direction to
    // multiply by.
    for (int i = 0; i < 50; ++i) p += rs::euler(0, 0.5f * i, 0) * vec3(0, 0, 0.5f);
    expectNear(ship->position(), p, 1e-2f);
  }
}

TEST(Heli, CompanionFollowsTheAxesOnlyWhileBothAreDeflected) {
  struct Case {
    const char* name;
    float h, v;
    vec3 companion;  // after twelve physics steps, from (5, 0, 5)
  };
  // With both axes deflected the companion's changes add up: 12 x 1.5 = 18 along x gives 23, and
  // 12 x -0.75 = -9 along z gives -4. With one axis at 0 it is put back each step, so a single
  // slide is all that remains.
  const Case cases[] = {
      {"both", 1, -0.5f, vec3(5 + 12 * 1.5f, 0, 5 - 12 * 0.75f)},
      {"only horizontal", 1, 0, vec3(1.5f, 0, 0)},  // back at the origin, then this step's slide
      {"only vertical", 0, 0.5f, vec3(0, 0, 0.75f)},
      {"none", 0, 0, vec3(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rs::test::Headless h;
    // The heli is turned by 30 degrees while the companion is not, so a slide along the wrong
    // object's axes would show.
    h.scene(R"({"objects": [)" +
            withRole("heli", R"({"type": "heli", "Rotation_object": "companion"})", R"("rotation": [0, 30, 0], )") +
            R"(, {"name": "companion", "position": [5, 0, 5]}]})");
    h.input().setVirtualAxis("Horizontal1", c.h);
    h.input().setVirtualAxis("Vertical1", c.v);
    h.step(12, 0.02f);  // one physics step a frame
    Object* heli = h.find("heli");
    const rs::quat facing = rs::euler(0, 30, 0);
    expectNear(h.find("companion")->position(), c.companion);
    EXPECT_LT(rs::angleBetween(heli->rotation(), facing), 0.1f) << "a look at its own position keeps the facing";
    // Unlike the companion, the heli adds up its slides in all four cases, along its own turned
    // axes.
    expectNear(heli->position(), facing * vec3(12 * 1.5f * c.h, 0, 12 * 1.5f * c.v));
  }
}

TEST(Heli, StandsStillWhileTimeDoes) {
  rs::test::Headless h;
  h.scene(R"({"objects": [)" + withRole("heli", R"({"type": "heli"})") + "]}");
  h.step(1);
  // The heli moves in physics steps, and none run while time stands still; gunship3 above thrusts
  // per frame and does move then.
  rs::setGameSpeed(0);
  h.input().setVirtualAxis("Horizontal1", 1);
  h.step(30);
  expectNear(h.find("heli")->position(), vec3(0.0f));
}

// ---------------------------------------------------------------- cameras

TEST(CameraSss, FollowsXWithALagAndKeepsItInBounds) {
  struct Case {
    const char* name;
    float left, right, startX, targetX;
    int frames;
    float dt;
    float expectedX;
  };
  // The camera covers a share of the distance still left, so the first frame gives 0.04 x 100 = 4
  // and the second 4 + 0.04 x 96 = 7.84. The last two rows fix the order of the bounds: x = 0 is
  // both below left 10 and above right -10 and goes to 10, so left is tested first.
  const Case cases[] = {
      {"4 % a frame at 50 fps", -100, 100, 0, 100, 1, 0.02f, 4},
      {"two frames", -100, 100, 0, 100, 2, 0.02f, 4 + 0.04f * 96},
      {"both bounds 0 pin it", 0, 0, 0, 100, 200, 1.0f / 60, 0},
      {"both bounds 0, target left", 0, 0, 0, -100, 200, 1.0f / 60, 0},
      {"up to right", -5, 5, 0, 100, 300, 1.0f / 60, 5},
      {"down to left", -5, 5, 0, -100, 300, 1.0f / 60, -5},
      {"left > right: below left goes to left", 10, -10, 0, 0, 1, 1.0f / 60, 10},
      {"left > right: anything else goes to right", 10, -10, 20, 20, 1, 1.0f / 60, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rs::test::Headless h;
    char cam[256];
    std::snprintf(cam, sizeof cam, R"({"type": "camera_sss", "target": "target", "left": %g, "right": %g})", c.left,
                  c.right);
    char pos[64];
    std::snprintf(pos, sizeof pos, R"("position": [%g, 7, -3], )", c.startX);
    char target[96];
    // The target's y and z lie far from the camera's 7 and -3, so following on either axis would
    // show at once.
    std::snprintf(target, sizeof target, R"({"name": "target", "position": [%g, 50, 80]})", c.targetX);
    h.scene(R"({"objects": [)" + withRole("camera", cam, pos) + ", " + target + "]}");
    // The bounded cases run for 200 or 300 frames, long enough for the lagging camera to reach its
    // bound.
    h.step(c.frames, c.dt);
    const vec3 p = h.find("camera")->position();
    EXPECT_NEAR(p.x, c.expectedX, 1e-3f);
    EXPECT_EQ(p.y, 7.0f) << "y never changes";
    EXPECT_EQ(p.z, -3.0f) << "z never changes";
  }
}

// Touches are fed one event a frame to an unturned camera, so its local axes are the world's and z
// alone shows a sideways pan.
class CameraTouchTest : public ::testing::Test {
 protected:
  CameraTouchTest() {
    h.scene(R"({"objects": [)" + withRole("camera", R"({"type": "camera_touch"})") + "]}");
    cam = h.find("camera");
    ct = cam->get<camera_touch>();
  }
  // One frame with finger `id` at `p` in `phase`.
  void touch(int id, FingerState phase, vec2 p) {
    // The event goes in before the step, so that the frame sees this phase and position.
    h.input().touchEvent(id, phase, p);
    h.step(1);
  }
  // Drags finger 0 right by `dx` pixels a frame for `frames` frames from `from`.
  vec2 dragRight(vec2 from, float dx, int frames) {
    for (int i = 0; i < frames; ++i) {
      from.x += dx;
      touch(0, FingerState::Moved, from);
    }
    // Returns the last position, from which a test can lift the finger without moving it, or go on
    // dragging.
    return from;
  }
  // Per-frame moves along z over `frames` frames.
  std::vector<float> zSteps(int frames) {
    // Sends no events while it steps, so a lifted finger stays lifted and one that is down counts
    // as still.
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      const float z = cam->position().z;
      h.step(1);
      out.push_back(cam->position().z - z);
    }
    return out;
  }

  rs::test::Headless h;
  Object* cam = nullptr;
  camera_touch* ct = nullptr;
};

TEST_F(CameraTouchTest, ADragPansAndTheFlagFollowsTheFirstFinger) {
  touch(0, FingerState::Down, vec2(100, 100));
  EXPECT_TRUE(Global::touch_unit_DOmove) << "a beginning touch leaves the flag alone";
  vec2 p = dragRight(vec2(100, 100), 10, 1);
  EXPECT_FALSE(Global::touch_unit_DOmove);
  // The axes are crossed and scaled: 10 pixels to the right become -30 in deltaPosY, three for
  // each pixel with the sign turned, and deltaPosX would take a vertical drag.
  EXPECT_EQ(ct->deltaPosX, 0.0f);
  EXPECT_EQ(ct->deltaPosY, -30.0f);
  p = dragRight(p, 10, 30);
  const vec3 moved = cam->position();
  EXPECT_GT(moved.z, 0.0f) << "a drag to the right pans along local +z";
  EXPECT_NEAR(moved.x, 0.0f, kEps);
  EXPECT_NEAR(moved.y, 0.0f, kEps);
  // Upwards: local -x.
  for (int i = 0; i < 5; ++i) {
    // Touch positions count y upwards, so a growing y is a drag up the screen.
    p.y += 10;
    touch(0, FingerState::Moved, p);
  }
  EXPECT_LT(cam->position().x, 0.0f);
  touch(0, FingerState::Up, p);
  EXPECT_TRUE(Global::touch_unit_DOmove);
}

TEST_F(CameraTouchTest, AfterTheFingerLiftsItGlidesOnEverSlowerAndNeverBack) {
  touch(0, FingerState::Down, vec2(100, 100));
  const vec2 p = dragRight(vec2(100, 100), 10, 30);
  const float speed = ct->curSpeed;
  // The lifting frame still counts as one touch: a flick lifts while moving.
  touch(0, FingerState::Up, p + vec2(10, 0));
  // The lift comes with another 10 pixels of movement, so the last drag is again -30 and gives the
  // glide its direction.
  EXPECT_EQ(ct->deltaPosY, -30.0f);
  const std::vector<float> steps = zSteps(240);
  EXPECT_LT(ct->curSpeed, speed * 0.01f);
  // Starting at 1 is enough: the second step is above zero and smaller than the first, so the
  // first is above zero too.
  for (size_t i = 1; i < steps.size(); ++i) {
    ASSERT_GT(steps[i], 0.0f) << "frame " << i;
    ASSERT_LT(steps[i], steps[i - 1]) << "frame " << i;
  }
}

TEST_F(CameraTouchTest, AFingerLiftedAtRestStopsTheCamera) {
  touch(0, FingerState::Down, vec2(100, 100));
  const vec2 p = dragRight(vec2(100, 100), 10, 30);
  touch(0, FingerState::Up, p);  // no movement in the lifting frame: the drag becomes zero
  // Exactly 0 from the first frame on: a zero drag leaves nothing to glide along, whatever speed
  // was built up.
  for (float s : zSteps(10)) EXPECT_EQ(s, 0.0f);
}

TEST_F(CameraTouchTest, AStillFingerStopsTheCameraWhileTheSpeedStillRises) {
  touch(0, FingerState::Down, vec2(100, 100));
  const vec2 p = dragRight(vec2(100, 100), 10, 10);
  touch(0, FingerState::Held, p);
  EXPECT_TRUE(Global::touch_unit_DOmove);
  const float speed = ct->curSpeed;
  const std::vector<float> steps = zSteps(30);  // no news: the touch stays stationary
  for (float s : steps) EXPECT_EQ(s, 0.0f);
  // Only the drag has gone to zero. The speed goes on climbing towards its maximum as long as one
  // finger is down, so a new drag would start faster.
  EXPECT_GT(ct->curSpeed, speed);
  EXPECT_LT(ct->curSpeed, ct->maxSpeed);
}

TEST_F(CameraTouchTest, WithTwoFingersTheDragIsKeptAndTheSpeedEasesDown) {
  touch(0, FingerState::Down, vec2(100, 100));
  vec2 p = dragRight(vec2(100, 100), 10, 30);
  touch(1, FingerState::Down, vec2(600, 300));
  const float speed = ct->curSpeed;
  // Both fingers move; finger 1 far upwards: the drag must not follow.
  vec2 q(600, 300);
  // Larger than any real step, so the first comparison passes.
  float lastStep = 1e9f;
  for (int i = 0; i < 20; ++i) {
    // Taken as a one-finger drag this would set deltaPosY to +60 and turn the camera round; with
    // two fingers down the old -30 must stay.
    p.x -= 20;  // the first finger goes left now
    q.y += 50;
    // Both events go in before a single step; the touch helper would put a frame between them.
    h.input().touchEvent(0, FingerState::Moved, p);
    h.input().touchEvent(1, FingerState::Moved, q);
    const float z = cam->position().z;
    h.step(1);
    const float step = cam->position().z - z;
    EXPECT_GT(step, 0.0f) << "still gliding along the last one-finger drag";
    EXPECT_LT(step, lastStep);
    lastStep = step;
    EXPECT_FALSE(Global::touch_unit_DOmove) << "the flag follows the first finger";
  }
  EXPECT_EQ(ct->deltaPosY, -30.0f);
  EXPECT_EQ(ct->deltaPosX, 0.0f);
  EXPECT_LT(ct->curSpeed, speed);
  // Only queued here; the call for finger 0 below runs the frame that sees both fingers still.
  h.input().touchEvent(1, FingerState::Held, q);
  touch(0, FingerState::Held, p);
  EXPECT_TRUE(Global::touch_unit_DOmove);
}

TEST(Camera1, PansTwoUnitsPerPhysicsStepWhateverTheFrameRate) {
  // At 20 frames a second each frame has to fit in two or three physics steps, while at 240 most
  // frames have none.
  for (float fps : {20.0f, 60.0f, 240.0f}) {
    SCOPED_TRACE(fps);
    rs::test::Headless h;
    h.scene(R"({"objects": [)" + withRole("camera", R"({"type": "camera1"})", R"("rotation": [0, -90, 0], )") + "]}");
    h.input().setVirtualAxis("Vertical", 1);
    h.input().setVirtualAxis("Horizontal", -0.5f);
    h.step(static_cast<int>(fps), 1.0f / fps);  // one second: 50 physics steps
    // Own axes (2 V, 0, -2 H) x 50 = (100, 0, 50); turned -90: own +x is world +z, own +z world -x.
    expectNear(h.find("camera")->position(), vec3(-50, 0, 100), 1e-2f);
  }
}

// ---------------------------------------------------------------- UI

class UIRoleTest : public ::testing::Test {
 protected:
  UIRoleTest() {
    // The camera starts with a half height of 5, which is neither of the two zoom presets, so any
    // zoom is seen as a change.
    h.scene(R"({"objects": [
      {"name": "camera", "components": [{"type": "Camera", "main": true, "orthographic": true, "halfHeight": 5}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UI", "FPS_text": "Canvas/FPS"}],
       "children": [{"name": "FPS", "components": [{"type": "UIText"}]}]}]})");
    cam = h.find("camera")->get<rs::Camera>();
    ui = h.find("Canvas")->get<UI>();
  }
  // The zoom acts on the camera found at start-up; without a main-camera
  // lookup in this build the test hands it the camera itself.
  void ensureCamera() {
    if (!ui->m_MainCamera) ui->m_MainCamera.object = cam->object().ref();
  }
  // Holds the buttons for one frame and lets go for another, so that the next call counts as a
  // fresh press even of the same button.
  void press(const std::vector<const char*>& buttons) {
    for (const char* b : buttons) h.input().setVirtualButton(b, true);
    h.step(1);
    for (const char* b : buttons) h.input().setVirtualButton(b, false);
    h.step(1);
  }
  std::string fps() { return h.find("FPS")->get<rs::UIText>()->text; }

  rs::test::Headless h;
  rs::Camera* cam = nullptr;
  UI* ui = nullptr;
};

TEST_F(UIRoleTest, StartZoomsTheMainCameraOut) {
  h.step(1);
  if (!rs::Camera::mainCamera()) GTEST_SKIP() << "no main-camera lookup in this build yet";
  EXPECT_EQ(cam->halfHeight, 45.0f);
  EXPECT_TRUE(ui->m_MainCamera);
}

TEST_F(UIRoleTest, ZoomButtonsSwitchBetweenTwoPresets) {
  h.step(1);
  ensureCamera();
  struct Case {
    std::vector<const char*> buttons;
    float size;
  };
  // The second zoomplus in a row stays at 20: the buttons choose a preset and do not zoom step by
  // step.
  const Case cases[] = {
      {{"zoomplus"}, 20}, {{"zoomplus"}, 20}, {{"zoomminus"}, 45}, {{"zoomplus"}, 20},
      {{"zoomplus", "zoomminus"}, 45},  // both in one frame: the second wins
  };
  for (const Case& c : cases) {
    press(c.buttons);
    EXPECT_EQ(cam->halfHeight, c.size);
  }
  // Held, not pressed: nothing changes after the frame it went down.
  h.input().setVirtualButton("zoomplus", true);
  h.step(1);
  // A value that neither preset sets, so a button that acted on being held would overwrite it
  // within the next five frames.
  cam->halfHeight = 33;
  h.step(5);
  EXPECT_EQ(cam->halfHeight, 33.0f);
}

TEST_F(UIRoleTest, FrameRateStartsTenTimesTooHighAndSettles) {
  h.step(1);  // the smoothed time is a tenth of 1/60
  // A smoothed frame time of 1/600 s reads as 600 frames a second, ten times the real rate.
  EXPECT_EQ(fps(), "600");
  h.step(200);
  EXPECT_NEAR(std::stof(fps()), 60.0f, 1.0f) << "from below 1/60 the ceiling reads 61";
  rs::setGameSpeed(0);
  // The counter has to run on unscaled time: scaled frame times would all be 0 here and the
  // reading would run away from 60.
  h.step(200);
  EXPECT_NEAR(std::stof(fps()), 60.0f, 1.0f) << "with time stopped frames are still drawn";
}

// ---------------------------------------------------------------- turret placement

// Three placement points with four inactive variants and a pad each; the
// camera looks down at point2, so the middle of the screen is on it.
class Placement {
 public:
  Placement() {
    std::string points;
    // The points stand at x = 0, 10 and 20. The four variants must come first among the children,
    // with the pad last, because the tests read children 0 to 3 by index.
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(i);
      points += R"({"name": "point)" + n + R"(", "layer": "Placement", "position": [)" + std::to_string(10 * (i - 1)) +
                R"(, 0, 0], "components": [{"type": "Collider", "size": [4, 1, 4]}], "children": [
        {"name": "p)" + n + R"(v0", "on": false}, {"name": "p)" + n + R"(v1", "on": false},
        {"name": "p)" + n + R"(v2", "on": false}, {"name": "p)" + n + R"(v3", "on": false},
        {"name": "p)" + n + R"(pad"}]},)";
    }
    // From 20 up and 20 back, a view tilted down by 45 degrees meets the ground at (10, 0, 0),
    // which is where point2 stands. The list of points ends in a comma, so the camera can follow
    // it directly.
    h.scene(R"({"objects": [)" + points + R"(
      {"name": "camera", "position": [10, 20, -20], "rotation": [45, 0, 0], "components": [{"type": "Camera", "main": true}]},
      {"name": "panel", "on": false},
      {"name": "control", "components": [{"type": "in_game_control", "turret_spawn": ["Placement"], "buy_panel": "panel"}]}]})");
    // One frame lets the control start up and make its first selection, point1, which the tests
    // take as given.
    h.step(1);
    control = h.find("control")->get<in_game_control>();
  }
  // One frame with these inputs down (virtual buttons by name, mouse buttons
  // by number, the pointer where given), then one with them up.
  void press(const std::vector<const char*>& buttons, const std::vector<int>& mouse = {},
             vec2 pointer = vec2(640, 360)) {
    // The pointer is placed before the buttons go down, so a tap is cast from the right spot. Its
    // default is the middle of the screen, so mouse button 0 without a position taps point2.
    h.input().setPointer(pointer);
    for (const char* b : buttons) h.input().setVirtualButton(b, true);
    for (int m : mouse) h.input().setMouseButton(m, true);
    h.step(1);
    for (const char* b : buttons) h.input().setVirtualButton(b, false);
    for (int m : mouse) h.input().setMouseButton(m, false);
    h.step(1);
  }
  // Which of a point's four variants are on, as "0101".
  std::string built(int point) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += h.findAny("point" + std::to_string(point))->child(i)->isOn() ? '1' : '0';
    return out;
  }
  Object* point(int n) { return h.find("point" + std::to_string(n)); }
  bool panelShown() { return h.findAny("panel")->isOn(); }
  // Selection needs the main camera's screen rays and physics ray casts.
  bool raysWork() {
    rs::Ray ray;
    rs::RayHit hit;
    // Tries both halves that a tap needs: a ray from the middle of the screen, and a cast straight
    // down onto point2 from 10 above it, on the same layers the control uses.
    return rs::screenRay(vec2(640, 360), &ray) &&
           rs::raycast(vec3(10, 10, 0), vec3(0, -1, 0), 100, control->turret_spawn, &hit);
  }

  rs::test::Headless h;
  in_game_control* control = nullptr;
};

TEST(InGameControl, InputsBuildTheirVariantsAtTheSelectedPoint) {
  struct Case {
    const char* name;
    std::vector<const char*> buttons;
    std::vector<int> mouse;
    const char* built;
  };
  // Inputs that go down in the same frame all build, even several at one point; a built point is
  // closed only to the frames after it.
  const Case cases[] = {
      {"icon1", {"icon1"}, {}, "1000"},
      {"icon2", {"icon2"}, {}, "0100"},
      {"icon3", {"icon3"}, {}, "0010"},
      {"icon4", {"icon4"}, {}, "0001"},
      {"secondary mouse button acts as icon1", {}, {1}, "1000"},
      {"middle mouse button acts as icon2", {}, {2}, "0100"},
      {"two icons in one frame", {"icon1", "icon3"}, {}, "1010"},
      {"all six in one frame", {"icon1", "icon2", "icon3", "icon4"}, {1, 2}, "1111"},
      {"icon and mouse on the same variant", {"icon2"}, {2}, "0100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case, since a point that has been built takes no second choice.
    Placement p;
    // The selection is set directly, so these cases need neither screen rays nor ray casts.
    p.control->go = p.point(3);
    p.press(c.buttons, c.mouse, vec2(640, 719));  // the pointer on the sky: no selection
    EXPECT_EQ(p.built(3), c.built);
    EXPECT_EQ(p.built(1), "0000");
  }
}

TEST(InGameControl, BeforeAnyTapPoint1IsSelected) {
  Placement p;
  EXPECT_EQ(p.control->go.get(), p.point(1));
  p.press({"icon2"});
  EXPECT_EQ(p.built(1), "0100");
  EXPECT_FALSE(p.panelShown()) << "only a tap on a point shows the panel";
}

TEST(InGameControl, APointIsBuiltOnce) {
  Placement p;
  p.press({"icon1"});
  // Tries every icon along with both mouse buttons, so each way of building is refused at the
  // finished point.
  for (const char* b : {"icon1", "icon2", "icon3", "icon4"}) p.press({b}, {1, 2});
  EXPECT_EQ(p.built(1), "1000") << "a built point takes no further choice";
  p.control->go = p.point(2);  // another, unbuilt point
  p.press({"icon4"});
  EXPECT_EQ(p.built(2), "0001");
  EXPECT_EQ(p.built(1), "1000");
  // Being closed belongs to the point and not to the current selection: it still holds after
  // another point was chosen and built.
  p.control->go = p.point(1);  // back to the built one
  p.press({"icon3"});
  EXPECT_EQ(p.built(1), "1000");
}

TEST(InGameControl, ATapSelectsThePointUnderThePointer) {
  Placement p;
  if (!p.raysWork()) GTEST_SKIP() << "screen rays or physics ray casts are not in this build yet";
  p.press({}, {0}, vec2(640, 719));  // the sky: a miss changes nothing
  EXPECT_EQ(p.control->go.get(), p.point(1));
  EXPECT_FALSE(p.panelShown());
  // The same mouse button as the miss before it, now with the default pointer in the middle of the
  // screen.
  p.press({}, {0});  // the middle of the screen: point2
  EXPECT_EQ(p.control->go.get(), p.point(2));
  EXPECT_TRUE(p.panelShown());
  p.press({"icon3"});
  EXPECT_EQ(p.built(2), "0010");
  EXPECT_EQ(p.built(1), "0000");
  // A tap on a built point selects it and keeps the panel, but builds nothing more.
  p.press({}, {0}, vec2(640, 719));
  p.press({}, {0});
  EXPECT_EQ(p.control->go.get(), p.point(2));
  // The pointer is still over point2, but without mouse button 0 nothing is selected anew; the
  // icon is refused because the point already has its variant.
  p.press({"icon1"});
  EXPECT_EQ(p.built(2), "0010");
}

TEST(InGameControl, ATapAndAnIconInOneFrameBuildAtTheNewSelection) {
  Placement p;
  if (!p.raysWork()) GTEST_SKIP() << "screen rays or physics ray casts are not in this build yet";
  p.press({"icon4"}, {0});  // selection runs first, then build1
  // Had the icon been handled before the tap, the variant would stand at point1, the selection
  // from start-up.
  EXPECT_EQ(p.built(2), "0001");
  EXPECT_EQ(p.built(1), "0000");
}

}  // namespace
