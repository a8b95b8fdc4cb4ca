// The autopilot's flying in the scrolling shooter: which way to push the
// stick now.
//
// It weighs the nine stick positions (each axis -1, 0 or 1) by where each
// would take the helicopter over the next second, stopped by the walls:
//   - the damage it would take from the bullets in flight and from the next
//     shots of the guns it can see (as if their barrels kept pointing where
//     they point now), earlier hits counting more;
//   - standing on the heading of a laser helicopter, inside a sentry's
//     tracking volume, or close to a gun (too close to dodge);
//   - being backed against a wall, or near the edge of the screen;
//   - being off the line of the enemy (or boss part) it wants to shoot, or
//     of the pickup it wants to take, and away from its favourite height on
//     the screen; being near that pickup counts in its favour;
// and takes the cheapest, with a little stubbornness against dithering.
// Everything it reads is what a player sees: positions, barrels, bullets,
// pickups.
#pragma once

#include "engine/base/math.h"

namespace rs {
class Engine;
class Object;
}  // namespace rs

namespace app::pilot {

rs::vec2 chooseStick(rs::Engine& engine, rs::Object& heli, rs::vec2 current);

}  // namespace app::pilot
