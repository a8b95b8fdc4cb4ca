// Puts its object (a camera rig) back where the scene placed it, by a button
// or its shortcut: a camera panned far away comes home.
#pragma once

#include "engine/api.h"

class recentre : public rs::Role {
  RS_CLASS(recentre)
 public:
  void start() override;
  void Recentre();

 private:
  rs::vec3 home_{0.0f};
  rs::quat homeRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
