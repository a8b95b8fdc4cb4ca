// Ray casts: reach, layer masks, hit point and normal, the owner of a hit,
// colliders switched off, and objects moved or made since the last step.
#include <gtest/gtest.h>

#include "physics_scene.h"

using namespace rs;
using rs::test::PhysicsScene;

namespace {

// Each test gets a scene and a `hit` of its own. Within one test every cast that hits writes into
// the same `hit`, so what a cast found has to be checked before the next one is made.
class Raycast : public ::testing::Test {
 protected:
  // One bit is set per layer number, and the bits are joined with or: several names widen the
  // mask, and a name given twice changes nothing. An empty list gives the same mask as LayerMask{}
  // in the tests below.
  LayerMask mask(std::initializer_list<const char*> names) {
    LayerMask m;
    for (const char* n : names) m.bits |= 1u << s.layer(n);
    return m;
  }
  bool cast(vec3 from, vec3 dir, float reach, LayerMask m) { return raycast(from, dir, reach, m, &hit); }

  PhysicsScene s;
  RayHit hit;
};

// The name becomes the last part of the generated test's name, so it has to be unique in the list
// and made of letters, digits and underscores only, as googletest demands.
struct ReachCase {
  const char* name;
  float reach;
  bool hits;
};

class RaycastReach : public Raycast, public ::testing::WithParamInterface<ReachCase> {};

// The near face of a unit box centred at x = 10 is at 9.5.
TEST_P(RaycastReach, HitsOnlyWithinItsLength) {
  s.box("target", vec3(10.0f, 0.0f, 0.0f), vec3(1.0f), false, "Ground");
  EXPECT_EQ(cast(vec3(0.0f), vec3(1.0f, 0.0f, 0.0f), GetParam().reach, mask({"Ground"})), GetParam().hits);
  // The overload without a RayHit has to give the same answer as the one that fills it, so each
  // reach is tried on both.
  EXPECT_EQ(raycast(vec3(0.0f), vec3(1.0f, 0.0f, 0.0f), GetParam().reach, mask({"Ground"})), GetParam().hits)
      << "asked only whether it hits";
}

// 9.4 and 9.6 lie 0.1 to either side of the face at 9.5, so a cast measured to the box's centre at
// 10 would fail the second case.
INSTANTIATE_TEST_SUITE_P(Physics, RaycastReach,
                         ::testing::Values(ReachCase{"short_of_the_face", 9.4f, false},
                                           ReachCase{"past_the_face", 9.6f, true},
                                           ReachCase{"unlimited", kUnlimited, true},
                                           ReachCase{"zero_length", 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Raycast, ReportsPointNormalDistanceAndObject) {
  // Centre y = 1 and size 2 put the top face at y = 2, with x running from 9 to 11. The ray drops
  // 4 from y = 6 and moves 4 along x, from 6.5 to 10.5, which is inside that face.
  Object* target = s.box("target", vec3(10.0f, 1.0f, 0.0f), vec3(2.0f), false, "Ground");
  // Diagonal, hitting the top face at (10.5, 2, 0).
  const vec3 from(6.5f, 6.0f, 0.0f);
  ASSERT_TRUE(cast(from, vec3(1.0f, -1.0f, 0.0f), kUnlimited, mask({"Ground"})));
  EXPECT_NEAR(glm::distance(hit.point, vec3(10.5f, 2.0f, 0.0f)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit.normal, vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-3f);
  // The direction passed in has length sqrt(2), not 1. The expected distance of about 5.657 is in
  // world units, so it must not come out as 4, the multiple of the direction.
  EXPECT_NEAR(hit.distance, 4.0f * std::sqrt(2.0f), 1e-3f);
  EXPECT_EQ(hit.object, target);
  EXPECT_EQ(hit.collider, target->get<Collider>());
  EXPECT_EQ(hit.body, target) << "no rigid body: the collider's own object";
}

TEST_F(Raycast, HitsSpheresAndCapsulesOnTheirSurface) {
  Object* ball = s.ball("ball", vec3(10.0f, 0.0f, 0.0f), 1.0f, false, "Ground");
  Object* post = s.ball("post", vec3(0.0f, 0.0f, 10.0f), 0.5f, false, "Enemy");
  // The post starts as a sphere and is turned into a capsule before the first cast, with no step
  // in between. Half its height is 1.5, which is where the cast from above has to meet it; the
  // cast at y = 0.6 meets the straight side, so its normal has no upward part.
  post->get<Collider>()->shape = "capsule";  // radius 0.5, 3 tall: its side from y = -1 to 1
  post->get<Collider>()->height = 3.0f;
  const struct {
    vec3 from, dir;
    const char* mask;
    Object* object;
    vec3 point, normal;
  } cases[] = {
      {vec3(0.0f), vec3(1, 0, 0), "Ground", ball, vec3(9, 0, 0), vec3(-1, 0, 0)},
      {vec3(0.0f, 0.6f, 0.0f), vec3(0, 0, 1), "Enemy", post, vec3(0, 0.6f, 9.5f), vec3(0, 0, -1)},
      {vec3(0.0f, 10.0f, 10.0f), vec3(0, -1, 0), "Enemy", post, vec3(0, 1.5f, 10), vec3(0, 1, 0)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(cast(c.from, c.dir, kUnlimited, mask({c.mask}))) << c.object->name();
    EXPECT_EQ(hit.object, c.object);
    EXPECT_NEAR(glm::distance(hit.point, c.point), 0.0f, 1e-4f) << c.object->name();
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-4f) << c.object->name();
  }
}

TEST_F(Raycast, FarAwayTargetsAreHitWithUnlimitedLength) {
  s.box("far", vec3(0.0f, 0.0f, 5000.0f), vec3(10.0f), false, "Ground");
  ASSERT_TRUE(cast(vec3(0.0f), vec3(0.0f, 0.0f, 1.0f), kUnlimited, mask({"Ground"})));
  // The box is 10 deep, so its near face is 5 short of its centre: 5000 - 5 = 4995. The tolerance
  // is wider than in the other tests because floats are coarser at this size.
  EXPECT_NEAR(hit.distance, 4995.0f, 0.05f);
}

TEST_F(Raycast, MaskPicksTheLayersAndTheNearestOfThem) {
  // The three boxes stand in one line along x, with near faces at 4.5, 9.5 and 14.5. Whichever
  // layers a mask leaves out, the nearest box of those that remain is the one expected.
  s.box("enemy", vec3(5.0f, 0.0f, 0.0f), vec3(1.0f), false, "Enemy");
  s.box("zone", vec3(10.0f, 0.0f, 0.0f), vec3(1.0f), true, "Zone");
  s.box("ground", vec3(15.0f, 0.0f, 0.0f), vec3(1.0f), false, "Ground");
  const vec3 o(0.0f), x(1.0f, 0.0f, 0.0f);
  struct {
    LayerMask m;
    const char* hitName;
  } cases[] = {{mask({"Ground"}), "ground"},
               {mask({"Ground", "Enemy"}), "enemy"},
               {mask({"Zone", "Ground"}), "zone"},  // triggers are hit when their layer is asked for
               {mask({"Player"}), nullptr},
               {LayerMask{}, nullptr}};
  for (const auto& c : cases) {
    const bool got = cast(o, x, kUnlimited, c.m);
    EXPECT_EQ(got, c.hitName != nullptr) << "mask " << c.m.bits;
    EXPECT_EQ(raycast(o, x, kUnlimited, c.m), got) << "asked only whether it hits, mask " << c.m.bits;
    // Both conditions are needed: `hit` means something only after a hit, and a null hitName must
    // not be compared with a string.
    if (got && c.hitName) {
      EXPECT_EQ(hit.object->name(), c.hitName) << "mask " << c.m.bits;
    }
  }
}

TEST_F(Raycast, TheOwnerOfAHitIsTheObjectWithTheRigidBody) {
  Object* point = s.h.world().create("point");
  s.body(point, true);
  // The collider sits on a child that has no body of its own, so `object` and `body` have to
  // differ: the child that was hit and the parent that carries the body.
  Object* base = s.box("base", vec3(0.0f, 0.0f, 10.0f), vec3(2.0f), false, "Placement", point);
  Object* heli = s.h.world().create("heli");
  s.body(heli);
  s.box("hull", vec3(5.0f, 0.0f, 10.0f), vec3(2.0f), false, "Placement", heli);
  s.step();
  // The base covers x from -1 to 1 and the hull x from 4 to 6, so the casts at x = 0 and x = 5
  // each meet just one of them.
  ASSERT_TRUE(cast(vec3(0.0f, 10.0f, 10.0f), vec3(0.0f, -1.0f, 0.0f), 4000.0f, mask({"Placement"})));
  EXPECT_EQ(hit.object, base);
  EXPECT_EQ(hit.body, point) << "kinematic body on the parent";
  ASSERT_TRUE(cast(vec3(5.0f, 10.0f, 10.0f), vec3(0.0f, -1.0f, 0.0f), 4000.0f, mask({"Placement"})));
  EXPECT_EQ(hit.object->name(), "hull");
  EXPECT_EQ(hit.body, heli) << "dynamic body on the parent";
}

TEST_F(Raycast, SwitchedOffCollidersAreNotHitEvenBeforeTheNextStep) {
  Object* near = s.box("near", vec3(5.0f, 0.0f, 0.0f), vec3(1.0f), false, "Ground");
  s.box("far", vec3(10.0f, 0.0f, 0.0f), vec3(1.0f), false, "Ground");
  const vec3 o(0.0f), x(1.0f, 0.0f, 0.0f);
  s.step();
  // Switched off after a step and cast at without another, so the cast itself has to notice the
  // change.
  near->get<Collider>()->enabled = false;
  ASSERT_TRUE(cast(o, x, kUnlimited, mask({"Ground"})));
  EXPECT_EQ(hit.object->name(), "far");
  // The collider goes back on before its object goes off, so the second cast tests the object's
  // switch alone.
  near->get<Collider>()->enabled = true;
  near->setOn(false);
  ASSERT_TRUE(cast(o, x, kUnlimited, mask({"Ground"})));
  EXPECT_EQ(hit.object->name(), "far");
  near->setOn(true);
  s.step();
  ASSERT_TRUE(cast(o, x, kUnlimited, mask({"Ground"})));
  EXPECT_EQ(hit.object->name(), "near");
}

TEST_F(Raycast, SeesObjectsMadeOrMovedSinceTheLastStep) {
  const vec3 down(0.0f, -1.0f, 0.0f);
  Object* pad = s.box("pad", vec3(0.0f), vec3(2.0f, 0.2f, 2.0f), false, "Ground");
  ASSERT_TRUE(cast(vec3(0.0f, 5.0f, 0.0f), down, kUnlimited, mask({"Ground"}))) << "made, not stepped";
  s.step();
  pad->setPosition(vec3(30.0f, 0.0f, 0.0f));
  s.h.step(1, 0.0f);  // a frame without a fixed step
  EXPECT_FALSE(cast(vec3(0.0f, 5.0f, 0.0f), down, kUnlimited, mask({"Ground"})));
  ASSERT_TRUE(cast(vec3(30.0f, 5.0f, 0.0f), down, kUnlimited, mask({"Ground"})));
  // The pad is 0.2 thick and centred at y = 0, so its top is at 0.1 in the new place too.
  EXPECT_NEAR(hit.point.y, 0.1f, 1e-3f);
}

}  // namespace
