// The player's side: the helicopter (start-up, damage, game over, best
// score, firing, keyboard steering), its shot and the health ring.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "fixture.h"
#include "game/player/CircleBar.h"
#include "game/player/player_heli.h"
#include "game/state/Global.h"

using rs::Object;
using rs::vec3;

namespace {

// The real helicopter template with a stand-in HUD: a game-over panel
// (hidden), a pause control (shown) and the health ring.
const char* kHeliScene = R"({"objects": [
  {"template": "player_heli", "name": "heli", "position": [0, 5, 0],
   "set": {"player_heli": {"UI_gameover": "hud/gameover", "UI_pause": "hud/pause"}}},
  {"name": "hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "gameover", "on": false},
    {"name": "pause"},
    {"name": "ring", "components": [{"type": "UIImage", "shape": "ring", "fillDirection": "radial"},
                                    {"type": "CircleBar", "circleBar": "hud/ring"}]}]}
]})";

// One run of the helicopter scene: a fresh engine, the store as given (and
// whatever `before` sets), the start-up frame done.
struct HeliRun {
  explicit HeliRun(int storedBest = -1, const std::function<void()>& before = nullptr) {
    if (storedBest >= 0) store().setInt("highscore", storedBest);
    if (before) before();
    h.scene(kHeliScene);
    h.step(1);
    heliObj = h.find("heli");
    heli = heliObj ? static_cast<player_heli*>(heliObj->getByClass("player_heli")) : nullptr;
  }

  // A bullet-like object far from everything (so no physics contact adds to the test).
  Object* tagged(const std::string& tag) {
    Object* o = h.world().create(tag);
    o->setTag(tag);
    o->setPosition(vec3(0, 1000, 0));
    h.world().add<rs::Collider>(*o)->trigger = true;
    return o;
  }
  void hitBy(Object* o) { heli->overlapStart(*o->get<rs::Collider>()); }

  Object* any(const std::string& name) { return h.findAny(name); }
  float ringFill() { return any("ring")->get<rs::UIImage>()->fill; }
  long shotsSpawned() {
    const auto& counts = h.world().spawnedCounts();
    const auto it = counts.find("player_shot");
    return it == counts.end() ? 0 : it->second;
  }
  rs::Store& store() { return h.engine().store(); }

  rs::test::Headless h{rs::test::gameAssets()};
  Object* heliObj = nullptr;
  player_heli* heli = nullptr;
};

TEST(PlayerHeli, StartUpResetsTheRun) {
  HeliRun r(750, [] {
    Global::world_scroll = 0;  // as a game over left them
    Global::heli_HP = -20;
  });
  ASSERT_NE(r.heli, nullptr);
  EXPECT_EQ(r.heli->score_in_memory, 750);
  EXPECT_FLOAT_EQ(Global::world_scroll, -0.2f);
  EXPECT_EQ(rs::gameSpeed(), 1);
  EXPECT_EQ(Global::heli_HP, 100);
  EXPECT_NE(r.heli->audio, nullptr);
  EXPECT_NE(r.heli->rb, nullptr);
  EXPECT_FALSE(r.any("gameover_fx")->isOn());
  EXPECT_EQ(r.heliObj->tag(), "Player");
}

TEST(PlayerHeli, BulletTagsCostTheirDamageAndRemoveTheBullet) {
  struct Case {
    const char* tag;
    float health;
    bool removed;
  };
  const Case cases[] = {
      {"turret1_bullet", 90, true},
      {"turret2_bullet", 80, true},
      {"shoot", 100, false},
      {"", 100, false},
  };
  HeliRun r;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Global::heli_HP = 100;
    Object* bullet = r.tagged(c.tag);
    const rs::ObjRef ref = bullet->ref();
    r.hitBy(bullet);
    EXPECT_EQ(Global::heli_HP, c.health);
    EXPECT_EQ(!ref, c.removed);
    r.h.step(1);
  }
}

TEST(PlayerHeli, HealthExactlyZeroEndsTheRunInThatFrame) {
  HeliRun r;
  Global::heli_HP = 10;
  r.hitBy(r.tagged("turret1_bullet"));
  EXPECT_TRUE(r.heli->alive);
  r.h.input().setKey("space", true);
  const long before = r.shotsSpawned();
  r.h.step(1);
  EXPECT_FALSE(r.heli->alive);
  EXPECT_EQ(r.shotsSpawned(), before) << "no firing in the first game-over frame";
  EXPECT_TRUE(r.any("gameover")->isOn());
  EXPECT_FALSE(r.any("pause")->isOn());
  EXPECT_TRUE(r.any("gameover_fx")->isOn());
  EXPECT_EQ(r.ringFill(), 0.0f);
}

TEST(PlayerHeli, HitsAfterDeathStillCountAndReachTheRing) {
  HeliRun r;
  Global::heli_HP = 30;
  r.hitBy(r.tagged("turret2_bullet"));
  r.hitBy(r.tagged("turret2_bullet"));
  r.h.step(1);
  EXPECT_FALSE(r.heli->alive);
  EXPECT_EQ(Global::heli_HP, -10);
  EXPECT_FLOAT_EQ(r.ringFill(), -0.1f);
  EXPECT_EQ(CircleBar::maxValue, 100);
  Object* late = r.tagged("turret1_bullet");
  const rs::ObjRef ref = late->ref();
  r.hitBy(late);
  EXPECT_EQ(Global::heli_HP, -20);
  EXPECT_FALSE(ref);
  r.h.step(1);
  EXPECT_FLOAT_EQ(r.ringFill(), -0.2f);
}

TEST(PlayerHeli, DeadStopsTimeAndScrollOneSecondAfterTheFirstGameOverFrame) {
  HeliRun r;
  Global::heli_HP = 0;
  r.h.step(1);  // first game-over frame
  ASSERT_FALSE(r.heli->alive);
  r.h.step(59);
  EXPECT_EQ(rs::gameSpeed(), 1);
  EXPECT_FLOAT_EQ(Global::world_scroll, -0.2f) << "the world scrolls on during the last second";
  r.h.step(1);
  EXPECT_EQ(rs::gameSpeed(), 0);
  EXPECT_EQ(Global::world_scroll, 0);
  // Time stands still, yet the game-over branch runs on every frame.
  r.any("gameover")->setOn(false);
  r.h.step(1);
  EXPECT_TRUE(r.any("gameover")->isOn());
}

TEST(PlayerHeli, BestScoreIsWrittenOnlyWhenBeaten) {
  struct Case {
    int best, score, stored;
  };
  // The store is changed behind the helicopter's back after its start-up
  // (to 123, as another copy of the game would): only a write puts the run's
  // score there, the comparison is with the best read at start-up, and a
  // write never lowers what is stored.
  const Case cases[] = {{500, 500, 123}, {500, 501, 501}, {0, 0, 123}, {0, 40, 123}, {0, 124, 124}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "best " << c.best << ", score " << c.score);
    HeliRun r(c.best);
    r.store().setInt("highscore", 123);
    Global::highscore = c.score;
    Global::heli_HP = 0;
    r.h.step(3);
    EXPECT_EQ(r.store().getInt("highscore", -1), c.stored);
  }
}

TEST(PlayerHeli, ABetterScoreIsWrittenAgainWhileDead) {
  HeliRun r(0);
  Global::highscore = 501;
  Global::heli_HP = 0;
  r.h.step(1);
  EXPECT_EQ(r.store().getInt("highscore", 0), 501);
  Global::highscore = 700;  // an award that lands after the game over
  r.h.step(1);
  EXPECT_EQ(r.store().getInt("highscore", 0), 700);
}

TEST(PlayerHeli, HeldFireShootsEveryFifthOfASecond) {
  for (const std::string how : {"space", "mouse"}) {
    SCOPED_TRACE(how);
    HeliRun r;  // its start-up frame had no fire
    if (how == "space")
      r.h.input().setKey("space", true);
    else
      r.h.input().setMouseButton(0, true);
    r.h.step(60);  // one second of held fire: shots at 0, 0.2, ... 0.8 s
    EXPECT_EQ(r.shotsSpawned(), 5);
    EXPECT_EQ(r.heli->audio->played, 5);
  }
}

TEST(PlayerHeli, AShotLeavesWithIdentityRotationAlongTheHelicoptersForward) {
  HeliRun r;
  r.heliObj->setRotation(rs::euler(0, 90, 0));
  r.h.input().setKey("space", true);
  r.h.step(1);
  Object* shotObj = nullptr;
  for (Object* o : r.h.world().objects())
    if (o->templateName() == "player_shot") shotObj = o;
  ASSERT_NE(shotObj, nullptr);
  EXPECT_EQ(shotObj->parent(), nullptr);
  EXPECT_EQ(shotObj->tag(), "shoot");
  EXPECT_NEAR(rs::angleBetween(shotObj->rotation(), rs::kIdentity), 0.0f, 1e-3f);
  const vec3 v = shotObj->get<rs::RigidBody>()->velocity();
  EXPECT_NEAR(v.x, 200.0f, 1e-3f);
  EXPECT_NEAR(v.z, 0.0f, 1e-3f);
}

TEST(PlayerHeli, HeldFireInAPauseShootsAtMostOnce) {
  HeliRun r;
  r.h.step(30);  // game time passes nextTime, with no fire
  rs::setGameSpeed(0);
  r.h.input().setKey("space", true);
  r.h.step(30);
  EXPECT_EQ(r.shotsSpawned(), 1);
}

TEST(PlayerHeli, KeyboardAxesSetTheVelocityEveryFrame) {
  HeliRun r;
  r.h.input().setScriptAxis("Horizontal", 1.0f);
  r.h.input().setScriptAxis("Vertical", -0.5f);
  r.h.step(1);
  EXPECT_EQ(r.heli->rb->velocity(), vec3(12.0f, 0.0f, -6.0f));
  r.h.input().setScriptAxis("Horizontal", 0.0f);
  r.h.input().setScriptAxis("Vertical", 0.0f);
  r.heli->rb->setVelocity(vec3(3, 4, 5));  // anything of its own is dropped
  r.h.step(1);
  EXPECT_EQ(r.heli->rb->velocity(), vec3(0.0f));
}

TEST(Shot, OneThatHitsNothingIsGoneThreeSecondsAfterItAppeared) {
  HeliRun r;
  const rs::Template* t = r.h.engine().assets().findTemplate("player_shot", nullptr);
  ASSERT_NE(t, nullptr);
  const rs::ObjRef s = r.h.world().spawn(*t, vec3(0, 500, 0), rs::kIdentity)->ref();
  r.h.step(180);  // it starts in the first of these frames
  EXPECT_TRUE(s);
  r.h.step(1);
  EXPECT_FALSE(s);
}

// Pointer steering, through the physics' ray casts: a camera looking
// straight down, ground (layer Ground) 60 wide, a rock on another layer
// beside it, and a UI image right of the screen's centre.
const char* kSteerScene = R"({"objects": [
  {"name": "cam", "position": [0, 60, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera", "main": true}]},
  {"name": "ground", "layer": "Ground", "components": [{"type": "Collider", "size": [60, 1, 400], "center": [0, -0.5, 0]}]},
  {"name": "rock", "position": [52, 0, 0], "components": [{"type": "Collider", "size": [30, 10, 400]}]},
  {"template": "player_heli", "name": "heli", "position": [0, 5, 0]},
  {"name": "ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "panel", "components": [{"type": "UIImage", "position": [150, 0], "size": [100, 100]}]}]}
]})";

TEST(PlayerHeli, PointerHeldOnTheGroundPullsTheHelicopterTowardsItAtItsHeight) {
  struct Case {
    const char* what;
    rs::vec2 pointer;
    bool held, finger, moves;
  };
  const Case cases[] = {
      {"held on the ground, no touch at all", {490, 300}, true, false, true},
      {"finger on the ground", {490, 300}, false, true, true},
      {"not held", {490, 300}, false, false, false},
      {"held over the UI", {790, 360}, true, false, false},
      {"finger on the UI", {790, 360}, false, true, false},
      {"held over the rock, not a steering layer", {1200, 360}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rs::test::Headless h(rs::test::gameAssets());
    h.scene(kSteerScene);
    h.step(1);
    const rs::LayerMask ground{1u << 1};  // "Ground" in the game's layer table
    if (!rs::raycast(vec3(0, 50, 0), vec3(0, -1, 0), rs::kUnlimited, ground))
      GTEST_SKIP() << "this build's physics casts no rays yet";
    Object* heli = h.find("heli");
    const vec3 from = heli->position();
    rs::Ray ray;
    ASSERT_TRUE(rs::screenRay(c.pointer, &ray));
    const vec3 onGround = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    h.input().setPointer(c.pointer);
    if (c.held) h.input().setMouseButton(0, true);
    if (c.finger) h.input().touchEvent(0, rs::FingerState::Down, c.pointer);
    h.step(1);
    const vec3 target(onGround.x, from.y, onGround.z);
    const vec3 want = c.moves ? from + (target - from) * (9.0f / 60.0f) : from;
    EXPECT_NEAR(glm::distance(heli->position(), want), 0.0f, 1e-3f);
    EXPECT_EQ(heli->position().y, from.y);
    EXPECT_EQ(h.world().spawnedCounts().count("player_shot"), c.held || c.finger ? 1u : 0u)
        << "fire does not look at the UI";
  }
}

// Health rings: two gauges in one scene; the last loaded owns the image.
class CircleBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.scene(R"({"objects": [{"name": "ui", "components": [{"type": "Canvas"}], "children": [
      {"name": "first", "components": [{"type": "UIImage"}, {"type": "CircleBar", "circleBar": "ui/first"}]},
      {"name": "second", "components": [{"type": "UIImage"}, {"type": "CircleBar", "circleBar": "ui/second"}]}
    ]}]})");
    first = h.findAny("first")->get<rs::UIImage>();
    second = h.findAny("second")->get<rs::UIImage>();
    first->fill = second->fill = 0.25f;
  }
  rs::test::Headless h;
  rs::UIImage* first = nullptr;
  rs::UIImage* second = nullptr;
};

TEST_F(CircleBarTest, SetSettingsGivesTheFractionUnclampedToTheLastLoadedGauge) {
  struct Case {
    float max, current, fill;
  };
  const Case cases[] = {{100, 100, 1}, {100, 50, 0.5f}, {100, 0, 0}, {100, -10, -0.1f}, {50, 75, 1.5f}};
  for (const Case& c : cases) {
    CircleBar::SetSettings(c.max, c.current);
    EXPECT_FLOAT_EQ(second->fill, c.fill) << c.current << " of " << c.max;
    EXPECT_EQ(CircleBar::maxValue, c.max);
    EXPECT_EQ(CircleBar::currentValue(), c.current);
  }
  EXPECT_EQ(first->fill, 0.25f) << "only the gauge loaded last moves";
}

// The shared image handle outlives the scene's world; a later world with an
// image in the same slot must not be drawn into.
TEST(CircleBarWorlds, TheImageOfAnEarlierWorldIsNeverDrawnIntoLater) {
  const char* ring = R"({"objects": [{"name": "ui", "components": [{"type": "Canvas"}], "children": [
      {"name": "ring", "components": [{"type": "UIImage"}, {"type": "CircleBar", "circleBar": "ui/ring"}]}]}]})";
  const char* plain = R"({"objects": [{"name": "ui", "components": [{"type": "Canvas"}], "children": [
      {"name": "ring", "components": [{"type": "UIImage"}]}]}]})";
  {
    rs::test::Headless earlier;
    earlier.scene(ring);
  }
  rs::test::Headless later;
  later.scene(plain);
  rs::UIImage* image = later.findAny("ring")->get<rs::UIImage>();
  image->fill = 0.25f;
  CircleBar::SetSettings(100, 50);
  EXPECT_EQ(image->fill, 0.25f);
}

TEST_F(CircleBarTest, AdjustCurrentValueStaysInsideZeroToMax) {
  struct Case {
    float from, adjust, value, fill;
  };
  const Case cases[] = {{90, 30, 100, 1}, {10, -30, 0, 0}, {40, 10, 50, 0.5f}};
  for (const Case& c : cases) {
    CircleBar::SetSettings(100, c.from);
    CircleBar::AdjustCurrentValue(c.adjust);
    EXPECT_EQ(CircleBar::value, c.value) << c.from << " + " << c.adjust;
    EXPECT_FLOAT_EQ(second->fill, c.fill);
  }
  CircleBar::SetDefault(80);
  EXPECT_EQ(CircleBar::maxValue, 80);
  EXPECT_EQ(CircleBar::value, 80);
  EXPECT_EQ(second->fill, 1);
}

}  // namespace
