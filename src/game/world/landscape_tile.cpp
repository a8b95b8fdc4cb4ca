/*
 * Runs the frame step and the refill shared by the landscape tiles. Each frame scrolls the tile;
 * when scroll() reports true, the tile is filled with new enemies and then moved by wrap(). The
 * pools prefabList and flocks are only read here, so a derived class must fill them.
 */
#include "game/world/landscape_tile.h"

#include "game/world/tile_content.h"

void landscape_tile::frame() {
  rs::vec3 pos;
  if (!tile_content::scroll(object(), &pos)) return;
  // The refill comes before the jump, so that what is attached to the tile at its old place
  // travels with it.
  New_world();
  tile_content::wrap(object(), pos);
}

void landscape_tile::New_world() {
  placeEnemiesAndRoad();
  tile_content::dropFlock(flocks, object());
}

void landscape_tile::placeEnemiesAndRoad() {
  // The links are read anew at each refill; one left unset gives a null entry at its place in the
  // array.
  rs::Object* const points[] = {spawn1.get(), spawn2.get(), spawn3.get(), spawn4.get(),
                                spawn5.get(), spawn6.get(), spawn7.get(), spawn8.get()};
  tile_content::placeEight(prefabList, points, object());
  tile_content::placeRoad(bagi, spawn9_road.get(), object());
}

static const rs::Field kFields[] = {
    RS_FIELD(landscape_tile, bagi, rs::Scene),
    RS_FIELD(landscape_tile, enemy0, rs::Scene),
    RS_FIELD(landscape_tile, enemy1, rs::Scene),
    RS_FIELD(landscape_tile, enemy2, rs::Scene),
    RS_FIELD(landscape_tile, enemy3, rs::Scene),
    RS_FIELD(landscape_tile, enemy4, rs::Scene),
    RS_FIELD(landscape_tile, enemy5, rs::Scene),
    RS_FIELD(landscape_tile, spawn1, rs::Scene),
    RS_FIELD(landscape_tile, spawn2, rs::Scene),
    RS_FIELD(landscape_tile, spawn3, rs::Scene),
    RS_FIELD(landscape_tile, spawn4, rs::Scene),
    RS_FIELD(landscape_tile, spawn5, rs::Scene),
    RS_FIELD(landscape_tile, spawn6, rs::Scene),
    RS_FIELD(landscape_tile, spawn7, rs::Scene),
    RS_FIELD(landscape_tile, spawn8, rs::Scene),
    RS_FIELD(landscape_tile, spawn9_road, rs::Scene),
    RS_FIELD(landscape_tile, spawn10_road, rs::Scene),
    RS_FIELD(landscape_tile, flock1, rs::Scene),
    RS_FIELD(landscape_tile, flock2, rs::Scene),
};
// Registered as abstract: the concrete tiles derive from it.
RS_REGISTER_ABSTRACT(landscape_tile, rs::Role, kFields, rs::kNoMethods)
