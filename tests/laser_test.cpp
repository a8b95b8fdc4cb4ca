// The laser helicopters: the hunter's modes, speeds and shots, the sentry's
// rate of fire and its turn inside its volume, the level heading turn, and
// the bolt's self-removal. Visibility is set by where the scene's camera
// looks; rays hit walls and the player placed in the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/api.h"
#include "fixture.h"
#include "game/enemies/enemy_heli1.h"
#include "game/enemies/enemy_heli2.h"
#include "game/state/Global.h"

using namespace rs;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kChaseFrames = 92;  // a little over 1.5 s at 60 frames a second

const char* const kBolt = R"({"object": {"name": "bolt", "tag": "turret1_bullet", "layer": "EnemyShot",
  "components": [{"type": "RigidBody", "mass": 0.05, "falls": false, "continuous": true},
                 {"type": "Collider", "shape": "sphere", "radius": 0.3, "trigger": true},
                 {"type": "enemy_shot_heli2"}]}})";

std::string vecText(vec3 v) {
  return std::string("[") + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A camera at the origin looking along +z: a hunter at z > 0 is on screen,
// one behind the camera is not.
std::string camera(bool active = true) {
  return std::string(R"({"name": "cam", "on": )") + (active ? "true" : "false") +
         R"(, "components": [{"type": "Camera", "main": true}]})";
}

std::string player(vec3 at, const std::string& name = "player", const std::string& tag = "Player") {
  return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": "Player", "position": )" +
         vecText(at) + R"(, "components": [{"type": "RigidBody", "falls": false},
           {"type": "Collider", "shape": "box", "size": [3, 3, 3]}]})";
}

// A hunter facing `yaw` degrees, firing on walls, holding back for the
// player; `wall` puts a wall 50 ahead of it that moves with it, so its fire
// ray always hits; `gunYaw` turns the muzzle against the body.
std::string hunter(vec3 at, float yaw = 0.0f, bool wall = false, float gunYaw = 0.0f) {
  std::string children = R"({"name": "gun1", "position": [0, -0.5, 2], "rotation": [0, )" +
                         std::to_string(gunYaw) + R"(, 0]})";
  if (wall)
    children += R"(, {"name": "wall", "layer": "Ground", "position": [0, 0, 50],
      "components": [{"type": "Collider", "shape": "box", "size": [10, 10, 1]}]})";
  return R"({"name": "hunter", "layer": "Enemy", "position": )" + vecText(at) +
         R"(, "rotation": [0, )" + std::to_string(yaw) +
         R"(, 0], "components": [{"type": "MeshPart", "mesh": "sphere", "size": [1.6, 1.4, 3]},
           {"type": "enemy_heli2", "gun1": "hunter/gun1", "mask": ["Ground"], "mask2": ["Player"], "laser": "bolt"}],
           "children": [)" + children + "]}";
}

// A sentry at the origin facing +z with a trigger volume of radius 10.
std::string sentry() {
  return R"({"name": "sentry", "layer": "Enemy", "components": [
    {"type": "Collider", "shape": "sphere", "radius": 10, "trigger": true},
    {"type": "enemy_heli1", "mask": ["Ground"], "mask2": ["Player"], "laser": "bolt"}]})";
}

std::string wall(vec3 at) {
  return R"({"name": "wall", "layer": "Ground", "position": )" + vecText(at) +
         R"(, "components": [{"type": "Collider", "shape": "box", "size": [20, 20, 1]}]})";
}

std::string sceneOf(std::initializer_list<std::string> objects) {
  std::string s = R"({"objects": [)";
  bool first = true;
  for (const std::string& o : objects) {
    s += (first ? "" : ", ") + o;
    first = false;
  }
  return s + "]}";
}

// Bolts spawned so far.
long fired(test::Headless& h) {
  const auto& c = h.world().spawnedCounts();
  const auto it = c.find("bolt");
  return it == c.end() ? 0 : it->second;
}

// Bolts alive now.
int bolts(test::Headless& h) {
  int n = 0;
  for (Object* o : h.world().objects())
    if (o->templateName() == "bolt" && !o->destroyed()) ++n;
  return n;
}

Object* newestBolt(test::Headless& h) {
  Object* last = nullptr;
  for (Object* o : h.world().objects())
    if (o->templateName() == "bolt" && !o->destroyed()) last = o;
  return last;
}

// Game time as the behaviours saw it in the last frame.
float now(test::Headless& h) { return static_cast<float>(h.clock().time); }

float headingDegrees(const Object& o) { return glm::degrees(std::atan2(o.forward().x, o.forward().z)); }

enemy_heli2& hunterOf(test::Headless& h) { return *h.find("hunter")->get<enemy_heli2>(); }

class Laser : public ::testing::Test {
 protected:
  Laser() { h.addTemplate("bolt", kBolt); }
  test::Headless h;
};

TEST_F(Laser, HunterOnScreenIdlesForItsFirstSecondAndAHalfButUsesUpItsShots) {
  // The player is off the heading, so the near ray finds nothing; the wall
  // ahead keeps the fire ray hitting.
  h.scene(sceneOf({camera(), player({30, 0, 60}), hunter({0, 0, 20}, 0.0f, true)}));
  h.step(1);
  enemy_heli2& heli = hunterOf(h);
  Object& o = heli.object();
  const vec3 start = o.position();
  EXPECT_NEAR(heli.nextTime, now(h) + heli.timeRate, 1e-5f) << "the first hit consumes the limiter";
  float lastNext = heli.nextTime;
  int limiterUses = 1;
  for (int f = 1; f < 89; ++f) {
    h.step(1);
    ASSERT_EQ(heli.mode, enemy_heli2::kIdle) << "frame " << f;
    if (heli.nextTime != lastNext) ++limiterUses;
    lastNext = heli.nextTime;
  }
  EXPECT_EQ(limiterUses, 2) << "at t = 1/60 and again 0.8 s later";
  EXPECT_EQ(o.position(), start);
  EXPECT_EQ(o.rotation(), quat(kIdentity));
  EXPECT_EQ(heli.curSpeed, 0.0f);
  EXPECT_EQ(fired(h), 0);

  h.step(kChaseFrames - 89);
  EXPECT_EQ(heli.mode, enemy_heli2::kChase);
  h.step(10);  // the limiter comes due again at about 1.63 s: now it fires
  EXPECT_EQ(fired(h), 1);
}

TEST_F(Laser, HunterStartingOffScreenHoldsAndTurnsWithoutAdvancing) {
  // Behind the camera: never visible, so no chase ever comes due.
  h.scene(sceneOf({camera(), player({30, 0, -20}), hunter({0, 0, -20})}));
  h.step(1);
  enemy_heli2& heli = hunterOf(h);
  EXPECT_EQ(heli.mode, enemy_heli2::kHold);
  const vec3 start = heli.object().position();
  h.step(240);
  EXPECT_EQ(heli.mode, enemy_heli2::kHold);
  EXPECT_EQ(heli.curSpeed, 0.0f);
  EXPECT_NEAR(glm::distance(heli.object().position(), start), 0.0f, 1e-5f);
  EXPECT_NEAR(headingDegrees(heli.object()), 90.0f, 1.0f) << "turned towards the player on its right";
}

TEST_F(Laser, ChaseEasesUpToMaxSpeedAndHoldEasesDownToRest) {
  // The player far straight ahead: the hunter flies at it along +z.
  h.scene(sceneOf({camera(), player({0, 0, 600}), hunter({0, 0, 20})}));
  h.step(kChaseFrames);
  enemy_heli2& heli = hunterOf(h);
  Object& o = heli.object();
  ASSERT_EQ(heli.mode, enemy_heli2::kChase);
  float last = heli.curSpeed;
  for (int f = 0; f < 300; ++f) {
    const float z = o.position().z;
    h.step(1);
    ASSERT_NEAR(o.position().z - z, last, 1e-4f) << "the step is the speed from before this frame's easing";
    ASSERT_GE(heli.curSpeed, last);
    ASSERT_LE(heli.curSpeed, heli.maxSpeed);
    last = heli.curSpeed;
  }
  EXPECT_NEAR(heli.curSpeed, 0.4f, 1e-3f);

  // Off screen: hold from the start of every frame (chases still due from
  // the visible frames run after the frame steps and change nothing).
  h.find("cam")->setOn(false);
  for (int f = 0; f < 300; ++f) {
    h.step(1);
    ASSERT_LE(heli.curSpeed, last);
    ASSERT_GE(heli.curSpeed, 0.0f);
    last = heli.curSpeed;
  }
  EXPECT_EQ(heli.mode, enemy_heli2::kHold);
  EXPECT_LT(heli.curSpeed, 1e-3f);
}

TEST_F(Laser, HunterNearRayHoldsItBackButLetsItFireWhenAChaseIsDue) {
  // The player 30 straight ahead, inside the near ray from the first frame;
  // the wall behind it keeps the fire ray hitting.
  h.scene(sceneOf({camera(), player({0, 0, 50}), hunter({0, 0, 20}, 0.0f, true)}));
  h.step(1);
  enemy_heli2& heli = hunterOf(h);
  const vec3 start = heli.object().position();
  EXPECT_EQ(heli.mode, enemy_heli2::kHold);
  h.step(kChaseFrames);
  EXPECT_EQ(fired(h), 0) << "no chase yet: the limiter was used up for nothing";
  // From now on a chase comes due at nearly every frame: a frame step that
  // begins in chase may fire, and the near ray sets hold before the speed
  // eases, so the hunter never gets under way.
  h.step(120);
  EXPECT_GE(fired(h), 2);
  EXPECT_EQ(heli.curSpeed, 0.0f);
  EXPECT_EQ(heli.object().position(), start);
}

TEST_F(Laser, FrozenTimeKeepsTheHunterMovingWithOneShotAndNoChaseDue) {
  h.scene(sceneOf({camera(), player({0, 0, 600}), hunter({0, 0, 20}, 0.0f, true)}));
  h.step(kChaseFrames + 120);
  enemy_heli2& heli = hunterOf(h);
  Object& o = heli.object();
  ASSERT_EQ(heli.mode, enemy_heli2::kChase);
  h.clock().gameSpeed = 0.0f;
  heli.nextTime = 0;  // a shot is due as time stops
  const long before = fired(h);
  const float speed = heli.curSpeed;
  ASSERT_GT(speed, 0.1f);
  for (int f = 0; f < 60; ++f) {
    const float z = o.position().z;
    h.step(1);
    ASSERT_NEAR(o.position().z - z, speed, 1e-4f);
    ASSERT_EQ(heli.curSpeed, speed);
  }
  EXPECT_EQ(fired(h) - before, 1);

  // One frame off screen sets hold; back on screen, no "mode2" comes due.
  h.find("cam")->setOn(false);
  h.step(1);
  h.findAny("cam")->setOn(true);
  h.step(120);
  EXPECT_EQ(heli.mode, enemy_heli2::kHold);
}

TEST_F(Laser, HunterBoltStartsAtTheMuzzleAndFliesAlongTheHeading) {
  // Heading 30 degrees, the muzzle turned a further 60; the player far
  // ahead on the heading so the hunter keeps it.
  const float yaw = 30.0f;
  const vec3 at(0, 0, 40);
  const vec3 ahead = at + euler(0, yaw, 0) * vec3(0, 0, 600);
  h.scene(sceneOf({camera(), player(ahead), hunter(at, yaw, true, 60.0f)}));
  enemy_heli2* heli = nullptr;
  Object* bolt = nullptr;
  for (int f = 0; f < 200 && !bolt; ++f) {
    h.step(1);
    heli = &hunterOf(h);
    bolt = newestBolt(h);
  }
  ASSERT_NE(bolt, nullptr);
  Object& muzzle = *heli->gun1.get();
  EXPECT_NEAR(glm::distance(bolt->position(), muzzle.position()), 0.0f, 0.5f) << "where the muzzle was";
  EXPECT_NEAR(angleBetween(bolt->rotation(), muzzle.rotation()), 0.0f, 0.5f);
  const vec3 v = bolt->get<RigidBody>()->velocity();
  EXPECT_NEAR(glm::distance(v, heli->object().forward() * 100.0f), 0.0f, 0.5f);
  const vec3 p0 = bolt->position();
  h.step(30);
  const vec3 travel = glm::normalize(bolt->position() - p0);
  EXPECT_NEAR(glm::dot(travel, heli->object().forward()), 1.0f, 1e-3f);
}

TEST_F(Laser, SentryFiresAtMostOncePerFrameAndOncePerTimeRateWhileItsRayHits) {
  h.scene(sceneOf({sentry(), wall({0, 0, 100})}));
  h.step(1);
  Object& o = *h.find("sentry");
  ASSERT_EQ(bolts(h), 1) << "the first shot is due at once";
  Object* bolt = newestBolt(h);
  EXPECT_EQ(bolt->position(), o.position());
  EXPECT_NEAR(glm::distance(bolt->get<RigidBody>()->velocity(), o.forward() * 200.0f), 0.0f, 1e-3f);

  // At 60 frames a second: one shot per 0.2 s or a frame more.
  int shots = 1;
  float lastShot = now(h);
  for (int f = 0; f < 120; ++f) {
    const long before = fired(h);
    h.step(1);
    const long shot = fired(h) - before;
    ASSERT_LE(shot, 1);
    if (shot) {
      ASSERT_GT(now(h) - lastShot, 0.2f - 1e-4f);
      lastShot = now(h);
      ++shots;
    }
  }
  EXPECT_GE(shots, 9);
  EXPECT_LE(shots, 11);

  // Long frames: still one shot a frame, never a burst to catch up.
  for (int f = 0; f < 5; ++f) {
    const long before = fired(h);
    h.step(1, 0.5f);
    EXPECT_EQ(fired(h) - before, 1);
  }

  // Nothing on the ray: no shots.
  h.world().destroy(h.find("wall"));
  const long before = fired(h);
  h.step(60);
  EXPECT_EQ(fired(h), before);
}

TEST_F(Laser, SentryTurnsOnlyWhileThePlayerStaysInItsVolume) {
  // The player outside (on the right), a crate inside (on the left).
  h.scene(sceneOf({sentry(), player({30, 0, 0}), player({-5, 0, 0}, "crate", "crate")}));
  Object& o = *h.find("sentry");
  h.step(30);
  EXPECT_EQ(o.rotation(), quat(kIdentity)) << "no Player in the volume";

  h.find("player")->setPosition({6, 0, 6});  // inside, 45 degrees right
  h.step(120);
  const float inside = headingDegrees(o);
  EXPECT_NEAR(inside, 45.0f, 1.0f);

  h.find("player")->setPosition({30, 0, -30});  // out again, 135 degrees right
  h.step(60);
  EXPECT_NEAR(headingDegrees(o), inside, 1e-3f) << "stopped turning when it left";
}

TEST_F(Laser, SentryTurnsOncePerPhysicsStepTowardsItsTargetNotTheIntruder) {
  // Two Player-tagged objects: the target (found first, outside, straight
  // right) and a second one inside the volume on the left.
  h.scene(sceneOf({sentry(), player({40, 0, 0}), player({-5, 0, 0}, "intruder")}));
  Object& o = *h.find("sentry");
  h.step(1, 0.02f);  // contact begins
  h.step(1, 0.02f);
  ASSERT_GT(headingDegrees(o), 0.0f) << "turned right, towards the target";
  // Frames of two physics steps each: each step takes 3 x 0.02 of the rest.
  for (int f = 0; f < 5; ++f) {
    const float rest = 90.0f - headingDegrees(o);
    h.step(1, 0.04f);
    EXPECT_NEAR((90.0f - headingDegrees(o)) / rest, 0.94f * 0.94f, 0.01f) << "frame " << f;
  }
}

struct LevelCase {
  const char* name;
  vec3 player;
};

class LaserLevel : public Laser, public ::testing::WithParamInterface<LevelCase> {};

// Both helicopters turn towards a player above or below them: they turn
// about the vertical only and stay level.
TEST_P(LaserLevel, HeadingTurnKeepsBothHelicoptersLevel) {
  const vec3 p = GetParam().player;
  // The hunter stands behind the camera, so it holds (and turns) all along.
  h.scene(sceneOf({sentry(), player(p), hunter({0, 0, -40})}));
  h.step(120);
  const vec3 toSentry = glm::normalize(vec3(p.x, 0, p.z));
  const vec3 toHunter = glm::normalize(vec3(p.x, 0, p.z + 40));
  for (const auto& [name, heading] : {std::pair{"sentry", toSentry}, std::pair{"hunter", toHunter}}) {
    Object& o = *h.find(name);
    EXPECT_NEAR(glm::distance(o.up(), kWorldUp), 0.0f, 1e-4f) << name;
    EXPECT_NEAR(glm::dot(o.forward(), heading), 1.0f, 1e-3f) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Player, LaserLevel,
                         ::testing::Values(LevelCase{"Above", {4, 6, 4}}, LevelCase{"Below", {-4, -6, 4}},
                                           LevelCase{"BehindAndAbove", {3, 6, -4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Laser, BoltRemovesItselfSevenSecondsAfterItStarts) {
  h.scene(sceneOf({sentry(), wall({0, 0, 100})}));
  h.step(1);
  ObjRef first = newestBolt(h);
  h.world().destroy(h.find("wall"));
  h.step(static_cast<int>(6.9f / kFrame));
  EXPECT_TRUE(first);
  h.step(12);
  EXPECT_FALSE(first);
  EXPECT_EQ(bolts(h), 0);
}

// The game's own templates: each helicopter, set facing away from the
// player's helicopter, turns to it (the hunter also closes in) and its bolts
// take 10 health each through their tag.
struct TemplateCase {
  const char* name;
  vec3 at;
  int frames;  // long enough to hit, short of the game-over freeze
};

class LaserTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(LaserTemplates, HelicopterTurnsToThePlayerAndItsBoltsHurt) {
  test::Headless h(test::gameAssets());
  const TemplateCase& c = GetParam();
  h.scene(std::string(R"({"objects": [
    {"name": "cam", "position": [0, 40, -40], "rotation": [40, 0, 0],
     "components": [{"type": "Camera", "main": true}]},
    {"template": "player_heli", "name": "player", "position": [0, 5, 0]},
    {"template": ")") + c.name + R"(", "name": "heli", "position": )" + vecText(c.at) + "}]}");
  h.step(1);
  ASSERT_EQ(Global::heli_HP, 100.0f);
  h.step(c.frames);
  EXPECT_GT(h.world().spawnedCounts().count("laser_bolt"), 0u);
  EXPECT_LT(Global::heli_HP, 100.0f);
  EXPECT_GT(Global::heli_HP, 0.0f);
  EXPECT_EQ(std::fmod(Global::heli_HP, 10.0f), 0.0f) << "10 a bolt";
  const Object& heli = *h.find("heli");
  const vec3 toPlayer = glm::normalize(h.find("player")->position() - heli.position());
  EXPECT_GT(glm::dot(heli.forward(), toPlayer), 0.99f);
  EXPECT_LT(glm::distance(heli.position(), h.find("player")->position()), 60.0f);
}

INSTANTIATE_TEST_SUITE_P(Game, LaserTemplates,
                         ::testing::Values(TemplateCase{"laser_hunter", {-20, 5, 90}, 240},
                                           TemplateCase{"laser_sentry", {14, 5, 10}, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
