// Something to take: a pickup floating at flight height. It drifts with the
// ground (the scroll step per frame along z), bobs and turns, blinks once it
// is past `blink_z` and is gone past `gone_z`, at the bottom of the screen.
// The helicopter takes it by touching it ("Player"): what its `kind` does
// happens, `sound` plays on the helicopter, `label` (a world_label
// template) says what was taken, a "pickups" event is counted, and it goes.
//   "weapon"  the gun grows a level (player_weapon); at the top: `amount` points
//   "repair"  `amount` health back, up to full
//   "shield"  the shield for `amount` seconds (player_shield)
//   "bomb"    `blast` (smart_bomb) goes off round the helicopter
// A pickup taken by a helicopter that is down does nothing.
#pragma once

#include "engine/api.h"

class pickup : public rs::Role {
  RS_CLASS(pickup)
 public:
  std::string kind = "repair";
  float amount = 25.0f;
  const rs::Template* blast = nullptr;
  rs::Sound sound;
  float volume = 0.8f;
  const rs::Template* label = nullptr;
  rs::Color label_color{1.0f};
  rs::ObjRef body;  // what blinks
  float height = 5.0f;
  float blink_z = -18.0f;
  float gone_z = -40.0f;
  float spin = 120.0f;  // degrees a second
  float bob = 0.6f;     // units up and down
  float age = 0.0f;
  bool taken = false;

  void start() override;
  void frame() override;
  void overlapStart(rs::Collider& other) override;

 private:
  // Does what the kind does to `heli`; the label's text.
  std::string apply(rs::Object& heli);
  void say(const std::string& text);
};
