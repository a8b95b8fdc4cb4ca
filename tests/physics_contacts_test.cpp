// Trigger contacts: enter, stay and exit sequences for every way a collider
// moves, colliders switched off, deactivated or destroyed mid-overlap,
// changes made inside hooks, and the layer matrix.
#include <gtest/gtest.h>

#include <algorithm>

#include "physics_scene.h"

using namespace rs;
using rs::test::PhysicsScene;
using rs::test::Recorder;

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += (s.empty() ? "" : " | ") + l;
  return s;
}

// A unit box moving +x half a unit per step through a 2-unit trigger at the
// origin: they overlap from x = -1.25 (step 3) to x = 1.25 (step 8).
constexpr float kStart = -2.75f, kStride = 0.5f;
constexpr int kSteps = 11;

std::vector<std::string> expectedPass() {
  std::vector<std::string> e(kSteps);
  e[3] = "zone enter mover | mover enter zone";
  for (int k = 4; k <= 8; ++k) e[k] = "zone stay mover | mover stay zone";
  e[9] = "zone exit mover | mover exit zone";
  return e;
}

enum class Drive { OwnTransform, Parent, Kinematic, Dynamic };

struct PassCase {
  const char* name;
  Drive drive;
};

class ContactPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(ContactPass, EntersStaysAndExitsOnTheRightSteps) {
  PhysicsScene s;
  s.box("zone", vec3(0.0f), vec3(2.0f), true);
  const Drive drive = GetParam().drive;
  Object* carrier = drive == Drive::Parent ? s.h.world().create("carrier") : nullptr;
  Object* mover = s.box("mover", vec3(0.0f), vec3(1.0f), false, "Default", carrier);
  Object* moved = carrier ? carrier : mover;
  moved->setPosition(vec3(kStart, 0.0f, 0.0f));
  if (drive == Drive::Kinematic) s.body(mover, true);
  if (drive == Drive::Dynamic) {
    // Contacts are those of the end of each step: a body one stride back
    // moves where the others are put.
    moved->setPosition(vec3(kStart - kStride, 0.0f, 0.0f));
    s.body(mover)->setVelocity(vec3(kStride / kFixedStep, 0.0f, 0.0f));
  }

  std::vector<std::string> seen;
  for (int k = 0; k < kSteps; ++k) {
    if (drive != Drive::Dynamic) moved->setPosition(vec3(kStart + kStride * k, 0.0f, 0.0f));
    s.step();
    seen.push_back(joined(s.take()));
  }
  EXPECT_EQ(seen, expectedPass());
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactPass,
                         ::testing::Values(PassCase{"own_transform", Drive::OwnTransform},
                                           PassCase{"child_of_moving_parent", Drive::Parent},
                                           PassCase{"kinematic_body", Drive::Kinematic},
                                           PassCase{"dynamic_body", Drive::Dynamic}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bullet puts bodies to sleep after about two seconds of rest, and a sleeping
// pair stops reporting contacts: overlaps must go on being seen.
class LongOverlap : public ::testing::TestWithParam<Drive> {};

TEST_P(LongOverlap, StaysEveryStepForSeconds) {
  PhysicsScene s;
  s.box("zone", vec3(0.0f), vec3(20.0f, 2.0f, 2.0f), true);
  Object* mover = s.box("mover", vec3(-5.0f, 0.0f, 0.0f), vec3(1.0f), false);
  if (GetParam() == Drive::Kinematic) s.body(mover, true);
  if (GetParam() == Drive::Dynamic) s.body(mover);
  const int steps = 250;  // five seconds
  int stays = 0;
  for (int k = 0; k < steps; ++k) {
    if (GetParam() == Drive::Kinematic) mover->setPosition(vec3(-5.0f + 0.01f * k, 0.0f, 0.0f));
    s.step();
    for (const auto& line : s.take()) stays += line == "zone stay mover";
  }
  EXPECT_EQ(stays, steps - 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, LongOverlap,
                         ::testing::Values(Drive::OwnTransform, Drive::Kinematic, Drive::Dynamic),
                         [](const auto& info) -> std::string {
                           switch (info.param) {
                             case Drive::OwnTransform: return "own_transform";
                             case Drive::Parent: return "child_of_moving_parent";
                             case Drive::Kinematic: return "kinematic_body";
                             case Drive::Dynamic: return "dynamic_body";
                           }
                           return "unknown";
                         });

// --- ending an overlap without moving ---

struct EndCase {
  const char* name;
  std::function<void(Object* zone, Object* mover, bool on)> toggle;
  const char* exit;    // what the step after switching off logs
  const char* during;  // each later step while off
  const char* enter;   // the step after switching back on
};

class ContactEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ContactEnd, SwitchingOffSendsExitAndBackOnSendsEnter) {
  PhysicsScene s;
  Object* zone = s.box("zone", vec3(0.0f), vec3(2.0f), true);
  Object* mover = s.box("mover", vec3(0.5f, 0.0f, 0.0f), vec3(1.0f), false);
  s.step(2);
  EXPECT_EQ(joined(s.take()), "zone enter mover | mover enter zone | zone stay mover | mover stay zone");

  GetParam().toggle(zone, mover, false);
  s.step();
  EXPECT_EQ(joined(s.take()), GetParam().exit);
  for (int k = 0; k < 3; ++k) {
    s.step();
    EXPECT_EQ(joined(s.take()), GetParam().during);
  }

  GetParam().toggle(zone, mover, true);
  s.step();
  EXPECT_EQ(joined(s.take()), GetParam().enter);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ContactEnd,
    ::testing::Values(EndCase{"mover_collider_disabled",
                              [](Object*, Object* m, bool on) { m->get<Collider>()->enabled = on; },
                              "zone exit mover | mover exit zone", "", "zone enter mover | mover enter zone"},
                      EndCase{"trigger_disabled",
                              [](Object* z, Object*, bool on) { z->get<Collider>()->enabled = on; },
                              "zone exit mover | mover exit zone", "", "zone enter mover | mover enter zone"},
                      // An inactive object's behaviours hear nothing, the other side does.
                      EndCase{"mover_deactivated",
                              [](Object*, Object* m, bool on) { m->setOn(on); },
                              "zone exit mover", "", "zone enter mover | mover enter zone"},
                      EndCase{"receiver_disabled",
                              [](Object*, Object* m, bool on) { m->get<Recorder>()->enabled = on; },
                              "zone stay mover", "zone stay mover", "zone stay mover | mover stay zone"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- destroying ---

TEST(PhysicsDestroy, ObjectDestroyedBetweenStepsGetsNothingAndTheOtherSideAnExit) {
  PhysicsScene s;
  s.box("zone", vec3(0.0f), vec3(2.0f), true);
  Object* mover = s.box("mover", vec3(0.5f, 0.0f, 0.0f), vec3(1.0f), false);
  s.step();
  s.take();
  s.h.world().destroy(mover);
  s.step();
  EXPECT_EQ(joined(s.take()), "zone exit mover");
  s.step(3);
  EXPECT_EQ(joined(s.take()), "");
}

TEST(PhysicsDestroy, DestroyedInsideAHookItGetsNoFurtherCallsThatStep) {
  // A shot touching two targets at once destroys itself on its first hit:
  // the second target still hears of the contact, the shot hears nothing more.
  PhysicsScene s;
  s.box("near", vec3(0.0f), vec3(2.0f), true, "Enemy");
  s.box("far", vec3(1.0f, 0.0f, 0.0f), vec3(2.0f), true, "Enemy");
  Object* shot = s.box("shot", vec3(0.5f, 0.0f, 0.0f), vec3(0.5f), false, "PlayerShot");
  s.recorder(shot)->onEnter = [](Recorder& self, Collider&) { destroy(&self.object()); };
  s.step();
  // Exits come when the shot is freed at the end of that frame.
  EXPECT_EQ(joined(s.take()),
            "near enter shot | shot enter near | far enter shot | near exit shot | far exit shot");
  s.step(2);
  EXPECT_EQ(joined(s.take()), "");
}

TEST(PhysicsDestroy, ATargetSwitchingItsColliderOffHearsOfNoFurtherVisitorThatStep) {
  // Three shots reach a target in one step; its first hit switches it off
  // (or takes its object out of play): that hit is the only one delivered.
  for (bool wholeObject : {false, true}) {
    PhysicsScene s;
    Object* target = s.box("target", vec3(0.0f), vec3(2.0f), true, "Enemy");
    s.recorder(target)->onEnter = [wholeObject](Recorder& self, Collider&) {
      if (wholeObject) self.object().setOn(false);
      else self.object().get<Collider>()->enabled = false;
    };
    for (const char* name : {"a", "b", "c"}) s.box(name, vec3(0.2f, 0.0f, 0.0f), vec3(0.5f), false, "PlayerShot");
    s.step();
    EXPECT_EQ(joined(s.take()), "target enter a") << (wholeObject ? "object off" : "collider off");
    s.step();  // the pairs end with exits, as for any switched-off collider
    EXPECT_EQ(joined(s.take()), wholeObject ? "a exit target | b exit target | c exit target"
                                            : "target exit a | a exit target | target exit b | "
                                              "b exit target | target exit c | c exit target");
  }
}

TEST(PhysicsDestroy, TriggerDestroyingEveryVisitorSeesEachOnce) {
  PhysicsScene s;
  Object* zone = s.box("zone", vec3(0.0f), vec3(2.0f), true);
  s.recorder(zone)->onEnter = [](Recorder&, Collider& other) { destroy(&other.object()); };
  s.box("a", vec3(0.5f, 0.0f, 0.0f), vec3(1.0f), false);
  s.box("b", vec3(-0.5f, 0.0f, 0.0f), vec3(1.0f), false);
  s.step();
  std::vector<std::string> seen = s.take();
  ASSERT_EQ(seen.size(), 4u) << joined(seen);
  // Exits come as the world frees the objects, in its order.
  std::sort(seen.begin() + 2, seen.end());
  EXPECT_EQ(joined(seen), "zone enter a | zone enter b | zone exit a | zone exit b");
  s.step(2);
  EXPECT_EQ(joined(s.take()), "");
}

TEST(PhysicsDestroy, SpawningAndDisablingInsideHooksIsSafe) {
  PhysicsScene s;
  Object* zone = s.box("zone", vec3(0.0f), vec3(2.0f), true);
  s.recorder(zone)->onEnter = [&s](Recorder&, Collider& other) {
    if (other.object().name() != "first") return;
    other.enabled = false;  // switched off while its own hooks are pending
    s.box("second", vec3(0.0f), vec3(1.0f), false);
  };
  s.box("first", vec3(0.5f, 0.0f, 0.0f), vec3(1.0f), false);
  s.step();
  EXPECT_EQ(joined(s.take()), "zone enter first") << "a switched-off collider's pending hooks are dropped";
  s.step();
  EXPECT_EQ(joined(s.take()), "zone exit first | first exit zone | zone enter second | second enter zone");
}

// --- exact shapes ---

struct ShapeDesc {
  const char* shape;
  vec3 size;      // box
  float radius;   // sphere, capsule
  float height;   // capsule, along its local y
  vec3 rotation;  // Euler degrees
};

struct ShapeCase {
  const char* name;
  ShapeDesc a;
  ShapeDesc b;
  vec3 touching, apart;  // where b is put: its box meets a's box both times
};

class ExactShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ExactShapes, ContactOnlyWhenTheShapesThemselvesMeet) {
  const ShapeCase& c = GetParam();
  for (bool touch : {true, false}) {
    PhysicsScene s;
    const auto make = [&](const char* name, const ShapeDesc& desc, vec3 at) {
      Object* o = s.box(name, at, desc.size, true);
      o->setRotation(euler(desc.rotation));
      Collider* col = o->get<Collider>();
      col->shape = desc.shape;
      col->radius = desc.radius;
      col->height = desc.height;
    };
    make("a", c.a, vec3(0.0f));
    make("b", c.b, touch ? c.touching : c.apart);
    s.step();
    EXPECT_EQ(joined(s.take()), touch ? "a enter b | b enter a" : "") << (touch ? "touching" : "apart");
  }
}

constexpr ShapeDesc kUnitBox{"box", vec3(2.0f), 0, 0, vec3(0.0f)};
constexpr ShapeDesc kTurnedBox{"box", vec3(2.0f), 0, 0, vec3(0.0f, 45.0f, 0.0f)};
constexpr ShapeDesc kSmallBox{"box", vec3(1.0f), 0, 0, vec3(0.0f)};
constexpr ShapeDesc kBall{"sphere", vec3(1.0f), 0.5f, 0, vec3(0.0f)};
constexpr ShapeDesc kPost{"capsule", vec3(1.0f), 0.5f, 3.0f, vec3(0.0f)};
constexpr ShapeDesc kBeam{"capsule", vec3(1.0f), 0.5f, 3.0f, vec3(0.0f, 0.0f, 90.0f)};

INSTANTIATE_TEST_SUITE_P(
    Physics, ExactShapes,
    ::testing::Values(
        // A turned box's corner region: the boxes' bounds meet long before the boxes do.
        ShapeCase{"turned_box_box", kTurnedBox, kSmallBox, vec3(1.0f, 0.0f, 1.0f), vec3(1.3f, 0.0f, 1.3f)},
        ShapeCase{"sphere_box_corner", kUnitBox, kBall, vec3(1.3f, 1.3f, 0.0f), vec3(1.4f, 1.4f, 0.0f)},
        ShapeCase{"capsule_box_edge", kUnitBox, kPost, vec3(1.3f, 0.0f, 1.3f), vec3(1.4f, 0.0f, 1.4f)},
        ShapeCase{"lying_capsule_sphere_end", kBeam, kBall, vec3(1.5f, 0.8f, 0.0f), vec3(1.7f, 0.8f, 0.0f)},
        ShapeCase{"crossed_capsules", kPost, kBeam, vec3(0.0f, 0.0f, 0.9f), vec3(0.0f, 1.7f, 0.8f)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- who meets whom ---

struct LayerCase {
  const char* a;
  const char* b;
  bool meet;  // as tests/fixtures/assets/layers.json says
};

class LayerMatrix : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerMatrix, OnlyLayersThatMeetReportContacts) {
  PhysicsScene s;
  s.box("a", vec3(0.0f), vec3(1.0f), true, GetParam().a);
  s.box("b", vec3(0.2f, 0.0f, 0.0f), vec3(1.0f), true, GetParam().b);
  s.step();
  EXPECT_EQ(joined(s.take()), GetParam().meet ? "a enter b | b enter a" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LayerMatrix,
    ::testing::Values(LayerCase{"PlayerShot", "Enemy", true}, LayerCase{"Enemy", "Zone", true},
                      LayerCase{"EnemyShot", "Player", true}, LayerCase{"Default", "Placement", true},
                      LayerCase{"PlayerShot", "Player", false}, LayerCase{"Enemy", "Enemy", false},
                      LayerCase{"Zone", "Zone", false}, LayerCase{"EnemyShot", "Enemy", false}),
    [](const auto& info) { return std::string(info.param.a) + "_" + info.param.b; });

TEST(PhysicsOwners, CollidersOfOneBodyOrObjectNeverMeetEachOther) {
  PhysicsScene s;
  Object* heli = s.box("heli", vec3(0.0f), vec3(2.0f), true);
  s.body(heli);
  s.box("rotor", vec3(0.0f), vec3(1.0f), true, "Default", heli);  // moves with heli's body
  Object* crate = s.box("crate", vec3(10.0f, 0.0f, 0.0f), vec3(2.0f), true);
  s.h.world().add<Collider>(*crate)->trigger = true;  // a second shape on the same object
  s.step(2);
  EXPECT_EQ(joined(s.take()), "");
}

TEST(PhysicsOwners, ChildColliderOfABodyTellsTheBodysObjectToo) {
  PhysicsScene s;
  Object* zone = s.box("zone", vec3(0.0f), vec3(2.0f), true);
  (void)zone;
  Object* heli = s.h.world().create("heli");
  heli->setPosition(vec3(0.5f, 0.0f, 0.0f));
  s.h.world().add<Recorder>(*heli)->log = &s.log;
  s.body(heli);
  s.box("hull", vec3(0.5f, 0.0f, 0.0f), vec3(1.0f), false, "Default", heli);
  s.step();
  EXPECT_EQ(joined(s.take()), "zone enter hull | hull enter zone | heli enter zone");
}

}  // namespace
