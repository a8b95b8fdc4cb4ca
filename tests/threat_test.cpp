// The run's pressure and the slots the tiles place: what a slot becomes at
// each point of a run, and where.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "fixture.h"
#include "game/world/threat_director.h"
#include "game/world/threat_slot.h"
#include "game/state/Global.h"

using rs::Object;
using rs::vec3;

namespace {

// One row for the straight line calm + (full - calm) * pressure, with expected holding the value
// after the cut to 0..1.
struct ChanceCase {
  float calm, full, pressure, expected;
};

// Pressure may exceed 1, so the line runs on past full: 0.2 to 0.8 at 2 gives 1.4, cut to 1, and
// 0.5 to 0 at 2 gives -0.5, cut to 0.
TEST(ThreatSlot, ChanceRunsFromCalmToFullAndStaysWithinZeroAndOne) {
  const ChanceCase cases[] = {
      {0.2f, 0.8f, 0.0f, 0.2f}, {0.2f, 0.8f, 0.5f, 0.5f}, {0.2f, 0.8f, 1.0f, 0.8f},
      {0.2f, 0.8f, 2.0f, 1.0f},  // beyond full pressure, on the same line, capped
      {0.0f, 0.1f, 2.0f, 0.2f}, {0.5f, 0.0f, 2.0f, 0.0f},
  };
  for (const ChanceCase& c : cases)
    EXPECT_NEAR(threat_slot::chance(c.calm, c.full, c.pressure), c.expected, 1e-6f)
        << c.calm << " to " << c.full << " at " << c.pressure;
}

class Slots : public ::testing::Test {
 protected:
  // A director (or none) and `count` slots under one parent, each with the
  // given chances at calm and full pressure.
  void make(bool director, int count, const std::string& chances) {
    // The templates are registered before the scene that names them is built.
    h.addTemplate("foe", R"({"object": {"name": "foe"}})");
    h.addTemplate("big", R"({"object": {"name": "big"}})");
    // The chances are spliced in as bare JSON members, so the caller's text must have no outer
    // braces and no comma at either end.
    h.addTemplate("slot", R"({"object": {"name": "slot", "components": [{"type": "threat_slot",
        "enemy": "foe", "heavy": "big", )" + chances + "}]}}");
    // The director's entry ends in a comma because the tile always follows it.
    std::string objects = director ? R"({"name": "director", "components": [{"type": "threat_director",
        "calm_time": 10, "ramp_time": 100, "max_pressure": 2}]},)" : "";
    objects += R"({"name": "tile", "position": [0, 0, 50], "children": [)";
    // Slot i sits at (i, 0, 3) under the tile; a count of 0 leaves the children list empty but
    // valid.
    for (int i = 0; i < count; ++i)
      objects += std::string(i ? "," : "") + R"({"template": "slot", "name": "s)" + std::to_string(i) +
                 R"(", "position": [)" + std::to_string(i) + R"(, 0, 3], "rotation": [0, 90, 0]})";
    h.scene(R"({"objects": [)" + objects + "]}]}");
  }
  // Matches on the template, since the slots' own names are s0, s1 and so on, and passes over
  // objects already marked destroyed.
  std::vector<Object*> named(const std::string& tmpl) {
    std::vector<Object*> out;
    for (Object* o : h.world().objects())
      if (o->templateName() == tmpl && !o->destroyed()) out.push_back(o);
    return out;
  }
  rs::test::Headless h;
};

TEST_F(Slots, InTheCalmASlotBecomesItsEnemyAtTheSlotsPlaceOnTheSlotsParent) {
  make(true, 3, R"("enemy_calm": 1, "enemy_full": 1, "heavy_calm": 0, "heavy_full": 1)");
  h.step(1);
  EXPECT_NEAR(threat_director::pressure(), 0.0f, 1e-6f);
  const std::vector<Object*> foes = named("foe");
  ASSERT_EQ(foes.size(), 3u);
  EXPECT_TRUE(named("slot").empty()) << "each slot removes itself";
  EXPECT_TRUE(named("big").empty()) << "no heavy in the calm";
  for (Object* f : foes) {
    EXPECT_EQ(f->parent(), h.find("tile"));
    // The tile's 50 plus the slot's local 3.
    EXPECT_NEAR(f->position().z, 53.0f, 1e-4f);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(f->rotation())).y, 90.0f, 1e-3f);
  }
}

TEST_F(Slots, PressureRisesAfterTheCalmAndTheChancesFollowIt) {
  make(true, 0, R"("enemy_calm": 0, "enemy_full": 1)");
  // At 60 frames a second this is 10 s, just the calm_time.
  h.step(60 * 10);
  EXPECT_NEAR(threat_director::pressure(), 0.0f, 0.01f);
  // 50 s into the 100 s ramp gives 0.5.
  h.step(60 * 50);
  EXPECT_NEAR(threat_director::pressure(), 0.5f, 0.01f);
  // Uncapped, 350 s of ramp would read 3.5.
  h.step(60 * 300);
  EXPECT_EQ(threat_director::pressure(), 2.0f) << "capped at max_pressure";
}

TEST_F(Slots, ACalmChanceOfZeroNeverFillsInTheCalm) {
  // With 200 slots, even a small chance above zero would very likely show a foe.
  make(true, 200, R"("enemy_calm": 0, "enemy_full": 1)");
  h.step(1);
  EXPECT_TRUE(named("foe").empty());
  EXPECT_TRUE(named("slot").empty());
}

TEST(SlotsWithoutDirector, ReadFullPressure) {
  rs::test::Headless h;
  h.addTemplate("foe", R"({"object": {"name": "foe"}})");
  // With chances 0 and 1 the chance equals the pressure, so the foe is certain only at a pressure
  // of 1 or more.
  h.addTemplate("slot", R"({"object": {"name": "slot", "components": [{"type": "threat_slot",
      "enemy": "foe", "enemy_calm": 0, "enemy_full": 1}]}})");
  h.scene(R"({"objects": [{"template": "slot", "name": "s"}]})");
  h.step(1);
  EXPECT_EQ(threat_director::pressure(), 1.0f);
  EXPECT_EQ(h.world().spawnedCounts().count("foe"), 1u);
}

}  // namespace

namespace {

// The opening's easy targets: put down one after the other as their spots
// come within reach, each on the ground under it, none while no ground is
// there yet, and no more than asked for.
TEST(OpeningTrickle, PutsItsTargetsOnTheGroundAsTheirSpotsComeNear) {
  rs::test::Headless h;
  h.addTemplate("foe", R"({"object": {"name": "foe"}})");
  // Ground only up to z = 160; the third spot (at 210) lies beyond it at first.
  h.scene(R"({"objects": [
    {"name": "opening", "components": [{"type": "opening_trickle", "target": "foe", "count": 3, "first": 20,
      "spacing": 60, "wake_z": 70, "place_z": 220, "lane": 5, "ground": ["Default"]}]},
    {"name": "ground", "position": [0, 0, 0], "components": [{"type": "Collider", "size": [100, 1, 320]}]}]})");
  Global::world_scroll = 0.0f;
  auto foes = [&] {
    std::vector<Object*> out;
    for (Object* o : h.world().objects())
      if (o->templateName() == "foe") out.push_back(o);
    return out;
  };
  h.step(1);
  ASSERT_EQ(foes().size(), 2u) << "the two spots over the ground";
  for (Object* f : foes()) {
    EXPECT_EQ(f->parent(), h.find("ground"));
    EXPECT_LE(std::abs(f->position().x), 5.0f);
  }
  EXPECT_NEAR(foes()[1]->position().z - foes()[0]->position().z, 60.0f, 1e-3f);
  Global::world_scroll = -1.0f;  // the spots come nearer by 1 a frame
  h.step(45);
  EXPECT_EQ(foes().size(), 2u) << "the third spot is still beyond the ground";
  h.step(10);
  EXPECT_EQ(foes().size(), 3u);
  h.step(300);
  EXPECT_EQ(foes().size(), 3u) << "no more than its count";
}

}  // namespace
