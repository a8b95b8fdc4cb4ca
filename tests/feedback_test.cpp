// What the player sees and hears of the game beside its rules: hits on the
// helicopter, low health, the game over's "NEW BEST", score labels where
// enemies die, the launch of enemy bullets, and the camera shake's switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "engine/api.h"
#include "fixture.h"
#include "game/state/Global.h"

using rs::Object;
using rs::vec3;

namespace {

// The real helicopter and HUD templates, as the game scene puts them.
const char* kScene = R"({"objects": [
  {"name": "cam", "position": [0, 40, -45], "rotation": [48, 0, 0],
   "components": [{"type": "Camera", "main": true}, {"type": "ScreenShake"}]},
  {"template": "hud", "name": "HUD"},
  {"template": "player_heli", "name": "heli", "position": [0, 5, -8],
   "set": {"player_heli": {"UI_gameover": "HUD/gameover_panel", "UI_pause": "HUD/pause_button"},
           "hit_feedback": {"ring": "HUD/health_ring", "health_text": "HUD/health_value"}}}
]})";

// An object by its path of names from a root, on or off; null when missing.
Object* at(rs::test::Headless& h, const std::string& path) {
  // Only the first name is looked for among all objects; each later one is sought among the direct
  // children of the object found before it, and the first child of that name wins.
  // "HUD/gameover_panel/new_best" takes "HUD" from the world, then two steps down. A path without
  // a slash is a plain findAny, since the loop never starts, and a missing link ends the walk with
  // null.
  size_t from = 0, slash = path.find('/');
  Object* o = h.findAny(path.substr(0, slash));
  while (o && slash != std::string::npos) {
    from = slash + 1;
    slash = path.find('/', from);
    const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    Object* next = nullptr;
    for (int i = 0; i < o->childCount() && !next; ++i)
      if (o->child(i)->name() == name) next = o->child(i);
    o = next;
  }
  return o;
}

// One helicopter in play, with an engine of its own. The stored best goes in before the scene is
// built, so anything that reads it at the start finds it, and one frame runs so that tests begin
// with the objects already started.
struct Game {
  explicit Game(int storedBest = 0) {
    h.engine().store().setInt("highscore", storedBest);
    h.scene(kScene);
    h.step(1);
  }
  Object* heli() { return h.find("heli"); }
  // A running total over all the sounds of the helicopter's source, so tests compare it with an
  // earlier reading and never with a fixed number.
  int played() { return heli()->get<rs::SoundSource>()->played; }
  rs::Color bodyColor() { return at(h, "heli/body")->get<rs::MeshPart>()->material.color; }
  rs::Color shadowColor() {
    return at(h, "heli/shadow")->get<rs::MeshPart>()->material.color;
  }
  rs::Color ringColor() { return at(h, "HUD/health_ring")->get<rs::UIImage>()->color; }
  std::string healthText() { return at(h, "HUD/health_value")->get<rs::UIText>()->text; }
  // A shake begun by start shows in running and one begun by kick in kicking; either counts. This
  // tells of the shake's state, not of whether the camera has moved.
  bool shaking() {
    const auto* shake = h.find("cam")->get<rs::ScreenShake>();
    return shake->running || shake->kicking;
  }
  bool newBest() { return at(h, "HUD/gameover_panel/new_best")->isOn(); }
  // Health set as a bullet would, then one frame.
  void health(float hp) {
    // The value is the new health, not the damage: health(90) then health(40) is a hit of 50.
    // Nothing reacts until the step, which lets the scene notice the change.
    Global::heli_HP = hp;
    h.step(1);
  }

  // The game's own assets are needed for the scene's templates. As a member it is ready before the
  // constructor's body, which writes to its store first.
  rs::test::Headless h{rs::test::gameAssets()};
};

TEST(HitFeedback, AHitFlashesTheHelicopterButNotItsGroundMarkShakesAndSounds) {
  Game g;
  // Colours and sound count are read before the hit, as the later checks are all against these.
  const rs::Color body = g.bodyColor(), shadow = g.shadowColor();
  const int before = g.played();
  g.health(90);
  EXPECT_NE(g.bodyColor(), body);
  EXPECT_EQ(g.shadowColor(), shadow);
  EXPECT_TRUE(g.shaking());
  EXPECT_EQ(g.played(), before + 1) << "the hit sound";
  EXPECT_EQ(g.healthText(), "90");
  // Ten frames are a sixth of a second, by which time the flash must have ended.
  g.h.step(10);
  EXPECT_EQ(g.bodyColor(), body) << "back to its own colours";
}

TEST(HitFeedback, LowHealthPulsesTheRingAndWarnsOnceThenRarely) {
  Game g;
  const rs::Color ring = g.ringColor();
  // 40 is still above the warning's level, so this hit adds its own sound only and gives a clean
  // count to measure from.
  g.health(40);
  const int afterFirstHit = g.played();
  g.health(30);  // a hit and, at 30, the warning
  EXPECT_EQ(g.played(), afterFirstHit + 2);
  // Collects the ring's green channel over half a second. A set keeps distinct values only, so a
  // steady colour would leave one entry and a single switch two; more than five needs a gradual
  // change.
  std::set<float> reds;
  for (int f = 0; f < 30; ++f) {
    g.h.step(1);
    reds.insert(g.ringColor().g);
  }
  EXPECT_GT(reds.size(), 5u) << "the ring pulses";
  g.health(20);
  EXPECT_EQ(g.played(), afterFirstHit + 3) << "a hit while low sounds the hit only";
  // 720 frames, or twelve seconds, without a hit. The count may grow by exactly one, so this
  // checks both that the warning repeats and that it doesn't do so often.
  g.h.step(60 * 12);
  EXPECT_EQ(g.played(), afterFirstHit + 4) << "the warning again after a long while";
  // A rise in health ends the pulse, and the ring must return to the exact colour read before the
  // first hit, not to some shade the pulse stopped at.
  g.health(100);
  EXPECT_EQ(g.ringColor(), ring) << "healthy again: the ring's own colour";
}

TEST(HitFeedback, TheGameOverSoundsOnceAndTheNumberStopsAtZero) {
  Game g;
  // Health is already low here, so the low-health warning sounds before the count is read and
  // can't be mistaken for one of the two sounds below.
  g.health(20);
  const int before = g.played();
  g.health(-10);
  EXPECT_EQ(g.played(), before + 2) << "the hit and the game over";
  EXPECT_EQ(g.healthText(), "0");
  g.health(-30);  // hits after death: no more feedback
  EXPECT_EQ(g.played(), before + 2);
}

TEST(BestBanner, ShowsOnlyAtTheGameOverOfARunThatBeatTheStoredBest) {
  struct Case {
    int stored, score;
    bool shown;
  };
  // Equalling the best is not beating it: 500 against 500 shows nothing, 501 does. With nothing
  // stored, a score of 0 stays without the banner too, while 200 earns it.
  for (const Case c : {Case{500, 500, false}, Case{500, 501, true}, Case{0, 0, false}, Case{0, 200, true}}) {
    SCOPED_TRACE(std::to_string(c.stored) + " stored, " + std::to_string(c.score) + " scored");
    Game g(c.stored);
    // Global::highscore is the score of the current run; the best of all runs is the "highscore"
    // in the store, which Game has set.
    Global::highscore = c.score;
    g.h.step(2);
    EXPECT_FALSE(g.newBest()) << "not while alive";
    g.health(0);
    g.h.step(2);  // the helicopter has stored the new best by now
    // Store and score are equal by this time, 501 and 501 in the second case, so the banner can't
    // be decided by comparing them now; it has to rest on what was stored before.
    EXPECT_EQ(g.newBest(), c.shown);
  }
}

TEST(BestBanner, TheHudsBestFollowsTheScoreOnceItIsBeaten) {
  Game g(500);
  // Two texts share the job of showing the best, and exactly one may be on at a time. The text is
  // read from whichever is on, so the checks below don't depend on when the HUD changes over.
  auto shownBest = [&] {
    Object* old = at(g.h, "HUD/SCOREin_memory_text");
    Object* now = at(g.h, "HUD/best_now");
    EXPECT_NE(old->isOn(), now->isOn()) << "one of the two shows";
    return (now->isOn() ? now : old)->get<rs::UIText>()->text;
  };
  // 400 is short of the stored 500, so the old best must stay; 600 then passes it.
  Global::highscore = 400;
  g.h.step(1);
  EXPECT_EQ(shownBest(), "500");
  Global::highscore = 600;
  g.h.step(1);
  EXPECT_EQ(shownBest(), "600") << "at once, while playing";
  g.health(0);
  g.h.step(2);
  EXPECT_EQ(shownBest(), "600") << "beside NEW BEST";
  EXPECT_TRUE(g.newBest());
}

TEST(ScoreLabel, AKilledTurretShowsItsPointsOverItsPlaceThenTheLabelGoes) {
  rs::test::Headless h{rs::test::gameAssets()};
  h.scene(R"({"objects": [
    {"name": "player", "tag": "Player", "position": [0, 5, -8]},
    {"name": "cam", "position": [0, 40, -45], "rotation": [48, 0, 0],
     "components": [{"type": "Camera", "main": true}, {"type": "ScreenShake"}]},
    {"template": "turret", "name": "enemy", "position": [0, 0, 30]}]})");
  h.step(1);
  Object* turret = h.find("enemy");
  // The turret's class is reached by name, and its fields through the class info, so this test
  // needs no header of the turret.
  rs::Role* b = static_cast<rs::Role*>(turret->getByClass("turret_01"));
  Object* shot = h.world().create("shot");
  shot->setTag("shoot");
  // Far above everything, so that the shot meets nothing by itself and the only overlap is the one
  // handed to the turret below.
  shot->setPosition(vec3(0, 1000, 0));
  h.world().add<rs::Collider>(*shot)->trigger = true;
  *static_cast<bool*>(b->classInfo().findField("active")->ptr(b)) = true;
  *static_cast<int*>(b->classInfo().findField("HP")->ptr(b)) = 1;
  // The turret has to be active with 1 HP before this call, so that a single shot destroys it.
  // Calling the handler directly leaves out the physics and any flight time.
  b->overlapStart(*shot->get<rs::Collider>());
  h.step(1);
  Object* label = at(h, "enemy/death_fx/score");
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->inPlay());
  const rs::UIText* text = label->child(0)->get<rs::UIText>();
  EXPECT_EQ(text->text, "+200");
  const vec3 onScreen = rs::Camera::mainCamera()->worldToScreen(turret->position(), rs::screenSize());
  // The text's position is in canvas units and the camera's answer in pixels, so the scale brings
  // them together before they are compared.
  const float scale = label->get<rs::Canvas>()->scale(rs::screenSize());
  EXPECT_NEAR(text->position.x * scale, onScreen.x, 2.0f) << "over the turret";
  // 75 frames are 1.25 seconds, longer than the label may stay.
  h.step(75);
  EXPECT_FALSE(label->isOn()) << "gone after its life";
}

TEST(ShotLaunch, AVolleyFlashesAtEveryMuzzleButSoundsOnce) {
  rs::test::Headless h{rs::test::gameAssets()};
  h.scene(R"({"objects": [{"template": "turretx8", "name": "enemy", "position": [0, 0, 30]}]})");
  h.step(1);
  rs::Role* b = static_cast<rs::Role*>(h.find("enemy")->getByClass("turretx8"));
  *static_cast<bool*>(b->classInfo().findField("active")->ptr(b)) = true;
  h.step(2);
  // sounding adds up the plays of all the bullets, so 1 means that one of the eight made the sound
  // and the other seven stayed silent.
  int bullets = 0, sounding = 0, flashes = 0;
  for (Object* o : h.world().objects()) {
    if (o->templateName() == "fx_muzzle") ++flashes;
    if (o->templateName() != "bullet1") continue;
    ++bullets;
    sounding += o->get<rs::SoundSource>()->played;
  }
  EXPECT_EQ(bullets, 8);
  EXPECT_EQ(flashes, 8);
  EXPECT_EQ(sounding, 1);
  h.step(30);
  for (Object* o : h.world().objects()) EXPECT_NE(o->templateName(), "fx_muzzle") << "flashes are short";
}

TEST(HitRecord, CountsAnEnemyShotThatHitsByTheFramesItFlew) {
  Game g;
  const vec3 heli = g.heli()->position();
  // At 60 units a second the 30 units take about half a second, some 30 frames, less for the size
  // of the two bodies. The loop's 60 frames leave ample room.
  Object* bullet = rs::spawn(g.h.engine().assets().findTemplate("bullet1", nullptr), heli + vec3(0, 0, 30), rs::kIdentity);
  ASSERT_TRUE(bullet);
  bullet->get<rs::RigidBody>()->setVelocity(vec3(0, 0, -60));
  const long fired = rs::frameCount();
  long hitAt = -1;
  for (int f = 0; f < 60 && hitAt < 0; ++f) {
    // A fall in health marks the frame of the hit, so the expected count comes from the run itself
    // and not from a fixed number.
    const float before = Global::heli_HP;
    g.h.step(1);
    if (Global::heli_HP < before) hitAt = rs::frameCount();
  }
  ASSERT_GE(hitAt, 0) << "the bullet reaches the helicopter";
  // All counters with the prefix are gathered, so comparing the whole map also fails on a second
  // hit or on one filed under another frame count.
  std::map<std::string, long> hits;
  for (const auto& [name, count] : g.h.engine().counters)
    if (name.rfind("hit_after_frames_", 0) == 0) hits[name] = count;
  char expected[32];
  // The count is padded to three digits: 28 frames give hit_after_frames_028.
  std::snprintf(expected, sizeof expected, "hit_after_frames_%03ld", hitAt - fired);
  EXPECT_EQ(hits, (std::map<std::string, long>{{expected, 1}}));
}

TEST(ScreenShake, SwitchedOffShakesRunTheirCourseButLeaveTheCameraAtRest) {
  Game g;
  Object* cam = g.h.find("cam");
  const vec3 rest = cam->posInParent();
  // Settings are changed on a copy and take effect when handed to changeSettings, which is why
  // each change of the switch is followed by that call.
  rs::Settings s = g.h.engine().settings();
  s.screenShake = false;
  g.h.engine().changeSettings(s);
  rs::ScreenShake::start(1, 2);
  g.h.step(10);
  EXPECT_TRUE(g.shaking());
  EXPECT_EQ(cam->posInParent(), rest);
  s.screenShake = true;
  g.h.engine().changeSettings(s);
  // No new shake is started: the one begun while the switch was off is still running and now moves
  // the camera.
  g.h.step(1);
  EXPECT_NE(cam->posInParent(), rest);
}

TEST(ScreenShake, AHitsKickNeverCutsADeathShakeShort) {
  Game g;
  auto* shake = g.h.find("cam")->get<rs::ScreenShake>();
  rs::ScreenShake::start(1, 1);  // a turret's death
  g.h.step(36);                  // 0.4 of its strength left, below the kick's
  rs::ScreenShake::kick(0.3f, 0.5f);
  // 36 and 23 make 59 of the death shake's 60 frames. Had the kick replaced it, its 0.3 seconds,
  // 18 frames, would be over by now.
  g.h.step(23);
  EXPECT_TRUE(shake->running) << "the death shake still has a frame to go";
  EXPECT_EQ(shake->duration, 1.0f);
  EXPECT_EQ(shake->strength, 1.0f);
  g.h.step(2);
  EXPECT_FALSE(shake->running) << "it ended at its own length";
}

TEST(ScreenShake, AKickAloneShakesForItsOwnLength) {
  Game g;
  Object* cam = g.h.find("cam");
  const vec3 rest = cam->posInParent();
  rs::ScreenShake::kick(0.3f, 0.5f);
  g.h.step(1);
  EXPECT_NE(cam->posInParent(), rest);
  // With the step above this is 19 frames, one more than the 18 that make 0.3 seconds.
  g.h.step(18);
  EXPECT_EQ(cam->posInParent(), rest) << "back at rest after 0.3 s";
}

}  // namespace
