/*
 * Counts down two values each frame, the shield's remaining seconds and the glow of a recent hit,
 * and draws the bubble from both. raise and glance do not touch the bubble; what they set shows at
 * the next call of show.
 */
#include "game/player/player_shield.h"

#include <algorithm>
#include <cmath>

static constexpr float kFlickerRate = 8.0f;   // blinks a second near the end
static constexpr float kGlowFade = 4.0f;      // a glance's glow, gone in a quarter second

// Takes the longer time, not the sum: 3 seconds left and a raise of 8 give 8, while 10 left stay
// 10.
void player_shield::raise(float seconds) { time_left = std::max(time_left, seconds); }

void player_shield::glance() {
  glow = 1.0f;
  if (auto* s = object().get<rs::SoundSource>()) s->play(hit_sound, hit_volume);
}

// The bubble's colour must be read before the first show, which overwrites the materials with a
// blend based on it.
void player_shield::start() {
  if (rs::Object* b = bubble.get())
    if (auto* part = b->get<rs::MeshPart>()) bubbleColor_ = part->material.color;
  show();
}

void player_shield::frame() {
  time_left = std::max(0.0f, time_left - rs::frameTime());
  glow = std::max(0.0f, glow - kGlowFade * rs::frameTime());
  show();
}

void player_shield::show() {
  rs::Object* b = bubble.get();
  if (!b) return;
  // Hidden for the first 35% of each blink: 1.0 second left gives 8.0, remainder 0, hidden; 0.95
  // gives 7.6, remainder 0.6, shown.
  const bool flicker = time_left < warn_time && rs::math::fmod(time_left * kFlickerRate, 1.0f) < 0.35f;
  b->setOn(up() && !flicker);
  rs::Color c = glm::mix(bubbleColor_, rs::Color(1.0f, 1.0f, 1.0f, std::min(1.0f, bubbleColor_.a + 0.3f)), glow);
  for (rs::MeshPart* part : b->getAll<rs::MeshPart>()) part->material.color = c;
}

static const rs::Field kFields[] = {
    RS_FIELD(player_shield, bubble, rs::Scene),
    RS_FIELD(player_shield, time_left, rs::Private),
    rs::inRange(RS_FIELD(player_shield, warn_time, rs::Scene), 0, 60),
    RS_FIELD(player_shield, hit_sound, rs::Scene),
    rs::inRange(RS_FIELD(player_shield, hit_volume, rs::Scene), 0, 1),
    RS_FIELD(player_shield, glow, rs::Private),
};
RS_REGISTER(player_shield, rs::Role, kFields, rs::kNoMethods)
