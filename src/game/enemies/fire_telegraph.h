// A warning before each volley of the zone_enemy on the same object, so a
// player sees a shot coming before it leaves: in the last `windup` seconds
// before the enemy's next fire time its glows (every object named `glow`
// below it) swell from a third of their size and heat from `color` to
// `hot`, and `sound` plays as each wind-up begins (once a frame however
// many begin together). The enemy's first volley leaves the moment it
// wakes, so that wind-up starts when it touches the zone tagged "warning",
// which the scene puts `windup` seconds of scrolling ahead of the
// "visible" one.
// Nothing of the enemy's own rules changes: it only watches them.
#pragma once

#include <string>
#include <vector>

#include "engine/api.h"

class zone_enemy;

class fire_telegraph : public rs::Role {
  RS_CLASS(fire_telegraph)
 public:
  float windup = 0.45f;  // seconds of game time
  std::string glow = "glow";
  rs::Color color{1.0f, 0.45f, 0.05f, 1.0f};
  rs::Color hot{1.0f, 0.95f, 0.3f, 1.0f};
  rs::Sound sound;
  float volume = 0.3f;
  float warned_at = -1.0f;  // game time of the "warning" contact, -1 before
  float progress = -1.0f;   // 0..1 through a wind-up, -1 between them

  static constexpr const char* kWarningTag = "warning";

  void start() override;
  void frame() override;
  void overlapStart(rs::Collider& other) override;

  // How far the wind-up is (0..1), or -1 with none: from the seconds left
  // to the volley.
  static float windupProgress(float left, float windup);

 private:
  float secondsToVolley(const zone_enemy& enemy) const;
  void show(float p);

  struct Glow {
    rs::ObjRef object;
    rs::vec3 scale;
    std::vector<rs::MeshPart*> parts;
  };
  std::vector<Glow> glows_;
};
