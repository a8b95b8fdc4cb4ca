// The steps of a landscape tile (landscape_tile.h): the per-frame scroll with
// its wrap, the scatter placement, and the steps of the refill. These
// functions only read what they are given.
//
// Random draws come from the engine's seeded generator, in the order the
// functions state, so a run repeats exactly by its seed.
#pragma once

#include <vector>

#include "engine/api.h"

namespace tile_content {

// A weighted pool: a template's weight is the number of its entries.
using Pool = std::vector<const rs::Template*>;

inline constexpr float kWrapZ = -405.0f;  // a tile at or below this z refills and wraps
inline constexpr float kFarZ = 390.0f;    // ...and lands exactly here
inline constexpr float kScatterX = 14.0f; // scatter offsets: [-14, 14] in x...
inline constexpr float kScatterZ = 25.0f; // ...and [-25, 25] in z
inline constexpr int kEnemySpawns = 8;

// The enemy pool both classes fill at set-up: enemy0 x3, enemy1 x3,
// enemy2 x4, then enemy3, enemy4, enemy5 once each (13 entries).
void fillEnemies(Pool& prefabList, const rs::Template* enemy0, const rs::Template* enemy1,
                 const rs::Template* enemy2, const rs::Template* enemy3,
                 const rs::Template* enemy4, const rs::Template* enemy5);

// F1 to F3: moves the tile by Global::world_scroll along its own z (a fixed
// step per frame, not scaled by the frame time) and reads its world
// position into *pos. True when the tile has reached the wrap line.
bool scroll(rs::Object& tile, rs::vec3* pos);
// F4's jump, after the refill: z becomes exactly kFarZ (the overshoot is
// dropped), x and y stay as read before the refill.
void wrap(rs::Object& tile, rs::vec3 pos);

// Draws x in [-14, 14], then z in [-25, 25]; spawns the template at the
// point's world position plus (x, 0, z), unrotated, and attaches the copy to
// the tile keeping its world position. A missing template or point leaves
// the slot empty (the draws are still made, so later draws do not shift).
void scatter(const rs::Template* t, rs::Object* point, rs::Object& tile);

// Refill steps 1 and 2: eight pool draws first, then the eight scatter
// placements at points[0..7] in order.
void placeEight(const Pool& prefabList, rs::Object* const (&points)[kEnemySpawns],
                rs::Object& tile);

// Refill step 3: the road enemy exactly on the road point, attached.
void placeRoad(const rs::Template* bagi, rs::Object* road, rs::Object& tile);

// Refill step 4 (and set-up S3 of world_scroller1): one pool draw, then that
// flock at the tile's world position, unrotated and not attached.
void dropFlock(const Pool& flocks, rs::Object& tile);

}  // namespace tile_content
