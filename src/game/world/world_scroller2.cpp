/*
 * Starts the tile with a full load by reusing the refill's placement steps; its first flock comes
 * only with the first refill.
 */
#include "game/world/world_scroller2.h"

#include "game/world/tile_content.h"

void world_scroller2::start() {
  // S1
  flocks.insert(flocks.end(), {flock1, flock1, flock2, flock2});
  // Has to run before placeEnemiesAndRoad(), which picks from this pool.
  tile_content::fillEnemies(prefabList, enemy0, enemy1, enemy2, enemy3, enemy4, enemy5);
  // S2, S3: the refill's steps 1 to 3
  placeEnemiesAndRoad();
}

static const rs::Field kFields[] = {
    RS_FIELD(world_scroller2, speed, rs::Scene),
};
RS_REGISTER(world_scroller2, landscape_tile, kFields, rs::kNoMethods)
