/*
 * Resolves object references, keeps the transform hierarchy and tracks which objects are in play.
 * Transform setters store values local to the parent and mark the object and its subtree dirty;
 * the world getters recompute on demand, parents first, and cache the result. Switching an object
 * on or off, or giving it another parent, passes the in-play state down the tree.
 */
#include "engine/objects/object.h"

#include <algorithm>

#include "engine/objects/world.h"

namespace rs {

ObjRef::ObjRef(const Object* obj) {
  // A destroyed object gives the same null ref as a null pointer, because world stays 0.
  if (obj && !obj->destroyed_) {
    world = obj->world_->id();
    index = obj->index_;
    generation = obj->generation_;
  }
}

Object* ObjRef::get() const {
  if (world == 0) return nullptr;
  World* w = World::withId(world);
  return w ? w->resolve(*this) : nullptr;
}

Object::~Object() = default;

void Object::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void Object::setOn(bool on) {
  if (on_ == on || destroyed_) return;
  on_ = on;
  // A root has no parent to wait for, so its own switch alone decides.
  refreshInPlay(parent_ ? parent_->inPlay_ : true);
}

void Object::refreshInPlay(bool parentInPlay) {
  const bool now = parentInPlay && on_ && !destroyed_;
  // Components hear only of real flips: a child that is itself off stays out of play when its
  // parent comes on, and gets no call.
  if (now != inPlay_) {
    inPlay_ = now;
    for (auto& c : components_) c->playChanged(now);
    if (now) world_->loadRoles(*this);
  }
  for (Object* c : children_) c->refreshInPlay(inPlay_);
}

Object* Object::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

int Object::childIndex() const {
  if (!parent_) return 0;
  const auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Object* Object::findChild(std::string_view n) const {
  for (Object* c : children_)
    if (c->name_ == n) return c;
  return nullptr;
}

void Object::setParent(Object* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  // Refuse to make an object its own ancestor.
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return;
  // Read while the old parent is still linked, since a dirty object computes these through
  // parent_.
  const vec3 wp = position();
  const quat wr = rotation();
  const vec3 ws = worldScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    // Both setters convert through parent_, so the new parent must already be in place.
    setPosition(wp);
    setRotation(wr);
    const vec3 ps = parent_ ? parent_->worldScale() : vec3(1.0f);
    // World scale 6 under a parent scaled by 2 is stored as 3; an axis where the parent's scale is
    // 0 keeps the world value, avoiding a division by zero.
    scaleInParent_ = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                          ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  // Needed without keepWorld too: the local values are unchanged, but they now count from another
  // parent.
  markDirty();
  refreshInPlay(parent_ ? parent_->inPlay_ : true);
}

void Object::markDirty() {
  // A read cleans an object only after its parents, so below a dirty object
  // everything is dirty already.
  if (dirty_) return;
  dirty_ = true;
  for (Object* c : children_) c->markDirty();
}

void Object::updateWorld() const {
  if (!dirty_) return;
  if (parent_) {
    // The lines below read the parent's cached members directly, so its cache must be fresh first.
    parent_->updateWorld();
    worldRot_ = glm::normalize(parent_->worldRot_ * rotInParent_);
    worldScale_ = parent_->worldScale_ * scaleInParent_;
    worldPos_ = parent_->worldPos_ + parent_->worldRot_ * (parent_->worldScale_ * posInParent_);
  } else {
    worldPos_ = posInParent_;
    worldRot_ = rotInParent_;
    worldScale_ = scaleInParent_;
  }
  dirty_ = false;
}

void Object::setPosInParent(vec3 p) {
  posInParent_ = p;
  markDirty();
}
void Object::setRotInParent(quat r) {
  rotInParent_ = glm::normalize(r);
  markDirty();
}
void Object::setScaleInParent(vec3 s) {
  scaleInParent_ = s;
  markDirty();
}

vec3 Object::position() const {
  updateWorld();
  return worldPos_;
}
quat Object::rotation() const {
  updateWorld();
  return worldRot_;
}
vec3 Object::worldScale() const {
  updateWorld();
  return worldScale_;
}

void Object::setPosition(vec3 p) {
  if (parent_) {
    const vec3 ps = parent_->worldScale();
    // Undoes updateWorld() in reverse: position, rotation, then scale. With an unrotated parent at
    // x = 10 scaled by 2, world x = 16 gives 6, then 3 in the parent.
    const vec3 local = glm::inverse(parent_->rotation()) * (p - parent_->position());
    posInParent_ = vec3(ps.x != 0 ? local.x / ps.x : local.x, ps.y != 0 ? local.y / ps.y : local.y,
                        ps.z != 0 ? local.z / ps.z : local.z);
  } else {
    posInParent_ = p;
  }
  markDirty();
}

void Object::setRotation(quat r) {
  r = glm::normalize(r);
  rotInParent_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : r;
  markDirty();
}

void Object::translate(vec3 d) { setPosition(position() + rotation() * d); }

// Multiplying on the right makes the turn happen about the object's own axes.
void Object::rotate(vec3 deg) { setRotInParent(rotInParent_ * euler(deg)); }

void Object::lookAt(vec3 point, vec3 up) {
  const vec3 dir = point - position();
  // Closer than about 1e-6 units there is no usable direction to turn to.
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(lookRotation(dir, up));
}

mat4 Object::localToWorld() const {
  updateWorld();
  mat4 m = glm::mat4_cast(worldRot_);
  m[0] *= worldScale_.x;
  m[1] *= worldScale_.y;
  m[2] *= worldScale_.z;
  m[3] = vec4(worldPos_, 1.0f);
  return m;
}

vec3 Object::transformPoint(vec3 local) const {
  updateWorld();
  return worldPos_ + worldRot_ * (worldScale_ * local);
}

Component* Object::getByClass(std::string_view className) const {
  for (const auto& c : components_) {
    // The whole base chain of one component is tried before the next, so component order decides,
    // not the closest class match.
    for (const ClassInfo* i = &c->classInfo(); i; i = i->base)
      if (className == i->name) return c.get();
  }
  return nullptr;
}

}  // namespace rs
