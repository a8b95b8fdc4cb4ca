// Cameras without a screen: which camera is the main one, rays through
// screen points for both projections, world-to-screen, visibility at the
// edge of the view, and material colours by name.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

using namespace rs;
using rs::test::PhysicsScene;

namespace {

constexpr vec2 kScreen{1280.0f, 720.0f};
constexpr float kAspect = 1280.0f / 720.0f;

class CameraTest : public ::testing::Test {
 protected:
  Camera* camera(const std::string& name, vec3 pos, vec3 eulerDeg) {
    Object* o = s.h.world().create(name);
    o->setPosition(pos);
    o->setRotation(euler(eulerDeg));
    return s.h.world().add<Camera>(*o);
  }
  static float distanceToLine(vec3 p, const Ray& r) {
    return glm::length(glm::cross(p - r.origin, r.direction));
  }
  PhysicsScene s;
};

TEST_F(CameraTest, MainCameraIsTheActiveOneMarkedMainElseTheFirstActive) {
  EXPECT_EQ(Camera::mainCamera(), nullptr);
  Camera* first = camera("first", vec3(0.0f), vec3(0.0f));
  Camera* marked = camera("marked", vec3(0.0f), vec3(0.0f));
  EXPECT_EQ(Camera::mainCamera(), first);
  marked->main = true;
  EXPECT_EQ(Camera::mainCamera(), marked);
  marked->object().setOn(false);
  EXPECT_EQ(Camera::mainCamera(), first);
  first->enabled = false;
  EXPECT_EQ(Camera::mainCamera(), nullptr);
  marked->object().setOn(true);
  s.h.world().destroy(&marked->object());
  EXPECT_EQ(Camera::mainCamera(), nullptr);
}

TEST_F(CameraTest, LeftHandedViewPutsLocalRightOnScreenRight) {
  // Looking along +z from the origin: +x is right, +y up.
  Camera* cam = camera("cam", vec3(0.0f), vec3(0.0f));
  const vec3 right = cam->worldToScreen(vec3(1.0f, 0.0f, 10.0f), kScreen);
  const vec3 up = cam->worldToScreen(vec3(0.0f, 1.0f, 10.0f), kScreen);
  EXPECT_GT(right.x, kScreen.x / 2.0f);
  EXPECT_NEAR(right.y, kScreen.y / 2.0f, 1e-3f);
  EXPECT_GT(up.y, kScreen.y / 2.0f);
  EXPECT_NEAR(up.z, 10.0f, 1e-4f) << "z: distance in front of the camera";
}

struct RayCase {
  const char* name;
  bool orthographic;
};

class CameraRay : public CameraTest, public ::testing::WithParamInterface<RayCase> {};

// A camera above the ground looking down at 60 degrees, turned 30 degrees
// about y: rays through screen points come back to those points, the centre
// ray is the camera's forward, and corners land where the view's size says.
TEST_P(CameraRay, RaysThroughScreenPointsMatchTheProjection) {
  Camera* cam = camera("cam", vec3(3.0f, 20.0f, -15.0f), vec3(60.0f, 30.0f, 0.0f));
  cam->orthographic = GetParam().orthographic;
  cam->halfHeight = 8.0f;
  cam->fieldOfView = 50.0f;
  const Object& o = cam->object();

  const Ray centre = cam->screenRay(kScreen / 2.0f, kScreen);
  EXPECT_NEAR(glm::distance(centre.direction, o.forward()), 0.0f, 1e-5f);
  EXPECT_NEAR(distanceToLine(o.position(), centre), 0.0f, 1e-4f);

  const vec2 points[] = {{0.0f, 0.0f}, {1280.0f, 720.0f}, {100.0f, 650.0f}, {1000.0f, 37.0f}};
  for (vec2 p : points) {
    const Ray r = cam->screenRay(p, kScreen);
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
    for (float along : {1.0f, 25.0f}) {
      const vec3 back = cam->worldToScreen(r.origin + r.direction * along, kScreen);
      EXPECT_NEAR(back.x, p.x, 0.05f) << p.x << "," << p.y;
      EXPECT_NEAR(back.y, p.y, 0.05f) << p.x << "," << p.y;
    }
  }

  // The top-right corner, in the camera's own axes.
  const Ray corner = cam->screenRay(kScreen, kScreen);
  const quat toLocal = glm::inverse(o.rotation());
  if (cam->orthographic) {
    EXPECT_NEAR(glm::distance(corner.direction, o.forward()), 0.0f, 1e-5f);
    const vec3 offset = toLocal * (corner.origin - o.position());
    EXPECT_NEAR(offset.x, 8.0f * kAspect, 1e-3f);
    EXPECT_NEAR(offset.y, 8.0f, 1e-3f);
  } else {
    const vec3 d = toLocal * corner.direction;
    const float t = std::tan(glm::radians(25.0f));
    EXPECT_NEAR(d.y / d.z, t, 1e-4f);
    EXPECT_NEAR(d.x / d.z, t * kAspect, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, CameraRay,
                         ::testing::Values(RayCase{"perspective", false}, RayCase{"orthographic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ScreenRayFindsTheGroundUnderThePointer) {
  // The helicopter's pointer steering: main camera ray against the ground layer.
  Camera* cam = camera("cam", vec3(0.0f, 30.0f, 0.0f), vec3(90.0f, 0.0f, 0.0f));
  cam->main = true;
  cam->orthographic = true;
  cam->halfHeight = 10.0f;
  s.box("ground", vec3(0.0f, -0.5f, 0.0f), vec3(100.0f, 1.0f, 100.0f), false, "Ground");
  Ray r;
  ASSERT_TRUE(screenRay(vec2(960.0f, 540.0f), &r));  // three quarters right and up
  RayHit hit;
  ASSERT_TRUE(raycast(r.origin, r.direction, kUnlimited, LayerMask{1u << s.layer("Ground")}, &hit));
  // Looking straight down, screen up is world +z.
  EXPECT_NEAR(glm::distance(hit.point, vec3(5.0f * kAspect, 0.0f, 5.0f)), 0.0f, 1e-3f);
}

// --- visibility ---

struct EdgeCase {
  const char* name;
  bool orthographic;
  float inside;  // how far the box reaches past the view's right edge into view (negative: out)
  bool visible;
};

class Visibility : public CameraTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(Visibility, BoxAtTheRightEdgeOfTheView) {
  Camera* cam = camera("cam", vec3(0.0f), vec3(0.0f));
  cam->orthographic = GetParam().orthographic;
  cam->halfHeight = 5.0f;
  cam->fieldOfView = 60.0f;
  const float depth = 20.0f;
  // The view is widest at the box's far face (depth + 0.5): that is where it
  // starts or stops touching.
  const float halfWidth =
      cam->orthographic ? 5.0f * kAspect : (depth + 0.5f) * std::tan(glm::radians(30.0f)) * kAspect;
  Object* o = s.h.world().create("enemy");
  auto* r = s.h.world().add<MeshPart>(*o);
  r->size = vec3(1.0f);
  // The box's left face sits `inside` units left of the edge.
  o->setPosition(vec3(halfWidth + 0.5f - GetParam().inside, 0.0f, depth));
  EXPECT_EQ(r->isVisible(), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Physics, Visibility,
                         ::testing::Values(EdgeCase{"perspective_just_in", false, 0.05f, true},
                                           EdgeCase{"perspective_just_out", false, -0.05f, false},
                                           EdgeCase{"orthographic_just_in", true, 0.05f, true},
                                           EdgeCase{"orthographic_just_out", true, -0.05f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, VisibleToAnyActiveCameraOnlyInFrontAndWithinReach) {
  Camera* front = camera("front", vec3(0.0f), vec3(0.0f));
  front->farClip = 100.0f;
  Object* o = s.h.world().create("heli");
  auto* r = s.h.world().add<MeshPart>(*o);
  const struct {
    vec3 at;
    bool visible;
  } cases[] = {{{0, 0, 10}, true}, {{0, 0, -10}, false}, {{0, 0, 150}, false}, {{0, 0, 0.1f}, true}};
  for (const auto& c : cases) {
    o->setPosition(c.at);
    EXPECT_EQ(r->isVisible(), c.visible) << c.at.z;
  }
  o->setPosition(vec3(0.0f, 0.0f, -10.0f));
  Camera* back = camera("back", vec3(0.0f), vec3(0.0f, 180.0f, 0.0f));
  EXPECT_TRUE(r->isVisible()) << "the second camera sees it";
  back->enabled = false;
  EXPECT_FALSE(r->isVisible());
  o->setPosition(vec3(0.0f, 0.0f, 10.0f));
  r->enabled = false;
  EXPECT_FALSE(r->isVisible()) << "a switched-off renderer is never visible";
}

TEST_F(CameraTest, WorldBoundsFollowScaleTurnAndOffset) {
  Object* o = s.h.world().create("part");
  o->setPosition(vec3(10.0f, 0.0f, 0.0f));
  o->setRotation(euler(0.0f, 90.0f, 0.0f));  // +z turns to +x
  o->setScaleInParent(vec3(2.0f));
  auto* r = s.h.world().add<MeshPart>(*o);
  r->size = vec3(1.0f, 2.0f, 4.0f);
  r->offset = vec3(0.0f, 0.0f, 1.0f);
  vec3 lo, hi;
  r->worldBounds(lo, hi);
  EXPECT_NEAR(glm::distance(lo, vec3(10.0f + 2.0f - 4.0f, -2.0f, -1.0f)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(hi, vec3(10.0f + 2.0f + 4.0f, 2.0f, 1.0f)), 0.0f, 1e-4f);
}

TEST(Material, OnlyTheMainColourExists) {
  Material m;
  m.setColor("_Color", kRed);
  EXPECT_EQ(m.getColor("_Color"), kRed);
  m.setColor("_EmissionColor", kWhite);
  EXPECT_EQ(m.color, kRed) << "unknown properties are ignored";
  EXPECT_EQ(m.getColor("_EmissionColor"), Color(0.0f));
}

}  // namespace
