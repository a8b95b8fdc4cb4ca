/*
 * Builds the objects that the physics tests run on and gathers what their trigger hooks report.
 * Boxes and balls share one helper, which makes the object, places it, adds the collider and then
 * a Recorder that points at the scene's log. The hooks append to that log in the order they are
 * called, until take() hands the lines over.
 */
#include "physics_scene.h"

#include <gtest/gtest.h>

namespace rs::test {

void Recorder::note(const char* kind, Collider& other,
                    const std::function<void(Recorder&, Collider&)>& then) {
  // The line is logged before the callback runs, so whatever the callback sets off is logged after
  // it.
  if (log) log->push_back(object().name() + " " + kind + " " + other.object().name());
  if (then) then(*this, other);
}

int PhysicsScene::layer(const std::string& name) {
  const int l = h.engine().assets().layers().find(name);
  EXPECT_GE(l, 0) << "no layer " << name << " in the fixture's layers.json";
  return l;
}

static Object* withCollider(PhysicsScene& s, const std::string& name, vec3 position,
                                const std::string& layer, Object* parent,
                                const std::function<void(Collider&)>& shape) {
  Object* o = s.h.world().create(name, parent);
  o->setLayer(s.layer(layer));
  o->setPosition(position);
  // Called before this function returns, so the callers' lambdas may capture their parameters by
  // reference.
  shape(*s.h.world().add<Collider>(*o));
  s.h.world().add<Recorder>(*o)->log = &s.log;
  return o;
}

Object* PhysicsScene::box(const std::string& name, vec3 position, vec3 size, bool trigger,
                              const std::string& layer, Object* parent) {
  return withCollider(*this, name, position, layer, parent, [&](Collider& c) {
    c.shape = "box";
    c.size = size;
    c.trigger = trigger;
  });
}

Object* PhysicsScene::ball(const std::string& name, vec3 position, float radius, bool trigger,
                               const std::string& layer, Object* parent) {
  return withCollider(*this, name, position, layer, parent, [&](Collider& c) {
    c.shape = "sphere";
    c.radius = radius;
    c.trigger = trigger;
  });
}

RigidBody* PhysicsScene::body(Object* o, bool kinematic) {
  auto* b = h.world().add<RigidBody>(*o);
  b->kinematic = kinematic;
  b->falls = false;
  return b;
}

std::vector<std::string> PhysicsScene::take() {
  std::vector<std::string> out;
  // Swapping empties the log but keeps the vector itself in place, so the recorders' pointers to
  // it stay good.
  out.swap(log);
  return out;
}

RS_REGISTER(Recorder, Role, kNoFields, kNoMethods)

}  // namespace rs::test
