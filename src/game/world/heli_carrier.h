// The way out for a laser helicopter. Laser helicopters have no zones, hit
// points or lifetime of their own, so each one the world places (in a tile's
// enemy pool or as a flock member) rides a carrier object: the helicopter is
// the carrier's first child and goes when the carrier goes.
//
// Every frame the carrier
//   - keeps its helicopter switched off while it is further ahead than
//     `enter_z`, so nothing fires at the player from beyond the screen,
//   - drifts by the scroll step along z when `drift` is set (loose flock
//     members; a carrier on a tile is moved by the tile),
//   - counts the game time its helicopter spends in play (z between
//     `behind_z` and `enter_z`) and, after `play_time` seconds, pulls it back
//     at `retreat` times the scroll step, so a hunter that keeps chasing is
//     dragged off screen,
//   - lifts it at `climb` times the scroll step, by at most `climb_height`,
//     once it is nearer than `climb_z`: the helicopters aim and fire level,
//     so a lifted one passes over the player instead of shooting from too
//     close to dodge,
//   - removes itself with the helicopter once the helicopter has been in play
//     and is behind the camera (z below `behind_z`), is too far ahead ever to
//     come into play (z above `far_z`: flocks that tiles drop at set-up far
//     down the row), or is gone.
// A carrier placed behind the camera (a tile's refill) waits: it has not
// been in play yet.
// All steps are per frame and scale with the scroll step, so they stop with
// the world in a pause or after the game is over.
#pragma once

#include "engine/api.h"

class heli_carrier : public rs::Role {
  RS_CLASS(heli_carrier)
 public:
  bool drift = false;
  float enter_z = 75.0f;
  float play_time = 20.0f;
  float retreat = 4.0f;
  float behind_z = -60.0f;
  float far_z = 120.0f;
  float climb_z = -1000.0f;
  float climb = 1.5f;
  float climb_height = 14.0f;
  float climbed = 0.0f;  // height gained so far
  float in_play = 0.0f;  // seconds of game time in play so far
  bool arrived = false;  // has been in play

  void frame() override;
};
