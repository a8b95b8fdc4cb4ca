// What the pickups have given, beside the health ring. The gun's level
// (player_weapon.h): `gun_text` names it and `pip1` to `pip3` light one
// each level, and it swells when the level changes; the shield
// (player_shield.h): `shield_ring`, round the health ring, drains as its
// time runs out; a repair (health rising: only pickups give it back)
// lights `repair_glow` over the ring, fading over `glow_time`. The smart
// bomb's flash is the blast's own (smart_bomb.h).
#pragma once

#include "engine/api.h"

class pickup_cues : public rs::Role {
  RS_CLASS(pickup_cues)
 public:
  rs::ObjRef heli;
  rs::CompRef<rs::UIText> gun_text;
  rs::CompRef<rs::UIImage> pip1, pip2, pip3;
  rs::Color pip_on{1.0f, 0.75f, 0.15f, 1.0f};
  rs::Color pip_off{0.2f, 0.2f, 0.22f, 0.6f};
  rs::CompRef<rs::UIImage> shield_ring;
  float shield_full = 8.0f;  // seconds that fill the ring
  rs::CompRef<rs::UIImage> repair_glow;
  float glow_time = 0.6f;
  int seen_level = 0;
  float seen_health = 0.0f;
  float gun_swell = 0.0f;
  float glow_left = 0.0f;

  void start() override;
  void frame() override;

 private:
  void showGun(int level);
  float gunSize_ = 0.0f;
  rs::Color glowColour_{1.0f};
};
