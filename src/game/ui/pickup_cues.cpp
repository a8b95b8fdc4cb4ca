/*
 * Compares the helicopter's gun level and health with those seen the frame before, and turns a
 * change into a cue that fades with game time. The shield ring needs no memory, as it reads the
 * time left directly. start must come first: it keeps the text size and glow colour set in the
 * scene, from which each frame's look is worked out, so that swelling and fading do not build up.
 */
#include "game/ui/pickup_cues.h"

#include <algorithm>

#include "game/player/player_shield.h"
#include "game/player/player_weapon.h"
#include "game/state/Global.h"
#include "game/ui/show_text.h"

static constexpr float kSwell = 0.5f;       // a cue this much bigger when it changes
static constexpr float kSwellTime = 0.4f;

void pickup_cues::start() {
  if (auto* t = gun_text.get()) gunSize_ = t->fontSize;
  if (auto* g = repair_glow.get()) {
    glowColour_ = g->color;
    g->enabled = false;
  }
  // Begun from the present health, so that the health a scene starts with is not taken for a
  // repair.
  seen_health = Global::heli_HP;
  showGun(0);
}

void pickup_cues::frame() {
  const float dt = rs::frameTime();
  rs::Object* h = heli.get();
  // With no helicopter, or no weapon on it, the gun shows as level 0.
  const player_weapon* gun = h ? h->get<player_weapon>() : nullptr;
  const int level = gun ? gun->level : 0;
  if (level != seen_level) gun_swell = 1.0f;
  seen_level = level;
  // Falls from 1 to 0 in 0.4 seconds: after 0.1 it is 0.75, and the text is 1 + 0.5 * 0.75 = 1.375
  // times its size.
  gun_swell = std::max(0.0f, gun_swell - dt / kSwellTime);
  showGun(level);

  if (auto* ring = shield_ring.get()) {
    const player_shield* shield = h ? h->get<player_shield>() : nullptr;
    const float left = shield ? shield->time_left : 0.0f;
    ring->enabled = left > 0.0f;
    // With 8 seconds as full, 2 left fill a quarter; more than 8 stay at a full ring.
    ring->fill = shield_full > 0.0f ? std::clamp(left / shield_full, 0.0f, 1.0f) : 0.0f;
  }

  // A rise from zero is not shown as a repair; it must start from some health left.
  if (Global::heli_HP > seen_health && seen_health > 0.0f) glow_left = glow_time;
  seen_health = Global::heli_HP;
  glow_left = std::max(0.0f, glow_left - dt);
  if (auto* g = repair_glow.get()) {
    g->enabled = glow_left > 0.0f;
    // Halfway through `glow_time` this is 0.5, which scales the scene's own alpha, so a glow set
    // faint there never gets stronger.
    const float a = glow_time > 0.0f ? glow_left / glow_time : 0.0f;
    g->color = rs::Color(glowColour_.r, glowColour_.g, glowColour_.b, glowColour_.a * a);
  }
}

void pickup_cues::showGun(int level) {
  if (auto* t = gun_text.get()) {
    t->text = player_weapon::levelName(level);
    // The size is left alone when start found no text to take it from.
    if (gunSize_ > 0.0f) t->fontSize = gunSize_ * (1.0f + kSwell * gun_swell);
  }
  const rs::CompRef<rs::UIImage>* pips[] = {&pip1, &pip2, &pip3};
  // Level 2 lights the pips at 0 and 1; level 0 lights none, and levels above 3 look like 3.
  for (int i = 0; i < 3; ++i)
    if (auto* p = pips[i]->get()) p->color = level > i ? pip_on : pip_off;
}

static const rs::Field kFields[] = {
    RS_FIELD(pickup_cues, heli, rs::Scene),
    RS_FIELD(pickup_cues, gun_text, rs::Scene),
    RS_FIELD(pickup_cues, pip1, rs::Scene),
    RS_FIELD(pickup_cues, pip2, rs::Scene),
    RS_FIELD(pickup_cues, pip3, rs::Scene),
    RS_FIELD(pickup_cues, pip_on, rs::Scene),
    RS_FIELD(pickup_cues, pip_off, rs::Scene),
    RS_FIELD(pickup_cues, shield_ring, rs::Scene),
    rs::above(RS_FIELD(pickup_cues, shield_full, rs::Scene), 0),
    RS_FIELD(pickup_cues, repair_glow, rs::Scene),
    rs::above(RS_FIELD(pickup_cues, glow_time, rs::Scene), 0),
    RS_FIELD(pickup_cues, seen_level, rs::Private),
    RS_FIELD(pickup_cues, seen_health, rs::Private),
    RS_FIELD(pickup_cues, gun_swell, rs::Private),
    RS_FIELD(pickup_cues, glow_left, rs::Private),
};
RS_REGISTER(pickup_cues, rs::Role, kFields, rs::kNoMethods)
