#include "engine/physics/grid_broadphase.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace rs::physics {

namespace {

// A box over more cells than this goes on the list every query checks.
constexpr double kMaxCellsPerBox = 256.0;
// Cell keys pack 21 bits a coordinate.
constexpr int kCellLimit = (1 << 20) - 1;
// Empty cells kept before a clean-up, beyond a few per box.
constexpr size_t kKeptEmptyCells = 4096;

// Shifting by 2^20 makes negative coordinates positive: -1 becomes 1048575. Coordinates within
// kCellLimit give 1 to 2^21 - 1, so no two cells share a key.
uint64_t keyOf(int x, int y, int z) {
  const auto part = [](int v) { return static_cast<uint64_t>(v + (1 << 20)) & 0x1FFFFFu; };
  return part(x) | part(y) << 21 | part(z) << 42;
}

bool overlap(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
  return TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax);
}

}  // namespace

void* GridBroadphase::userOf(const btBroadphaseProxy* proxy) {
  return static_cast<const Proxy*>(proxy)->user;
}

// Cells by key, open addressing with linear probing. A slot holds its first
// few boxes itself; more go to an overflow list. Slots are never removed one
// by one, only all empty ones at once (dropEmpty), so no tombstones.
class GridBroadphase::CellTable {
 public:
  CellTable() { slots_.resize(kFirstSlots); }

  // count covers inline and overflow entries together. Duplicates are not checked; enter adds a
  // box once per cell.
  void add(uint64_t key, Proxy* p) {
    Cell& c = insert(key);
    if (c.count < kInline) {
      c.items[c.count++] = p;
      return;
    }
    if (c.more == 0) c.more = takeOverflow();
    overflow_[c.more - 1].push_back(p);
    ++c.count;
  }

  // Order within a cell is not kept. With 6 entries, removing an inline one moves the single
  // overflow entry into its place, hands the emptied list back and leaves count at 5. A cell that
  // reaches 0 keeps its key, so probe chains running through it stay whole.
  void remove(uint64_t key, Proxy* p) {
    Cell* c = find(key);
    if (!c || c->count == 0) return;
    // Fill the hole with the last entry.
    Proxy* last = c->count > kInline ? overflow_[c->more - 1].back() : c->items[c->count - 1];
    Proxy** hole = std::find(c->items, c->items + std::min(c->count, kInline), p);
    if (hole == c->items + std::min(c->count, kInline)) {
      if (c->more == 0) return;
      auto& more = overflow_[c->more - 1];
      auto at = std::find(more.begin(), more.end(), p);
      if (at == more.end()) return;
      hole = &*at;
    }
    *hole = last;
    if (c->count > kInline) {
      overflow_[c->more - 1].pop_back();
      // Keeps the rule that more is nonzero exactly when count exceeds kInline.
      if (overflow_[c->more - 1].empty()) {
        freeOverflow_.push_back(c->more);
        c->more = 0;
      }
    }
    --c->count;
  }

  template <class F>
  void forEach(uint64_t key, F f) const {
    const Cell* c = const_cast<CellTable*>(this)->find(key);
    if (!c) return;
    for (uint32_t i = 0; i < std::min(c->count, kInline); ++i) f(c->items[i]);
    if (c->more)
      for (Proxy* p : overflow_[c->more - 1]) f(p);
  }

  size_t cells() const { return used_; }

  // The slot count stays the same, and no more keys go back than were there, so insert cannot grow
  // the table here. Copied cells keep their overflow index, so those lists need no change.
  void dropEmpty() {
    std::vector<Cell> old;
    old.swap(slots_);
    slots_.resize(old.size());
    used_ = 0;
    for (const Cell& c : old)
      if (c.key != kFree && c.count > 0) insert(c.key) = c;
  }

 private:
  static constexpr uint32_t kInline = 5;
  // Must be a power of two: probing wraps with size - 1 as a mask, and grow only doubles.
  static constexpr size_t kFirstSlots = 1024;
  static constexpr uint64_t kFree = ~uint64_t{0};  // keys use 63 bits
  struct Cell {
    uint64_t key = kFree;
    uint32_t count = 0;
    uint32_t more = 0;  // 1 + index into overflow_, or 0
    Proxy* items[kInline] = {};
  };

  static size_t mix(uint64_t k) {
    // Packed coordinates are far from random: mix them before masking.
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return static_cast<size_t>(k);
  }

  // Ends because insert keeps at least half the slots free, so a probe meets either the key or a
  // free slot.
  Cell* find(uint64_t key) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = mix(key) & mask;; i = (i + 1) & mask) {
      if (slots_[i].key == key) return &slots_[i];
      if (slots_[i].key == kFree) return nullptr;
    }
  }

  Cell& insert(uint64_t key) {
    if (Cell* c = find(key)) return *c;
    // With 1024 slots the 512th key still fits and the 513th doubles the table. Growing moves
    // every cell, so references to cells do not outlive an insert.
    if (2 * (used_ + 1) > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t i = mix(key) & mask;
    while (slots_[i].key != kFree) i = (i + 1) & mask;
    slots_[i].key = key;
    ++used_;
    return slots_[i];
  }

  void grow() {
    std::vector<Cell> old;
    old.swap(slots_);
    slots_.resize(old.size() * 2);
    used_ = 0;
    for (const Cell& c : old)
      if (c.key != kFree) insert(c.key) = c;
  }

  // Returns index + 1, as Cell::more stores it. Reused lists are already empty, since remove gives
  // them back only then.
  uint32_t takeOverflow() {
    if (!freeOverflow_.empty()) {
      const uint32_t i = freeOverflow_.back();
      freeOverflow_.pop_back();
      return i;
    }
    overflow_.emplace_back();
    return static_cast<uint32_t>(overflow_.size());
  }

  std::vector<Cell> slots_;
  std::vector<std::vector<Proxy*>> overflow_;
  std::vector<uint32_t> freeOverflow_;
  size_t used_ = 0;
};

// Counts in double because a full-range box spans about 2^63 cells, too many for a long. Anything
// above 256 comes back as 257, enough to mark it as too large.
long GridBroadphase::Range::cells() const {
  double n = 1.0;
  for (int a = 0; a < 3; ++a) n *= static_cast<double>(hi[a] - lo[a] + 1);
  return n > kMaxCellsPerBox ? static_cast<long>(kMaxCellsPerBox) + 1 : static_cast<long>(n);
}

GridBroadphase::GridBroadphase(float cellSize)
    : cell_(cellSize),
      pairs_(std::make_unique<btHashedOverlappingPairCache>()),
      grid_(std::make_unique<CellTable>()) {}

GridBroadphase::~GridBroadphase() = default;

// Both ends are inclusive, and floor keeps order across zero: with cells of 2, -0.5 to 2.5 covers
// -1 to 1. Boxes that overlap therefore share at least one cell.
GridBroadphase::Range GridBroadphase::rangeOf(const btVector3& lo, const btVector3& hi) const {
  const auto toCell = [this](float v) {
    const float c = v / cell_;
    // Also catches NaN: a broken box lands in the first cell instead of anywhere.
    if (!(c > -kCellLimit)) return -kCellLimit;
    // Both limits are checked before the cast, as converting an out-of-range float to int is
    // undefined.
    if (!(c < kCellLimit)) return kCellLimit;
    return static_cast<int>(std::floor(c));
  };
  Range r;
  for (int a = 0; a < 3; ++a) {
    r.lo[a] = toCell(lo[a]);
    r.hi[a] = std::max(r.lo[a], toCell(hi[a]));
  }
  return r;
}

// Stores the range and the big flag that leave relies on, so each enter must be undone by leave
// before the next.
void GridBroadphase::enter(Proxy* p) {
  p->range = rangeOf(p->m_aabbMin, p->m_aabbMax);
  p->big = p->range.cells() > kMaxCellsPerBox;
  if (p->big) {
    big_.push_back(p);
    return;
  }
  const Range& r = p->range;
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) grid_->add(keyOf(x, y, z), p);
}

// Works from the stored range, not the current box, because setAabb has already overwritten the
// box by then.
void GridBroadphase::leave(Proxy* p) {
  if (p->big) {
    big_.erase(std::find(big_.begin(), big_.end(), p));
    return;
  }
  const Range& r = p->range;
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) grid_->remove(keyOf(x, y, z), p);
}

// The flag mirrors membership of changed_, so a box moved several times in a step is queued once.
void GridBroadphase::markChanged(Proxy* p) {
  if (p->changed) return;
  p->changed = true;
  changed_.push_back(p);
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& lo, const btVector3& hi, int, void* user,
                                               int group, int mask, btDispatcher*) {
  // From a pool, so that the boxes of one scene lie together in memory.
  Proxy* p;
  if (free_.empty()) {
    // A deque does not move its elements when it grows at the end, so proxy pointers held
    // elsewhere stay valid.
    p = &pool_.emplace_back(lo, hi, user, group, mask);
  } else {
    p = free_.back();
    free_.pop_back();
    *p = Proxy(lo, hi, user, group, mask);
  }
  // Bullet's collision world hands its collision objects in as client objects.
  p->user = user ? static_cast<btCollisionObject*>(user)->getUserPointer() : nullptr;
  // Bullet's pair cache hashes pairs by this id, so a reused proxy gets a new one.
  p->m_uniqueId = nextUid_++;
  p->index = all_.size();
  all_.push_back(p);
  enter(p);
  markChanged(p);
  return p;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  leave(p);
  // The last box takes the freed place and learns its new index, which avoids a search.
  all_[p->index] = all_.back();
  all_[p->index]->index = p->index;
  all_.pop_back();
  if (p->changed) changed_.erase(std::find(changed_.begin(), changed_.end(), p));
  // Must come before the proxy is put up for reuse, while its id still matches its pairs.
  pairs_->removeOverlappingPairsContainingProxy(p, dispatcher);
  free_.push_back(p);
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi,
                             btDispatcher*) {
  auto* p = static_cast<Proxy*>(proxy);
  if (p->m_aabbMin == lo && p->m_aabbMax == hi) return;
  p->m_aabbMin = lo;
  p->m_aabbMax = hi;
  // Moving within the same cells leaves the lists alone, but the box still counts as changed since
  // its overlaps may differ.
  if (!(rangeOf(lo, hi) == p->range)) {
    leave(p);
    enter(p);
  }
  markChanged(p);
}

void GridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& lo, btVector3& hi) const {
  lo = proxy->m_aabbMin;
  hi = proxy->m_aabbMax;
}

template <class Visit>
void GridBroadphase::forEachNear(const btVector3& lo, const btVector3& hi, Visit visit) {
  const Range r = rangeOf(lo, hi);
  const long cells = r.cells();
  // A query over 100 cells with 60 boxes in the world takes this path.
  if (cells > kMaxCellsPerBox || static_cast<size_t>(cells) > all_.size()) {
    // Testing every box is cheaper than walking that many cells.
    for (size_t i = 0; i < all_.size(); ++i) visit(all_[i]);
    return;
  }
  // A box listed in 8 cells is met up to 8 times; the stamp lets only the first through. When the
  // counter wraps to 0, old marks are cleared so none can match a new stamp.
  if (++stamp_ == 0) {
    for (Proxy* p : all_) p->seen = 0;
    stamp_ = 1;
  }
  for (Proxy* q : big_) visit(q);
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z)
        grid_->forEach(keyOf(x, y, z), [&](Proxy* q) {
          if (q->seen == stamp_) return;
          q->seen = stamp_;
          visit(q);
        });
}

// The changed flags must last until separated pairs are dropped, as that test reads them. A pair
// with neither box changed is as it was.
void GridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (changed_.empty()) return;
  // Pairs of a changed box that came apart.
  struct Apart : btOverlapCallback {
    bool processOverlap(btBroadphasePair& pair) override {
      const auto* a = static_cast<const Proxy*>(pair.m_pProxy0);
      const auto* b = static_cast<const Proxy*>(pair.m_pProxy1);
      // Returning true makes the cache delete the pair.
      return (a->changed || b->changed) && !overlap(a, b);
    }
  } apart;
  pairs_->processAllOverlappingPairs(&apart, dispatcher);
  // New partners of each changed box (the cache keeps a pair once).
  for (size_t i = 0; i < changed_.size(); ++i) {
    Proxy* p = changed_[i];
    forEachNear(p->m_aabbMin, p->m_aabbMax, [&](Proxy* q) {
      if (q != p && overlap(p, q)) pairs_->addOverlappingPair(p, q);
    });
  }
  for (Proxy* p : changed_) p->changed = false;
  changed_.clear();
  sweepEmptyCells();
}

void GridBroadphase::sweepEmptyCells() {
  // Bounded memory however far things fly: drop empty cells once they are most of the grid.
  if (grid_->cells() < kKeptEmptyCells + 4 * all_.size()) return;
  grid_->dropEmpty();
}

void GridBroadphase::rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  bool more = true;  // the callback may end the search
  forEachNear(lo + aabbMin, hi + aabbMax, [&](Proxy* q) {
    if (!more) return;
    // As Bullet's tree does: the box grown by the swept shape's extents.
    const btVector3 bounds[2] = {q->m_aabbMin - aabbMax, q->m_aabbMax - aabbMin};
    btScalar t = 1.0f;
    if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, t, 0.0f, cb.m_lambda_max))
      more = cb.process(q);
  });
}

void GridBroadphase::aabbTest(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& cb) {
  forEachNear(lo, hi, [&](Proxy* q) {
    if (TestAabbAgainstAabb2(lo, hi, q->m_aabbMin, q->m_aabbMax)) cb.process(q);
  });
}

void GridBroadphase::getBroadphaseAabb(btVector3& lo, btVector3& hi) const {
  // Starts inverted so the first box sets both corners; with no boxes it stays inverted.
  lo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  hi = -lo;
  for (const Proxy* p : all_) {
    lo.setMin(p->m_aabbMin);
    hi.setMax(p->m_aabbMax);
  }
}

}  // namespace rs::physics
