/*
 * Runs the helicopter from reset to game over: start sets the shared Global state, frame steers
 * and fires while alive, and overlapStart takes health off for bullets. Death is noticed in frame,
 * not at the hit: it reads Global::heli_HP, clears `alive`, which nothing here sets back, and from
 * then on goes to gameOver instead of steering. gameOver reaches Dead through the scheduler.
 */
#include "game/player/player_heli.h"

#include "game/player/CircleBar.h"
#include "game/state/Global.h"

// audio and rb are fetched from the helicopter's own object, not data.
static const rs::Field kFields[] = {
    RS_FIELD(player_heli, nextTime, rs::Private),
    RS_FIELD(player_heli, timeRate, rs::Private),
    RS_FIELD(player_heli, laser1, rs::Scene),
    RS_FIELD(player_heli, touch_check1, rs::Scene),
    RS_FIELD(player_heli, fire1_sound, rs::Scene),
    RS_FIELD(player_heli, UI_gameover, rs::Scene),
    RS_FIELD(player_heli, UI_pause, rs::Scene),
    RS_FIELD(player_heli, alive, rs::Private),
    RS_FIELD(player_heli, hit2, rs::Private),
    RS_FIELD(player_heli, score_in_memory, rs::Private),
};
// gameOver schedules Dead by the string "Dead", so the method has to be listed here under that
// same name.
static const rs::Method kMethods[] = {RS_METHOD(player_heli, Dead)};
RS_REGISTER(player_heli, rs::Role, kFields, kMethods)

static const char* const kBestKey = "highscore";

void player_heli::start() {
  score_in_memory = rs::storeGetInt(kBestKey, 0);
  // Dead leaves the scroll and the game speed at 0, so a new run has to set both again.
  Global::world_scroll = kStartScroll;
  rs::setGameSpeed(1);
  // The shared record's own default is 1000; this brings it to the 100 that the ring and the
  // repairs treat as full.
  Global::heli_HP = kMaxHealth;
  audio = object().get<rs::SoundSource>();
  rb = object().get<rs::RigidBody>();
  if (!rb) rs::log::error("player_heli on '" + object().name() + "': no RigidBody, it cannot move");
}

void player_heli::frame() {
  if (Global::heli_HP <= 0) alive = false;
  // Fed before the `alive` check, so the ring also receives the health that ended the game.
  CircleBar::SetSettings(kMaxHealth, Global::heli_HP);
  if (!alive) {
    gameOver();
    return;
  }
  PC_moving();
  Touch_movement();
  const bool fireRequest = rs::input().key("space") || rs::input().mouseButton(0);
  if (fireRequest && rs::gameTime() > nextTime) {
    // With a rate of 0.2, a shot at 3.0 blocks the next until after 3.2. player_weapon takes a
    // change of `nextTime` as a shot, so it must move only when one is fired.
    nextTime = rs::gameTime() + timeRate;
    fire1();
  }
}

// Runs in every frame of the game over, so "Dead" is scheduled again each
// frame; the first one due stops time, the rest wait for a time that never comes.
void player_heli::gameOver() {
  if (rs::Object* panel = UI_gameover.get()) panel->setOn(true);
  if (rs::Object* pause = UI_pause.get()) pause->setOn(false);
  if (rs::Object* effect = object().child(0)) effect->setOn(true);
  // `score_in_memory` stays as read at start, so this repeats in each game-over frame while the
  // score beats it.
  if (score_in_memory < Global::highscore) rs::storeRaiseInt(kBestKey, Global::highscore);
  schedule("Dead", kDeadDelay);
}

void player_heli::PC_moving() {
  if (!rb) return;
  const rs::Input& in = rs::input();
  // The velocity is set, not added to, so the helicopter stops when both axes return to 0.
  rb->setVelocity(rs::vec3(kMoveSpeed * in.axis("Horizontal"), 0, kMoveSpeed * in.axis("Vertical")));
}

void player_heli::Touch_movement() {
  const rs::Input& in = rs::input();
  if (!in.mouseButton(0)) return;
  if (in.pointerOverUI()) return;
  // With a mouse and no touch there is no finger to test: it counts as not over the UI.
  if (in.fingerCount() > 0 && in.touchOverUI(0)) return;
  rs::Ray ray;
  rs::RayHit hit;
  if (!rs::screenRay(in.pointer(), &ray)) return;
  if (!rs::raycast(ray.origin, ray.direction, rs::kUnlimited, touch_check1, &hit)) return;
  const rs::vec3 here = object().position();
  // Only x and z come from the ground hit; keeping y holds the flight height.
  hit2 = rs::vec3(hit.point.x, here.y, hit.point.z);
  // At 60 frames a second this closes 9/60, or 15%, of the remaining distance per frame, so the
  // approach slows as it nears the pointer.
  object().setPosition(rs::lerp(here, hit2, rs::frameTime() * kFollowRate));
}

void player_heli::fire1() {
  rs::Object* copy = rs::spawn(laser1, object().position(), rs::euler(0, 0, 0));
  if (!copy) return;
  if (rs::RigidBody* body = copy->get<rs::RigidBody>()) body->setVelocity(object().forward() * kShotSpeed);
  if (audio) audio->play(fire1_sound, kShotVolume);
}

void player_heli::overlapStart(rs::Collider& other) {
  rs::Object& o = other.object();
  if (o.hasTag("turret1_bullet")) {
    // Health is not held at 0: 10 less 20 leaves -10, which is why frame tests for 0 or below.
    Global::heli_HP -= kLightDamage;
    rs::destroy(&o);
  }
  if (o.hasTag("turret2_bullet")) {
    Global::heli_HP -= kHeavyDamage;
    rs::destroy(&o);
  }
}

void player_heli::Dead() {
  rs::setGameSpeed(0);
  // The scroll is a step per frame, not scaled by frame time (see pickup::frame), so stopping time
  // does not bring it to 0.
  Global::world_scroll = 0;
}
