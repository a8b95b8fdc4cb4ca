/*
 * Adds shots to those player_heli fires without being called by it. frame detects a shot when
 * `nextTime` differs from `seen_next`, and a hit when Global::heli_HP is below `seen_health`;
 * start takes the first copies of both. It has to run after player_heli to answer a shot within
 * the same frame. addShots builds the pattern from `level` for both the immediate and the delayed
 * volley.
 */
#include "game/player/player_weapon.h"

#include <algorithm>
#include <iterator>

#include "game/player/player_heli.h"
#include "game/state/Global.h"

// Indexed by level, so the order has to match kTwin, kSpread and kRapid.
static constexpr const char* kLevelNames[] = {"SINGLE", "TWIN", "SPREAD", "RAPID"};
static constexpr int kTwin = 1, kSpread = 2, kRapid = 3;

const char* player_weapon::levelName(int level) {
  // A level out of range takes the nearest name: -1 gives "SINGLE" and 5 gives "RAPID".
  return kLevelNames[std::clamp(level, 0, static_cast<int>(std::size(kLevelNames)) - 1)];
}

bool player_weapon::raise() {
  if (level >= max_level) return false;
  ++level;
  return true;
}

void player_weapon::lower() { level = std::max(0, level - 1); }

void player_weapon::start() {
  if (const player_heli* heli = object().get<player_heli>()) seen_next = heli->nextTime;
  seen_health = Global::heli_HP;
}

void player_weapon::frame() {
  const player_heli* heli = object().get<player_heli>();
  if (!heli) return;
  // Must come before `seen_health` is updated. Only the fall since the last look counts, so two
  // bullets in one frame cost one level, and a repair costs none.
  if (Global::heli_HP < seen_health && heli->alive) lower();
  seen_health = Global::heli_HP;
  // Exact comparison of floats works here because `seen_next` is a plain copy of `nextTime`, not a
  // computed value.
  if (heli->nextTime == seen_next) return;
  seen_next = heli->nextTime;
  if (!heli->alive) return;
  // No centre shot here, as player_heli has just fired that one itself.
  addShots(false);
  if (level >= kRapid) schedule("Volley", rapid_delay);
}

void player_weapon::Volley() {
  const player_heli* heli = object().get<player_heli>();
  // Checked again because the helicopter may have gone down during the delay.
  if (!heli || !heli->alive) return;
  addShots(true);
  if (auto* s = object().get<rs::SoundSource>()) s->play(rapid_sound, rapid_volume);
}

// The levels add up: level 1 gives two shots, level 2 and above four, and the centre shot makes
// five in the rapid volley.
void player_weapon::addShots(bool withCentre) {
  if (withCentre) fire(rs::vec3(0.0f), 0.0f);
  if (level >= kTwin) {
    fire(rs::vec3(-twin_offset, 0, 0), 0.0f);
    fire(rs::vec3(twin_offset, 0, 0), 0.0f);
  }
  if (level >= kSpread) {
    fire(rs::vec3(0.0f), -spread_angle);
    fire(rs::vec3(0.0f), spread_angle);
  }
}

// A shot from `offset` across the helicopter's heading, turned `angle`
// degrees about the vertical from it.
void player_weapon::fire(rs::vec3 offset, float angle) {
  rs::Object& heli = object();
  const rs::quat turn = rs::euler(0, angle, 0);
  // Only `offset.x` is used, measured along the helicopter's own right, so the twin shots stay
  // beside it when it is turned.
  const rs::vec3 from = heli.position() + heli.right() * offset.x;
  rs::Object* copy = rs::spawn(shot, from, turn);
  if (!copy) return;
  if (auto* body = copy->get<rs::RigidBody>()) body->setVelocity(turn * heli.forward() * player_heli::kShotSpeed);
}

static const rs::Field kFields[] = {
    RS_FIELD(player_weapon, shot, rs::Scene),
    RS_FIELD(player_weapon, level, rs::Private),
    rs::inRange(RS_FIELD(player_weapon, max_level, rs::Scene), 0, kRapid),
    RS_FIELD(player_weapon, twin_offset, rs::Scene),
    rs::inRange(RS_FIELD(player_weapon, spread_angle, rs::Scene), 0, 90),
    rs::above(RS_FIELD(player_weapon, rapid_delay, rs::Scene), 0),
    RS_FIELD(player_weapon, rapid_sound, rs::Scene),
    rs::inRange(RS_FIELD(player_weapon, rapid_volume, rs::Scene), 0, 1),
    RS_FIELD(player_weapon, seen_next, rs::Private),
    RS_FIELD(player_weapon, seen_health, rs::Private),
};
// Listed so that schedule can find Volley by its name.
static const rs::Method kMethods[] = {RS_METHOD(player_weapon, Volley)};
RS_REGISTER(player_weapon, rs::Role, kFields, kMethods)
