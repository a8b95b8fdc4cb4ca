/*
 * Holds the stateless steps that enemies and boss parts share; an unset part, muzzle or target
 * skips its step.
 */
#include "game/enemies/enemy_rules.h"

namespace enemy_rules {

void tint(std::span<const rs::ObjRef> parts, rs::Color color) {
  for (const rs::ObjRef& part : parts) {
    rs::Object* o = part.get();
    if (!o) continue;
    for (rs::MeshPart* r : o->getAll<rs::MeshPart>()) r->material.setColor("_Color", color);
  }
}

void fireFrom(const rs::Template* bullet, rs::Object* muzzle, float speed) {
  if (!muzzle) return;
  rs::Object* copy = rs::spawn(bullet, muzzle->position(), muzzle->rotation());
  if (!copy) return;
  if (rs::RigidBody* body = copy->get<rs::RigidBody>()) body->setVelocity(muzzle->forward() * speed);
}

void turnHeadingTowards(rs::Object& part, rs::vec3 target, float t) {
  // The goal carries heading alone, so a target higher or lower does not tilt the part.
  const rs::quat goal = rs::headingOnly(rs::lookRotation(target - part.position(), rs::kWorldUp));
  // For a gun with a 0.02 s frame t is 0.06: 90 degrees off, it turns 5.4 degrees, then less each
  // frame as the gap closes.
  part.setRotation(rs::slerp(part.rotation(), goal, t));
}

void aim(rs::Object* part, const rs::Object* target) {
  if (part && target) turnHeadingTowards(*part, target->position(), kAimRate * rs::frameTime());
}

void disableOwnCollider(rs::Object& enemy) {
  if (rs::Collider* c = enemy.get<rs::Collider>()) c->enabled = false;
}

void showDeathEffect(rs::Object& enemy) {
  // Child order matters here: the effect has to be the object's first child.
  if (rs::Object* effect = enemy.child(0)) effect->setOn(true);
}

}  // namespace enemy_rules
