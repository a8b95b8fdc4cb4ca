#include "game/controls/camera_touch.h"

#include "game/state/Global.h"

static constexpr float kSpeedUpRate = 3.0f;    // towards maxSpeed while one finger is down
static constexpr float kSlowDownRate = 2.0f;   // towards 0 otherwise
static constexpr float kDragScale = 3.0f;      // pixels of drag to pan amount

static const rs::Field kFields[] = {
    RS_FIELD(camera_touch, curSpeed, rs::Private),
    RS_FIELD(camera_touch, maxSpeed, rs::Private),
    RS_FIELD(camera_touch, deltaPosX, rs::Private),
    RS_FIELD(camera_touch, deltaPosY, rs::Private),
};
RS_REGISTER(camera_touch, rs::Role, kFields, rs::kNoMethods)

void camera_touch::frame() {
  const rs::Input& in = rs::input();
  const float dt = rs::frameTime();
  if (in.fingerCount() > 0) {
    switch (in.touch(0).phase) {
      case rs::FingerState::Moved: Global::touch_unit_DOmove = false; break;
      case rs::FingerState::Held:
      case rs::FingerState::Up: Global::touch_unit_DOmove = true; break;
      default: break;  // began, cancelled: left alone
    }
  }
  if (in.fingerCount() == 1) {
    curSpeed = rs::lerp(curSpeed, maxSpeed, kSpeedUpRate * dt);
    const rs::vec2 d = in.touch(0).deltaPosition;
    deltaPosX = kDragScale * d.y;
    deltaPosY = -kDragScale * d.x;
  } else {
    // The stored drag stays: the camera glides on it while the speed decays.
    curSpeed = rs::lerp(curSpeed, 0.0f, kSlowDownRate * dt);
  }
  object().translate(rs::vec3(-deltaPosX, 0, -deltaPosY) * dt * curSpeed);
}
