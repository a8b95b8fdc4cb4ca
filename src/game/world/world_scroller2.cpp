#include "game/world/world_scroller2.h"

#include "game/world/tile_content.h"

void world_scroller2::start() {
  // S1
  flocks.insert(flocks.end(), {flock1, flock1, flock2, flock2});
  tile_content::fillEnemies(prefabList, enemy0, enemy1, enemy2, enemy3, enemy4, enemy5);
  // S2, S3
  placeEnemiesAndRoad();
}

void world_scroller2::frame() {
  rs::vec3 pos;
  if (!tile_content::scroll(object(), &pos)) return;
  New_world();
  tile_content::wrap(object(), pos);
}

void world_scroller2::New_world() {
  placeEnemiesAndRoad();
  tile_content::dropFlock(flocks, object());
}

// The set-up's S2 and S3 are the refill's steps 1 to 3.
void world_scroller2::placeEnemiesAndRoad() {
  rs::Object* const points[] = {spawn1.get(), spawn2.get(), spawn3.get(), spawn4.get(),
                                    spawn5.get(), spawn6.get(), spawn7.get(), spawn8.get()};
  tile_content::placeEight(prefabList, points, object());
  tile_content::placeRoad(bagi, spawn9_road.get(), object());
}

static const rs::Field kFields[] = {
    RS_FIELD(world_scroller2, bagi, rs::Scene),
    RS_FIELD(world_scroller2, enemy0, rs::Scene),
    RS_FIELD(world_scroller2, enemy1, rs::Scene),
    RS_FIELD(world_scroller2, enemy2, rs::Scene),
    RS_FIELD(world_scroller2, enemy3, rs::Scene),
    RS_FIELD(world_scroller2, enemy4, rs::Scene),
    RS_FIELD(world_scroller2, enemy5, rs::Scene),
    RS_FIELD(world_scroller2, spawn1, rs::Scene),
    RS_FIELD(world_scroller2, spawn2, rs::Scene),
    RS_FIELD(world_scroller2, spawn3, rs::Scene),
    RS_FIELD(world_scroller2, spawn4, rs::Scene),
    RS_FIELD(world_scroller2, spawn5, rs::Scene),
    RS_FIELD(world_scroller2, spawn6, rs::Scene),
    RS_FIELD(world_scroller2, spawn7, rs::Scene),
    RS_FIELD(world_scroller2, spawn8, rs::Scene),
    RS_FIELD(world_scroller2, spawn9_road, rs::Scene),
    RS_FIELD(world_scroller2, spawn10_road, rs::Scene),
    RS_FIELD(world_scroller2, flock1, rs::Scene),
    RS_FIELD(world_scroller2, flock2, rs::Scene),
    RS_FIELD(world_scroller2, speed, rs::Scene),
};
RS_REGISTER(world_scroller2, rs::Behaviour, kFields, rs::kNoMethods)
