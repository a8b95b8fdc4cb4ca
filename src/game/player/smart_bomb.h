// The smart bomb's blast: from where it went off, its trigger sphere (on a
// layer that meets enemy shots) and its `ring` grow to `radius` in `time`
// seconds of game time, the ring fading as it goes; every enemy bullet it
// touches is gone. The camera shakes once, `flash` (a full-screen image of
// the blast's own canvas) fades from its colour to clear, and the blast
// removes itself.
#pragma once

#include "engine/api.h"

class smart_bomb : public rs::Role {
  RS_CLASS(smart_bomb)
 public:
  float radius = 90.0f;
  float time = 0.6f;
  rs::ObjRef ring;
  rs::CompRef<rs::UIImage> flash;
  float shake_time = 0.5f;
  float shake_strength = 1.2f;
  float age = 0.0f;
  int cleared = 0;  // bullets it took

  void start() override;
  void frame() override;
  void overlapStart(rs::Collider& other) override;

 private:
  void grow();
  rs::Color ringColor_{1.0f}, flashColor_{1.0f};
};
