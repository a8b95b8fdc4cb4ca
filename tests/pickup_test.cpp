// Pickups and what they give: the gun's levels and their loss, repair, the
// shield and its end, the smart bomb; how pickups drift, expire and drop;
// and what a bullet costs at each difficulty.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "fixture.h"
#include "game/player/player_heli.h"
#include "game/player/player_shield.h"
#include "game/player/player_weapon.h"
#include "game/state/Global.h"
#include "game/state/difficulty.h"

using rs::Object;
using rs::vec3;

namespace {

// The three numbers of each list stand for Easy, Normal and Hard, in that order, and Normal is 1
// throughout. The text ends in a comma because another object follows it in the scene's list.
const char* const kRules =
    R"({"name": "rules", "components": [{"type": "difficulty_rules", "damage": [0.5, 1, 1.5],
        "fire_interval": [1.4, 1, 0.8], "shot_speed": [0.8, 1, 1.2], "ramp": [0.7, 1, 1.3]}]},)";

// The player's helicopter of the game, with the difficulty's rules, and
// whatever else the test puts in.
class Flight {
 public:
  // `more` goes in right after the last object, so when it isn't empty it has to begin with a
  // comma. The first frame is run here, so tests start with the helicopter's start-up already
  // done.
  explicit Flight(const std::string& more = "") {
    h.scene(std::string(R"({"objects": [)") + kRules + R"(
      {"name": "cam", "position": [0, 40, -45], "rotation": [48, 0, 0],
       "components": [{"type": "Camera", "main": true}, {"type": "ScreenShake"}]},
      {"template": "player_heli", "name": "heli", "position": [0, 5, 0]})" + more + "]}");
    h.step(1);
  }
  Object& heli() { return *h.find("heli"); }
  player_weapon& gun() { return *heli().get<player_weapon>(); }
  player_shield& shield() { return *heli().get<player_shield>(); }
  Object* put(const std::string& tmpl, vec3 at) {
    return rs::spawn(h.engine().assets().findTemplate(tmpl, nullptr), at, rs::kIdentity);
  }
  // A bullet of `tmpl` resting on the helicopter: it hits in the next step.
  void hitBy(const std::string& tmpl) {
    put(tmpl, heli().position() + vec3(0, -1, 0));
    h.step(3);
  }
  // Objects marked as destroyed can still be in the world's list, so they are left out of the
  // count.
  size_t live(const std::string& tmpl) {
    size_t n = 0;
    for (Object* o : h.world().objects())
      if (o->templateName() == tmpl && !o->destroyed()) ++n;
    return n;
  }
  // Works on a copy of the current settings and hands the whole set back, so that only the
  // difficulty changes.
  void setDifficulty(Difficulty d) {
    rs::Settings s = h.engine().settings();
    s.difficulty = static_cast<int>(d);
    h.engine().changeSettings(s);
  }
  rs::test::Headless h{rs::test::gameAssets()};
};

// Each block builds its own Flight, so that a level, a shield or lost health doesn't carry over
// from one kind to the next.
TEST(Pickups, EachKindDoesWhatItSaysWhenTheHelicopterTouchesIt) {
  {
    Flight f;
    f.put("pickup_weapon", f.heli().position());
    f.h.step(3);
    EXPECT_EQ(f.gun().level, 1);
  }
  {
    Flight f;
    Global::heli_HP = 50;
    f.put("pickup_repair", f.heli().position());
    f.h.step(3);
    EXPECT_EQ(Global::heli_HP, 80);
    // A repair gives 30, as 50 to 80 shows. From 90 that would make 120, so this second pickup
    // tests the limit of 100.
    Global::heli_HP = 90;
    f.put("pickup_repair", f.heli().position());
    f.h.step(3);
    EXPECT_EQ(Global::heli_HP, 100) << "never beyond full";
  }
  {
    Flight f;
    f.put("pickup_shield", f.heli().position());
    f.h.step(3);
    EXPECT_TRUE(f.shield().up());
    EXPECT_TRUE(f.shield().bubble->isOn());
  }
  {
    Flight f;
    // The bullets stand 12 apart, at x = -30, -18, -6, 6, 18 and 30, so the blast has to reach the
    // whole row.
    for (int i = 0; i < 6; ++i) f.put("bullet1", vec3(-30 + 12 * i, 5, 30));
    f.put("pickup_bomb", f.heli().position());
    f.h.step(1);
    // All six are still there one frame after the bomb is put down, so their loss later is the
    // work of the blast.
    EXPECT_EQ(f.live("bullet1"), 6u);
    f.h.step(40);
    EXPECT_EQ(f.live("bullet1"), 0u) << "the blast took every enemy shot";
    EXPECT_EQ(f.live("smart_blast"), 0u) << "and went";
  }
}

TEST(Pickups, AreTakenOnlyByAFlyingHelicopterAndCountOnce) {
  Flight f;
  Global::heli_HP = 0;
  // The helicopter needs a frame to go down at zero health before the pickup is put on it;
  // otherwise it might still take it.
  f.h.step(1);
  f.put("pickup_weapon", f.heli().position());
  f.h.step(3);
  EXPECT_EQ(f.gun().level, 0) << "a helicopter that is down takes nothing";
  EXPECT_EQ(f.live("pickup_weapon"), 1u);
  EXPECT_EQ(f.h.engine().counters["pickups"], 0);
}

TEST(Pickups, DriftWithTheGroundBlinkNearTheBottomAndGo) {
  Flight f;
  Object* p = f.put("pickup_repair", vec3(20, 0, 0));
  f.h.step(1);
  // It was put at y = 0, so a height near 5 shows that the pickup finds its own height. The
  // tolerance leaves room for the bobbing.
  EXPECT_NEAR(p->position().y, 5.0f, 0.61f) << "at flight height, bobbing";
  const float z = p->position().z;
  f.h.step(10);
  // The scroll step is negative: with the start-up value of -0.2, ten frames move the pickup by -2
  // in z.
  EXPECT_NEAR(p->position().z, z + 10 * Global::world_scroll, 1e-3f) << "the scroll step each frame";
  // The reference turns false once the object is gone, which the raw pointer can't show.
  rs::ObjRef ref = p->ref();
  bool blinked = false;
  // At 60 frames a second this allows 15 seconds, so a pickup that never goes fails the test
  // instead of hanging it.
  for (int i = 0; i < 60 * 15 && ref; ++i) {
    f.h.step(1);
    // The step just made may have removed the pickup, so the reference is asked again before it is
    // used.
    if (ref && !ref->findChild("body")->isOn()) blinked = true;
  }
  EXPECT_TRUE(blinked);
  EXPECT_FALSE(ref) << "gone past the bottom of the screen";
}

TEST(Gun, EachLevelAddsShotsAndAHitCostsOne) {
  Flight f;
  const int perShot[] = {1, 3, 5, 10};  // rapid: the volley again a tenth later
  for (int level = 0; level <= 3; ++level) {
    f.gun().level = level;
    f.h.step(30);  // past the last volley
    const size_t before = f.live("player_shot");
    f.h.input().setKey("space", true);
    // Nine frames are 0.15 s: long enough for the rapid volley's repeat after 0.1 s, too short for
    // the next shot at 0.2 s. That is why level 3 counts 5 + 5 = 10 and the others one volley.
    f.h.step(9);  // one shot of player_heli's (every 0.2 s), and a rapid volley
    f.h.input().setKey("space", false);
    EXPECT_EQ(f.live("player_shot") - before, static_cast<size_t>(perShot[level])) << "level " << level;
    f.h.step(60 * 3);  // the shots run out
  }
  EXPECT_FALSE(f.gun().raise()) << "RAPID is the top";
  // The loop left the gun at level 3 and the refused raise didn't change that, so one hit brings
  // it to 2. At level 0 a hit has nothing to take.
  f.hitBy("bullet1");
  EXPECT_EQ(f.gun().level, 2);
  f.gun().level = 0;
  f.hitBy("bullet1");
  EXPECT_EQ(f.gun().level, 0);
}

TEST(Gun, AWeaponPickupAtTheTopIsWorthPoints) {
  Flight f;
  f.gun().level = f.gun().max_level;
  f.put("pickup_weapon", f.heli().position());
  f.h.step(3);
  EXPECT_EQ(Global::highscore, 1000);
}

TEST(Shield, BulletsCostNothingWhileItLastsAndAsBeforeOnceItHasGone) {
  Flight f;
  f.shield().raise(2.0f);
  f.hitBy("bullet2");
  EXPECT_EQ(Global::heli_HP, 100);
  EXPECT_EQ(f.gun().level, 0);
  // With the three frames of hitBy this makes 123 frames, just past the shield's 2 seconds.
  f.h.step(60 * 2);
  EXPECT_FALSE(f.shield().up());
  EXPECT_FALSE(f.shield().bubble->isOn());
  // The same bullet now costs 20, which shows that it was the shield that kept the health at 100
  // before.
  f.hitBy("bullet2");
  EXPECT_EQ(Global::heli_HP, 80);
}

struct DamageCase {
  Difficulty level;
  const char* bullet;
  float cost;
};

TEST(Difficulty, ABulletCostsItsDamageTimesTheDifficultysFactor) {
  // The Normal rows give the plain damage, 10 and 20. Easy halves it and Hard adds half, so
  // bullet2 costs 20 * 1.5 = 30 on Hard.
  const DamageCase cases[] = {
      {Difficulty::Easy, "bullet1", 5},    {Difficulty::Easy, "bullet2", 10},
      {Difficulty::Normal, "bullet1", 10}, {Difficulty::Normal, "bullet2", 20},
      {Difficulty::Hard, "bullet1", 15},   {Difficulty::Hard, "bullet2", 30},
  };
  for (const DamageCase& c : cases) {
    Flight f;
    f.setDifficulty(c.level);
    f.hitBy(c.bullet);
    EXPECT_EQ(Global::heli_HP, 100 - c.cost) << difficultyName(c.level) << " " << c.bullet;
  }
}

TEST(Difficulty, EnemiesFireSlowerOrFasterAndTheirBulletsFlySlowerOrFaster) {
  const Difficulty levels[] = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};
  // These are seconds between shots, so the larger number is the slower fire: 1.26 on Easy, 0.9 on
  // Normal and 0.72 on Hard.
  const float rate[] = {0.9f * 1.4f, 0.9f, 0.9f * 0.8f};
  const float speed[] = {100 * 0.8f, 100, 100 * 1.2f};
  for (int i = 0; i < 3; ++i) {
    Flight f;
    f.setDifficulty(levels[i]);
    Object* turret = f.put("turret", vec3(0, 0, 40));
    f.h.step(1);
    // The field is looked up by name through the class info, so the test doesn't need the turret's
    // own type.
    const rs::Field* timeRate = turret->getByClass("turret_01")->classInfo().findField("timeRate");
    EXPECT_FLOAT_EQ(*static_cast<float*>(timeRate->ptr(turret->getByClass("turret_01"))), rate[i]);
    Object* b = f.put("bullet1", vec3(0, 5, 60));
    // The velocity is set before the bullet's first frame, and the factor is expected to be in it
    // one frame later: 100 becomes 80 on Easy and 120 on Hard.
    b->get<rs::RigidBody>()->setVelocity(vec3(0, 0, -100));
    f.h.step(1);
    EXPECT_NEAR(glm::length(b->get<rs::RigidBody>()->velocity()), speed[i], 1e-3f) << difficultyName(levels[i]);
  }
}

TEST(Difficulty, WithoutRulesInTheSceneEveryFactorIsOne) {
  rs::test::Headless h{rs::test::gameAssets()};
  h.scene(R"({"objects": [{"name": "x"}]})");
  rs::Settings s = h.engine().settings();
  // Hard is chosen because none of its factors in kRules is 1, so a 1 here can't be mistaken for a
  // value from the rules.
  s.difficulty = static_cast<int>(Difficulty::Hard);
  h.engine().changeSettings(s);
  h.step(1);
  EXPECT_EQ(difficulty_rules::damageFactor(), 1.0f);
  EXPECT_EQ(difficulty_rules::fireIntervalFactor(), 1.0f);
  EXPECT_EQ(difficulty_rules::shotSpeedFactor(), 1.0f);
  EXPECT_EQ(difficulty_rules::rampFactor(), 1.0f);
}

TEST(Drops, AFlockShotDownWholeDropsAPickupAndPaysItsBonus) {
  for (bool allDown : {true, false}) {
    // The text begins with the comma that Flight needs. The drop's chance is 0, yet a whole flock
    // is expected to leave a pickup, so that drop must not depend on the chance.
    Flight f(R"(,
      {"name": "flock", "components": [{"type": "flock_bonus", "bonus": 500},
        {"type": "pickup_drop", "chance": 0, "repair": "pickup_repair"}],
       "children": [{"template": "gun_heli", "name": "a", "position": [-10, 0, 40]},
                    {"template": "gun_heli", "name": "b", "position": [10, 0, 40]}]})");
    for (const char* name : {"a", "b"}) {
      // In the second pass b stays alive, and one survivor is enough to lose both the pickup and
      // the 500 points.
      if (!allDown && std::string(name) == "b") continue;
      f.h.find(name)->child(0)->setOn(true);  // its death effect: it has died
      f.h.step(1);
    }
    f.h.step(1);
    EXPECT_EQ(f.live("pickup_repair"), allDown ? 1u : 0u);
    EXPECT_EQ(Global::highscore, allDown ? 500 : 0);
  }
}

}  // namespace
