#include "app/bot_pilot.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/render/cameras.h"
#include "engine/render/render.h"
#include "game/enemies/bagi_cannon.h"
#include "game/enemies/boss_core.h"
#include "game/enemies/boss_turret.h"
#include "game/enemies/enemy_heli01.h"
#include "game/enemies/enemy_heli1.h"
#include "game/enemies/enemy_heli2.h"
#include "game/enemies/turret_01.h"
#include "game/enemies/turretx8.h"
#include "game/player/pickup.h"
#include "game/state/difficulty.h"

namespace app::pilot {

namespace {

constexpr float kLookAhead = 1.0f;      // seconds of flight each choice weighs
constexpr int kSamples = 30;            // points along that second
constexpr float kSoon = 0.3f;           // where "soon" is, for the costs of a place
constexpr float kHeliSpeed = 12.0f;     // units a second at full stick
constexpr float kSafety = 0.4f;         // added round the helicopter's box: near misses count
constexpr float kWallSight = 60.0f;     // walls further than this do not matter yet
// Shots not fired yet may never come this way; their size is a guess.
constexpr float kGuessWeight = 0.6f;
constexpr float kGuessRadius = 0.8f;
constexpr float kSentryRange = 150.0f;  // how far the laser helicopters' rays reach
constexpr float kHunterRange = 70.0f;
constexpr float kLineCost = 8.0f;       // standing on a laser helicopter's heading...
constexpr float kLineMargin = 1.5f;     // ...or this close to it
constexpr float kSentryCost = 20.0f;    // inside a sentry's tracking volume
constexpr float kSentryMargin = 3.0f;
constexpr float kKeepAway = 40.0f;      // guns nearer than this leave little time to dodge
constexpr float kCloseCost = 12.0f;
constexpr float kRoom = 8.0f;           // units from a wall that feel cramped
constexpr float kRoomWeight = 0.5f;
constexpr float kEdgeWeight = 60.0f;    // per screen fraction beyond the comfort box
constexpr float kPreferredZ = -14.0f;   // mid-screen: time to see what comes from either end
constexpr float kHomeWeight = 0.15f;    // per unit away from it
constexpr float kAimWeight = 0.3f;      // per unit off the target's line
constexpr float kBossAimWeight = 1.0f;  // a boss part's: the fight lasts while it stands
constexpr float kTargetRange = 75.0f;   // enemies further ahead are not worth lining up with
constexpr float kChangeCost = 0.5f;
constexpr float kPickupRange = 90.0f;   // pickups further ahead are not worth lining up with yet
constexpr float kPickupAim = 0.6f;      // per unit off a pickup's line: more than an enemy's
constexpr float kPickupReach = 14.0f;   // within this a pickup pulls the helicopter in
constexpr float kPickupPull = 10.0f;
constexpr float kLightDamage = 10.0f;   // "turret1_bullet"
constexpr float kHeavyDamage = 20.0f;   // "turret2_bullet"

struct Bullet {
  rs::vec3 pos, vel;
  float damage, radius;
  float delay = 0.0f;  // a shot not fired yet leaves after this many seconds
  bool reachable = true;
};

struct FireLine {
  rs::vec3 from, dir;  // dir: unit, level
  float range;
};

struct Plan {
  rs::vec3 heli;
  rs::vec3 boxLo, boxHi;      // the helicopter's collider, relative to its position
  rs::vec3 limitLo, limitHi;  // how far the walls let it go
  std::vector<Bullet> bullets;
  std::vector<FireLine> lines;
  std::vector<rs::vec4> guns;      // position, damage of a shot
  std::vector<rs::vec4> sentries;  // position, radius of the volume it tracks the player in
  bool hasTarget = false;
  float targetX = 0.0f;
  float aimWeight = kAimWeight;
  bool hasPickup = false;
  rs::vec3 pickupAt{0.0f};
  const rs::Camera* camera = nullptr;  // the main camera, for the screen's edges
  rs::vec2 screen{0.0f};
};

float damageOfTag(const std::string& tag) {
  return tag == "turret2_bullet" ? kHeavyDamage : tag == "turret1_bullet" ? kLightDamage : 0.0f;
}

rs::vec3 level(rs::vec3 v) {
  v.y = 0.0f;
  const float n = glm::length(v);
  return n > 1e-4f ? v / n : rs::vec3(0.0f, 0.0f, 1.0f);
}

// --- what the player sees ---

// The component of exactly class T on an object: a look at the class
// records, cheaper than a dynamic_cast per component.
template <class T>
const T* exactly(const rs::Object& o) {
  for (const auto& c : o.components())
    if (&c->classInfo() == &T::staticInfo()) return static_cast<const T*>(c.get());
  return nullptr;
}

// The laser helicopters fire whenever the player is on their heading, and a
// sentry turns to face a player inside its trigger volume.
void readLaserHelis(rs::World& world, Plan& plan) {
  for (enemy_heli1* s : world.each<enemy_heli1>()) {
    const rs::Object& o = s->object();
    plan.lines.push_back({o.position(), level(o.forward()), kSentryRange});
    const rs::Collider* c = exactly<rs::Collider>(o);
    plan.sentries.push_back(rs::vec4(o.position(), c && c->trigger ? c->radius : 0.0f));
  }
  for (enemy_heli2* h : world.each<enemy_heli2>()) {
    const rs::Object& o = h->object();
    plan.lines.push_back({o.position(), level(o.forward()), kHunterRange});
  }
}

// The next two shots of a gun on a timer, along its barrels as they point now.
void addNextShots(Plan& plan, const rs::Template* shot, float nextTime, float rate, float speed,
                  std::initializer_list<rs::ObjRef> muzzles) {
  if (!shot || shot->objects.empty()) return;
  speed *= difficulty_rules::shotSpeedFactor();
  const float damage = damageOfTag(shot->objects[0].tag);
  const float due = std::max(0.0f, nextTime - rs::gameTime());
  for (const rs::ObjRef& ref : muzzles) {
    rs::Object* m = ref.get();
    if (!m) continue;
    plan.guns.push_back(rs::vec4(m->position(), damage));
    for (int k = 0; k < 2; ++k)
      plan.bullets.push_back({m->position(), m->forward() * speed, kGuessWeight * damage,
                              kGuessRadius, due + k * rate});
  }
}

// An enemy worth lining up with: the nearest ahead that takes damage now.
void considerTarget(Plan& plan, const rs::Object& o, float& best, float weight = kAimWeight) {
  const rs::vec3 p = o.position();
  const float ahead = p.z - plan.heli.z;
  if (ahead < 4.0f || ahead > kTargetRange) return;
  const float score = std::fabs(p.x - plan.heli.x) + 0.4f * ahead;
  if (score < best) {
    best = score;
    plan.hasTarget = true;
    plan.targetX = p.x;
    plan.aimWeight = weight;
  }
}

// A boss's parts that take hits now are targets: its sub-turrets, and its
// core once the armour is open.
void readBoss(rs::World& world, Plan& plan, float& best) {
  for (boss_turret* t : world.each<boss_turret>()) {
    if (!t->active || t->HP <= 0) continue;
    addNextShots(plan, t->shoot, t->nextTime, t->timeRate, boss_turret::kBulletSpeed, {t->muzzle});
    considerTarget(plan, t->object(), best, kBossAimWeight);
  }
  for (boss_core* c : world.each<boss_core>())
    if (c->active && c->HP > 0) considerTarget(plan, c->object(), best, kBossAimWeight);
}

// The nearest pickup still to come or beside the helicopter: worth a detour.
void readPickups(rs::World& world, Plan& plan) {
  float best = 1e9f;
  for (pickup* p : world.each<pickup>()) {
    const rs::vec3 at = p->object().position();
    const float ahead = at.z - plan.heli.z;
    if (ahead < -6.0f || ahead > kPickupRange) continue;
    const float score = std::fabs(at.x - plan.heli.x) + 0.3f * std::max(0.0f, ahead);
    if (score < best) {
      best = score;
      plan.hasPickup = true;
      plan.pickupAt = at;
    }
  }
}

// The enemies that take hits: their coming shots, and the target.
void readGuns(rs::World& world, Plan& plan) {
  float best = 1e9f;
  for (turret_01* t : world.each<turret_01>()) {
    if (!t->active || t->HP <= 0) continue;
    addNextShots(plan, t->shoot, t->nextTime, t->timeRate, turret_01::kBulletSpeed, {t->cannon});
    considerTarget(plan, t->object(), best);
  }
  for (bagi_cannon* c : world.each<bagi_cannon>()) {
    if (!c->active || c->HP <= 0) continue;
    addNextShots(plan, c->shoot, c->nextTime, c->timeRate, bagi_cannon::kBulletSpeed, {c->hole});
    considerTarget(plan, c->object(), best);
  }
  for (turretx8* x : world.each<turretx8>()) {
    if (!x->active || x->HP <= 0) continue;
    addNextShots(plan, x->shoot, x->nextTime, x->timeRate, turretx8::kBulletSpeed,
                 {x->gun1, x->gun2, x->gun3, x->gun4, x->gun5, x->gun6, x->gun7, x->gun8});
    considerTarget(plan, x->object(), best);
  }
  for (enemy_heli01* g : world.each<enemy_heli01>()) {
    if (!g->active || g->HP <= 0) continue;
    addNextShots(plan, g->shoot, g->nextTime, g->timeRate, enemy_heli01::kBulletSpeed,
                 {g->gun1, g->gun2, g->gun3});
    considerTarget(plan, g->object(), best);
  }
  readBoss(world, plan, best);
}

// Bullets in flight: anything tagged as an enemy bullet that moves by physics.
void readBullets(rs::World& world, Plan& plan) {
  for (rs::RigidBody* rb : world.each<rs::RigidBody>()) {
    const rs::Object& o = rb->object();
    const float damage = damageOfTag(o.tag());
    if (damage <= 0.0f) continue;
    const rs::Collider* c = exactly<rs::Collider>(o);
    plan.bullets.push_back({o.position(), rb->velocity(), damage, c ? c->radius : kGuessRadius});
  }
}

void look(rs::Engine& engine, rs::Object& heli, Plan& plan) {
  plan.heli = heli.position();
  const rs::Collider* box = exactly<rs::Collider>(heli);
  plan.boxLo = box ? box->center - 0.5f * box->size : rs::vec3(-1.5f);
  plan.boxHi = box ? box->center + 0.5f * box->size : rs::vec3(1.5f);
  rs::World& world = engine.world();
  plan.camera = rs::viewing::mainCamera(world);
  plan.screen = engine.screenSize();
  readBullets(world, plan);
  readGuns(world, plan);
  readLaserHelis(world, plan);
  readPickups(world, plan);
}

// How far the helicopter can go along x and z before a wall stops it.
void findWalls(rs::Engine& engine, Plan& plan) {
  plan.limitLo = rs::vec3(-1e9f);
  plan.limitHi = rs::vec3(1e9f);
  const int wall = engine.assets().layers().find("Wall");
  if (wall < 0) return;
  const rs::LayerMask mask{1u << wall};
  const rs::vec3 centre = plan.heli + 0.5f * (plan.boxLo + plan.boxHi);
  const rs::vec3 half = 0.5f * (plan.boxHi - plan.boxLo);
  for (int axis : {0, 2})
    for (float sign : {-1.0f, 1.0f}) {
      rs::Ray ray{centre, rs::vec3(0.0f)};
      ray.direction[axis] = sign;
      rs::RayHit hit;
      if (!engine.physics().raycast(ray, kWallSight, mask, &hit)) continue;
      const float room = std::max(0.0f, hit.distance - half[axis]);
      (sign < 0 ? plan.limitLo : plan.limitHi)[axis] = plan.heli[axis] + sign * room;
    }
}

// --- what a choice costs ---

rs::vec3 flyTo(const Plan& plan, rs::vec3 vel, float t) {
  const rs::vec3 p = plan.heli + vel * t;
  return rs::vec3(std::clamp(p.x, plan.limitLo.x, plan.limitHi.x), p.y,
                  std::clamp(p.z, plan.limitLo.z, plan.limitHi.z));
}

// Can the bullet come near the helicopter at all within the look ahead,
// whatever the stick does? Most cannot: they fly elsewhere.
bool canReach(const Plan& plan, const Bullet& b) {
  const rs::vec2 heli(plan.heli.x, plan.heli.z);
  const rs::vec2 from(b.pos.x, b.pos.z);
  const rs::vec2 path = rs::vec2(b.vel.x, b.vel.z) * std::max(0.0f, kLookAhead - b.delay);
  const float len2 = glm::dot(path, path);
  const float t = len2 > 0.0f ? std::clamp(glm::dot(heli - from, path) / len2, 0.0f, 1.0f) : 0.0f;
  const rs::vec2 half = 0.5f * rs::vec2(plan.boxHi.x - plan.boxLo.x, plan.boxHi.z - plan.boxLo.z);
  const float reach = kHeliSpeed * kLookAhead + glm::length(half) + kSafety + b.radius;
  return glm::length(heli - (from + path * t)) < reach;
}

float danger(const Plan& plan, rs::vec3 vel) {
  const rs::vec3 offset = 0.5f * (plan.boxLo + plan.boxHi);
  const rs::vec3 half = 0.5f * (plan.boxHi - plan.boxLo) + kSafety;
  float sum = 0.0f;
  for (const Bullet& b : plan.bullets) {
    if (std::fabs(b.pos.y - (plan.heli.y + offset.y)) > half.y + b.radius) continue;
    if (!b.reachable) continue;
    // A shot still to come is checked first where it appears: a gun right
    // beside the helicopter hits as it fires.
    for (int i = b.delay > 0.0f ? 0 : 1; i <= kSamples; ++i) {
      const float t = i == 0 ? b.delay : kLookAhead * i / kSamples;
      if (t < b.delay || t > kLookAhead) continue;
      const rs::vec3 d = flyTo(plan, vel, t) + offset - (b.pos + b.vel * (t - b.delay));
      if (std::fabs(d.x) < half.x + b.radius && std::fabs(d.z) < half.z + b.radius) {
        sum += b.damage * (1.0f + kLookAhead - t);
        break;
      }
    }
  }
  return sum;
}

float onFireLines(const Plan& plan, rs::vec3 p) {
  const float half = 0.5f * (plan.boxHi.x - plan.boxLo.x) + kSafety;
  float sum = 0.0f;
  for (const FireLine& l : plan.lines) {
    const rs::vec3 d = p - l.from;
    const float along = d.x * l.dir.x + d.z * l.dir.z;
    const float across = std::fabs(d.x * l.dir.z - d.z * l.dir.x);
    if (along > 0.0f && along < l.range && across < half + kLineMargin) sum += kLineCost;
  }
  return sum;
}

float nearSentries(const Plan& plan, rs::vec3 p) {
  const float half = 0.5f * std::max(plan.boxHi.x - plan.boxLo.x, plan.boxHi.z - plan.boxLo.z);
  float sum = 0.0f;
  for (const rs::vec4& s : plan.sentries) {
    const float d = glm::length(rs::vec2(p.x - s.x, p.z - s.z));
    const float reach = s.w + half + kSentryMargin;
    if (d < reach) sum += kSentryCost * (1.5f - d / reach);
  }
  return sum;
}

float nearGuns(const Plan& plan, rs::vec3 p) {
  float sum = 0.0f;
  for (const rs::vec4& g : plan.guns) {
    const float close = 1.0f - glm::length(rs::vec2(p.x - g.x, p.z - g.z)) / kKeepAway;
    if (close > 0.0f) sum += kCloseCost * close * close * g.w / kLightDamage;
  }
  return sum;
}

float cornered(const Plan& plan, rs::vec3 p) {
  float sum = 0.0f;
  for (int axis : {0, 2}) {
    sum += std::max(0.0f, kRoom - (p[axis] - plan.limitLo[axis]));
    sum += std::max(0.0f, kRoom - (plan.limitHi[axis] - p[axis]));
  }
  return kRoomWeight * sum;
}

// How far beyond the comfort box (a margin inside the screen, below the HUD)
// a point is, in screen fractions.
float offScreen(const Plan& plan, rs::vec3 p) {
  if (!plan.camera) return 0.0f;
  const rs::vec2 size = plan.screen;
  const rs::vec3 s = plan.camera->worldToScreen(p, size);
  const float fx = s.x / size.x, fy = s.y / size.y;
  return std::max(0.0f, 0.08f - fx) + std::max(0.0f, fx - 0.92f) + std::max(0.0f, 0.1f - fy) +
         std::max(0.0f, fy - 0.72f);
}

float cost(const Plan& plan, rs::vec3 vel) {
  const rs::vec3 soon = flyTo(plan, vel, kSoon * kLookAhead);
  float c = danger(plan, vel) + onFireLines(plan, soon) + nearSentries(plan, soon) +
            nearGuns(plan, soon) + cornered(plan, soon);
  c += kEdgeWeight * offScreen(plan, flyTo(plan, vel, 0.5f * kLookAhead));
  c += kHomeWeight * std::fabs(soon.z - kPreferredZ);
  if (plan.hasTarget) c += plan.aimWeight * std::fabs(soon.x - plan.targetX);
  if (plan.hasPickup) {
    c += kPickupAim * std::fabs(soon.x - plan.pickupAt.x);
    const float d = glm::length(rs::vec2(soon.x - plan.pickupAt.x, soon.z - plan.pickupAt.z));
    c -= kPickupPull * std::max(0.0f, 1.0f - d / kPickupReach);
  }
  return c;
}

}  // namespace

rs::vec2 chooseStick(rs::Engine& engine, rs::Object& heli, rs::vec2 current) {
  Plan plan;
  look(engine, heli, plan);
  findWalls(engine, plan);
  for (Bullet& b : plan.bullets) b.reachable = canReach(plan, b);
  float bestCost = 1e9f;
  rs::vec2 best = current;
  for (int v = -1; v <= 1; ++v)
    for (int h = -1; h <= 1; ++h) {
      const rs::vec2 stick(h, v);
      const float c = cost(plan, kHeliSpeed * rs::vec3(h, 0, v)) +
                      (stick != current ? kChangeCost : 0.0f);
      if (c < bestCost) {
        bestCost = c;
        best = stick;
      }
    }
  return best;
}

}  // namespace app::pilot
