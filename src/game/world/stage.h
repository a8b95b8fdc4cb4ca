// A stage of the arcade run, as scene data: a `stage` on each child of the
// stage director (stage_director.h), in the order they are played. It
// plays `duration` seconds of game time before its `boss` comes; its
// threat begins at `pressure` and climbs after `calm_time` seconds (the
// first stage of a run keeps the scene's threat_director as it is). Its
// `wave` (a flock template) is dropped `wave_time` seconds in, and again
// every `wave_every` seconds after that (0: once).
//
// Its look: the camera's `sky`, the fog (`fog`, `fog_start`, `fog_end`) and
// the light (`light`, `ambient`), and the colours of the tiles' scenery:
// each `colour_swap` on the stage's object turns the parts whose own colour
// is `from` to `to`; colours it does not name stay. With `scene_look` the
// stage looks as the scene was made: its own sky, fog, light and colours.
#pragma once

#include <string>

#include "engine/api.h"

class stage : public rs::Role {
  RS_CLASS(stage)
 public:
  std::string title;
  float duration = 150.0f;
  const rs::Template* boss = nullptr;
  float pressure = 0.0f;
  float calm_time = 8.0f;
  const rs::Template* wave = nullptr;
  float wave_time = 15.0f;
  float wave_every = 0.0f;
  bool scene_look = false;
  rs::Color sky{0.62f, 0.78f, 0.93f, 1.0f};
  rs::Color fog{0.62f, 0.78f, 0.93f, 1.0f};
  float fog_start = 160.0f;
  float fog_end = 430.0f;
  rs::Color light{1.0f, 0.96f, 0.88f, 1.0f};
  rs::Color ambient{0.5f, 0.52f, 0.56f, 1.0f};
};

class colour_swap : public rs::Role {
  RS_CLASS(colour_swap)
 public:
  rs::Color from{1.0f};
  rs::Color to{1.0f};
};
