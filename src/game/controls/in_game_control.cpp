/*
 * Picks a placement point with a ray and switches on its variants. `go` joins the two halves:
 * start() or a hit sets it and build1() reads it. Selection runs first, so a build button that
 * goes down in the same frame as a hit acts on the new point.
 */
#include "game/controls/in_game_control.h"

static constexpr float kRayLength = 4000.0f;
static constexpr int kVariants = 4;  // children 0..3 of a placement point

static const rs::Field kFields[] = {
    RS_FIELD(in_game_control, turret_spawn, rs::Scene),
    RS_FIELD(in_game_control, everything1, rs::Scene),
    RS_FIELD(in_game_control, point_marker, rs::Scene),
    RS_FIELD(in_game_control, buy_panel, rs::Scene),
    RS_FIELD(in_game_control, go, rs::Private),
};
RS_REGISTER(in_game_control, rs::Role, kFields, rs::kNoMethods)

void in_game_control::start() { go = rs::find("point1"); }

void in_game_control::frame() {
  const rs::Input& in = rs::input();
  if (in.mouseButtonDown(0)) {
    rs::Ray ray;
    rs::RayHit hit;
    // The order matters: the ray is cast only once screenRay() has filled it, and `hit` is read
    // only after a hit.
    if (rs::screenRay(in.pointer(), &ray) &&
        rs::raycast(ray.origin, ray.direction, kRayLength, turret_spawn, &hit)) {
      if (rs::Object* panel = buy_panel.get()) panel->setOn(true);
      go = hit.body;
      RS_DEBUG(hit.body->name());
    }
  }
  build1();
}

// Switches child `index` of the point on; a point with fewer children has no such variant.
static void buildVariant(rs::Object* point, int index) {
  if (rs::Object* variant = point->child(index)) variant->setOn(true);
}

void in_game_control::build1() {
  rs::Object* point = go.get();
  if (!point) return;
  for (int i = 0; i < kVariants; ++i) {
    const rs::Object* variant = point->child(i);
    // Checked once, before the buttons are read, so a variant switched on below blocks later
    // frames but not the other presses of this one. A missing child counts as not built.
    if (variant && variant->isOn()) return;  // built: takes no further choice
  }
  const rs::Input& in = rs::input();
  if (in.virtualButtonDown("icon1")) buildVariant(point, 0);
  if (in.virtualButtonDown("icon2")) buildVariant(point, 1);
  if (in.virtualButtonDown("icon3")) buildVariant(point, 2);
  if (in.virtualButtonDown("icon4")) buildVariant(point, 3);
  if (in.mouseButtonDown(1)) buildVariant(point, 0);
  if (in.mouseButtonDown(2)) buildVariant(point, 1);
}
