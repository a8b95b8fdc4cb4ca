// The World: every live scene object, and the passes that drive their
// behaviours through a frame.
//
// Frame order (Engine::frame runs it):
//   1. input            devices or the script, UI clicks, on-screen controls
//   2. fixed steps      as many as game time allows; each: pending starts,
//                       fixedStep() hooks, the physics step, trigger hooks
//   3. starts           start() of every behaviour not yet started
//   4. frame steps      frame() hooks
//   5. schedules        methods due by name, in order of their due time
//   6. routines         each live routine resumed once
//   7. destroys         objects whose destruction is due are freed
// (5 to 7 are the world's Timers, time/timers.h.)
//
// Spawning and destroying inside any hook is safe: a spawned object's
// behaviours are loaded at once and start before their first frame step; a
// destroyed object reads as null at once and is freed in pass 7.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/object.h"
#include "engine/objects/prototype.h"
#include "engine/objects/services.h"
#include "engine/objects/timers.h"

namespace rs {

// A walk over a world's list of components of class T (World::each, all).
// It steps by index, so components added during the walk are walked too.
template <class T>
class ComponentWalk {
 public:
  ComponentWalk(const std::vector<Component*>& list, bool liveOnly) : list_(list), liveOnly_(liveOnly) {}

  struct End {};
  class iterator {
   public:
    iterator(const ComponentWalk& walk, size_t i) : walk_(walk), i_(walk.skip(i)) {}
    T* operator*() const { return static_cast<T*>(walk_.list_[i_]); }
    iterator& operator++() {
      i_ = walk_.skip(i_ + 1);
      return *this;
    }
    // Against end(), whatever the list's size has become.
    bool operator!=(End) const { return i_ < walk_.list_.size(); }

   private:
    const ComponentWalk& walk_;
    size_t i_;
  };
  iterator begin() const { return iterator(*this, 0); }
  End end() const { return {}; }

 private:
  bool wanted(const Component& c) const {
    const Object& o = c.object();
    return liveOnly_ ? c.enabled && o.inPlay() : !o.destroyed();
  }
  size_t skip(size_t i) const {
    while (i < list_.size() && !wanted(*list_[i])) ++i;
    return i;
  }
  const std::vector<Component*>& list_;
  bool liveOnly_;
};

class World {
 public:
  explicit World(Services& services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Unique in a run: handles carry it (handle.h).
  uint32_t id() const { return id_; }
  // The live world with this id, or null.
  static World* withId(uint32_t id);

  // --- making objects ---
  // A bare object, active, at the origin.
  Object* create(std::string name, Object* parent = nullptr);
  // Adds a component to an object made with create() (tests, tools). Its
  // added() and load() run at once.
  Component* addComponent(Object& obj, std::unique_ptr<Component> c);
  template <class T>
  T* add(Object& obj) {
    return static_cast<T*>(addComponent(obj, std::make_unique<T>()));
  }
  // Live objects at most: a spawn or copy that would pass it makes nothing
  // (null, with a warning) and play goes on.
  static constexpr size_t kMaxLiveObjects = 50000;
  // A copy of a template at a world position and rotation, with no parent.
  Object* spawn(const Template& t, vec3 position, quat rotation);
  // A copy of a live object and its children at a world position and
  // rotation, with no parent. Fields that files may set are copied; the
  // copy's references to objects inside the original point at the copies.
  Object* clone(Object& original, vec3 position, quat rotation);
  // Builds every object of a scene prototype; returns the roots.
  std::vector<Object*> build(const Prototype& p);

  // --- ending objects ---
  // Destroys at once (delay <= 0: the object and its children read as null
  // from now on and are freed at the end of the frame) or after `delay`
  // seconds of game time.
  void destroy(Object* obj, float delay = 0.0f);
  // Frees everything (scene change, shutdown).
  void clear();

  // --- finding objects (active ones only) ---
  Object* find(std::string_view name) const;
  Object* findTagged(std::string_view tag) const;
  std::vector<Object*> findAllTagged(std::string_view tag) const;
  Object* resolve(ObjRef ref) const;
  // Every live object in creation order (inactive ones too).
  std::vector<Object*> objects() const;
  size_t aliveCount() const { return alive_; }
  // Every live component of a class (or derived from it) in creation order,
  // without a walk over all objects. The engine's systems ask for Camera,
  // MeshPart, Collider, RigidBody and UIElement; the first question
  // about a class starts its list.
  const std::vector<Component*>& componentsOf(const ClassInfo& cls);
  // The same list as T*, for a loop:
  //   for (Camera* c : world.each<Camera>()) ...
  // each: the live ones (enabled, on an object in play); all: every one
  // whose object is not destroyed.
  template <class T>
  ComponentWalk<T> each() {
    return ComponentWalk<T>(componentsOf(T::staticInfo()), true);
  }
  template <class T>
  ComponentWalk<T> all() {
    return ComponentWalk<T>(componentsOf(T::staticInfo()), false);
  }

  // --- behaviour services: schedules, routines, delayed destroys ---
  Timers& timers() { return timers_; }

  // --- the passes (Engine::frame calls them in order) ---
  void runStarts();
  void runFixedSteps();
  void runFrameSteps();
  void runSchedules(double now);
  void runRoutines();
  void runDestroys(double now);

  // Counts by template name, for --stats.
  const std::map<std::string, long>& spawnedCounts() const { return spawned_; }
  const std::map<std::string, long>& destroyedCounts() const { return destroyed_; }
  size_t aliveMax() const { return aliveMax_; }

  // The engine that runs it, as far as its components need to know.
  Services& services() const { return services_; }

 private:
  friend class Object;
  struct Slot {
    std::unique_ptr<Object> obj;
    uint32_t generation = 1;
  };

  Object* newObject();
  void snapshot(Object& o, int parent, Prototype& p, std::vector<Object*>& order);
  // False, with a warning, when `count` more objects would pass the ceiling.
  bool roomFor(size_t count, const std::string& what) const;
  std::vector<Object*> instantiate(const Prototype& p);
  void finishMade(const std::vector<Object*>& made);
  void markDestroyed(Object* obj);
  void freeObject(Object* obj);
  void loadRoles(Object& obj);
  bool runnable(const Role* b) const;

  Services& services_;
  const uint32_t id_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Role*> behaviours_;  // in creation order; null once freed
  std::vector<Role*> pendingStart_;
  std::vector<Role*> startsWaiting_;  // runStarts' list, kept for its memory
  std::vector<Object*> doomed_;     // destroyed, waiting to be freed
  Timers timers_;
  uint64_t nextId_ = 1;
  size_t alive_ = 0, aliveMax_ = 0;
  size_t nullRoles_ = 0;
  std::map<std::string, long> spawned_, destroyed_;
  std::deque<std::pair<const ClassInfo*, std::vector<Component*>>> indexes_;  // deque: lists stay put
  void indexAdd(Component* c);
  void indexRemove(Component* c);
};

}  // namespace rs
