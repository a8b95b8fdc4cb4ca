/*
 * Keeps a world's objects in reusable slots and carries them from making to freeing. Spawning,
 * copying and scene building share one route: instantiate() builds and links the whole tree, then
 * finishMade() indexes it and runs the hooks. Destroying takes two steps: markDestroyed() takes a
 * tree out of play and puts it in doomed_, and freeObject() releases it later from runDestroys()
 * or clear(). The step passes walk behaviours_, where freed roles leave nulls so that the other
 * roles' indexes hold.
 */
#include "engine/objects/world.h"

#include <algorithm>
#include <cstdlib>

#include "engine/time/clock.h"
#include "engine/base/log.h"

namespace rs {

// The live worlds by slot, for handles to find theirs in one step. A world's
// id is its slot (the low kSlotBits) and the slot's use count above them: a
// slot made free and taken again gives a new id, so a handle into a world
// that is gone never reaches the next one. A slot whose count runs out is
// retired, never used again.
namespace {

constexpr uint32_t kSlotBits = 10;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
// With 10 bits for the slot, 22 are left for the count, so one slot serves 4194303 worlds before
// it is retired.
constexpr uint32_t kMaxUses = (1u << (32 - kSlotBits)) - 1;

struct WorldSlot {
  World* world = nullptr;
  uint32_t uses = 0;
};
std::vector<WorldSlot> g_worldSlots;
std::vector<uint32_t> g_freeWorldSlots;

// A freed slot of `slots` (the last freed first), or a new one at the end.
template <class Slot>
uint32_t takeSlot(std::vector<Slot>& slots, std::vector<uint32_t>& freed) {
  if (freed.empty()) {
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
  }
  const uint32_t slot = freed.back();
  freed.pop_back();
  return slot;
}

uint32_t takeWorldSlot(World* world) {
  const uint32_t slot = takeSlot(g_worldSlots, g_freeWorldSlots);
  if (slot > kSlotMask) {
    log::error("more than " + std::to_string(kSlotMask + 1) + " worlds at once");
    std::abort();
  }
  WorldSlot& s = g_worldSlots[slot];
  s.world = world;
  ++s.uses;  // from 1: no id is 0
  // Slot 5 on its third use gives 3 * 1024 + 5 = 3077; on its fourth use, withId(3077) gives null.
  return s.uses << kSlotBits | slot;
}

void freeWorldSlot(uint32_t id) {
  const uint32_t slot = id & kSlotMask;
  g_worldSlots[slot].world = nullptr;
  if (g_worldSlots[slot].uses < kMaxUses) g_freeWorldSlots.push_back(slot);
}

}  // namespace

World::World(Services& services) : services_(services), id_(takeWorldSlot(this)) {}

World::~World() {
  // Objects go while the id still finds this world, so handles used in removed() hooks can look it
  // up.
  clear();
  freeWorldSlot(id_);
}

World* World::withId(uint32_t id) {
  const uint32_t slot = id & kSlotMask;
  if (slot >= g_worldSlots.size()) return nullptr;
  const WorldSlot& s = g_worldSlots[slot];
  return s.uses << kSlotBits == (id & ~kSlotMask) ? s.world : nullptr;
}

// --- making objects ---

Object* World::newObject() {
  const uint32_t index = takeSlot(slots_, freeSlots_);
  Slot& s = slots_[index];
  s.obj.reset(new Object());
  Object* o = s.obj.get();
  o->world_ = this;
  o->index_ = index;
  o->generation_ = s.generation;
  // Slots are reused but ids only grow, so id_ gives the creation order where the slot index
  // can't.
  o->id_ = nextId_++;
  ++alive_;
  aliveMax_ = std::max(aliveMax_, alive_);
  return o;
}

Object* World::create(std::string name, Object* parent) {
  Object* o = newObject();
  o->name_ = std::move(name);
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  o->inPlay_ = parent ? parent->inPlay_ : true;
  return o;
}

Component* World::addComponent(Object& obj, std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = &obj;
  obj.components_.push_back(std::move(c));
  indexAdd(raw);
  if (auto* b = dynamic_cast<Role*>(raw)) {
    b->roleIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    pendingStart_.push_back(b);
  }
  raw->added();
  // Out of play, load() isn't run here; runStarts() holds a role back until it is loaded.
  if (obj.inPlay_) loadRoles(obj);
  return raw;
}

// Parents must stand before their children in p, so that made[d.parent] is filled when a child
// needs it. No added() or load() is called here: the caller can still place the root before
// finishMade().
std::vector<Object*> World::instantiate(const Prototype& p) {
  const int count = static_cast<int>(p.objects.size());
  std::vector<Object*> made(count);
  for (int i = 0; i < count; ++i) {
    const ObjectDesc& d = p.objects[i];
    Object* o = newObject();
    made[i] = o;
    o->name_ = d.name;
    o->tag_ = d.tag;
    o->layer_ = d.layer;
    o->on_ = d.on;
    o->posInParent_ = d.position;
    o->rotInParent_ = d.rotation;
    o->scaleInParent_ = d.scale;
    if (d.parent >= 0) {
      Object* parent = made[d.parent];
      o->parent_ = parent;
      parent->children_.push_back(o);
    }
    for (const ComponentDesc& cd : d.components) {
      std::unique_ptr<Component> c = cd.cls->create();
      c->owner_ = o;
      c->enabled = cd.enabled;
      o->components_.push_back(std::move(c));
    }
  }
  // Field values last: references may point at any object of the file.
  for (int i = 0; i < count; ++i) {
    const ObjectDesc& d = p.objects[i];
    Object* o = made[i];
    for (size_t k = 0; k < d.components.size(); ++k)
      for (const FieldValue& fv : d.components[k].values) applyValue(*o->components_[k], fv, made);
  }
  return made;
}

// Works in whole passes over the tree: each object has its play state and index entries before the
// first added(), and each added() has run before the first load(). Parents must come first, as a
// child reads its parent's fresh inPlay_: under a root that is off, a child with on_ set stays out
// of play.
void World::finishMade(const std::vector<Object*>& made) {
  for (Object* o : made) {
    o->inPlay_ = o->on_ && (!o->parent_ || o->parent_->inPlay_);
    o->dirty_ = true;
    for (auto& c : o->components_) indexAdd(c.get());
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Role*>(c.get())) {
        b->roleIndex_ = behaviours_.size();
        behaviours_.push_back(b);
        pendingStart_.push_back(b);
      }
  }
  for (Object* o : made)
    for (auto& c : o->components_) c->added();
  for (Object* o : made)
    if (o->inPlay_) loadRoles(*o);
}

bool World::roomFor(size_t count, const std::string& what) const {
  // alive_ falls only in freeObject(), so objects destroyed this frame still count. With 49990
  // alive, 10 more fit and 11 do not.
  if (alive_ + count <= kMaxLiveObjects) return true;
  // The same line each time: the log shows it once and counts the rest.
  log::warning("too many objects alive (" + std::to_string(kMaxLiveObjects) +
               " at most): copies of '" + what + "' are not made");
  return false;
}

Object* World::spawn(const Template& t, vec3 position, quat rotation) {
  if (t.objects.empty() || !roomFor(t.objects.size(), t.name)) return nullptr;
  std::vector<Object*> made = instantiate(t);
  Object* root = made[0];
  root->posInParent_ = position;
  root->rotInParent_ = glm::normalize(rotation);
  root->templateName_ = t.name;
  ++spawned_[t.name];
  finishMade(made);
  return root;
}

// Appends o and then its children, depth first, so parents come before children as instantiate()
// needs. order[i] is the object that p.objects[i] describes, which lets clone() match references
// to indexes.
void World::snapshot(Object& o, int parent, Prototype& p, std::vector<Object*>& order) {
  const int index = static_cast<int>(p.objects.size());
  order.push_back(&o);
  ObjectDesc d;
  d.name = o.name_;
  d.tag = o.tag_;
  d.layer = o.layer_;
  d.on = o.on_;
  d.parent = parent;
  d.position = o.posInParent_;
  d.rotation = o.rotInParent_;
  d.scale = o.scaleInParent_;
  for (const auto& c : o.components_) {
    ComponentDesc cd;
    cd.cls = &c->classInfo();
    cd.enabled = c->enabled;
    for (const ClassInfo* i = cd.cls; i; i = i->base)
      for (const Field& f : i->fields)
        if (f.scene && &f != &Component::staticInfo().fields[0]) cd.values.push_back({&f, readValue(*c, f)});
    d.components.push_back(std::move(cd));
  }
  p.objects.push_back(std::move(d));
  for (Object* c : o.children_) snapshot(*c, index, p, order);
}

// The copy has no parent, so finishMade() goes by the root's own on_: an object out of play only
// because of its parent gives a copy in play.
Object* World::clone(Object& original, vec3 position, quat rotation) {
  Prototype p;
  p.name = original.templateName_.empty() ? original.name_ : original.templateName_;
  std::vector<Object*> order;
  snapshot(original, -1, p, order);
  if (!roomFor(p.objects.size(), p.name)) return nullptr;
  // References into the copied tree point at the copies.
  for (ObjectDesc& d : p.objects)
    for (ComponentDesc& cd : d.components)
      for (FieldValue& fv : cd.values)
        if (auto* r = std::get_if<ObjRef>(&fv.value))
          for (size_t i = 0; i < order.size(); ++i)
            if (r->get() == order[i]) fv.value = ObjIndex{static_cast<int>(i)};
  std::vector<Object*> made = instantiate(p);
  Object* root = made[0];
  root->posInParent_ = position;
  root->rotInParent_ = glm::normalize(rotation);
  root->templateName_ = p.name;
  ++spawned_[p.name];
  finishMade(made);
  return root;
}

std::vector<Object*> World::build(const Prototype& p) {
  std::vector<Object*> made = instantiate(p);
  std::vector<Object*> roots;
  for (Object* o : made)
    if (!o->parent_) roots.push_back(o);
  finishMade(made);
  return roots;
}

void World::loadRoles(Object& obj) {
  // Index loop: load() may add components.
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    auto* b = dynamic_cast<Role*>(obj.components_[i].get());
    if (b && !b->loaded_) {
      // Set before the call: a load() that adds a component to obj comes back here and must not
      // load b twice.
      b->loaded_ = true;
      b->load();
    }
  }
}

// --- ending objects ---

void World::destroy(Object* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  // A delay that is zero, negative or not a number fails this test and destroys at once.
  if (delay > 0.0f) {
    timers_.destroyLater(ObjRef(obj), services_.clock().now() + delay);
    return;
  }
  markDestroyed(obj);
}

// The flags change before the hooks, so a playChanged() that destroys obj again returns at once
// and doomed_ holds each object only once.
void World::markDestroyed(Object* obj) {
  if (obj->destroyed_) return;
  if (!obj->templateName_.empty()) ++destroyed_[obj->templateName_];
  const bool wasActive = obj->inPlay_;
  obj->destroyed_ = true;
  obj->inPlay_ = false;
  if (wasActive)
    for (auto& c : obj->components_) c->playChanged(false);
  doomed_.push_back(obj);
  for (Object* c : obj->children_) markDestroyed(c);
}

void World::freeObject(Object* obj) {
  // The removed() hooks run first, while the object's components are all still indexed and its
  // roles still listed.
  for (auto& c : obj->components_) c->removed();
  for (auto& c : obj->components_) indexRemove(c.get());
  for (auto& c : obj->components_) {
    auto* b = dynamic_cast<Role*>(c.get());
    if (!b) continue;
    // Found by its index, not by a search of every role (flares and shots
    // go by the dozen each second).
    if (b->roleIndex_ < behaviours_.size() && behaviours_[b->roleIndex_] == b) {
      // A null, not an erase: erasing would shift the later roles and make their roleIndex_ wrong.
      // runDestroys() closes the gaps.
      behaviours_[b->roleIndex_] = nullptr;
      ++nullRoles_;
    }
    // Only roles not started yet wait in the list of starts.
    if (!b->started_) {
      auto pit = std::find(pendingStart_.begin(), pendingStart_.end(), b);
      if (pit != pendingStart_.end()) pendingStart_.erase(pit);
    }
  }
  // Parents and children may be freed in either order: unlink both ways.
  for (Object* c : obj->children_) c->parent_ = nullptr;
  // A child destroyed before its parent in the same frame sits ahead of it in doomed_, so the
  // reverse walk frees the parent first; parent_ is null by then.
  if (obj->parent_) {
    auto& sib = obj->parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), obj));
  }
  Slot& s = slots_[obj->index_];
  // The new generation makes old handles to this slot resolve to null. After 4294967295 the count
  // wraps to 0, which is skipped.
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(obj->index_);
  --alive_;
  s.obj.reset();
}

void World::clear() {
  for (Slot& s : slots_)
    if (s.obj && !s.obj->destroyed_ && !s.obj->parent_) markDestroyed(s.obj.get());
  // Children first, so no parent is freed before its children.
  for (auto it = doomed_.rbegin(); it != doomed_.rend(); ++it) freeObject(*it);
  doomed_.clear();
  timers_.clear();
  behaviours_.clear();
  // The lists are emptied but kept, since references handed out by componentsOf() must stay good.
  for (auto& [info, list] : indexes_) list.clear();
  pendingStart_.clear();
  nullRoles_ = 0;
}

// --- component indexes ---

const std::vector<Component*>& World::componentsOf(const ClassInfo& cls) {
  for (auto& [info, list] : indexes_)
    if (info == &cls) return list;
  std::vector<Component*> list;
  for (Object* o : objects())
    for (const auto& c : o->components_)
      if (c->classInfo().isA(cls)) list.push_back(c.get());
  indexes_.emplace_back(&cls, std::move(list));
  return indexes_.back().second;
}

void World::indexAdd(Component* c) {
  for (auto& [info, list] : indexes_)
    if (c->classInfo().isA(*info)) list.push_back(c);
}

void World::indexRemove(Component* c) {
  for (auto& [info, list] : indexes_)
    if (c->classInfo().isA(*info)) std::erase(list, c);
}

// --- finding ---

Object* World::resolve(ObjRef ref) const {
  // Null for a handle of another world, an index past the end, an older use of the slot, or an
  // object marked destroyed but not freed yet.
  if (ref.world != id_ || ref.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[ref.index];
  if (s.generation != ref.generation || !s.obj || s.obj->destroyed_) return nullptr;
  return s.obj.get();
}

std::vector<Object*> World::objects() const {
  std::vector<Object*> out;
  out.reserve(alive_);
  for (const Slot& s : slots_)
    if (s.obj && !s.obj->destroyed_) out.push_back(s.obj.get());
  // Slot order isn't creation order. With ids 1, 2, 3 in slots 0, 1, 2, free slot 1 and the next
  // object, id 4, takes it: the slots now read 1, 4, 3.
  std::sort(out.begin(), out.end(), [](Object* a, Object* b) { return a->id_ < b->id_; });
  return out;
}

Object* World::find(std::string_view name) const {
  Object* best = nullptr;
  for (const Slot& s : slots_) {
    Object* o = s.obj.get();
    // With several matches the lowest id, the oldest object, wins, whatever slot it sits in.
    if (o && o->inPlay_ && o->name_ == name && (!best || o->id_ < best->id_)) best = o;
  }
  return best;
}

Object* World::findTagged(std::string_view tag) const {
  Object* best = nullptr;
  for (const Slot& s : slots_) {
    Object* o = s.obj.get();
    if (o && o->inPlay_ && o->tag_ == tag && (!best || o->id_ < best->id_)) best = o;
  }
  return best;
}

std::vector<Object*> World::findAllTagged(std::string_view tag) const {
  std::vector<Object*> out;
  for (Object* o : objects())
    if (o->inPlay_ && o->tag_ == tag) out.push_back(o);
  return out;
}

bool World::runnable(const Role* b) const {
  return b && b->enabled && b->owner_->inPlay_;
}

// --- passes ---

void World::runStarts() {
  std::vector<Role*>& waiting = startsWaiting_;
  waiting.clear();
  // Index loop: a start() may spawn objects whose behaviours start too.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Role* b = pendingStart_[i];
    if (b->started_) continue;
    if (!runnable(b) || !b->loaded_) {
      waiting.push_back(b);
      continue;
    }
    b->started_ = true;
    b->start();
  }
  pendingStart_.swap(waiting);
}

void World::runFixedSteps() {
  // Roles added by a hook lie past n and wait for the next walk. Gaps are closed in runDestroys(),
  // not here, so indexes hold meanwhile.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Role* b = behaviours_[i];
    if (b && b->started_ && runnable(b)) b->fixedStep();
  }
}

void World::runFrameSteps() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Role* b = behaviours_[i];
    if (b && b->started_ && runnable(b)) b->frame();
  }
}

void World::runSchedules(double now) { timers_.runSchedules(now); }

void World::runRoutines() { timers_.runRoutines(); }

void World::runDestroys(double now) {
  for (ObjRef ref : timers_.takeDueDestroys(now))
    if (Object* o = resolve(ref)) markDestroyed(o);
  if (!doomed_.empty()) {
    // Children were marked after their parents: free in reverse.
    std::vector<Object*> doomed;
    // A removed() hook may destroy more objects; they land in the emptied doomed_ and are freed by
    // a later call, not during this walk.
    doomed.swap(doomed_);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) freeObject(*it);
  }
  // Closing the gaps walks the whole list, so it waits for more than 64 nulls that make up over a
  // quarter of it: 70 in 200 are closed (280 > 200), 70 in 300 stay (280 < 300). Roles move, so
  // each roleIndex_ is written anew.
  if (nullRoles_ > 64 && nullRoles_ * 4 > behaviours_.size()) {
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->roleIndex_ = i;
    nullRoles_ = 0;
  }
}

}  // namespace rs
