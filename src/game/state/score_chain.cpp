/*
 * Finds kills by watching the running score: a rise since the last frame is taken as one kill's
 * award. Each frame first ends a chain broken by a hit or by time, then counts the new award, then
 * redraws the HUD. Points that must not count raise seen_score along with the score, so no rise is
 * seen.
 */
#include "game/state/score_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/state/Global.h"
#include "game/ui/UI_heli3.h"

static constexpr float kSwellTime = 0.35f;    // seconds the label takes to settle
static constexpr float kSwellSize = 0.5f;     // how much bigger it starts
static constexpr int kPitchSteps = 12;        // a semitone a kill, up to an octave

// The chain of the scene in play, in each engine's own record.
struct ChainInPlay {
  rs::CompRef<score_chain> chain;
};

void score_chain::start() {
  rs::state<ChainInPlay>().chain = rs::CompRef<score_chain>{object().ref()};
  seen_score = Global::highscore;
  seen_health = Global::heli_HP;
  // The scene's own size is kept as the base, so that show scales from it each frame and the
  // swelling does not build on itself.
  if (auto* t = label.get()) labelSize_ = t->fontSize;
  show();
}

int score_chain::multiplierOf(int chainKills) const {
  const int step = std::max(1, step_kills);
  // With a step of 3 and a maximum of 8, 2 kills give 1, 3 give 2, and 21 or more give 8. The
  // inner max calls prevent a division by zero and an upper bound below 1.
  return std::clamp(1 + chainKills / step, 1, std::max(1, max_multiplier));
}

void score_chain::AddUnchained(int points) {
  UI_heli3::Addscore(points);
  if (score_chain* c = rs::state<ChainInPlay>().chain.get()) c->seen_score += points;
}

void score_chain::frame() {
  const float now = rs::gameTime();
  // Checked before the award, so a kill in the same frame as a hit opens a new chain instead of
  // extending the old one.
  if (Global::heli_HP < seen_health) end();
  seen_health = Global::heli_HP;
  if (kills > 0 && now - last_kill > window) end();
  const int award = Global::highscore - seen_score;
  if (award > 0) kill(award);
  // Read again after kill, which may have added a bonus; with the earlier value that bonus would
  // pass for another kill next frame.
  seen_score = Global::highscore;
  swell = std::max(0.0f, swell - rs::frameTime() / kSwellTime);
  show();
}

void score_chain::kill(int award) {
  ++kills;
  last_kill = rs::gameTime();
  const int before = multiplier;
  multiplier = multiplierOf(kills);
  if (multiplier > before) swell = 1.0f;
  // The base award is already in the score, so 100 points at x3 add 200 more. The multiplier
  // already includes this kill.
  if (multiplier > 1) UI_heli3::Addscore(award * (multiplier - 1));
  // The first kill is silent; the second plays at 2^(1/12), and from the thirteenth on the pitch
  // stays doubled.
  if (kills > 1)
    if (auto* s = object().get<rs::SoundSource>())
      s->play(sound, volume, rs::math::pow(2.0f, static_cast<float>(std::min(kills - 1, kPitchSteps)) / kPitchSteps));
}

void score_chain::end() {
  kills = 0;
  multiplier = 1;
  swell = 0.0f;
}

void score_chain::show() {
  const bool on = multiplier > 1;
  if (rs::Object* p = panel.get()) p->setOn(on);
  if (auto* t = label.get()) {
    t->enabled = on;
    char text[32];  // printed: g++ 12 warns falsely of a short text + a string
    std::snprintf(text, sizeof text, "x%d CHAIN", multiplier);
    t->text = text;
    if (labelSize_ > 0.0f) t->fontSize = labelSize_ * (1.0f + kSwellSize * swell);
  }
  if (auto* b = bar.get()) {
    b->enabled = on;
    // The share of the window left: with a window of 3, 0.75 seconds after a kill gives 0.75.
    b->fill = window > 0.0f ? std::clamp(1.0f - (rs::gameTime() - last_kill) / window, 0.0f, 1.0f) : 0.0f;
  }
}

static const rs::Field kFields[] = {
    rs::above(RS_FIELD(score_chain, window, rs::Scene), 0),
    rs::inRange(RS_FIELD(score_chain, step_kills, rs::Scene), 1, 1000),
    rs::inRange(RS_FIELD(score_chain, max_multiplier, rs::Scene), 1, 100),
    RS_FIELD(score_chain, panel, rs::Scene),
    RS_FIELD(score_chain, label, rs::Scene),
    RS_FIELD(score_chain, bar, rs::Scene),
    RS_FIELD(score_chain, sound, rs::Scene),
    rs::inRange(RS_FIELD(score_chain, volume, rs::Scene), 0, 1),
    RS_FIELD(score_chain, kills, rs::Private),
    RS_FIELD(score_chain, multiplier, rs::Private),
    RS_FIELD(score_chain, last_kill, rs::Private),
    RS_FIELD(score_chain, seen_score, rs::Private),
    RS_FIELD(score_chain, seen_health, rs::Private),
    RS_FIELD(score_chain, swell, rs::Private),
};
RS_REGISTER(score_chain, rs::Role, kFields, rs::kNoMethods)
