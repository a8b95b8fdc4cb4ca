// The gun helicopter (a zone_enemy): passive until it touches the "visible"
// zone, then it fires `shoot` from `gun1`, `gun2`, `gun3` (in that order,
// along each gun's forward) every 0.9 s of game time. Its motion is its
// animation components' (scene data). Its death differs: every hit that
// leaves it at 0 hit points or below awards 300 and plays the explosion at
// once; the next frame step shuts it down (zone and shot contacts end,
// animations stop, death effect shows), so shots that land before then each
// award again. It then falls 0.8 a frame and is removed 3 s after the first
// frame of the shutdown. Hits flash `main` red. No camera shake.
#pragma once

#include "game/enemies/zone_enemy.h"

class enemy_heli01 : public zone_enemy {
  RS_CLASS(enemy_heli01)
 public:
  rs::ObjRef main;
  rs::ObjRef gun1;
  rs::ObjRef gun2;
  rs::ObjRef gun3;

  static constexpr Values kValues{.hp = 6, .score = 300};
  static constexpr float kBulletSpeed = 60.0f;  // world units a second
  static constexpr float kFallStep = -0.8f;     // world units a frame, own y

  enemy_heli01() : zone_enemy(kValues) {}
  void frame() override;

 private:
  void volley() override { fire1(); }
  void fire1();
  void die() override;
  std::vector<rs::ObjRef> flashParts() const override { return {main}; }
  void shutdown();
};
