/*
 * Starts the tile with a light load, two scattered enemies and one loose flock, and leaves later
 * refills to landscape_tile. Each of the three flocks fills two of the six entries, so their
 * weights are equal.
 */
#include "game/world/world_scroller1.h"

#include "game/world/tile_content.h"

// S2 draws only among prefabList[3..8]: enemy1 (3-5) and enemy2 (6-8).
static constexpr int kSetupFirst = 3;
static constexpr int kSetupEnd = 9;

void world_scroller1::start() {
  // S1
  flocks.insert(flocks.end(), {flock1, flock1, flock2, flock2, flock3, flock3});
  tile_content::fillEnemies(prefabList, enemy0, enemy1, enemy2, enemy3, enemy4, enemy5);
  // S2
  const int a = rs::randomRange(kSetupFirst, kSetupEnd);
  const int b = rs::randomRange(kSetupFirst, kSetupEnd);
  // Indexed without a bounds check, which relies on fillEnemies() having run: its 13 entries cover
  // every index drawn here.
  tile_content::scatter(prefabList[a], spawn1.get(), object());
  tile_content::scatter(prefabList[b], spawn2.get(), object());
  // S3
  tile_content::dropFlock(flocks, object());
}

static const rs::Field kFields[] = {
    RS_FIELD(world_scroller1, flock3, rs::Scene),
    RS_FIELD(world_scroller1, speed, rs::Scene),
};
RS_REGISTER(world_scroller1, landscape_tile, kFields, rs::kNoMethods)
