/*
 * Drives an expanding blast from one clock, `age`: grow turns it into a share of `time` and
 * derives the trigger radius, the ring's size and both fades from that. start must save the
 * original colours before its first grow, which overwrites them. overlapStart removes bullets as
 * the widening collider meets them.
 */
#include "game/player/smart_bomb.h"

#include <algorithm>

#include "game/player/damage_taken.h"

static constexpr float kSmallest = 0.5f;  // the sphere's radius as it goes off

void smart_bomb::start() {
  if (rs::Object* r = ring.get())
    if (auto* part = r->get<rs::MeshPart>()) ringColor_ = part->material.color;
  if (auto* f = flash.get()) flashColor_ = f->color;
  rs::ScreenShake::kick(shake_time, shake_strength);
  grow();
}

void smart_bomb::frame() {
  age += rs::frameTime();
  grow();
  if (age >= time) rs::destroy(&object());
}

void smart_bomb::grow() {
  // With radius 90 and time 0.6, an age of 0.3 gives share 0.5 and r 45. A time of 0 counts as
  // finished, which avoids dividing by it.
  const float share = time > 0.0f ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
  const float r = std::max(kSmallest, radius * share);
  if (auto* c = object().get<rs::Collider>()) c->radius = r;
  if (rs::Object* o = ring.get()) {
    o->setScaleInParent(rs::vec3(2.0f * r, 1.0f, 2.0f * r));
    rs::Color c = ringColor_;
    c.a *= 1.0f - share;
    for (rs::MeshPart* part : o->getAll<rs::MeshPart>()) part->material.color = c;
  }
  if (auto* f = flash.get()) f->color = rs::Color(flashColor_.r, flashColor_.g, flashColor_.b, flashColor_.a * (1.0f - share));
}

void smart_bomb::overlapStart(rs::Collider& other) {
  rs::Object& bullet = other.object();
  // A base damage above 0 is what marks a bullet; one already destroyed is passed over, so
  // `cleared` does not count it twice.
  if (damage_taken::baseDamage(bullet) <= 0.0f || bullet.destroyed()) return;
  rs::destroy(&bullet);
  ++cleared;
}

static const rs::Field kFields[] = {
    rs::above(RS_FIELD(smart_bomb, radius, rs::Scene), 0),
    rs::above(RS_FIELD(smart_bomb, time, rs::Scene), 0),
    RS_FIELD(smart_bomb, ring, rs::Scene),
    RS_FIELD(smart_bomb, flash, rs::Scene),
    RS_FIELD(smart_bomb, shake_time, rs::Scene),
    RS_FIELD(smart_bomb, shake_strength, rs::Scene),
    RS_FIELD(smart_bomb, age, rs::Private),
    RS_FIELD(smart_bomb, cleared, rs::Private),
};
RS_REGISTER(smart_bomb, rs::Role, kFields, rs::kNoMethods)
