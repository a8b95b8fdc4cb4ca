// Fair fire and every screen shape: the wind-up before each enemy volley,
// where the shooter's enemies wake and fall quiet (on screen, far enough
// ahead to dodge), and the helicopter kept inside the picture however the
// screen is shaped or turned.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/api.h"
#include "engine/runtime/trace.h"
#include "fixture.h"
#include "game/enemies/fire_telegraph.h"
#include "game/state/Global.h"

using rs::Object;
using rs::test::Headless;
using rs::vec2;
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

// --- the shooter's zones: enemies fire only from where every screen shape
// shows them, and from far enough ahead of the helicopter to dodge ---

struct Shape {
  const char* name;
  vec2 size;
  float phoneDpi;
};
const Shape kShapes[] = {{"desktop", {1280, 720}, 0},
                         {"wide desktop", {2560, 1080}, 0},
                         {"tablet, upright", {1536, 2048}, 264},
                         {"phone, upright", {1080, 2340}, 400},
                         {"phone, landscape", {2340, 1080}, 400}};

void openShape(Headless& h, const Shape& s) {
  h.engine().setScreenSize(s.size);
  h.engine().setScreenTraits(s.phoneDpi > 0 ? rs::phoneTraits(s.phoneDpi, s.size) : rs::ScreenTraits{});
}

// The z of a zone's face towards the far end (+1) or towards the camera (-1).
float face(Headless& h, const char* zone, int side) {
  Object* z = h.find(zone);
  return z->position().z + side * 0.5f * z->get<rs::Collider>()->size.z;
}

bool onScreen(vec3 p, vec2 screen) {
  const vec3 s = rs::Camera::mainCamera()->worldToScreen(p, screen);
  return s.z > 0 && s.x >= 0 && s.x <= screen.x && s.y >= 0 && s.y <= screen.y;
}

TEST(FairFire, EnemiesFireOnlyFromInSightAndFarAhead) {
  for (const Shape& s : kShapes) {
    Headless h(rs::test::gameAssets());
    openShape(h, s);
    ASSERT_TRUE(h.loadScene("scroller_1"));
    h.step(1);
    const float wake = face(h, "visible_zone", 1), quiet = face(h, "notvisible_zone", 1);
    // Every place an awake enemy's guns can be: the enemies' lanes, from the
    // ground to the top of a helicopter, whose middle wakes 5 beyond the line.
    for (float x : {-24.0f, 0.0f, 24.0f})
      for (float y : {0.0f, 6.5f})
        for (float z : {wake + 5.0f, (wake + quiet) / 2, quiet})
          EXPECT_TRUE(onScreen(vec3(x, y, z), s.size)) << s.name << ": an enemy at " << x << ", " << y << ", " << z;
    Object* heli = h.find("player_heli");
    EXPECT_GE(quiet - heli->position().z, 45.0f) << s.name << ": a turret's bullet needs over 0.35 s from there";
    // Flown as far ahead as the far wall lets it, it stays well short of them.
    Object* wall = h.find("walls")->findChild("far");
    const float nearest = wall->position().z - 0.5f * wall->get<rs::Collider>()->size.z -
                          0.5f * heli->get<rs::Collider>()->size.z;
    EXPECT_GE(quiet - nearest, 20.0f) << s.name;
    const float warning = face(h, "warning_zone", 1) - wake;
    EXPECT_NEAR(warning, 0.45f * 12.0f, 0.5f) << "the first wind-up starts a wind-up's scroll before waking";
  }
}

// --- the helicopter in the picture ---

struct Flight {
  explicit Flight(const Shape& s) {
    openShape(h, s);
    EXPECT_TRUE(h.loadScene("scroller_1"));
    h.step(2);
  }
  Object* heli() { return h.find("player_heli"); }
  // Its centre across the view: 0 in the middle, 1 at the edge.
  float across() {
    const vec2 screen = h.engine().screenSize();
    const vec3 p = rs::Camera::mainCamera()->worldToScreen(heli()->position(), screen);
    return std::abs(2.0f * p.x / screen.x - 1.0f);
  }
  Headless h{rs::test::gameAssets()};
};

TEST(ViewRange, TheHelicoptersCentreNeverPasses92PercentOfTheViewsHalfWidth) {
  for (const Shape& s : kShapes) {
    Flight f(s);
    Global::heli_HP = 1e9f;  // hits would end the flight
    float widest = 0.0f;
    const std::string moves[] = {"0 axis Horizontal 1\n0 axis Vertical -1\n", "0 axis Horizontal -1\n",
                                 "0 axis Vertical 1\n0 axis Horizontal 1\n",
                                 "0 axis Horizontal 0\n0 axis Vertical 0\n0 touch 0 began 0 10\n",
                                 "0 touch 0 moved " + std::to_string(int(s.size.x)) + " " + std::to_string(int(s.size.y) - 10) + "\n"};
    for (const std::string& m : moves) {
      rs::test::play(f.h, m, 1);
      for (int frame = 0; frame < 200; ++frame) {
        f.h.step(1);
        widest = std::max(widest, f.across());
      }
    }
    EXPECT_LE(widest, 0.92f) << s.name;
    EXPECT_GE(widest, 0.5f) << s.name << ": it still flies out to the sides";
  }
}

TEST(ViewRange, APhoneTurnedMidRunKeepsTheHelicopterInSightAndPauses) {
  Flight f(kShapes[4]);  // a phone on its side
  rs::test::play(f.h, "0 axis Horizontal 1\n", 180);
  rs::test::play(f.h, "0 axis Horizontal 0\n", 1);
  EXPECT_GT(f.heli()->position().x, 20.0f) << "out at the side of the wide picture";
  openShape(f.h, kShapes[3]);  // turned upright
  f.h.step(2);
  EXPECT_LE(f.across(), 0.92f);
  EXPECT_TRUE(f.h.findAny("pause_panel")->inPlay()) << "the pause menu shows";
  EXPECT_EQ(rs::gameSpeed(), 0.0f);
  openShape(f.h, kShapes[4]);  // and back
  f.h.step(2);
  EXPECT_TRUE(f.h.findAny("pause_panel")->inPlay()) << "still paused, still the one menu";
  EXPECT_EQ(rs::gameSpeed(), 0.0f);
}

TEST(ViewRange, TheTraceTellsTheCamerasViewAnglesAsDrawn) {
  for (const Shape& s : {kShapes[0], kShapes[3]}) {
    Flight f(s);
    const std::string json = rs::Trace::frameJson(f.h.engine(), "Main Camera");
    const size_t at = json.find("\"viewAngles\":[");
    ASSERT_NE(at, std::string::npos) << json;
    const float h = std::stof(json.substr(at + 14)), v = std::stof(json.substr(json.find(',', at) + 1));
    const float aspect = s.size.x / s.size.y;
    EXPECT_NEAR(std::tan(h * 3.14159265f / 360) / std::tan(v * 3.14159265f / 360), aspect, 1e-3f) << s.name;
    EXPECT_NEAR(v, aspect >= 0.75f ? 55.0f : 80.5f, 0.5f) << s.name << ": an upright phone's view opens up";
  }
}

}  // namespace
