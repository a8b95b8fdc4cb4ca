// The bosses: a boss's parts and its armoured core, its attack patterns by
// phase, and its long fall.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "fixture.h"
#include "game/enemies/boss.h"
#include "game/enemies/boss_core.h"
#include "game/enemies/boss_turret.h"
#include "game/state/Global.h"

using rs::Object;

namespace {

// A boss template placed a little beyond its hold, with the player below it.
class BossScene {
 public:
  explicit BossScene(const std::string& tmpl) {
    h.scene(R"({"objects": [
      {"name": "player", "tag": "Player", "position": [0, 5, 60]},
      {"name": "cam", "position": [0, 30, 50], "components": [{"type": "ScreenShake"}]},
      {"template": ")" + tmpl + R"(", "name": "boss", "position": [0, 0, 103], "set": {"boss": {"hold_z": 100}}}
    ]})");
    h.step(1);
  }
  boss& b() { return *h.find("boss")->get<boss>(); }
  // Lets it come in to its hold.
  void arrive() { h.step(30); }
  // `n` player's shots on a part, each as its trigger would deliver it.
  void shoot(zone_enemy* part, int n) {
    for (int i = 0; i < n && part; ++i) {
      Object* shot = h.world().create("shot");
      shot->setTag("shoot");
      h.world().add<rs::Collider>(*shot)->trigger = true;
      part->overlapStart(*shot->get<rs::Collider>());
    }
  }
  void breakTurrets() {
    for (auto* t : {b().turret1.get(), b().turret2.get(), b().turret3.get(), b().turret4.get()})
      if (t) shoot(t, t->HP);
  }
  size_t live(const std::string& tmpl) {
    size_t n = 0;
    for (Object* o : h.world().objects())
      if (o->templateName() == tmpl && !o->destroyed()) ++n;
    return n;
  }
  rs::test::Headless h{rs::test::gameAssets()};
};

class Bosses : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Each, Bosses, ::testing::Values("boss_fortress", "boss_hornet"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(Bosses, TheCoreTakesNoHarmUntilItsTurretsAreBrokenAndItsArmourOpens) {
  BossScene s(GetParam());
  boss_core* core = s.b().core.get();
  ASSERT_TRUE(core);
  const int coreHP = core->HP, turretHP = s.b().turret1->HP;
  EXPECT_EQ(s.b().state, boss::Entering);
  s.shoot(s.b().turret1.get(), 1);
  EXPECT_EQ(s.b().turret1->HP, turretHP) << "while it comes in, its turrets take no harm";
  s.arrive();
  EXPECT_EQ(s.b().state, boss::Fighting);
  s.shoot(core, 5);
  EXPECT_EQ(core->HP, coreHP) << "the armour is shut";
  const rs::vec3 plate = s.b().armour_left->posInParent();
  s.breakTurrets();
  s.h.step(120);
  EXPECT_TRUE(core->active) << "every turret broken: the core is awake";
  EXPECT_LT(s.b().armour_left->posInParent().x, plate.x - 1.0f) << "the armour slid aside";
  s.shoot(core, 3);
  EXPECT_EQ(core->HP, coreHP - 3);
  EXPECT_EQ(Global::highscore, 4 * boss_turret::kValues.score) << "each turret awards its points";
}

TEST_P(Bosses, ItsPatternChangesAsItLosesHealth) {
  BossScene s(GetParam());
  s.arrive();
  EXPECT_EQ(s.b().phase, 1);
  s.breakTurrets();
  s.h.step(120);
  const float afterTurrets = s.b().healthShare();
  EXPECT_LT(afterTurrets, s.b().phase2_at);
  EXPECT_EQ(s.b().phase, afterTurrets > s.b().phase3_at ? 2 : 3);
  boss_core* core = s.b().core.get();
  for (int i = 0; i < 1000 && core->HP > 1 && s.b().healthShare() > s.b().phase3_at; ++i) s.shoot(core, 1);
  s.h.step(1);
  EXPECT_EQ(s.b().phase, 3);
  // Its last phase fires both patterns: more bullets than either alone.
  const size_t before = s.live("bullet1");
  s.h.step(60 * 4);
  EXPECT_GT(s.live("bullet1"), before);
}

TEST_P(Bosses, ItFallsWithALongExplosionDropsPickupsAndGoes) {
  BossScene s(GetParam());
  s.arrive();
  s.breakTurrets();
  s.h.step(120);
  const int before = Global::highscore;
  s.shoot(s.b().core.get(), s.b().core->HP);
  s.h.step(1);
  EXPECT_TRUE(s.b().defeated());
  EXPECT_EQ(Global::highscore, before + boss_core::kValues.score);
  s.h.step(60 * 2);
  EXPECT_GE(s.live("fx_explosion") + s.live("fx_explosion_air"), 3u) << "blasts burst over it as it dies";
  size_t pickups = 0;
  for (const char* p : {"pickup_weapon", "pickup_repair", "pickup_shield", "pickup_bomb"}) pickups += s.live(p);
  EXPECT_EQ(pickups, 0u) << "the pickups come with the last blast";
  s.h.step(static_cast<int>(60 * s.b().death_time));
  for (const char* p : {"pickup_weapon", "pickup_repair", "pickup_shield", "pickup_bomb"}) pickups += s.live(p);
  EXPECT_EQ(pickups, static_cast<size_t>(s.b().drops));
  s.h.step(60 * 4);
  EXPECT_FALSE(s.h.find("boss")) << "it has sunk away";
  EXPECT_EQ(boss::inPlay(), nullptr);
}

TEST(Boss, TheRoundScalesItsPartsHealth) {
  rs::test::Headless h{rs::test::gameAssets()};
  h.scene(R"({"objects": [{"name": "player", "tag": "Player"}]})");
  int full[2];
  for (int round = 0; round < 2; ++round) {
    Object* o = rs::spawn(h.engine().assets().findTemplate("boss_fortress", nullptr), rs::vec3(0, 0, 100), rs::kIdentity);
    o->get<boss>()->health_scale = 1.0f + 0.5f * static_cast<float>(round);
    h.step(1);
    full[round] = o->get<boss>()->core->HP;
    rs::destroy(o);
    h.step(1);
  }
  EXPECT_NEAR(full[1], full[0] * 1.5f, 1.0f);
}

}  // namespace
