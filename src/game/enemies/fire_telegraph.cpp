#include "game/enemies/fire_telegraph.h"

#include <algorithm>

#include "game/enemies/zone_enemy.h"

namespace {

constexpr float kSmallest = 0.35f;  // a glow's size at the start of a wind-up
constexpr float kNoVolley = 1e9f;
constexpr float kLatestSound = 0.5f;  // of a wind-up, for its sound to start

// The last telegraph that sounded, and in which frame: one a frame is enough.
rs::ObjRef g_sounded;
long g_soundFrame = -1;

void findGlows(rs::Object& o, const std::string& name, std::vector<rs::Object*>& out) {
  for (int i = 0; i < o.childCount(); ++i) {
    rs::Object* c = o.child(i);
    if (c->name() == name) out.push_back(c);
    findGlows(*c, name, out);
  }
}

}  // namespace

float fire_telegraph::windupProgress(float left, float windup) {
  if (windup <= 0.0f || left > windup) return -1.0f;
  return std::clamp(1.0f - left / windup, 0.0f, 1.0f);
}

void fire_telegraph::start() {
  std::vector<rs::Object*> found;
  findGlows(object(), glow, found);
  for (rs::Object* g : found) glows_.push_back({g->ref(), g->scaleInParent(), g->getAll<rs::MeshPart>()});
  show(-1.0f);
}

void fire_telegraph::overlapStart(rs::Collider& other) {
  if (other.object().hasTag(kWarningTag) && warned_at < 0.0f) warned_at = rs::gameTime();
}

// From the enemy's next fire time once it is awake; before that, from the
// warning: it wakes `windup` seconds after it, firing at once.
float fire_telegraph::secondsToVolley(const zone_enemy& enemy) const {
  if (enemy.HP <= 0) return kNoVolley;
  if (enemy.active) return enemy.untilVolley();
  const bool woken = enemy.nextTime > 0.0f;  // it has fired: passive again, leaving
  if (warned_at < 0.0f || woken) return kNoVolley;
  const float left = warned_at + windup - rs::gameTime();
  return left >= 0.0f ? left : kNoVolley;  // warned but never woken: nothing comes
}

void fire_telegraph::frame() {
  const zone_enemy* enemy = object().get<zone_enemy>();
  const float p = enemy ? windupProgress(secondsToVolley(*enemy), windup) : -1.0f;
  // A wind-up caught at its end (an enemy woken with no warning) shows but
  // does not sound: the shot's own sound follows at once.
  const bool begins = p >= 0.0f && p <= kLatestSound && progress < 0.0f;
  progress = p;
  show(p);
  if (!begins || (g_soundFrame == rs::frameCount() && g_sounded)) return;
  if (rs::SoundSource* s = object().get<rs::SoundSource>()) {
    s->play(sound, volume);
    g_sounded = object().ref();
    g_soundFrame = rs::frameCount();
  }
}

void fire_telegraph::show(float p) {
  for (Glow& g : glows_) {
    rs::Object* o = g.object.get();
    if (!o) continue;
    o->setOn(p >= 0.0f);
    if (p < 0.0f) continue;
    o->setScaleInParent(g.scale * (kSmallest + (1.0f - kSmallest) * p));
    for (rs::MeshPart* m : g.parts) m->material.color = glm::mix(color, hot, p);
  }
}

static const rs::Field kFields[] = {
    rs::inRange(RS_FIELD(fire_telegraph, windup, rs::Scene), 0, 10),
    RS_FIELD(fire_telegraph, glow, rs::Scene),
    RS_FIELD(fire_telegraph, color, rs::Scene),
    RS_FIELD(fire_telegraph, hot, rs::Scene),
    RS_FIELD(fire_telegraph, sound, rs::Scene),
    RS_FIELD(fire_telegraph, volume, rs::Scene),
    RS_FIELD(fire_telegraph, warned_at, rs::Private),
    RS_FIELD(fire_telegraph, progress, rs::Private),
};
RS_REGISTER(fire_telegraph, rs::Role, kFields, rs::kNoMethods)
