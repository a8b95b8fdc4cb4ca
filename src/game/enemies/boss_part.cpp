/*
 * Turns shot contacts into lost hit points, a short flash and, at 0, a single breakdown.
 * overlapStart() begins the flash and may call breakDown(), while frame() ends the flash when its
 * time runs out. Each of them colours the model through paint(), which reads broke_ and glanced_,
 * so those flags must be set before it is called.
 */
#include "game/enemies/boss_part.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/enemy_rules.h"
#include "game/ui/UI_heli3.h"

static constexpr rs::Color kGlanceColor{0.85f, 0.88f, 0.95f, 1.0f};

void boss_part::setHealth(float scale) {
  // lround takes halves away from zero, so 10 points at scale 1.25 give 13. The floor of 1 stops a
  // tiny scale from giving 0, which start() reads as health not yet set.
  fullHP_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(hit_points) * scale)));
  HP = fullHP_;
}

// Walks the whole tree below the model and remembers each mesh's own colour, so paint() can bring
// it back.
static void collect(rs::Object& o, std::vector<std::pair<rs::MeshPart*, rs::Color>>& out) {
  for (rs::MeshPart* m : o.getAll<rs::MeshPart>()) out.emplace_back(m, m->material.color);
  for (int i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
}

void boss_part::start() {
  if (fullHP_ == 0) setHealth(1.0f);
  if (rs::Object* m = model.get()) collect(*m, parts_);
}

void boss_part::frame() {
  if (flash_left <= 0.0f) return;
  flash_left -= rs::frameTime();
  if (flash_left <= 0.0f) paint(false);
}

void boss_part::overlapStart(rs::Collider& other) {
  rs::Object& shot = other.object();
  // A part already broken returns before the destroy, so it no longer swallows shots.
  if (!shot.hasTag(enemy_rules::kShotTag) || broke_) return;
  rs::destroy(&shot);
  const bool hurts = active && !armoured;
  glanced_ = !hurts;
  flash_left = kFlashTime;
  paint(true);
  if (!hurts) return;
  HP -= 1;
  if (HP <= 0) breakDown();
}

void boss_part::breakDown() {
  // Set ahead of paint(false), which then picks wreck_color and replaces the flash the last hit
  // has just started.
  broke_ = true;
  active = false;
  enemy_rules::disableOwnCollider(object());
  enemy_rules::showDeathEffect(object());
  UI_heli3::Addscore(score);
  rs::ScreenShake::kick(shake_time, shake_strength);
  if (auto* s = object().get<rs::SoundSource>()) s->play(expl_sound, enemy_rules::kExplosionVolume);
  flash_left = 0.0f;
  paint(false);
}

void boss_part::paint(bool flashing) {
  for (auto& [part, own] : parts_)
    part->material.color = flashing ? (glanced_ ? kGlanceColor : rs::kRed) : broke_ ? wreck_color : own;
}

static const rs::Field kFields[] = {
    rs::inRange(RS_FIELD(boss_part, hit_points, rs::Scene), 1, 100000),
    RS_FIELD(boss_part, HP, rs::Private),
    rs::inRange(RS_FIELD(boss_part, score, rs::Scene), 0, 1000000),
    RS_FIELD(boss_part, armoured, rs::Scene),
    RS_FIELD(boss_part, active, rs::Private),
    RS_FIELD(boss_part, model, rs::Scene),
    RS_FIELD(boss_part, muzzle, rs::Scene),
    RS_FIELD(boss_part, wreck_color, rs::Scene),
    RS_FIELD(boss_part, expl_sound, rs::Scene),
    RS_FIELD(boss_part, shake_time, rs::Scene),
    RS_FIELD(boss_part, shake_strength, rs::Scene),
    RS_FIELD(boss_part, flash_left, rs::Private),
};
RS_REGISTER(boss_part, rs::Role, kFields, rs::kNoMethods)
