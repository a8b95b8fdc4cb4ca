/*
 * Runs the arcade stages as a loop of three phases: Playing until the stage's duration is over,
 * Boss until the boss falls, and Cleared until the banner has been read, after which begin()
 * starts the next number. start() first records the scene's own look and threat settings, and
 * later stages are computed from those records, not from the current values. frame() drives both
 * the phases and the blend between looks. Other code reaches the director through the static
 * methods, which go through inPlay().
 */
#include "game/world/stage_director.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/boss.h"
#include "game/player/player_heli.h"
#include "game/state/Global.h"
#include "game/state/difficulty.h"
#include "game/state/score_chain.h"
#include "game/ui/stage_banner.h"
#include "game/world/stage.h"
#include "game/world/threat_director.h"

static constexpr float kSameColour = 0.01f;  // per channel, for a colour_swap's `from`

// The director of the scene in play, in each engine's own record.
struct DirectorInPlay {
  rs::CompRef<stage_director> director;
};
static rs::CompRef<stage_director>& inPlay() { return rs::state<DirectorInPlay>().director; }

// The cast also finds classes derived from rs::Role, so any behaviour counts.
static bool hasRole(const rs::Object& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<const rs::Role*>(c.get())) return true;
  return false;
}

// The scenery under a tile: every part of objects without a behaviour (an
// enemy, a slot), as the tile has it now.
static void collectScenery(rs::Object& o, std::vector<rs::MeshPart*>& out) {
  // Ends the whole branch: mesh parts below an object with a behaviour are not collected either.
  if (hasRole(o)) return;
  for (rs::MeshPart* m : o.getAll<rs::MeshPart>()) out.push_back(m);
  for (int i = 0; i < o.childCount(); ++i) collectScenery(*o.child(i), out);
}

// Alpha is left out of the comparison.
static bool same(rs::Color a, rs::Color b) {
  return std::fabs(a.r - b.r) < kSameColour && std::fabs(a.g - b.g) < kSameColour &&
         std::fabs(a.b - b.b) < kSameColour;
}

void stage_director::start() {
  inPlay() = rs::CompRef<stage_director>{object().ref()};
  for (int i = 0; i < object().childCount(); ++i)
    if (const stage* s = object().child(i)->get<stage>()) stages_.push_back(s);
  // Starts at the tile's children, because the tile has a behaviour itself and collectScenery
  // would stop at it. All three colours of a part begin as the scene's colour; one of them stays
  // so as the part's own.
  for (const rs::ObjRef& tile : {tile1, tile2, tile3}) {
    rs::Object* t = tile.get();
    if (!t) continue;
    std::vector<rs::MeshPart*> found;
    for (int i = 0; i < t->childCount(); ++i) collectScenery(*t->child(i), found);
    for (rs::MeshPart* m : found) parts_.push_back({m, m->material.color, m->material.color, m->material.color});
  }
  // Must be recorded before begin() paints the first stage's look, since stages with `scene_look`
  // return to it.
  sceneLook_ = lookNow();
  if (threat_director* d = threat_director::inPlay()) {
    sceneCalm_ = d->calm_time;
    sceneRamp_ = d->ramp_time;
    sceneMax_ = d->max_pressure;
    // The scene's value is saved first, so setThreat can divide it afresh for each stage instead
    // of dividing twice. A factor of 2 turns a ramp of 60 s into 30 s.
    d->ramp_time = sceneRamp_ / difficulty_rules::rampFactor();
  }
  if (stages_.empty()) rs::log::error("stage_director on '" + object().name() + "': no stage among its children");
  begin(1);
}

const stage* stage_director::stageOf(int stageNumber) const {
  if (stages_.empty() || stageNumber < 1) return nullptr;
  // Numbers go on past the last stage and wrap round: with 3 stages, number 4 gives index 3 % 3 =
  // 0, the first stage again.
  return stages_[static_cast<size_t>(stageNumber - 1) % stages_.size()];
}

int stage_director::roundOf(int stageNumber) const {
  // Counts completed rounds from 0: with 3 stages, number 3 gives 2 / 3 = 0 and number 4 gives 3 /
  // 3 = 1.
  return stages_.empty() || stageNumber < 1 ? 0 : (stageNumber - 1) / static_cast<int>(stages_.size());
}

void stage_director::begin(int stageNumber) {
  number = stageNumber;
  phase = Playing;
  phase_time = 0.0f;
  shots_fired = shots_missed = 0;
  // A negative time means that no wave is due.
  next_wave = -1.0f;
  clearShown_ = false;
  rs::noteHighest("stage", number);
  const stage* s = stageOf(number);
  if (!s) return;
  setThreat(number);
  // The first stage takes its look at once; later ones blend from the look before.
  lookTo(*s, number == 1);
  if (s->wave) next_wave = s->wave_time;
  const int round = roundOf(number);
  if (stage_banner* b = banner.get())
    b->show("STAGE " + rs::intText(number), s->title,
            round > 0 ? "ROUND " + rs::intText(round + 1) + ": HARDER" : "", title_time);
}

void stage_director::setThreat(int stageNumber) {
  threat_director* d = threat_director::inPlay();
  const stage* s = stageOf(stageNumber);
  if (!d || !s) return;
  // Lifts the quiet that bossComes set, and does so before the return below, so it holds for every
  // stage.
  d->quiet = false;
  if (stageNumber == 1) return;  // the scene's own start, as it was made
  const float ramp = difficulty_rules::rampFactor();
  const float harder = loop_pressure * static_cast<float>(roundOf(stageNumber));
  // Restarts the threat's clock, so calm and ramp count from this stage's beginning.
  d->started_at = rs::gameTime();
  d->calm_time = s->calm_time;
  d->ramp_time = sceneRamp_ / ramp;
  // With pressure 2, 1 added for the round and a factor of 1.5, the start is (2 + 1) * 1.5 = 4.5.
  // The maximum below is raised to at least that, so the cap cannot lie under the start.
  d->base_pressure = (s->pressure + harder) * ramp;
  d->max_pressure = std::max(sceneMax_ + harder, d->base_pressure);
}

void stage_director::frame() {
  // Stands before the health check, so a blend still finishes after the player is dead, while the
  // phases stop.
  if (blend_ < 1.0f) {
    // A `blend_time` of 0 goes straight to the end and avoids the division.
    blend_ = blend_time > 0.0f ? std::min(1.0f, blend_ + rs::frameTime() / blend_time) : 1.0f;
    paintLook(blend_);
  }
  if (Global::heli_HP <= 0.0f) return;
  phase_time += rs::frameTime();
  const stage* s = stageOf(number);
  if (!s) return;
  switch (phase) {
    case Playing:
      if (next_wave >= 0.0f && phase_time >= next_wave) {
        rs::spawn(s->wave, wave_drop, rs::kIdentity);
        // Counts on from the time the wave was due, not from now, so late frames do not add up: 15
        // s with a repeat of 20 s gives 15, 35, 55.
        next_wave = s->wave_every > 0.0f ? next_wave + s->wave_every : -1.0f;
      }
      if (phase_time >= s->duration) bossComes();
      break;
    case Boss: {
      const boss* b = boss_.get() ? boss_.get()->get<boss>() : nullptr;
      // A boss that no longer exists, or that was never spawned, counts as fallen, so the run
      // cannot get stuck here.
      if (!b || b->defeated()) bossFell();
      break;
    }
    case Cleared:
      // The banner comes as soon as the boss's object is gone, but after `clear_wait` seconds at
      // the latest.
      if (!clearShown_ && (!boss_.get() || phase_time >= clear_wait)) showClear();
      if (clearShown_ && phase_time >= clearShownAt_ + banner_time) begin(number + 1);
      break;
  }
}

void stage_director::bossComes() {
  phase = Boss;
  phase_time = 0.0f;
  if (threat_director* d = threat_director::inPlay()) d->quiet = true;
  clearAhead();
  const stage* s = stageOf(number);
  rs::Object* o = s && s->boss ? rs::spawn(s->boss, boss_entry, rs::kIdentity) : nullptr;
  // Kept as a reference, because the boss's object may be gone when frame() looks at it again.
  boss_ = o ? o->ref() : rs::ObjRef{};
  boss* b = o ? o->get<boss>() : nullptr;
  // With `loop_boss_health` 0.5, the second round gives 1.5 times the health and the third 2
  // times.
  if (b) b->health_scale = 1.0f + loop_boss_health * static_cast<float>(roundOf(number));
  if (stage_banner* ban = banner.get()) ban->show("WARNING", b ? b->title + " APPROACHING" : "", "", warning_time, true);
  play(warning_sound);
}

void stage_director::clearAhead() {
  for (const rs::ObjRef& tile : {tile1, tile2, tile3}) {
    rs::Object* t = tile.get();
    if (!t) continue;
    for (int i = 0; i < t->childCount(); ++i) {
      rs::Object* c = t->child(i);
      // Only children with a behaviour go. The scenery has to stay, since parts_ points to its
      // mesh parts.
      if (hasRole(*c) && c->position().z > clear_beyond) rs::destroy(c);
    }
  }
}

void stage_director::bossFell() {
  phase = Cleared;
  phase_time = 0.0f;
  ++bosses_defeated;
  rs::countEvent("bosses_defeated");
}

int stage_director::hitPercent() const {
  if (shots_fired <= 0) return 0;
  // begin() resets both counters, so a shot from before the reset may miss after it and leave more
  // misses than shots.
  const int hits = std::max(0, shots_fired - shots_missed);
  // 40 shots with 13 misses give 67.5, which rounds to 68.
  return std::clamp(static_cast<int>(std::lround(100.0 * hits / shots_fired)), 0, 100);
}

int stage_director::clearBonus(float health, int percent) const {
  // A started point of health counts whole: 62.3 becomes 63. At 10 points each, plus 68 percent at
  // 5 points each, the bonus is 630 + 340 = 970.
  const float h = std::max(0.0f, std::ceil(health));
  return static_cast<int>(std::lround(h * health_points + static_cast<float>(percent) * accuracy_points));
}

void stage_director::showClear() {
  clearShown_ = true;
  clearShownAt_ = phase_time;
  const int percent = hitPercent();
  const float left = Global::heli_HP;
  const int health = static_cast<int>(std::ceil(std::max(0.0f, left)));
  // Taken before the repair below, so the bonus and the health on the banner reflect how the stage
  // was finished.
  last_bonus = clearBonus(left, percent);
  score_chain::AddUnchained(last_bonus);
  const float before = Global::heli_HP;
  // Capped, so the banner reports what was really gained: with a maximum of 100, health 90 and a
  // repair of 25 give 10.
  Global::heli_HP = std::min(player_heli::kMaxHealth, Global::heli_HP + clear_repair);
  const int repaired = static_cast<int>(std::lround(Global::heli_HP - before));
  if (stage_banner* b = banner.get())
    b->show("STAGE " + rs::intText(number) + " CLEAR", "BONUS " + rs::intText(last_bonus),
            "HEALTH " + rs::intText(health) + "   HITS " + rs::intText(percent) + "%" +
                (repaired > 0 ? "   REPAIR +" + rs::intText(repaired) : ""),
            banner_time);
  play(clear_sound);
}

int stage_director::stageNow() {
  const stage_director* d = inPlay().get();
  // 0 stands for no director in play; stage numbers begin at 1.
  return d && d->object().inPlay() ? d->number : 0;
}

void stage_director::shotFired() {
  if (stage_director* d = inPlay().get()) ++d->shots_fired;
}

void stage_director::shotMissed() {
  if (stage_director* d = inPlay().get()) ++d->shots_missed;
}

// --- the look ---

stage_director::Look stage_director::lookNow() const {
  // Values of an unset camera or environment stay at their defaults; paintLook skips the same
  // ones.
  Look l;
  if (const rs::Camera* c = camera.get()) l.sky = c->background;
  if (const rs::Environment* e = environment.get()) {
    l.fog = e->fogColor;
    l.light = e->lightColor;
    l.ambient = e->ambient;
    l.fogStart = e->fogStart;
    l.fogEnd = e->fogEnd;
  }
  return l;
}

void stage_director::lookTo(const stage& s, bool atOnce) {
  // Starts from what is on screen now, so a change during an unfinished blend does not jump.
  from_ = lookNow();
  to_ = s.scene_look ? sceneLook_ : Look{s.sky, s.fog, s.light, s.ambient, s.fog_start, s.fog_end};
  const std::vector<colour_swap*> swaps = s.scene_look ? std::vector<colour_swap*>{}
                                                       : s.object().getAll<colour_swap>();
  for (Part& p : parts_) {
    p.from = p.part->material.color;
    // Swaps are matched against the part's own scene colour, not the current one, so one stage's
    // colours do not affect the next. Without a match the part returns to its own colour; with
    // several, the last wins.
    p.to = p.own;
    for (const colour_swap* w : swaps)
      if (same(p.own, w->from)) p.to = rs::Color(w->to.r, w->to.g, w->to.b, p.own.a);
  }
  blend_ = atOnce ? 1.0f : 0.0f;
  paintLook(atOnce ? 1.0f : 0.0f);
}

void stage_director::paintLook(float share) {
  // A share of 0.25 gives 0.0625 * 2.5 = 0.156, while 0, 0.5 and 1 stay as they are.
  const float t = share * share * (3.0f - 2.0f * share);  // eased in and out
  if (rs::Camera* c = camera.get()) c->background = glm::mix(from_.sky, to_.sky, t);
  if (rs::Environment* e = environment.get()) {
    e->fogColor = glm::mix(from_.fog, to_.fog, t);
    e->lightColor = glm::mix(from_.light, to_.light, t);
    e->ambient = glm::mix(from_.ambient, to_.ambient, t);
    e->fogStart = rs::lerp(from_.fogStart, to_.fogStart, t);
    e->fogEnd = rs::lerp(from_.fogEnd, to_.fogEnd, t);
  }
  for (Part& p : parts_) p.part->material.color = glm::mix(p.from, p.to, t);
}

void stage_director::play(const rs::Sound& clip) {
  // Without a sound source on the director's object, the stage runs silently.
  if (auto* s = object().get<rs::SoundSource>()) s->play(clip, 1.0f);
}

static const rs::Field kFields[] = {
    RS_FIELD(stage_director, tile1, rs::Scene),
    RS_FIELD(stage_director, tile2, rs::Scene),
    RS_FIELD(stage_director, tile3, rs::Scene),
    RS_FIELD(stage_director, camera, rs::Scene),
    RS_FIELD(stage_director, environment, rs::Scene),
    RS_FIELD(stage_director, banner, rs::Scene),
    RS_FIELD(stage_director, boss_entry, rs::Scene),
    RS_FIELD(stage_director, wave_drop, rs::Scene),
    RS_FIELD(stage_director, clear_beyond, rs::Scene),
    rs::inRange(RS_FIELD(stage_director, warning_time, rs::Scene), 0, 60),
    rs::inRange(RS_FIELD(stage_director, clear_wait, rs::Scene), 0, 60),
    rs::inRange(RS_FIELD(stage_director, banner_time, rs::Scene), 0, 60),
    rs::inRange(RS_FIELD(stage_director, title_time, rs::Scene), 0, 60),
    rs::inRange(RS_FIELD(stage_director, blend_time, rs::Scene), 0, 60),
    rs::inRange(RS_FIELD(stage_director, loop_pressure, rs::Scene), 0, 100),
    rs::inRange(RS_FIELD(stage_director, loop_boss_health, rs::Scene), 0, 100),
    rs::inRange(RS_FIELD(stage_director, health_points, rs::Scene), 0, 1e6),
    rs::inRange(RS_FIELD(stage_director, accuracy_points, rs::Scene), 0, 1e6),
    rs::inRange(RS_FIELD(stage_director, clear_repair, rs::Scene), 0, 1000),
    RS_FIELD(stage_director, warning_sound, rs::Scene),
    RS_FIELD(stage_director, clear_sound, rs::Scene),
    RS_FIELD(stage_director, number, rs::Private),
    RS_FIELD(stage_director, phase, rs::Private),
    RS_FIELD(stage_director, phase_time, rs::Private),
    RS_FIELD(stage_director, next_wave, rs::Private),
    RS_FIELD(stage_director, bosses_defeated, rs::Private),
    RS_FIELD(stage_director, shots_fired, rs::Private),
    RS_FIELD(stage_director, shots_missed, rs::Private),
    RS_FIELD(stage_director, last_bonus, rs::Private),
};
RS_REGISTER(stage_director, rs::Role, kFields, rs::kNoMethods)
