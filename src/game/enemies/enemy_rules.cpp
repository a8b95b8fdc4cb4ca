#include "game/enemies/enemy_rules.h"

namespace enemy_rules {

void tint(std::initializer_list<rs::ObjRef> parts, rs::Color color) {
  for (const rs::ObjRef& part : parts) {
    rs::GameObject* o = part.get();
    if (!o) continue;
    for (rs::MeshRenderer* r : o->getAll<rs::MeshRenderer>()) r->material.setColor("_Color", color);
  }
}

void fireFrom(const rs::Template* bullet, rs::GameObject* muzzle, float speed) {
  if (!muzzle) return;
  rs::GameObject* copy = rs::spawn(bullet, muzzle->position(), muzzle->rotation());
  if (!copy) return;
  if (rs::RigidBody* body = copy->get<rs::RigidBody>()) body->setVelocity(muzzle->forward() * speed);
}

void turnHeadingTowards(rs::GameObject& part, rs::vec3 target, float t) {
  const rs::quat goal = rs::headingOnly(rs::lookRotation(target - part.position(), rs::kWorldUp));
  part.setRotation(rs::slerp(part.rotation(), goal, t));
}

void disableOwnCollider(rs::GameObject& enemy) {
  if (rs::Collider* c = enemy.get<rs::Collider>()) c->enabled = false;
}

void showDeathEffect(rs::GameObject& enemy) {
  if (rs::GameObject* effect = enemy.child(0)) effect->setActive(true);
}

bool zoneContact(rs::GameObject& enemy, rs::GameObject& other, bool& active) {
  if (other.compareTag(kVisibleTag)) active = true;
  if (other.compareTag(kNotVisibleTag)) {
    active = false;
    rs::destroy(&enemy, kRemoveDelay);
  }
  return other.compareTag(kShotTag);
}

}  // namespace enemy_rules
