/*
 * Moves landscape tiles and fills them from weighted pools. A tile calls scroll() every frame;
 * when that returns true it refills through placeEight(), placeRoad() and dropFlock(), then passes
 * the position scroll() read to wrap(). Nothing is kept here between calls, but the order of the
 * random draws is part of the result.
 */
#include "game/world/tile_content.h"

#include "game/state/Global.h"

namespace tile_content {

void fillEnemies(Pool& prefabList, const rs::Template* enemy0, const rs::Template* enemy1,
                 const rs::Template* enemy2, const rs::Template* enemy3,
                 const rs::Template* enemy4, const rs::Template* enemy5) {
  // Appends without clearing the pool. The order matters too: world_scroller1 draws by index from
  // the enemy1 and enemy2 entries.
  prefabList.insert(prefabList.end(), 3, enemy0);
  prefabList.insert(prefabList.end(), 3, enemy1);
  prefabList.insert(prefabList.end(), 4, enemy2);
  prefabList.push_back(enemy3);
  prefabList.push_back(enemy4);
  prefabList.push_back(enemy5);
}

bool scroll(rs::Object& tile, rs::vec3* pos) {
  tile.translate(rs::vec3(0.0f, 0.0f, Global::world_scroll));
  *pos = tile.position();
  return pos->z <= kWrapZ;
}

void wrap(rs::Object& tile, rs::vec3 pos) {
  tile.setPosition(rs::vec3(pos.x, pos.y, kFarZ));
  rs::countEvent("tile_wraps");
}

static void attachCopy(const rs::Template* t, rs::vec3 at, rs::Object& tile) {
  if (!t) return;
  if (rs::Object* copy = rs::spawn(t, at, rs::kIdentity)) copy->setParent(&tile, true);
}

void scatter(const rs::Template* t, rs::Object* point, rs::Object& tile) {
  // Two statements fix the order, x before z; C++ would not promise it for two draws written as
  // arguments of one function call.
  const float x = rs::randomRange(-kScatterX, kScatterX);
  const float z = rs::randomRange(-kScatterZ, kScatterZ);
  if (point) attachCopy(t, point->position() + rs::vec3(x, 0.0f, z), tile);
}

// No index is valid in an empty pool, so the result is then null and nothing is spawned.
static const rs::Template* pick(const Pool& pool, int index) {
  return index >= 0 && index < static_cast<int>(pool.size()) ? pool[index] : nullptr;
}

void placeEight(const Pool& prefabList, rs::Object* const (&points)[kEnemySpawns],
                rs::Object& tile) {
  int d[kEnemySpawns];
  // All the pool draws finish before scatter() makes its own; merging the two loops would
  // interleave them and change what a seed produces.
  for (int& dk : d) dk = rs::randomRange(0, static_cast<int>(prefabList.size()));
  for (int k = 0; k < kEnemySpawns; ++k) scatter(pick(prefabList, d[k]), points[k], tile);
}

void placeRoad(const rs::Template* bagi, rs::Object* road, rs::Object& tile) {
  if (road) attachCopy(bagi, road->position(), tile);
}

void dropFlock(const Pool& flocks, rs::Object& tile) {
  const int f = rs::randomRange(0, static_cast<int>(flocks.size()));
  if (const rs::Template* t = pick(flocks, f)) rs::spawn(t, tile.position(), rs::kIdentity);
}

}  // namespace tile_content
