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
  tile_content::scatter(prefabList[a], spawn1.get(), object());
  tile_content::scatter(prefabList[b], spawn2.get(), object());
  // S3
  tile_content::dropFlock(flocks, object());
}

void world_scroller1::frame() {
  rs::vec3 pos;
  if (!tile_content::scroll(object(), &pos)) return;
  New_world();
  tile_content::wrap(object(), pos);
}

void world_scroller1::New_world() {
  rs::Object* const points[] = {spawn1.get(), spawn2.get(), spawn3.get(), spawn4.get(),
                                    spawn5.get(), spawn6.get(), spawn7.get(), spawn8.get()};
  tile_content::placeEight(prefabList, points, object());
  tile_content::placeRoad(bagi, spawn9_road.get(), object());
  tile_content::dropFlock(flocks, object());
}

static const rs::Field kFields[] = {
    RS_FIELD(world_scroller1, bagi, rs::Scene),
    RS_FIELD(world_scroller1, enemy0, rs::Scene),
    RS_FIELD(world_scroller1, enemy1, rs::Scene),
    RS_FIELD(world_scroller1, enemy2, rs::Scene),
    RS_FIELD(world_scroller1, enemy3, rs::Scene),
    RS_FIELD(world_scroller1, enemy4, rs::Scene),
    RS_FIELD(world_scroller1, enemy5, rs::Scene),
    RS_FIELD(world_scroller1, spawn1, rs::Scene),
    RS_FIELD(world_scroller1, spawn2, rs::Scene),
    RS_FIELD(world_scroller1, spawn3, rs::Scene),
    RS_FIELD(world_scroller1, spawn4, rs::Scene),
    RS_FIELD(world_scroller1, spawn5, rs::Scene),
    RS_FIELD(world_scroller1, spawn6, rs::Scene),
    RS_FIELD(world_scroller1, spawn7, rs::Scene),
    RS_FIELD(world_scroller1, spawn8, rs::Scene),
    RS_FIELD(world_scroller1, spawn9_road, rs::Scene),
    RS_FIELD(world_scroller1, spawn10_road, rs::Scene),
    RS_FIELD(world_scroller1, flock1, rs::Scene),
    RS_FIELD(world_scroller1, flock2, rs::Scene),
    RS_FIELD(world_scroller1, flock3, rs::Scene),
    RS_FIELD(world_scroller1, speed, rs::Scene),
};
RS_REGISTER(world_scroller1, rs::Behaviour, kFields, rs::kNoMethods)
