/*
 * Runs a boss fight as a chain of states: Entering, Fighting, Dying, Sinking. frame() calls one
 * method for the current state, and that method decides when to move on. Health lives in the
 * parts: start() scales the hit points of core and turrets and keeps their sum, and healthShare()
 * measures what is left against it to choose the phase and its fire patterns. Once all turrets are
 * broken the armour slides open and the core becomes active; the core's end starts the dying.
 */
#include "game/enemies/boss.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/boss_core.h"
#include "game/enemies/boss_turret.h"
#include "game/player/pickup_drop.h"
#include "game/state/difficulty.h"

static constexpr float kOpenTime = 1.2f;     // seconds the armour takes to slide open
static constexpr float kDropSpread = 9.0f;   // units between the pickups it drops
static constexpr int kAimedBurst = 3;
static constexpr float kAimedBurstSpread = 5.0f;  // degrees between them

// The boss in play, in each engine's own record.
struct BossInPlay {
  rs::CompRef<boss> fighting;
};

boss* boss::inPlay() {
  boss* b = rs::state<BossInPlay>().fighting.get();
  // The record is not cleared when a boss goes, so an empty reference or a boss out of play has to
  // read as null here.
  return b && b->object().inPlay() ? b : nullptr;
}

int boss::patternOf(const std::string& name) {
  if (name == "aimed") return Aimed;
  if (name == "fan") return Fan;
  if (name == "spiral") return Spiral;
  if (name == "ring") return Ring;
  // Any unknown name ends here too, and patternFire() ignores -1.
  return -1;  // "none"
}

const rs::CompRef<boss_turret>& boss::turret(int i) const {
  const rs::CompRef<boss_turret>* refs[] = {&turret1, &turret2, &turret3, &turret4};
  // The clamp keeps the index inside the table: -1 gives turret1.
  return *refs[std::clamp(i, 0, kTurrets - 1)];
}

bool boss::broken(const rs::CompRef<boss_turret>& part) {
  const boss_turret* t = part.get();
  // A missing turret counts as broken, so a boss with fewer turrets can still open its armour.
  return !t || t->HP <= 0;
}

// Its parts' hit points: their class's, made tougher by the boss and the round.
static int toughen(zone_enemy* part, float factor) {
  if (!part) return 0;
  // Rounds to the nearest whole number and keeps at least 1, so a small factor cannot leave a part
  // dead from the start: 15 x 1.5 = 22.5 becomes 23, and 1 x 0.2 becomes 1.
  part->HP = std::max(1, static_cast<int>(std::lround(static_cast<float>(part->HP) * factor)));
  return part->HP;
}

void boss::start() {
  rs::state<BossInPlay>().fighting = rs::CompRef<boss>{object().ref()};
  rs::Object* player = rs::findTagged("Player");
  target_ = player ? player->ref() : rs::ObjRef{};
  // x comes from the scene; the sway later swings around it.
  hold_ = rs::vec3(object().position().x, height, hold_z);
  rs::vec3 p = object().position();
  p.y = height;
  object().setPosition(p);
  // This multiplies the parts' present hit points, so it must run once only: a second run would
  // apply the factor again.
  fullHealth_ = toughen(core.get(), toughness * health_scale);
  for (int i = 0; i < kTurrets; ++i) fullHealth_ += toughen(turret(i).get(), toughness * health_scale);
  // The closed positions, from which openArmour() measures every offset.
  if (rs::Object* a = armour_left.get()) armourLeft_ = a->posInParent();
  if (rs::Object* a = armour_right.get()) armourRight_ = a->posInParent();
}

float boss::healthShare() const {
  // Each part counts as at least 0, so damage beyond one part's last hit point takes nothing from
  // the others.
  int left = 0;
  for (int i = 0; i < kTurrets; ++i)
    if (const boss_turret* t = turret(i).get()) left += std::max(0, t->HP);
  if (const boss_core* c = core.get()) left += std::max(0, c->HP);
  return fullHealth_ > 0 ? static_cast<float>(left) / static_cast<float>(fullHealth_) : 0.0f;
}

void boss::frame() {
  // Time since the last change of state, since each change sets it to 0. The new state's method
  // first runs in the next frame.
  state_time += rs::frameTime();
  switch (state) {
    case Entering: enter(); break;
    case Fighting: fight(); break;
    case Dying: die(); break;
    case Sinking: sinkAway(); break;
  }
}

void boss::enter() {
  rs::Object& self = object();
  rs::vec3 p = self.position();
  // The boss comes in towards smaller z, and max() stops it exactly on the line: with hold_.z 40,
  // a step of 0.5 from 40.2 gives 40, not 39.7. The test below relies on that.
  p.z = std::max(hold_.z, p.z - enter_speed * rs::frameTime());
  self.setPosition(p);
  if (p.z > hold_.z) return;
  state = Fighting;
  state_time = 0.0f;
  // The turrets' first shots come one after another, not all at once.
  for (int i = 0; i < kTurrets; ++i)
    if (boss_turret* t = turret(i).get()) {
      t->active = true;
      // With a timeRate of 2 s, the first turret is due after 0.5 s and the second after 1 s.
      t->nextTime = rs::gameTime() + t->timeRate * 0.25f * static_cast<float>(i + 1);
    }
  // Patterns wait one second after arrival. One that is first used in a later phase is overdue
  // once that second has passed, and fires at once.
  for (float& next : nextPattern_) next = rs::gameTime() + 1.0f;
}

bool boss::due(float& next, float rate) {
  if (rs::gameTime() < next) return false;
  // Counted from now, so a long frame yields one volley and not several. The difficulty factor is
  // read at each volley.
  next = rs::gameTime() + rate * difficulty_rules::fireIntervalFactor();
  return true;
}

void boss::fight() {
  rs::Object& self = object();
  // One full sine wave per sway_period: with sway 8 and period 4 the boss is 8 units off after 1 s
  // and back in the middle after 2 s. state_time was set to 0 on arrival, so the swing starts
  // without a jump.
  const float sway_x = sway_period > 0.0f ? sway * rs::math::sin(6.2831853f * state_time / sway_period) : 0.0f;
  self.setPosition(rs::vec3(hold_.x + sway_x, hold_.y, hold_.z));

  boss_core* c = core.get();
  bool turretsLeft = false;
  for (int i = 0; i < kTurrets; ++i)
    if (!broken(turret(i))) turretsLeft = true;
  if (!turretsLeft && opened_ < 1.0f) {
    // A frame of 0.03 s adds 0.025. The cap at 1 ends this branch, so the core is activated once,
    // in the frame that completes the opening.
    openArmour(std::min(1.0f, opened_ + rs::frameTime() / kOpenTime));
    if (c && opened_ >= 1.0f) c->active = true;
  }

  const float share = healthShare();
  // A share equal to a limit belongs to the later phase: with limits 0.6 and 0.3, a share of 0.6
  // gives phase 2 and 0.3 gives phase 3.
  phase = share > phase2_at ? 1 : share > phase3_at ? 2 : 3;
  if (phase == 1) patternFire(patternOf(pattern1));
  if (phase >= 2) patternFire(patternOf(pattern2));
  // Phase 3 adds to pattern2 and does not replace it. If both name the same pattern they share one
  // due time, so the volleys do not double.
  if (phase == 3) patternFire(patternOf(pattern3));

  // A missing core counts as a killed one, so the fight can still end.
  if (!c || c->HP <= 0) {
    state = Dying;
    state_time = 0.0f;
  }
}

void boss::patternFire(int pattern) {
  if (pattern < 0 || pattern >= kPatterns) return;
  float& next = nextPattern_[pattern];
  const rs::vec3 from = coreMuzzle();
  switch (pattern) {
    case Aimed:
      if (!due(next, aimed_rate)) return;
      // The integer half centres the burst: k = 0, 1, 2 gives -5, 0 and +5 degrees around the
      // player's direction.
      for (int k = 0; k < kAimedBurst; ++k)
        fireAlong(shoot, from, headingToPlayer(from) + kAimedBurstSpread * static_cast<float>(k - kAimedBurst / 2));
      break;
    case Fan:
      if (!due(next, fan_rate)) return;
      // Four bullets with a spread of 10 go at -15, -5, 5 and 15 degrees, so an even count
      // straddles the player while an odd one sends a bullet straight at them.
      for (int k = 0; k < fan_count; ++k)
        fireAlong(shoot, from, headingToPlayer(from) + fan_spread * (static_cast<float>(k) - 0.5f * (fan_count - 1)));
      break;
    case Spiral:
      // Turned before the due test, so the arms rotate steadily in frames without a shot as well.
      spiral_angle += spiral_turn * rs::frameTime();
      if (!due(next, spiral_rate)) return;
      // Two arms, pointing away from the player's half to start with.
      fireAlong(shoot, from, 180.0f + spiral_angle);
      fireAlong(shoot, from, spiral_angle);
      break;
    case Ring:
      if (!due(next, ring_rate)) return;
      // With 12 bullets they stand 30 degrees apart, and the 15 added afterwards is half that gap.
      // The angle is shared with the spiral, so a ring also shifts its arms.
      for (int k = 0; k < ring_count; ++k)
        fireAlong(shoot, from, spiral_angle + 360.0f * static_cast<float>(k) / static_cast<float>(std::max(1, ring_count)));
      spiral_angle += 180.0f / static_cast<float>(std::max(1, ring_count));  // the next ring's gaps lie elsewhere
      break;
  }
}

// Headings are degrees about the vertical from +z (towards +x).
void boss::fireAlong(const rs::Template* bullet, rs::vec3 from, float headingDegrees) {
  if (!bullet) return;
  const rs::quat turn = rs::euler(0.0f, headingDegrees, 0.0f);
  rs::Object* copy = rs::spawn(bullet, from, turn);
  if (!copy) return;
  if (auto* body = copy->get<rs::RigidBody>()) body->setVelocity(turn * rs::vec3(0, 0, 1) * bullet_speed);
}

float boss::headingToPlayer(rs::vec3 from) const {
  const rs::Object* player = target_.get();
  if (!player) return 180.0f;  // straight down the screen
  const rs::vec3 to = player->position() - from;
  // x comes first so that the angle is measured from +z: a player 10 units away along +x gives 90.
  // Height is left out.
  return glm::degrees(rs::math::atan2(to.x, to.z));
}

rs::vec3 boss::coreMuzzle() const {
  const boss_core* c = core.get();
  // Falls back from the core's muzzle to the core's own object, then to the boss.
  const rs::Object* m = c ? (c->muzzle.get() ? c->muzzle.get() : &c->object()) : &object();
  rs::vec3 p = m->position();
  // One fixed height for every pattern, so the bullets start level wherever the muzzle sits on the
  // model.
  p.y = shot_height;
  return p;
}

void boss::openArmour(float share) {
  opened_ = share;
  // Slow at both ends: 0.25 gives about 0.16, 0.5 gives 0.5 and 1 gives 1.
  const float eased = share * share * (3.0f - 2.0f * share);
  if (rs::Object* a = armour_left.get()) a->setPosInParent(armourLeft_ - rs::vec3(armour_open * eased, 0, 0));
  if (rs::Object* a = armour_right.get()) a->setPosInParent(armourRight_ + rs::vec3(armour_open * eased, 0, 0));
}

void boss::die() {
  if (rs::gameTime() >= nextBlast_) {
    nextBlast_ = rs::gameTime() + blast_every;
    // One draw a statement: a call's arguments go in the compiler's order
    // (z first, as the desktop build always drew them).
    const float z = rs::randomRange(-0.5f, 0.5f) * size.z;
    const float y = rs::randomRange(0.2f, 1.0f) * size.y;
    const float x = rs::randomRange(-0.5f, 0.5f) * size.x;
    const rs::vec3 at = object().position() + rs::vec3(x, y, z);
    if (blast)
      if (rs::Object* fx = rs::spawn(blast, at, rs::kIdentity)) rs::destroy(fx, 2.0f);
    play(blast_sound, 0.6f);
    rs::ScreenShake::kick(0.3f, 0.7f);
  }
  // Blasts repeat until death_time is reached; what follows runs once, because the state changes
  // here.
  if (state_time < death_time) return;
  state = Sinking;
  state_time = 0.0f;
  if (final_blast)
    if (rs::Object* fx = rs::spawn(final_blast, object().position() + rs::vec3(0, 0.5f * size.y, 0), rs::kIdentity))
      rs::destroy(fx, 3.0f);
  play(final_sound, 1.0f);
  rs::ScreenShake::start(1.6f, 2.5f);
  // The pickups are centred on the boss: three drops land at x offsets -9, 0 and 9. Without a
  // pickup_drop component nothing is dropped.
  if (const auto* drop = object().get<pickup_drop>())
    for (int k = 0; k < drops; ++k)
      drop->dropAt(object().position() + rs::vec3(kDropSpread * (static_cast<float>(k) - 0.5f * (drops - 1)), 0, -6));
}

void boss::sinkAway() {
  object().translate(rs::vec3(0, -sink * rs::frameTime(), 0));
  // state_time restarted when the sinking began, so a sink of 5 over 3 s lowers the boss about 15
  // units before it is removed.
  if (state_time >= sink_time) rs::destroy(&object());
}

void boss::play(const rs::Sound& clip, float volume) {
  if (auto* s = object().get<rs::SoundSource>()) s->play(clip, volume);
}

// Keep these names in step with patternOf(): one added only here would map to -1 and fire nothing.
static constexpr const char* kPatternNames = "aimed|fan|spiral|ring|none";

// The limits record what the code relies on. With phase3_at at or above phase2_at, for example,
// phase 2 would never be chosen, and a rate of 0 would fire in every frame.
static const rs::Field kFields[] = {
    RS_FIELD(boss, title, rs::Scene),
    RS_FIELD(boss, hold_z, rs::Scene),
    RS_FIELD(boss, height, rs::Scene),
    rs::above(RS_FIELD(boss, enter_speed, rs::Scene), 0),
    rs::inRange(RS_FIELD(boss, sway, rs::Scene), 0, 100),
    rs::inRange(RS_FIELD(boss, sway_period, rs::Scene), 0, 600),
    rs::above(RS_FIELD(boss, toughness, rs::Scene), 0),
    RS_FIELD(boss, core, rs::Scene),
    RS_FIELD(boss, turret1, rs::Scene),
    RS_FIELD(boss, turret2, rs::Scene),
    RS_FIELD(boss, turret3, rs::Scene),
    RS_FIELD(boss, turret4, rs::Scene),
    RS_FIELD(boss, armour_left, rs::Scene),
    RS_FIELD(boss, armour_right, rs::Scene),
    rs::inRange(RS_FIELD(boss, armour_open, rs::Scene), 0, 100),
    RS_FIELD(boss, shoot, rs::Scene),
    rs::above(RS_FIELD(boss, bullet_speed, rs::Scene), 0),
    RS_FIELD(boss, shot_height, rs::Scene),
    rs::inRange(RS_FIELD(boss, phase2_at, rs::Scene), 0, 1),
    rs::below(rs::inRange(RS_FIELD(boss, phase3_at, rs::Scene), 0, 1), "phase2_at"),
    rs::oneOf(RS_FIELD(boss, pattern1, rs::Scene), kPatternNames),
    rs::oneOf(RS_FIELD(boss, pattern2, rs::Scene), kPatternNames),
    rs::oneOf(RS_FIELD(boss, pattern3, rs::Scene), kPatternNames),
    rs::above(RS_FIELD(boss, aimed_rate, rs::Scene), 0.01),
    rs::above(RS_FIELD(boss, fan_rate, rs::Scene), 0.01),
    rs::inRange(RS_FIELD(boss, fan_count, rs::Scene), 1, 64),
    rs::inRange(RS_FIELD(boss, fan_spread, rs::Scene), 0, 90),
    rs::above(RS_FIELD(boss, spiral_rate, rs::Scene), 0.01),
    RS_FIELD(boss, spiral_turn, rs::Scene),
    rs::above(RS_FIELD(boss, ring_rate, rs::Scene), 0.01),
    rs::inRange(RS_FIELD(boss, ring_count, rs::Scene), 1, 128),
    RS_FIELD(boss, blast, rs::Scene),
    RS_FIELD(boss, final_blast, rs::Scene),
    RS_FIELD(boss, blast_sound, rs::Scene),
    RS_FIELD(boss, final_sound, rs::Scene),
    rs::inRange(RS_FIELD(boss, size, rs::Scene), 0, 1000),
    rs::inRange(RS_FIELD(boss, death_time, rs::Scene), 0, 60),
    rs::above(RS_FIELD(boss, blast_every, rs::Scene), 0.01),
    rs::inRange(RS_FIELD(boss, drops, rs::Scene), 0, 16),
    RS_FIELD(boss, sink, rs::Scene),
    rs::inRange(RS_FIELD(boss, sink_time, rs::Scene), 0, 60),
    RS_FIELD(boss, health_scale, rs::Private),
    RS_FIELD(boss, state, rs::Private),
    RS_FIELD(boss, phase, rs::Private),
    RS_FIELD(boss, state_time, rs::Private),
    RS_FIELD(boss, spiral_angle, rs::Private),
};
RS_REGISTER(boss, rs::Role, kFields, rs::kNoMethods)
