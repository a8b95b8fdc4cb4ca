// What the zone-activated enemies (turret_01, bagi_cannon, turretx8,
// enemy_heli01) share: the tags they react to, the flash and removal times,
// and the small steps their hits, deaths and volleys are made of.
//
// Each enemy waits until its collider touches the zone tagged "visible",
// turns passive again (and is removed 3 s later) on "notvisible", and on
// every "shoot" contact flashes red for 0.1 s, removes the shot and, while
// active, loses a hit point.
#pragma once

#include <span>

#include "engine/api.h"

namespace enemy_rules {

inline constexpr const char* kVisibleTag = "visible";
inline constexpr const char* kNotVisibleTag = "notvisible";
inline constexpr const char* kShotTag = "shoot";
inline constexpr float kFlashTime = 0.1f;        // seconds of game time in red
inline constexpr float kRemoveDelay = 3.0f;      // seconds from leaving or death to removal
inline constexpr float kExplosionVolume = 0.5f;

// The activation zones, tested on every contact: "visible" makes the enemy
// active; "notvisible" makes it passive and removes it 3 s later. Returns
// whether `other` is a player's shot, which the enemy's hit handles.
bool zoneContact(rs::Object& enemy, rs::Object& other, bool& active);

// A player's shot hit the enemy: while active it costs a hit point; the
// parts flash red until the enemy's "defaultcolor" runs 0.1 s later (each hit
// schedules its own); the shot goes at once. True when the enemy's hit points
// are at 0 or below: what follows is the enemy's own.
bool hitByShot(rs::Role& enemy, rs::Object& shot, bool active, int& HP,
               std::span<const rs::ObjRef> flashParts);

// Sets the main colour of every renderer on each part (each has its own
// material, so other copies of the template keep their look).
void tint(std::span<const rs::ObjRef> parts, rs::Color color);

// Spawns `bullet` at the muzzle's world position and rotation with no
// parent, and sends it along the muzzle's forward at `speed` once.
void fireFrom(const rs::Template* bullet, rs::Object* muzzle, float speed);

// Heading-only turn of `part` towards `target` by the factor t (0..1): it
// turns about the vertical axis only.
void turnHeadingTowards(rs::Object& part, rs::vec3 target, float t);

// The collider of the enemy's own object stops taking contacts.
void disableOwnCollider(rs::Object& enemy);

// Child 0, the death effect, shows.
void showDeathEffect(rs::Object& enemy);

}  // namespace enemy_rules
