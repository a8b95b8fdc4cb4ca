// Fair fire: the wind-up before each enemy volley.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api.h"
#include "fixture.h"
#include "game/enemies/fire_telegraph.h"

using rs::Object;
using rs::test::Headless;
using rs::vec3;

namespace {

constexpr int kLeastWarningFrames = 18;  // 0.3 s at 60 frames a second

TEST(FireTelegraph, TheWindUpFollowsTheTimeToTheVolley) {
  struct Case {
    float left, progress;
  };
  for (const Case c : {Case{0.9f, -1.0f}, Case{0.46f, -1.0f}, Case{0.45f, 0.0f}, Case{0.225f, 0.5f},
                       Case{0.0f, 1.0f}, Case{-0.01f, 1.0f}})
    EXPECT_FLOAT_EQ(fire_telegraph::windupProgress(c.left, 0.45f), c.progress) << c.left << " s left";
  EXPECT_FLOAT_EQ(fire_telegraph::windupProgress(0.0f, 0.0f), -1.0f) << "no wind-up, no warning";
}

// Each enemy rides a strip of ground that scrolls as the tiles do, through
// the shooter's warning and visible zones, towards a player.
struct Approach {
  explicit Approach(const std::string& enemy) {
    h.scene(R"({"objects": [
      {"name": "player", "tag": "Player", "position": [0, 5, -18]},
      {"name": "warning", "tag": "warning", "layer": "Zone", "position": [0, 0, 80.7],
       "components": [{"type": "Collider", "shape": "box", "size": [90, 40, 5.4], "trigger": true}]},
      {"name": "visible", "tag": "visible", "layer": "Zone", "position": [0, 0, 56],
       "components": [{"type": "Collider", "shape": "box", "size": [90, 40, 44], "trigger": true}]},
      {"name": "ground", "position": [0, 0, 100], "children": [
        {"template": ")" + enemy + R"(", "name": "enemy"}]}]})");
  }
  bool glowing() {
    for (Object* o : h.world().objects())
      if (o->name() == "glow" && o->inPlay()) return true;
    return false;
  }
  int bullets(const std::string& tmpl) {
    int n = 0;
    for (Object* o : h.world().objects()) n += o->templateName() == tmpl;
    return n;
  }
  void scroll() {
    Object* g = h.find("ground");
    g->setPosition(g->position() + vec3(0, 0, -0.2f));
    h.step(1);
  }
  Headless h{rs::test::gameAssets()};
};

struct EnemyBullet {
  const char* enemy;
  const char* bullet;
};

class TelegraphTest : public ::testing::TestWithParam<EnemyBullet> {};

INSTANTIATE_TEST_SUITE_P(Zone, TelegraphTest,
                         ::testing::Values(EnemyBullet{"turret", "bullet1"}, EnemyBullet{"cannon", "bullet2"},
                                           EnemyBullet{"turretx8", "bullet1"}, EnemyBullet{"gun_heli", "bullet2"}),
                         [](const auto& info) { return std::string(info.param.enemy); });

// Every volley, the first one too, comes after at least 0.3 s of glowing
// and a wind-up sound, and the glow goes out with the shot.
TEST_P(TelegraphTest, EveryVolleyIsWoundUpForAtLeastAThirdOfASecond) {
  const EnemyBullet c = GetParam();
  Approach a(c.enemy);
  int glowingFor = 0, volleys = 0, bulletsBefore = 0;
  for (int f = 0; f < 240; ++f) {
    const bool wasGlowing = a.glowing();
    a.scroll();
    const int now = a.bullets(c.bullet);
    if (now > bulletsBefore) {
      ++volleys;
      EXPECT_GE(glowingFor, kLeastWarningFrames) << "volley " << volleys << " at frame " << f;
      glowingFor = 0;
    } else {
      glowingFor = wasGlowing ? glowingFor + 1 : 0;
    }
    bulletsBefore = now;
  }
  EXPECT_GE(volleys, 3);
  const int windingUp = a.glowing() ? 1 : 0;  // the next one, if it has begun
  EXPECT_EQ(a.h.find("enemy")->get<rs::SoundSource>()->played, volleys + windingUp) << "a wind-up sound before each";
}

TEST(FireTelegraph, ADeadOrLeavingEnemyWindsUpNoMore) {
  Approach a("turret");
  for (int f = 0; f < 120; ++f) a.scroll();
  rs::Role* enemy = static_cast<rs::Role*>(a.h.find("enemy")->getByClass("turret_01"));
  *static_cast<bool*>(enemy->classInfo().findField("active")->ptr(enemy)) = false;
  for (int f = 0; f < 60; ++f) {
    a.scroll();
    EXPECT_FALSE(a.glowing()) << "frame " << f;
  }
}

}  // namespace
