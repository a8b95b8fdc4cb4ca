#include "game/controls/camera_sss.h"

// Fraction of the remaining distance closed per second of frame time.
static constexpr float kFollowRate = 2.0f;

// The bounds are kept by the code but stored in the scene, so files may set them.
static const rs::Field kFields[] = {
    RS_FIELD(camera_sss, target, rs::Scene),
    RS_FIELD(camera_sss, left, rs::Scene),
    RS_FIELD(camera_sss, right, rs::Scene),
};
RS_REGISTER(camera_sss, rs::Role, kFields, rs::kNoMethods)

void camera_sss::frame() {
  rs::Object* t = target.get();
  if (!t) return;
  const rs::vec3 p = object().position();
  const rs::vec3 g(t->position().x, p.y, p.z);
  rs::vec3 q = rs::lerp(p, g, kFollowRate * rs::frameTime());
  if (q.x < left) {
    q.x = left;
  } else if (q.x > right) {
    q.x = right;
  }
  object().setPosition(q);
}
