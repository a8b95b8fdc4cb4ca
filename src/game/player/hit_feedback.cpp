/*
 * Compares the health with that of the frame before and turns the change into flashes, shakes,
 * sounds and the ring's pulse. start() stores the starting health and the original colours, which
 * flash() and the ring go back to. frame() makes all its comparisons before it updates
 * last_health.
 */
#include "game/player/hit_feedback.h"

#include <algorithm>
#include <cmath>

#include "game/state/Global.h"

// Every part under `o` but its mark on the ground, which is no part of it.
static void collectParts(rs::Object& o, std::vector<std::pair<rs::MeshPart*, rs::Color>>& out) {
  // Returning here leaves out the children of such an object as well.
  if (o.getByClass("ground_shadow")) return;
  for (rs::MeshPart* m : o.getAll<rs::MeshPart>()) out.emplace_back(m, m->material.color);
  for (int i = 0; i < o.childCount(); ++i) collectParts(*o.child(i), out);
}

void hit_feedback::start() {
  last_health = Global::heli_HP;
  // Must run while the parts show their own colours, as these are what a flash ends with. With no
  // `body` set, the behaviour's own object is used.
  if (rs::Object* b = body ? body.get() : &object()) collectParts(*b, parts_);
  if (rs::UIImage* r = ring.get()) ringColor_ = r->color;
}

void hit_feedback::frame() {
  const float health = Global::heli_HP;
  // The second test keeps health that falls further below 0 from counting as another hit.
  if (health < last_health && last_health > 0.0f) hit();
  const bool low = health <= low_health && health > 0.0f;
  // Either reason is enough: crossing the limit or the repeat time being up. With a limit of 30, a
  // fall from 35 to 25 sounds at once, even if the last warning was a moment ago.
  if (low && (last_health > low_health || rs::gameTime() >= next_low_sound)) {
    play(low_sound, 1.0f);
    next_low_sound = rs::gameTime() + low_repeat;
  }
  if (health <= 0.0f && last_health > 0.0f) play(game_over_sound, 1.0f);
  // Comes after the three tests above, which need the old value; updated sooner, no drop would
  // ever be seen.
  last_health = health;

  if (flash_left > 0.0f) {
    flash_left -= rs::frameTime();
    if (flash_left <= 0.0f) flash(false);
  }
  if (rs::UIImage* r = ring.get()) {
    // Real time, so the warning goes on pulsing while the game stands still.
    pulse_phase = rs::math::fmod(pulse_phase + pulse_rate * rs::realFrameTime(), 1.0f);
    // Maps the sine to 0..1: phase 0 gives 0.5, 0.25 gives the full low_color and 0.75 the ring's
    // own colour.
    const float wave = 0.5f + 0.5f * rs::math::sin(6.2831853f * pulse_phase);
    r->color = low ? glm::mix(ringColor_, low_color, wave) : ringColor_;
  }
  showHealth(health);
}

void hit_feedback::hit() {
  flash(true);
  // Set anew and not added up, so a second hit during a flash restarts the time.
  flash_left = flash_time;
  rs::ScreenShake::kick(shake_time, shake_strength);
  play(hit_sound, hit_volume);
}

void hit_feedback::flash(bool on) {
  for (auto& [part, own] : parts_) part->material.color = on ? flash_color : own;
}

void hit_feedback::showHealth(float health) {
  // Rounding up shows 0.4 as 1, so 0 appears only when no health is left.
  if (rs::UIText* t = health_text.get()) t->text = rs::intText(static_cast<int>(std::ceil(std::max(health, 0.0f))));
}

void hit_feedback::play(const rs::Sound& clip, float volume) {
  if (rs::SoundSource* s = object().get<rs::SoundSource>()) s->play(clip, volume);
}

static const rs::Field kFields[] = {
    RS_FIELD(hit_feedback, body, rs::Scene),
    RS_FIELD(hit_feedback, flash_color, rs::Scene),
    RS_FIELD(hit_feedback, flash_time, rs::Scene),
    RS_FIELD(hit_feedback, shake_time, rs::Scene),
    RS_FIELD(hit_feedback, shake_strength, rs::Scene),
    RS_FIELD(hit_feedback, hit_sound, rs::Scene),
    RS_FIELD(hit_feedback, hit_volume, rs::Scene),
    RS_FIELD(hit_feedback, ring, rs::Scene),
    RS_FIELD(hit_feedback, health_text, rs::Scene),
    RS_FIELD(hit_feedback, low_health, rs::Scene),
    RS_FIELD(hit_feedback, low_color, rs::Scene),
    RS_FIELD(hit_feedback, pulse_rate, rs::Scene),
    RS_FIELD(hit_feedback, low_sound, rs::Scene),
    RS_FIELD(hit_feedback, low_repeat, rs::Scene),
    RS_FIELD(hit_feedback, game_over_sound, rs::Scene),
    RS_FIELD(hit_feedback, last_health, rs::Private),
    RS_FIELD(hit_feedback, flash_left, rs::Private),
    RS_FIELD(hit_feedback, next_low_sound, rs::Private),
    RS_FIELD(hit_feedback, pulse_phase, rs::Private),
};
RS_REGISTER(hit_feedback, rs::Role, kFields, rs::kNoMethods)
