// Timers: what a world runs at a later time. Methods scheduled by name (once
// or repeating), routines, and destroys after a delay. The World owns one and
// runs it in the frame's passes 5 to 7 (world.h).
//
// Schedules run in order of due time, then of the order they were made. A
// repeating one that is due several times in a frame runs several times; one
// with a rate of 0 runs once every frame, from the next frame on. Schedules
// made while the schedules pass runs wait for the next frame's pass. A
// once-schedule asked for again for the same behaviour, method and moment
// (each frame while game time stands still) shares one entry that runs as
// many times. Schedules and routines end with their behaviour's object.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/objects/component.h"

namespace rs {

class Timers {
 public:
  // Runs `method` of b's method table at game time `due`, then every `rate`
  // seconds (rate < 0: once; 0: every frame). An unknown method is an error.
  void schedule(Role& b, std::string_view method, double due, double rate);
  void cancel(Role& b, std::string_view method);
  size_t pendingSchedules() const { return live_; }
  // The first step runs at once, the rest one a frame in runRoutines().
  void startRoutine(Role& b, Routine r);
  // Asks for the object's destruction at game time `due`; asked again for
  // the same moment, one entry does.
  void destroyLater(ObjRef obj, double due);

  void runSchedules(double now);
  void runRoutines();
  // The delayed destroys due by `now`, in the order they were asked for.
  std::vector<ObjRef> takeDueDestroys(double now);
  void clear();

 private:
  struct Scheduled {
    ObjRef owner;
    Role* behaviour;
    const Method* method;
    double due;
    double rate;  // < 0: once
    uint64_t seq;
    int times;    // runs of a once-schedule made for the same moment
  };
  struct Slot {
    Scheduled entry;
    uint32_t uses = 0;  // entries it has held
    bool held = false;
  };
  // The heap's view of an entry, first due at the top. A cancelled entry
  // leaves its key behind, skipped when popped.
  struct Key {
    double due;
    uint64_t seq;
    uint64_t id;
    bool operator>(const Key& o) const { return std::tie(due, seq) > std::tie(o.due, o.seq); }
  };
  using Heap = std::priority_queue<Key, std::vector<Key>, std::greater<Key>>;
  using OnceKey = std::tuple<const Role*, const Method*, double>;
  // Hunters ask for a once-schedule every frame they are on screen: a hash,
  // not a tree of tuple comparisons.
  struct OnceKeyHash {
    size_t operator()(const OnceKey& k) const {
      const size_t a = std::hash<const void*>()(std::get<0>(k)), b = std::hash<const void*>()(std::get<1>(k));
      const size_t c = std::hash<double>()(std::get<2>(k));  // 0.0 and -0.0 hash alike, as they compare
      return (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6)) ^ (c * 0xC2B2AE3D27D4EB4Full);
    }
  };
  struct RunningRoutine {
    ObjRef owner;
    Routine routine;
  };
  struct DelayedDestroy {
    ObjRef obj;
    double due;
    uint64_t seq;
    bool operator>(const DelayedDestroy& o) const {
      return std::tie(due, seq) > std::tie(o.due, o.seq);
    }
  };
  using DestroyKey = std::tuple<uint32_t, uint32_t, uint32_t, double>;

  // Entries live in slots reused as they free up (hunters make one a frame
  // each while on screen); an id is the slot's index and its count of uses,
  // so the heap's key of a freed entry finds nothing.
  uint64_t add(const Scheduled& s);
  Scheduled* find(uint64_t id);
  uint64_t idOf(uint32_t index) const { return uint64_t{slots_[index].uses} << 32 | index; }
  void push(uint64_t id);
  void erase(uint64_t id);
  void rebuildHeap();
  static DestroyKey destroyKey(const DelayedDestroy& d);
  void dropDestroysOfGoneObjects();

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  size_t live_ = 0;
  Heap due_;
  std::vector<uint64_t> madeDuringPass_;  // join the heap after the pass
  bool inPass_ = false;
  std::unordered_map<OnceKey, uint64_t, OnceKeyHash> onceByMoment_;
  uint64_t nextSeq_ = 1;

  std::vector<RunningRoutine> routines_;

  std::priority_queue<DelayedDestroy, std::vector<DelayedDestroy>, std::greater<DelayedDestroy>>
      destroys_;
  std::set<DestroyKey> destroysAsked_;
  size_t destroysAfterDrop_ = 0;
};

}  // namespace rs
