// The zone-activated enemies on their real templates: the waiting, active,
// leaving and dead states, hits and flashes, scores, per-frame motion,
// volleys, the gun helicopter's late awards, and the camera shake.
//
// Contacts are delivered by calling overlapStart with the collider of a
// tagged object placed far away, so the physics never adds contacts of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "engine/api.h"
#include "engine/objects/registry.h"
#include "fixture.h"
#include "game/enemies/zone_enemy.h"
#include "game/state/Global.h"

using rs::Object;
using rs::vec3;

namespace {

// The enemy classes, as the registry knows them: every class built on the
// zone enemy's rules.
std::vector<const rs::ClassInfo*> enemyClasses() {
  std::vector<const rs::ClassInfo*> out;
  // A class without a create function is passed over even if it derives from the zone enemy.
  for (const auto& [name, info] : rs::registry().classes())
    if (info->create && info->isA(zone_enemy::staticInfo())) out.push_back(info);
  return out;
}

// Tries each enemy class by name and returns the first one the object carries, or null if it
// carries none, so the tests need not know which class a template uses.
rs::Role* enemyOn(Object& o) {
  for (const rs::ClassInfo* cls : enemyClasses())
    if (auto* b = o.getByClass(cls->name)) return static_cast<rs::Role*>(b);
  return nullptr;
}

// One enemy template placed unrotated at `at`, with a player, a camera with
// the shake and a second copy of the template far off.
class EnemyScene {
 public:
  explicit EnemyScene(const std::string& tmpl, vec3 at = vec3(0, 0, 40)) : name_(tmpl) {
    h.scene(R"({"objects": [
      {"name": "player", "tag": "Player", "position": [10, 5, 0]},
      {"name": "cam", "position": [0, 30, -20], "components": [{"type": "ScreenShake"}]},
      {"template": ")" + tmpl + R"(", "name": "enemy", "position": [)" + vec(at) + R"(]},
      {"template": ")" + tmpl + R"(", "name": "twin", "position": [300, 0, 300]}
    ]})");
    // Held as a reference that turns null when the object is destroyed, which is how the tests
    // notice that an enemy has been removed.
    enemy = h.find("enemy")->ref();
    h.step(1);
  }

  Object* obj() { return enemy.get(); }
  // With no argument this means the scene's own enemy. It gives null once that enemy is gone, so
  // field, part and touch may be used only while it exists.
  rs::Role* behaviour(Object* o = nullptr) {
    if (!o) o = obj();
    return o ? enemyOn(*o) : nullptr;
  }
  // Reaches a member through the class's field table, so one test can serve several enemy classes.
  // The name must be a registered field and T its real type, because the cast checks neither. The
  // result is a reference into the live object.
  template <class T>
  T& field(const char* name, Object* o = nullptr) {
    rs::Role* b = behaviour(o);
    return *static_cast<T*>(b->classInfo().findField(name)->ptr(b));
  }
  int& HP() { return field<int>("HP"); }
  bool& active() { return field<bool>("active"); }
  Object* part(const char* fieldName, Object* o = nullptr) {
    return field<rs::ObjRef>(fieldName, o).get();
  }
  rs::Color colorOf(const char* fieldName, Object* o = nullptr) {
    return part(fieldName, o)->get<rs::MeshPart>()->material.color;
  }

  // Delivers a contact with an object tagged `tag`; returns it (null once destroyed).
  rs::ObjRef touch(const std::string& tag) {
    Object* o = h.world().create(tag);
    o->setTag(tag);
    o->setPosition(vec3(0, 1000, 0));
    h.world().add<rs::Collider>(*o)->trigger = true;
    // Calls the handler directly, so the contact takes effect at once, with no physics step in
    // between.
    behaviour()->overlapStart(*o->get<rs::Collider>());
    return o->ref();
  }
  void activate() { touch("visible"); }
  void hits(int n) {
    // All n hits land between two frames. Anything the enemy leaves to its frame step has
    // therefore not happened yet when this returns.
    for (int i = 0; i < n; ++i) touch("shoot");
  }
  // Keeps the order of the world's object list. The volley tests rely on it to match bullet i with
  // gun i, and the turret test to take the newest bullet from the back.
  std::vector<Object*> spawned(const std::string& tmpl) {
    std::vector<Object*> out;
    for (Object* o : h.world().objects())
      if (o->templateName() == tmpl) out.push_back(o);
    return out;
  }
  Object* cam() { return h.find("cam"); }

  rs::test::Headless h{rs::test::gameAssets()};
  rs::ObjRef enemy;

 private:
  static std::string vec(vec3 v) {
    // to_string writes plain decimals such as 40.000000 and no exponent, so the text fits straight
    // into the JSON.
    return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
  }
  std::string name_;
};

// One row of expectations per template. The names in tinted are fields of the enemy class, not
// object names, and there must be at least one because the flash test reads tinted[0].
struct EnemyCase {
  const char* tmpl;
  int hp;
  int score;
  float sink;        // per frame while dead
  float shake;       // camera-shake strength at death, 0 for none
  const char* bullet;
  int perVolley;
  std::vector<const char*> tinted;
};

const EnemyCase kCases[] = {
    {"turret", 5, 200, 0.3f, 1.0f, "bullet1", 1, {"part2"}},
    {"cannon", 15, 1200, 0.2f, 0.0f, "bullet2", 1, {"cannon", "part2", "part3", "part4"}},
    {"turretx8", 10, 1000, 0.3f, 2.0f, "bullet1", 8,
     {"head", "gun1", "gun2", "gun3", "gun4", "gun5", "gun6", "gun7", "gun8"}},
    {"gun_heli", 6, 300, 0.8f, 0.0f, "bullet2", 3, {"main"}},
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EnemyCase. Failures then show the template name and not the raw bytes of the struct.
void PrintTo(const EnemyCase& c, std::ostream* os) { *os << c.tmpl; }

class EnemyTest : public ::testing::TestWithParam<EnemyCase> {};

// The template name becomes part of the test name, so a new row needs a unique one made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Zone, EnemyTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.tmpl); });

TEST_P(EnemyTest, WaitingEnemyIsTintedAndTakesTheShotButNoDamage) {
  const EnemyCase& c = GetParam();
  EnemyScene s(c.tmpl);
  EXPECT_EQ(s.HP(), c.hp);
  EXPECT_FALSE(s.active());
  EXPECT_FALSE(s.obj()->child(0)->isOn()) << "the death effect waits";
  const rs::ObjRef shot = s.touch("shoot");
  EXPECT_FALSE(shot) << "the shot is removed";
  EXPECT_EQ(s.HP(), c.hp);
  for (const char* p : c.tinted) EXPECT_EQ(s.colorOf(p), rs::kRed) << p;
  EXPECT_TRUE(s.spawned(c.bullet).empty()) << "a waiting enemy does not fire";
}

TEST_P(EnemyTest, TheLastDamagingHitKillsAwardsOnceAndTheEnemyIsGoneThreeSecondsLater) {
  const EnemyCase& c = GetParam();
  EnemyScene s(c.tmpl);
  s.activate();
  EXPECT_TRUE(s.active());
  // Stops one hit short of death: the turret takes 4 of its 5 and is left with HP 1 and no score,
  // which shows that the award belongs to the last hit alone.
  s.hits(c.hp - 1);
  EXPECT_EQ(s.HP(), 1);
  EXPECT_EQ(Global::highscore, 0);
  s.hits(1);
  EXPECT_EQ(Global::highscore, c.score);
  s.h.step(1);  // the gun helicopter shuts down in its frame step; the others at the hit
  EXPECT_FALSE(s.active());
  EXPECT_FALSE(s.obj()->get<rs::Collider>()->enabled);
  EXPECT_TRUE(s.obj()->child(0)->isOn());
  EXPECT_EQ(s.obj()->get<rs::SoundSource>()->played, 1);
  EXPECT_EQ(Global::highscore, c.score);
  // Brackets the removal: 1 + 170 frames is 2.85 s after the death and the enemy is still there,
  // and 10 more make 181 frames, just past 3 s.
  s.h.step(170);
  EXPECT_TRUE(s.enemy);
  s.h.step(10);
  EXPECT_FALSE(s.enemy);
}

// Real shots through the physics: three of them reach the enemy in the same
// step as its killing hit. The enemies that switch their collider off at
// that hit count it once; the gun helicopter keeps its collider until its
// frame step and so awards for each.
TEST_P(EnemyTest, ShotsArrivingInTheStepOfTheKillingHit) {
  const EnemyCase& c = GetParam();
  EnemyScene s(c.tmpl);
  s.activate();
  s.hits(c.hp - 1);
  const rs::Template* shot = s.h.engine().assets().findTemplate("player_shot", nullptr);
  ASSERT_TRUE(shot);
  const vec3 at = s.obj()->position() + vec3(0, 5, 0);
  // The shots start 0.3 apart so that all of them overlap the enemy in the single step that
  // follows.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(rs::spawn(shot, at + vec3(0.3f * i, 0, 0), rs::kIdentity));
  s.h.step(1);
  const bool awardsEachHit = std::string(c.tmpl) == "gun_heli";
  EXPECT_EQ(Global::highscore, awardsEachHit ? 3 * c.score : c.score);
  EXPECT_EQ(s.obj()->get<rs::SoundSource>()->played, awardsEachHit ? 3 : 1) << "explosions";
  // HP stood at 1 before the shots. One counted hit leaves 0, and three leave 1 - 3 = -2, which
  // for the gun helicopter goes with 3 * 300 = 900 points.
  EXPECT_EQ(s.HP(), awardsEachHit ? -2 : 0);
  s.h.step(5);
  EXPECT_EQ(Global::highscore, awardsEachHit ? 3 * c.score : c.score) << "nothing more after the shutdown";
}

TEST_P(EnemyTest, ADeadEnemySinksByItsStepEveryFrameEvenWhileTimeStandsStill) {
  const EnemyCase& c = GetParam();
  EnemyScene s(c.tmpl);
  s.activate();
  s.hits(c.hp);
  // Lets the gun helicopter reach its dead state too, so that the height read next is a fair start
  // for every row.
  s.h.step(1);
  const float y = s.obj()->position().y;
  const size_t bullets = s.spawned(c.bullet).size();
  rs::setGameSpeed(0);
  s.h.step(10);
  // The sinking is counted in frames and not in seconds: with game speed 0 the gun helicopter
  // still drops 10 * 0.8 = 8 units.
  EXPECT_NEAR(s.obj()->position().y, y - 10 * c.sink, 1e-3f);
  // Time has to run again for the firing check, since a stopped clock by itself holds back
  // volleys.
  rs::setGameSpeed(1);
  s.h.step(30);
  EXPECT_EQ(s.spawned(c.bullet).size(), bullets) << "the dead do not fire";
}

TEST_P(EnemyTest, TwoHitsFiveHundredthsApartTurnWhiteATenthAfterTheFirst) {
  const EnemyCase& c = GetParam();
  EnemyScene s(c.tmpl);
  // Green beforehand, so that white at the end shows the flash sets white and does not bring back
  // the earlier colour.
  s.part(c.tinted[0])->get<rs::MeshPart>()->material.setColor("_Color", {0, 1, 0, 1});
  s.activate();
  s.touch("shoot");
  s.h.step(3);
  s.touch("shoot");
  // The first hit is now 5 frames old and the tint still shows. The next frame is the sixth, 0.1 s
  // after the first hit but only 0.05 s after the second, so the second hit does not prolong the
  // flash.
  s.h.step(2);
  for (const char* p : c.tinted) EXPECT_EQ(s.colorOf(p), rs::kRed) << p;
  s.h.step(1);
  for (const char* p : c.tinted) EXPECT_EQ(s.colorOf(p), rs::kWhite) << p << " (even if it was not white)";
  // The twin from the same template kept its own look.
  Object* twin = s.h.find("twin");
  EXPECT_EQ(s.colorOf(c.tinted[0], twin), rs::kWhite);
  // Turns the enemy red again. Until here both copies were white, so only now would a material
  // shared between them show on the twin.
  s.touch("shoot");
  for (const char* p : c.tinted) EXPECT_EQ(s.colorOf(p, twin), rs::kWhite) << "twin's " << p;
}

TEST_P(EnemyTest, LeavingEnemyStopsAndIsRemovedEvenIfItSeesTheZoneAgain) {
  const EnemyCase& c = GetParam();
  EnemyScene s(c.tmpl);
  s.activate();
  s.h.step(1);
  s.touch("notvisible");
  EXPECT_FALSE(s.active());
  const size_t bullets = s.spawned(c.bullet).size();
  // 1.5 s is longer than the 0.9 s between volleys, so an enemy that still fired would have added
  // bullets by now.
  s.h.step(90);
  EXPECT_EQ(s.spawned(c.bullet).size(), bullets);
  s.touch("shoot");
  EXPECT_EQ(s.HP(), c.hp) << "a leaving enemy takes no damage";
  s.activate();  // back in the zone: active again, still due for removal
  EXPECT_TRUE(s.active());
  // 90 + 89 = 179 frames after leaving, just under 3 s, and the next two pass it. Seeing the zone
  // again therefore neither cancels nor restarts the countdown.
  s.h.step(89);
  EXPECT_TRUE(s.enemy);
  s.h.step(2);
  EXPECT_FALSE(s.enemy);
}

TEST_P(EnemyTest, AnActiveEnemyFiresAtOnceThenEveryPointNineSeconds) {
  const EnemyCase& c = GetParam();
  EnemyScene s(c.tmpl);
  s.activate();
  s.h.step(1);
  EXPECT_EQ(s.spawned(c.bullet).size(), static_cast<size_t>(c.perVolley));
  s.h.step(53);  // 0.9 s after the first volley
  EXPECT_EQ(s.spawned(c.bullet).size(), static_cast<size_t>(c.perVolley));
  // This makes 55 frames since the first volley, about 0.917 s and past the 0.9 s interval, where
  // 53 frames were about 0.883 s and still short of it.
  s.h.step(2);
  EXPECT_EQ(s.spawned(c.bullet).size(), static_cast<size_t>(2 * c.perVolley));
  // A bullet parented to its shooter would be carried along by the shooter's own movement.
  for (Object* b : s.spawned(c.bullet)) EXPECT_EQ(b->parent(), nullptr);
  rs::setGameSpeed(0);
  s.h.step(120);
  EXPECT_EQ(s.spawned(c.bullet).size(), static_cast<size_t>(2 * c.perVolley)) << "no volley while time stands still";
}

// Every enemy class the registry knows, on each game template that carries
// it at its root, keeps the shared rules: so a new enemy is checked without
// a line here.
TEST(EnemyClasses, EachRegisteredEnemyKeepsTheSharedRulesOnItsTemplates) {
  std::map<std::string, std::vector<std::string>> templatesOf;
  {
    // This engine serves only to look templates up. The inner scope ends it before each EnemyScene
    // below builds its own.
    rs::test::Headless h{rs::test::gameAssets()};
    // Indexing alone creates an empty entry. A class that no template carries thus stays in the
    // map and fails below, and the lookup by name in the loop knows which components are enemies.
    for (const rs::ClassInfo* cls : enemyClasses()) templatesOf[cls->name];
    for (const auto& e : std::filesystem::directory_iterator(rs::test::gameAssets() + "/templates")) {
      const std::string name = e.path().stem().string();
      const rs::Template* t = h.engine().assets().findTemplate(name, nullptr);
      ASSERT_TRUE(t) << name;
      for (const rs::ComponentDesc& c : t->objects.at(0).components)
        if (templatesOf.count(c.cls->name)) templatesOf[c.cls->name].push_back(name);
    }
  }
  // Guards against a registry with nothing in it, where the loops below would pass without
  // checking anything.
  ASSERT_GE(templatesOf.size(), 4u);
  for (const auto& [cls, templates] : templatesOf) {
    EXPECT_FALSE(templates.empty()) << cls << " has no template";
    for (const std::string& tmpl : templates) {
      SCOPED_TRACE(cls + " on " + tmpl);
      EnemyScene s(tmpl);
      // Stops here if one is missing, because the lines below dereference all three.
      ASSERT_TRUE(s.obj()->get<rs::Collider>() && s.obj()->get<rs::SoundSource>() && s.obj()->child(0))
          << "an enemy's template carries a collider, a sound source and its death effect";
      // Read from the template and not from a table, so the kill further down takes the right
      // number of hits for any enemy.
      const int hp = s.HP();
      EXPECT_FALSE(s.active());
      EXPECT_FALSE(s.touch("shoot")) << "a shot is removed";
      EXPECT_EQ(s.HP(), hp) << "a waiting enemy takes no damage";
      s.activate();
      s.hits(hp);
      s.h.step(1);
      EXPECT_FALSE(s.active());
      EXPECT_FALSE(s.obj()->get<rs::Collider>()->enabled);
      EXPECT_TRUE(s.obj()->child(0)->isOn()) << "the death effect";
      EXPECT_GT(Global::highscore, 0);
      EXPECT_EQ(s.obj()->get<rs::SoundSource>()->played, 1) << "the explosion";
      s.h.step(180);
      EXPECT_FALSE(s.enemy) << "removed 3 s after its death";
    }
  }
}

// --- each class's own motion ---

TEST(Turret01, AimsItsBarrelAtThePlayerAboutTheVerticalOnlyAndFiresAlongIt) {
  EnemyScene s("turret");
  s.activate();
  // Four seconds give the barrel time to finish turning, so the newest bullet was fired along the
  // settled aim.
  s.h.step(240);
  Object* barrel = s.part("cannon");
  const vec3 toPlayer = s.h.find("player")->position() - barrel->position();
  // The height difference is dropped: the player stands at y 5, and a barrel turning about the
  // vertical cannot point up at it.
  const vec3 want = glm::normalize(vec3(toPlayer.x, 0, toPlayer.z));
  EXPECT_NEAR(glm::dot(barrel->forward(), want), 1.0f, 1e-4f);
  EXPECT_NEAR(rs::angleBetween(s.obj()->rotation(), rs::kIdentity), 0.0f, 1e-3f) << "only the barrel turns";
  Object* last = s.spawned("bullet1").back();
  const vec3 v = last->get<rs::RigidBody>()->velocity();
  EXPECT_NEAR(glm::length(v), 100.0f, 1e-2f);
  EXPECT_NEAR(glm::dot(glm::normalize(v), want), 1.0f, 1e-3f);
  EXPECT_EQ(last->tag(), "turret1_bullet");
}

TEST(BagiCannon, DrivesMinusHalfTheScrollStepPerFrameOnlyWhileActive) {
  EnemyScene s("cannon");
  const float z0 = s.obj()->position().z;
  s.h.step(10);
  EXPECT_EQ(s.obj()->position().z, z0) << "waiting: no drive";
  s.activate();
  s.h.step(10);
  // The scroll step is -0.2, and minus half of it is +0.1 per frame, so ten frames move the cannon
  // 1 unit along z.
  EXPECT_NEAR(s.obj()->position().z, z0 + 10 * 0.1f, 1e-4f);
  // A pause: scroll step 0 and time stopped: no drive, no turn, no fire.
  Global::world_scroll = 0;
  // Both are needed for a pause: the drive follows the scroll step frame by frame, while the
  // volleys wait on game time.
  rs::setGameSpeed(0);
  const vec3 at = s.obj()->position();
  const rs::quat aim = s.part("cannon")->rotation();
  const size_t bullets = s.spawned("bullet2").size();
  s.h.step(60);
  EXPECT_EQ(s.obj()->position(), at);
  EXPECT_EQ(s.part("cannon")->rotation(), aim);
  EXPECT_EQ(s.spawned("bullet2").size(), bullets);
}

TEST(BagiCannon, BulletsLeaveFromTheHole) {
  EnemyScene s("cannon");
  s.activate();
  s.h.step(1);
  Object* b = s.spawned("bullet2").at(0);
  Object* hole = s.part("hole");
  EXPECT_NEAR(glm::length(b->position() - hole->position()), 0.0f, 0.2f);
  EXPECT_NEAR(glm::dot(glm::normalize(b->get<rs::RigidBody>()->velocity()), hole->forward()), 1.0f, 1e-3f);
}

TEST(Turretx8, HeadTurnsMinusTheScrollStepInDegreesPerFrame) {
  struct Case {
    float dt;
    int frames;
    float scroll, degrees;
  };
  // One second at 60 and at 30 frames a second, and a stopped scroll.
  const Case cases[] = {{1 / 60.0f, 60, -0.2f, 12}, {1 / 30.0f, 30, -0.2f, 6}, {1 / 60.0f, 60, 0.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, scroll " << c.scroll);
    EnemyScene s("turretx8");
    s.activate();
    s.h.step(1);
    Global::world_scroll = c.scroll;
    // Measured relative to the parent, so a turn of the whole enemy would not be counted as the
    // head's.
    const rs::quat before = s.part("head")->rotInParent();
    s.h.step(c.frames, c.dt);
    EXPECT_NEAR(rs::angleBetween(before, s.part("head")->rotInParent()), c.degrees, 1e-2f);
  }
}

TEST(Turretx8, AVolleyIsEightBulletsInBarrelOrderAlongEachBarrel) {
  EnemyScene s("turretx8");
  s.activate();
  s.h.step(1);
  const std::vector<Object*> bullets = s.spawned("bullet1");
  // An assertion that ends the test, because the loop below indexes eight bullets.
  ASSERT_EQ(bullets.size(), 8u);
  const char* guns[] = {"gun1", "gun2", "gun3", "gun4", "gun5", "gun6", "gun7", "gun8"};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(guns[i]);
    Object* gun = s.part(guns[i]);
    EXPECT_NEAR(glm::length(bullets[i]->position() - gun->position()), 0.0f, 0.05f);
    // Comparing whole vectors checks the speed of 40 and the direction along the barrel together.
    EXPECT_NEAR(glm::length(bullets[i]->get<rs::RigidBody>()->velocity() - gun->forward() * 40.0f), 0.0f, 0.05f);
  }
}

TEST(EnemyHeli01, AVolleyIsThreeBulletsFromGunOneTwoThree) {
  EnemyScene s("gun_heli");
  s.activate();
  s.h.step(1);
  const std::vector<Object*> bullets = s.spawned("bullet2");
  ASSERT_EQ(bullets.size(), 3u);
  const char* guns[] = {"gun1", "gun2", "gun3"};
  for (int i = 0; i < 3; ++i) {
    Object* gun = s.part(guns[i]);
    EXPECT_NEAR(glm::length(bullets[i]->position() - gun->position()), 0.0f, 0.05f) << guns[i];
    EXPECT_NEAR(glm::length(bullets[i]->get<rs::RigidBody>()->velocity() - gun->forward() * 60.0f), 0.0f, 0.05f);
  }
  // The enemy stands at z 40 and the player at z 0, so towards the player means negative z.
  EXPECT_LT(bullets[0]->get<rs::RigidBody>()->velocity().z, 0.0f) << "the template faces the player";
}

TEST(EnemyHeli01, ShotsBeforeTheShutdownEachAwardAgainThenContactsEnd) {
  EnemyScene s("gun_heli");
  s.activate();
  s.hits(6);
  EXPECT_EQ(Global::highscore, 300);
  EXPECT_TRUE(s.active()) << "the shutdown waits for the frame step";
  EXPECT_TRUE(s.obj()->get<rs::Collider>()->enabled);
  // Two more hits on an enemy already at 0 HP, with no frame in between: each awards 300 again,
  // making 900, and HP goes to -2.
  s.hits(2);
  EXPECT_EQ(Global::highscore, 900);
  EXPECT_EQ(s.HP(), -2);
  EXPECT_EQ(s.obj()->get<rs::SoundSource>()->played, 3);
  const vec3 cam = s.cam()->posInParent();
  s.h.step(1);
  EXPECT_FALSE(s.active());
  EXPECT_FALSE(s.obj()->get<rs::Collider>()->enabled);
  for (rs::Animation* a : s.obj()->getAll<rs::Animation>()) EXPECT_FALSE(a->enabled) << a->classInfo().name;
  // Shows that the loop above had animations to look at. With none it would have passed without a
  // check.
  EXPECT_EQ(s.obj()->getAll<rs::Animation>().size(), 2u);
  EXPECT_TRUE(s.obj()->child(0)->isOn());
  EXPECT_EQ(s.cam()->posInParent(), cam) << "no camera shake";
}

// --- the camera shake ---

TEST(ScreenShake, KillsShakeWithTheirStrengthAndTheCameraReturnsExactlyToRest) {
  struct Case {
    const char* tmpl;
    int hp;
    float strength;
  };
  // The cannon has strength 0 and serves as the control: its limit is zero throughout, so the
  // camera must not move at its death.
  const Case cases[] = {{"turret", 5, 1}, {"turretx8", 10, 2}, {"cannon", 15, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    EnemyScene s(c.tmpl);
    const vec3 rest = s.cam()->posInParent();
    s.activate();
    s.hits(c.hp);
    float biggest = 0;
    for (int f = 1; f <= 59; ++f) {
      s.h.step(1);
      const float off = glm::length(s.cam()->posInParent() - rest);
      // The limit fades evenly over 60 frames. For the eight-gun turret with strength 2 it is 2 *
      // (1 - 30/60) = 1 at frame 30.
      EXPECT_LE(off, c.strength * (1.0f - f / 60.0f) + 1e-4f) << "frame " << f;
      biggest = std::max(biggest, off);
    }
    if (c.strength > 0) {
      EXPECT_GT(biggest, 0.0f);
    }
    s.h.step(2);
    // An exact comparison on purpose: the camera has to be put back on its stored position, not
    // merely come close to it.
    EXPECT_EQ(s.cam()->posInParent(), rest);
    s.h.step(30);
    EXPECT_EQ(s.cam()->posInParent(), rest) << "idle until the next start";
  }
}

TEST(ScreenShake, AStartDuringAShakeKeepsTheRestPosition) {
  EnemyScene s("turret");
  const vec3 rest = s.cam()->posInParent();
  rs::ScreenShake::start(1, 3);
  s.h.step(10);
  // The second start has to come while the camera is displaced. If it took that position as its
  // rest, the camera would end up in the wrong place, and without this check the test could miss
  // it.
  ASSERT_NE(s.cam()->posInParent(), rest);
  rs::ScreenShake::start(0.5f, 1);
  // The second shake lasts 0.5 s, or 30 frames, so one frame more is past its end.
  s.h.step(31);
  EXPECT_EQ(s.cam()->posInParent(), rest);
  rs::ScreenShake::start(0, 5);  // no duration: nothing moves
  s.h.step(1);
  EXPECT_EQ(s.cam()->posInParent(), rest);
}

}  // namespace
