// The arcade run: the chain of kills and its multiplier, and the stages:
// each with its look, threat and boss, the clear bonus, and the loop.
#include <gtest/gtest.h>

#include "engine/api.h"
#include "fixture.h"
#include "game/enemies/boss.h"
#include "game/enemies/boss_core.h"
#include "game/state/Global.h"
#include "game/state/score_chain.h"
#include "game/ui/UI_heli3.h"
#include "game/world/stage_director.h"
#include "game/world/threat_director.h"

using rs::Object;

namespace {

// --- the chain ---

class Chain : public ::testing::Test {
 protected:
  void SetUp() override {
    h.scene(R"({"objects": [{"name": "hud", "components": [{"type": "Canvas"},
        {"type": "score_chain", "window": 3, "step_kills": 3, "max_multiplier": 4, "label": "hud/label"}],
        "children": [{"name": "label", "components": [{"type": "UIText"}]}]}]})");
    h.step(1);
  }
  score_chain& chain() { return *h.find("hud")->get<score_chain>(); }
  // A kill awarding `points`, then a frame.
  void kill(int points = 100) {
    UI_heli3::Addscore(points);
    h.step(1);
  }
  rs::test::Headless h{rs::test::gameAssets()};
};

TEST_F(Chain, QuickKillsRaiseTheMultiplierAroundTheBaseAward) {
  // The kill that reaches a step is already paid at the new rate: the third adds 200, the sixth
  // 300, the ninth 400.
  const int expected[] = {100, 200, 400, 600, 800, 1100, 1400, 1700, 2100, 2500};  // x2 from the 3rd, x3 from the 6th, x4 top
  for (int k = 0; k < 10; ++k) {
    kill();
    EXPECT_EQ(Global::highscore, expected[k]) << "kill " << k + 1;
  }
  EXPECT_EQ(chain().multiplier, 4) << "capped at max_multiplier";
  EXPECT_TRUE(chain().label->enabled);
  EXPECT_EQ(chain().label->text, "x4 CHAIN");
  // Added while the chain stands at x4: 2500 + 1000 is 3500, where a multiplied bonus would give
  // 6500.
  score_chain::AddUnchained(1000);
  h.step(1);
  EXPECT_EQ(Global::highscore, 3500) << "a bonus is no kill: not multiplied";
}

TEST_F(Chain, EndsAfterItsWindowWithoutAKillOrOnAHit) {
  for (int k = 0; k < 3; ++k) kill();
  EXPECT_EQ(chain().multiplier, 2);
  // A second is 60 frames, so this runs five frames past the three-second window.
  h.step(60 * 3 + 5);
  EXPECT_EQ(chain().multiplier, 1);
  EXPECT_EQ(chain().kills, 0);
  EXPECT_FALSE(chain().label->enabled);
  for (int k = 0; k < 3; ++k) kill();
  EXPECT_EQ(chain().multiplier, 2);
  // Health is lowered directly, with no hit reported, so the drop alone has to end the chain by
  // the next frame.
  Global::heli_HP -= 10.0f;
  h.step(1);
  EXPECT_EQ(chain().multiplier, 1) << "a hit ends it";
  const int before = Global::highscore;
  // Back at x1, the kill pays its bare 100; a chain still at x2 would pay 200.
  kill();
  EXPECT_EQ(Global::highscore, before + 100);
}

// --- the stages ---

// Two stages of two seconds, each with a small boss of one core, over one
// tile whose ground the second stage turns white; two turrets stand on the
// tile, one on screen and one far ahead, and the second stage would turn
// their dark plinths red if they were scenery.
class Stages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Everything about this boss is short: it enters at z 41 and holds at 40 with a speed of 1000,
    // so it arrives almost at once, and dying and sinking take 0.2 seconds each. The scene's
    // stages refer to it by its template name.
    h.addTemplate("tiny_boss", R"({"object": {"name": "tiny_boss", "components": [
        {"type": "boss", "title": "TINY", "hold_z": 40, "enter_speed": 1000, "core": "core",
         "death_time": 0.2, "sink_time": 0.2, "drops": 0, "pattern1": "none", "pattern2": "none", "pattern3": "none"}],
        "children": [{"template": "boss_core_dome", "name": "core"}]}})");
    // The turrets lie on either side of the director's default clear_beyond of 65: "near" at z 20
    // stays when the boss comes, "far" at z 200 goes. Stage one keeps the scene's own look, so the
    // colours set here are also what the third stage must bring back.
    h.scene(R"({"objects": [
      {"name": "player", "tag": "Player", "position": [0, 5, 0]},
      {"name": "cam", "components": [{"type": "Camera", "main": true, "background": [0.5, 0.5, 0.5, 1]}, {"type": "ScreenShake"}]},
      {"name": "env", "components": [{"type": "Environment", "fogColor": [0.5, 0.5, 0.5, 1]}]},
      {"name": "threat", "components": [{"type": "threat_director", "calm_time": 30, "ramp_time": 200, "max_pressure": 2}]},
      {"name": "tile", "children": [
        {"name": "ground", "components": [{"type": "MeshPart", "color": [0.42, 0.63, 0.28]}]},
        {"template": "turret", "name": "near", "position": [20, 0, 20]},
        {"template": "turret", "name": "far", "position": [0, 0, 200]}]},
      {"name": "stages", "components": [{"type": "stage_director", "tile1": "tile", "camera": "cam",
          "environment": "env", "boss_entry": [0, 0, 41], "loop_pressure": 0.5, "loop_boss_health": 0.5,
          "blend_time": 1, "banner_time": 1, "clear_wait": 1, "clear_repair": 30}],
       "children": [
        {"name": "one", "components": [{"type": "stage", "title": "ONE", "duration": 2, "boss": "tiny_boss",
          "scene_look": true}]},
        {"name": "two", "components": [{"type": "stage", "title": "TWO", "duration": 2, "boss": "tiny_boss",
          "pressure": 0.4, "calm_time": 5, "sky": [0, 0, 1, 1], "fog": [0, 0, 1, 1]},
          {"type": "colour_swap", "from": [0.42, 0.63, 0.28], "to": [1, 1, 1]},
          {"type": "colour_swap", "from": [0.16, 0.17, 0.19], "to": [1, 0, 0]}]}]}
    ]})");
    // One frame lets the director start and begin stage one before a test looks at it.
    h.step(1);
  }
  stage_director& director() { return *h.find("stages")->get<stage_director>(); }
  threat_director& threat() { return *h.find("threat")->get<threat_director>(); }
  rs::Color ground() { return h.find("tile")->findChild("ground")->get<rs::MeshPart>()->material.color; }
  rs::Color sky() { return h.find("cam")->get<rs::Camera>()->background; }
  // Plays the stage to its boss and beats it; the next stage begins.
  void clearStage() {
    // The stage lasts 120 frames, and two more let the change of phase happen. If the boss is
    // already there, these frames simply pass in its phase.
    h.step(60 * 2 + 2);
    ASSERT_EQ(director().phase, stage_director::Boss);
    boss* b = boss::inPlay();
    ASSERT_TRUE(b);
    h.step(90);  // its armour opens: it has no turrets
    boss_core* core = b->core.get();
    ASSERT_TRUE(core && core->active);
    // The count is taken from the core's health before the first hit, with one shot for each
    // point, so the loop does not depend on the health as it falls.
    for (int i = core->HP; i > 0; --i) {
      Object* shot = h.world().create("shot");
      shot->setTag("shoot");
      // The collider has to be on the shot before the overlap is reported, since the core is
      // handed that collider.
      h.world().add<rs::Collider>(*shot)->trigger = true;
      // The overlap is reported by hand, so the shot needs no aim, flight or physics step to hit.
      core->overlapStart(*shot->get<rs::Collider>());
    }
    // Three seconds outlast the boss's end and the one-second banner, but stop before the next
    // stage's own two seconds are over, so the caller finds it still playing.
    h.step(60 * 3);
  }
  rs::test::Headless h{rs::test::gameAssets()};
};

TEST_F(Stages, AStagePlaysItsTimeThenItsBossComesAloneAndBeatingItBeginsTheNext) {
  EXPECT_EQ(director().number, 1);
  EXPECT_EQ(stage_director::stageNow(), 1);
  h.step(60 * 2 + 2);
  EXPECT_EQ(director().phase, stage_director::Boss);
  EXPECT_TRUE(threat().quiet) << "the tiles' slots stay empty while the boss comes";
  EXPECT_FALSE(h.find("far")) << "what the tiles carried ahead was taken away";
  EXPECT_TRUE(h.find("near")) << "what is on screen stays";
  // Set before the boss falls: the 30 of clear_repair then brings it to 90, below full health, so
  // the whole repair shows.
  Global::heli_HP = 60;
  clearStage();
  EXPECT_EQ(director().bosses_defeated, 1);
  EXPECT_EQ(h.engine().counters["bosses_defeated"], 1);
  EXPECT_EQ(director().number, 2);
  EXPECT_EQ(h.engine().counters["stage"], 2);
  EXPECT_FALSE(threat().quiet);
  // Stage two is still in the first round, so nothing is added to its 0.4 for looping.
  EXPECT_NEAR(threat().base_pressure, 0.4f, 1e-6f) << "the second stage's threat starts at its own pressure";
  EXPECT_EQ(threat().calm_time, 5.0f);
  EXPECT_EQ(Global::heli_HP, 90) << "a stage cleared repairs";
}

TEST_F(Stages, EachStageBringsItsLookAndTheSceneryOnlyChangesColour) {
  // The near turret is left standing when the boss comes, so this pointer stays good through both
  // stages.
  Object* near = h.find("near");
  // Read before stage two begins, because that stage's second colour_swap aims at the dark plinth
  // colour.
  const rs::Color plinth = near->findChild("plinth")->get<rs::MeshPart>()->material.color;
  clearStage();
  // The blend takes one second, or 60 frames; the colours are then compared exactly, so it has to
  // end on its target and not just close to it.
  h.step(70);  // the blend
  EXPECT_EQ(ground(), rs::Color(1, 1, 1, 1));
  EXPECT_EQ(sky(), rs::Color(0, 0, 1, 1));
  EXPECT_EQ(h.find("env")->get<rs::Environment>()->fogColor, rs::Color(0, 0, 1, 1));
  EXPECT_EQ(near->findChild("plinth")->get<rs::MeshPart>()->material.color, plinth) << "an enemy is no scenery";
  clearStage();
  h.step(70);
  EXPECT_EQ(director().number, 3);
  // Stage 3 of a row of two is the first child again, the one with scene_look, so the ground's
  // white has to be undone.
  EXPECT_EQ(ground(), rs::Color(0.42f, 0.63f, 0.28f, 1)) << "round two starts again with the scene's own look";
  EXPECT_EQ(sky(), rs::Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(Stages, AfterTheLastStageTheRowComesRoundAgainHarder) {
  clearStage();
  clearStage();
  EXPECT_EQ(director().number, 3);
  EXPECT_EQ(director().roundOf(3), 1);
  // One round at loop_pressure 0.5 gives 0.5 on top of stage one's own 0.
  EXPECT_NEAR(threat().base_pressure, 0.5f, 1e-6f) << "stage one's pressure, one round harder";
  h.step(60 * 2 + 2);
  boss* b = boss::inPlay();
  ASSERT_TRUE(b);
  // Boss health grows by loop_boss_health for the round: 1 + 0.5 * 1 = 1.5.
  EXPECT_FLOAT_EQ(b->health_scale, 1.5f);
}

TEST_F(Stages, TheClearBonusPaysForHealthLeftAndShotsThatHit) {
  for (int i = 0; i < 10; ++i) stage_director::shotFired();
  for (int i = 0; i < 4; ++i) stage_director::shotMissed();
  // Ten fired and four missed leave six hits, 60 percent.
  EXPECT_EQ(director().hitPercent(), 60);
  // Health gives 2400 and accuracy 2400, 4800 together.
  EXPECT_EQ(director().clearBonus(80.0f, 60), 80 * 30 + 60 * 40);
  // Health below zero counts as zero; otherwise -10 would take 300 points away.
  EXPECT_EQ(director().clearBonus(-10.0f, 0), 0) << "no health left pays nothing";
  Global::heli_HP = 50;
  const int before = Global::highscore;
  clearStage();
  // The bonus uses the 50 health from before the repair: 1500 + 2400 = 3900, where the repaired 80
  // would give 4800. The shots clearStage() makes by hand are not counted as fired, so the share
  // stays at 60.
  EXPECT_EQ(director().last_bonus, 50 * 30 + 60 * 40);
  // The core is a single kill, so its score is paid at x1, and the bonus comes on top
  // unmultiplied.
  EXPECT_EQ(Global::highscore, before + boss_core::kValues.score + director().last_bonus);
}

TEST_F(Stages, NothingMovesOnOnceTheHelicopterIsDown) {
  Global::heli_HP = 0;
  // Five seconds are well past the stage's two, so a running clock would have brought the boss.
  h.step(60 * 5);
  EXPECT_EQ(director().phase, stage_director::Playing);
  EXPECT_FALSE(boss::inPlay());
}

// --- the title's choice ---

TEST(DifficultyChoice, TheTitlesRowByStartChoosesAndLightsTheDifficulty) {
  rs::test::Headless h{rs::test::gameAssets()};
  ASSERT_TRUE(h.loadScene("title"));
  h.step(2);
  const auto face = [&](const char* name) {
    return h.find(name)->findChild("face")->get<rs::UIImage>()->color;
  };
  EXPECT_EQ(h.engine().settings().difficulty, 1) << "NORMAL at first";
  // The lit colour is taken from the button chosen at first, so the test holds whatever colours
  // the title uses.
  const rs::Color lit = face("normal");
  h.find("hard")->get<rs::UIButton>()->click();
  // The click is followed by a frame before the faces are read, so the row has time to repaint.
  h.step(1);
  EXPECT_EQ(h.engine().settings().difficulty, 2);
  EXPECT_EQ(face("hard"), lit);
  EXPECT_NE(face("normal"), lit);
  h.find("easy")->get<rs::UIButton>()->click();
  h.step(1);
  EXPECT_EQ(h.engine().settings().difficulty, 0);
}

}  // namespace
