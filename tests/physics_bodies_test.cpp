// Rigid bodies: flying by a velocity set once, gravity, placing a dynamic
// body by hand, walls that stop it, and fast shots that never pass a thin
// target unnoticed.
#include <gtest/gtest.h>

#include "physics_scene.h"

using namespace rs;
using rs::test::PhysicsScene;

namespace {

// Sets its body's velocity every frame, as keyboard steering does.
class Pusher : public Role {
  RS_CLASS(Pusher)
 public:
  vec3 velocity{0.0f};
  // Contact with a solid changes a dynamic body's velocity, so one call would not keep it pressed
  // against an obstacle. The result of get is used unchecked: the object must already carry a
  // RigidBody.
  void frame() override { object().get<RigidBody>()->setVelocity(velocity); }
};

RS_REGISTER(Pusher, Role, kNoFields, kNoMethods)

TEST(PhysicsBody, AVelocitySetOnceKeepsItFlying) {
  PhysicsScene s;
  Object* shot = s.ball("shot", vec3(0.0f), 0.1f, true);
  RigidBody* rb = s.body(shot);
  rb->setVelocity(vec3(0.0f, 0.0f, 10.0f));
  s.step(50);
  // Fifty steps of 0.02 s make one second, so 10 units a second covers 10 units.
  EXPECT_NEAR(shot->position().z, 10.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(rb->velocity(), vec3(0.0f, 0.0f, 10.0f)), 0.0f, 1e-4f);
}

TEST(PhysicsBody, GravityPullsOnlyBodiesThatFall) {
  PhysicsScene s;
  Object* falling = s.ball("falling", vec3(0.0f), 0.5f, false);
  s.body(falling)->falls = true;
  Object* floating = s.ball("floating", vec3(10.0f, 0.0f, 0.0f), 0.5f, false);
  s.body(floating);
  const int n = 50;
  s.step(n);
  // Bullet integrates velocity first, then position, once per step.
  const float dt = kFixedStep;
  // After step k the speed is 9.81 * dt * k, and that step adds speed * dt. Summing k from 1 to 50
  // gives 1275, so the drop is 9.81 * 0.0004 * 1275, about 5.003. The continuous formula g * t * t
  // / 2 gives 4.905, which lies outside the tolerance.
  EXPECT_NEAR(falling->position().y, -9.81f * dt * dt * n * (n + 1) / 2.0f, 1e-2f);
  EXPECT_NEAR(falling->get<RigidBody>()->velocity().y, -9.81f * dt * n, 1e-3f);
  EXPECT_FLOAT_EQ(floating->position().y, 0.0f);
}

TEST(PhysicsBody, PlacingADynamicBodyByHandMovesIt) {
  PhysicsScene s;
  Object* heli = s.box("heli", vec3(0.0f), vec3(1.0f), false, "Player");
  s.body(heli)->setVelocity(vec3(1.0f, 0.0f, 0.0f));
  s.step(5);
  // By now the body has flown to x = 0.1. The next step must start from the new place and still
  // use the old velocity, ending at x = 20.02.
  heli->setPosition(vec3(20.0f, 3.0f, -4.0f));
  s.step();
  EXPECT_NEAR(glm::distance(heli->position(), vec3(20.0f + kFixedStep, 3.0f, -4.0f)), 0.0f, 1e-4f)
      << "the body flies on from where it was put";
}

TEST(PhysicsBody, RotationLocksKeepTheBodyUpright) {
  PhysicsScene s;
  Object* heli = s.box("heli", vec3(0.0f, 0.0f, 0.0f), vec3(1.0f), false, "Player");
  RigidBody* rb = s.body(heli);
  rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
  rb->falls = true;
  // A corner lands on a ground ridge: unlocked, the box would tip over.
  s.box("ridge", vec3(0.4f, -2.0f, 0.4f), vec3(0.2f, 2.0f, 0.2f), false, "Ground");
  s.step(100);
  EXPECT_NEAR(angleBetween(heli->rotation(), kIdentity), 0.0f, 1e-3f);
  // The ridge's top is at y = -1 and the box's half height is 0.5, so its centre rests at -0.5.
  // The ridge spans only 0.3 to 0.5 in x and z, well off the centre of mass, so the locks alone
  // hold the box level.
  EXPECT_NEAR(heli->position().y, -0.5f, 0.05f) << "resting on the ridge";
}

// --- walls ---

class WallStop : public ::testing::TestWithParam<float> {};

TEST_P(WallStop, TheWallStopsTheHelicopter) {
  PhysicsScene s;
  Object* heli = s.box("heli", vec3(0.0f), vec3(1.0f), false, "Player");
  RigidBody* rb = s.body(heli);
  rb->freezeRotationX = rb->freezeRotationY = rb->freezeRotationZ = true;
  // At 100 units a second the body covers 2 units in a 0.02 s step, twice the wall's thickness,
  // while the slower case covers 0.24.
  s.h.world().add<Pusher>(*heli)->velocity = vec3(GetParam(), 0.0f, 0.0f);
  s.box("wall", vec3(8.0f, 0.0f, 0.0f), vec3(1.0f, 10.0f, 10.0f), false, "Ground");
  s.h.step(120);  // two seconds at 60 frames a second
  EXPECT_LT(heli->position().x, 7.0f + 0.05f) << "the wall's face is at 7.5, the hull is 1 wide";
  EXPECT_GT(heli->position().x, 6.5f) << "it did reach the wall";
  EXPECT_NEAR(heli->position().y, 0.0f, 1e-3f) << "no gravity, though Bullet resets it when a body is added";
  EXPECT_TRUE(s.take().empty()) << "solid against solid reports no trigger contact";
}

INSTANTIATE_TEST_SUITE_P(Physics, WallStop, ::testing::Values(12.0f, 100.0f),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores. The cast
                           // drops the decimal point that to_string would write for a float,
                           // giving at_12_units_a_second.
                           return "at_" + std::to_string(static_cast<int>(info.param)) + "_units_a_second";
                         });

// --- fast shots ---

struct ShotCase {
  const char* name;
  bool shotTrigger, targetTrigger;
  // Copied to the body's continuous field. Three of the four cases leave it false and expect the
  // same contacts.
  bool continuousFlag;
};

class FastShot : public ::testing::TestWithParam<ShotCase> {};

// A shot of radius 0.1 at 200 units a second moves 4 units a step, four times
// the target's thickness; from any starting phase it must touch it once.
TEST_P(FastShot, NeverPassesAOneUnitTargetUnnoticed) {
  const ShotCase& c = GetParam();
  // Starts 0.37 apart spread over 3.7 units, nearly a whole 4-unit step. Phase 0 lands on z = 0,
  // inside the target, while phase 5 goes from -1.85 to 2.15 and never ends a step touching it.
  for (int phase = 0; phase < 11; ++phase) {
    PhysicsScene s;
    s.box("target", vec3(0.0f, 0.0f, 0.0f), vec3(2.0f, 2.0f, 1.0f), c.targetTrigger, "Enemy");
    Object* shot =
        s.ball("shot", vec3(0.3f, 0.2f, -12.0f - 0.37f * phase), 0.1f, c.shotTrigger, "PlayerShot");
    RigidBody* rb = s.body(shot);
    rb->continuous = c.continuousFlag;
    rb->setVelocity(vec3(0.0f, 0.0f, 200.0f));
    // Eight steps cover 32 units, so even the furthest start, -15.7, ends at 16.3, well past the
    // target, and the exit is logged too.
    s.step(8);
    std::vector<std::string> lines = s.take();
    const auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
    EXPECT_EQ(count("target enter shot"), 1) << "phase " << phase;
    EXPECT_EQ(count("target exit shot"), 1) << "phase " << phase;
    EXPECT_EQ(count("shot enter target"), 1) << "phase " << phase;
    EXPECT_EQ(count("shot exit target"), 1) << "phase " << phase;
    // Calling front or back on an empty vector is undefined, so this stops the test first.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "target enter shot");
    EXPECT_EQ(lines.back(), "shot exit target");
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, FastShot,
                         ::testing::Values(ShotCase{"trigger_shot_solid_target", true, false, false},
                                           ShotCase{"trigger_shot_trigger_target", true, true, false},
                                           ShotCase{"solid_shot_trigger_target", false, true, false},
                                           ShotCase{"flagged_continuous", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
