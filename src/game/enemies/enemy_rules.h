// The small rules the enemies are made of: the tags the zone-activated ones
// react to, the flash and removal times, and the steps of their flashes,
// deaths and volleys (zone_enemy.h puts them together).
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
inline constexpr float kAimRate = 3.0f;          // turn factor a second of the guns that aim

// Sets the main colour of every renderer on each part (each has its own
// material, so other copies of the template keep their look).
void tint(std::span<const rs::ObjRef> parts, rs::Color color);

// Spawns `bullet` at the muzzle's world position and rotation with no
// parent, and sends it along the muzzle's forward at `speed` once.
void fireFrom(const rs::Template* bullet, rs::Object* muzzle, float speed);

// Heading-only turn of `part` towards `target` by the factor t (0..1): it
// turns about the vertical axis only.
void turnHeadingTowards(rs::Object& part, rs::vec3 target, float t);

// A gun that aims: its heading turns towards `target` by kAimRate x the
// frame time; nothing when either is missing.
void aim(rs::Object* part, const rs::Object* target);

// The collider of the enemy's own object stops taking contacts.
void disableOwnCollider(rs::Object& enemy);

// Child 0, the death effect, shows.
void showDeathEffect(rs::Object& enemy);

}  // namespace enemy_rules
