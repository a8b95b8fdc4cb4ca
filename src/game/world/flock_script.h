// The flock spawner, on a flock object: from its first frame it spawns a
// copy of `spawn_object` (where that object stands at the moment) every
// `repeat_time` seconds of game time, `counter` times, and the flock object
// removes itself 40 s after it started.
//
// A counter of 0 or less never reaches 0 counting down, so it spawns until
// the flock object is gone.
#pragma once

#include "engine/api.h"

class flock_script : public rs::Role {
  RS_CLASS(flock_script)
 public:
  rs::ObjRef spawn_object;
  int counter = 3;
  float repeat_time = 2;

  void start() override;
  void Foo();  // one spawn; run only by the schedule named "Foo"
};
