/*
 * Carries an item along with the scroll and, at the first touch by a living helicopter, applies
 * its effect once. overlapStart hands the helicopter to apply, whose returned text goes to say for
 * the floating label. Health and scroll are shared through Global, while gun and shield changes
 * are left to the roles on the helicopter.
 */
#include "game/player/pickup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/player/player_heli.h"
#include "game/player/player_shield.h"
#include "game/player/player_weapon.h"
#include "game/state/Global.h"
#include "game/state/score_chain.h"
#include "game/ui/world_label.h"

static constexpr float kBobRate = 1.6f;       // bobs a second
static constexpr float kBlinkRate = 6.0f;     // blinks a second near the end
static constexpr float kLabelLife = 1.4f;     // seconds before the label is removed

// "+25 HP" (printed: g++ 12 warns falsely of "+" + a string).
static std::string plus(int n, const char* unit) {
  char text[32];
  std::snprintf(text, sizeof text, "+%d%s", n, unit);
  return text;
}

// Keeps the x and z of the spawn place but replaces y and the rotation, so a drop from any
// altitude ends up at `height`.
void pickup::start() {
  rs::Object& self = object();
  rs::vec3 p = self.position();
  p.y = height;
  self.setPosition(p);
  self.setRotation(rs::kIdentity);
}

void pickup::frame() {
  rs::Object& self = object();
  age += rs::frameTime();
  // Per frame, as the tiles move: it lies on the ground's flow.
  rs::vec3 p = self.position();
  p.z += Global::world_scroll;
  // Computed from `height` and `age` rather than added to the last y, so the bob cannot drift:
  // height 5 and bob 0.6 stay within 4.4 to 5.6.
  p.y = height + bob * rs::math::sin(6.2831853f * kBobRate * age);
  self.setPosition(p);
  self.rotate(rs::vec3(0.0f, spin * rs::frameTime(), 0.0f));
  // Past `blink_z` the body shows for the first 60% of each blink: age * 6 = 12.5 leaves 0.5,
  // shown, and 12.7 leaves 0.7, hidden.
  if (rs::Object* b = body.get()) b->setOn(p.z > blink_z || rs::math::fmod(age * kBlinkRate, 1.0f) < 0.6f);
  if (p.z < gone_z) rs::destroy(&self);
}

void pickup::overlapStart(rs::Collider& other) {
  rs::Object& heli = other.object();
  const player_heli* pilot = heli.get<player_heli>();
  // `taken` lets one touch through, so a second overlap before the object is gone cannot apply the
  // effect again.
  if (taken || !heli.hasTag("Player") || !pilot || !pilot->alive) return;
  taken = true;
  say(apply(heli));
  if (auto* s = heli.get<rs::SoundSource>()) s->play(sound, volume);
  rs::countEvent("pickups");
  rs::destroy(&object());
}

std::string pickup::apply(rs::Object& heli) {
  if (kind == "weapon") {
    player_weapon* gun = heli.get<player_weapon>();
    // raise has already moved the level on when the name is looked up, so the label shows the new
    // one. With no gun, or one at the top, control falls through to the points.
    if (gun && gun->raise()) return player_weapon::levelName(gun->level);
    const int points = static_cast<int>(amount);
    score_chain::AddUnchained(points);
    return plus(points, "");
  }
  if (kind == "repair") {
    // The gain is measured after the cap: at 90 health an amount of 25 gives 100 and the label
    // "+10 HP". A gain that rounds to 0 reads "FULL HP".
    const float before = Global::heli_HP;
    Global::heli_HP = std::min(player_heli::kMaxHealth, Global::heli_HP + amount);
    const int gained = static_cast<int>(std::round(Global::heli_HP - before));
    return gained > 0 ? plus(gained, " HP") : "FULL HP";
  }
  if (kind == "shield") {
    if (auto* shield = heli.get<player_shield>()) shield->raise(amount);
    return "SHIELD";
  }
  // A kind that matched none of the above ends here; the field table limits scene data to four
  // names, which leaves "bomb".
  if (blast) rs::spawn(blast, heli.position(), rs::kIdentity);
  return "BOMB";
}

void pickup::say(const std::string& text) {
  // Without a label template or a spawned copy nothing is shown, but the effect has been applied
  // by then.
  rs::Object* l = label ? rs::spawn(label, object().position(), rs::kIdentity) : nullptr;
  if (!l) return;
  if (auto* w = l->get<world_label>()) {
    w->text = text;
    if (auto* t = w->label.get()) t->color = label_color;
  }
  rs::destroy(l, kLabelLife);
}

static const rs::Field kFields[] = {
    rs::oneOf(RS_FIELD(pickup, kind, rs::Scene), "weapon|repair|shield|bomb"),
    rs::inRange(RS_FIELD(pickup, amount, rs::Scene), 0, 100000),
    RS_FIELD(pickup, blast, rs::Scene),
    RS_FIELD(pickup, sound, rs::Scene),
    rs::inRange(RS_FIELD(pickup, volume, rs::Scene), 0, 1),
    RS_FIELD(pickup, label, rs::Scene),
    RS_FIELD(pickup, label_color, rs::Scene),
    RS_FIELD(pickup, body, rs::Scene),
    RS_FIELD(pickup, height, rs::Scene),
    RS_FIELD(pickup, blink_z, rs::Scene),
    RS_FIELD(pickup, gone_z, rs::Scene),
    RS_FIELD(pickup, spin, rs::Scene),
    RS_FIELD(pickup, bob, rs::Scene),
    RS_FIELD(pickup, age, rs::Private),
    RS_FIELD(pickup, taken, rs::Private),
};
RS_REGISTER(pickup, rs::Role, kFields, rs::kNoMethods)
