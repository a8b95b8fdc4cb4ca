// A broadphase on a uniform grid of cells, for Bullet.
//
// The game's scenes are hundreds of small colliders that all move every step
// (enemies carried by scrolling tiles, shots in flight). Bullet's tree
// broadphase pays a tree update and two tree queries for every box that
// changes, and shuffles resting boxes between its two trees; here a box that
// changes costs a look at the few cells it covers, so a step grows linearly
// with the number of moving colliders.
//
//   - Each box is listed in every cell it touches (an open-addressed table
//     whose slots hold a few boxes each, so that a look at a cell is one
//     memory line); boxes too large for that
//     (a whole landscape's ground) are kept on one list that every query
//     checks.
//   - Pairs are kept in Bullet's hashed pair cache (with its filter). At each
//     step, boxes that changed look for new partners in their cells, and
//     pairs of a changed box that no longer overlap are dropped.
//   - Rays and box queries visit the cells they cross when that is cheaper
//     than testing every box.
#pragma once

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace rs::physics {

class GridBroadphase : public btBroadphaseInterface {
 public:
  explicit GridBroadphase(float cellSize);
  ~GridBroadphase() override;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return pairs_.get(); }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_.get(); }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  // The user pointer of the proxy's collision object, kept beside its box:
  // pair filters and tests read it for every candidate.
  static void* userOf(const btBroadphaseProxy* proxy);

 private:
  struct Range {
    int lo[3] = {0, 0, 0}, hi[3] = {-1, -1, -1};
    bool operator==(const Range&) const = default;
    long cells() const;
  };
  struct Proxy : btBroadphaseProxy {
    Proxy(const btVector3& lo, const btVector3& hi, void* client, int group, int mask)
        : btBroadphaseProxy(lo, hi, client, group, mask) {}
    void* user = nullptr;
    Range range;
    bool big = false;
    bool changed = false;
    unsigned seen = 0;  // the query stamp that last visited it
    size_t index = 0;   // in all_
  };
  class CellTable;  // cell key -> the boxes listed there (grid_broadphase.cpp)

  Range rangeOf(const btVector3& lo, const btVector3& hi) const;
  void enter(Proxy* p);
  void leave(Proxy* p);
  void markChanged(Proxy* p);
  void sweepEmptyCells();
  // Calls visit(q) once for each box that may overlap [lo, hi].
  template <class Visit>
  void forEachNear(const btVector3& lo, const btVector3& hi, Visit visit);

  float cell_;
  std::unique_ptr<btHashedOverlappingPairCache> pairs_;
  std::unique_ptr<CellTable> grid_;
  std::deque<Proxy> pool_;
  std::vector<Proxy*> free_;
  std::vector<Proxy*> all_, big_, changed_;
  int nextUid_ = 1;
  unsigned stamp_ = 0;
};

}  // namespace rs::physics
