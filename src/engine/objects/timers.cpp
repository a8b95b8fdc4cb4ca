#include "engine/objects/timers.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/objects/object.h"
#include "engine/time/clock.h"

namespace rs {

// --- schedules ---

static const Method* findMethod(const ClassInfo& info, std::string_view name) {
  for (const ClassInfo* i = &info; i; i = i->base)
    if (const Method* m = i->findMethod(name)) return m;
  return nullptr;
}

static std::string nameOf(const Role& b) {
  return std::string(b.classInfo().name) + " on '" + b.object().name() + "'";
}

void Timers::schedule(Role& b, std::string_view method, double due, double rate) {
  const Method* m = findMethod(b.classInfo(), method);
  if (!m) {
    log::error(nameOf(b) + ": no method '" + std::string(method) + "' to schedule");
    return;
  }
  if (std::isnan(due)) {
    log::error(nameOf(b) + ": '" + std::string(method) + "' scheduled for no time (not a number)");
    return;
  }
  // A repeat shorter than this would run without end inside one frame.
  constexpr double kMinRepeat = 0.001;
  if (rate > 0 && rate < kMinRepeat) {
    log::warning(nameOf(b) + ": '" + std::string(method) + "' repeats every " +
                 std::to_string(rate) + " s; every 0.001 s instead");
    rate = kMinRepeat;
  }
  // Sharing one entry gives the same calls, without a list that grows every
  // frame while time stands still.
  if (rate < 0) {
    const auto it = onceByMoment_.find({&b, m, due});
    if (it != onceByMoment_.end()) {
      Scheduled& shared = *find(it->second);
      if (shared.owner) {
        ++shared.times;
        return;
      }
      erase(it->second);  // a gone behaviour's, at the same address as b
    }
  }
  const uint64_t id = add(Scheduled{ObjRef(&b.object()), &b, m, due, rate, nextSeq_++, 1});
  if (rate < 0) onceByMoment_.emplace(OnceKey{&b, m, due}, id);
  push(id);
}

uint64_t Timers::add(const Scheduled& s) {
  uint32_t index;
  if (freeSlots_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Slot& slot = slots_[index];
  slot.entry = s;
  slot.held = true;
  ++slot.uses;
  ++live_;
  return idOf(index);
}

Timers::Scheduled* Timers::find(uint64_t id) {
  const uint32_t index = static_cast<uint32_t>(id);
  if (index >= slots_.size()) return nullptr;
  Slot& slot = slots_[index];
  return slot.held && slot.uses == id >> 32 ? &slot.entry : nullptr;
}

void Timers::push(uint64_t id) {
  if (inPass_) {
    madeDuringPass_.push_back(id);
    return;
  }
  const Scheduled& s = *find(id);
  due_.push({s.due, s.seq, id});
}

void Timers::erase(uint64_t id) {
  const uint32_t index = static_cast<uint32_t>(id);
  Slot& slot = slots_[index];
  const Scheduled& s = slot.entry;
  if (s.rate < 0) onceByMoment_.erase({s.behaviour, s.method, s.due});
  slot.entry.owner = ObjRef();
  slot.held = false;
  freeSlots_.push_back(index);
  --live_;
}

void Timers::cancel(Role& b, std::string_view method) {
  std::vector<uint64_t> gone;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.held && slot.entry.behaviour == &b && method == slot.entry.method->name)
      gone.push_back(idOf(i));
  }
  for (uint64_t id : gone) erase(id);
  // Cancelled entries leave keys in the heap; keep them from piling up.
  if (!inPass_ && due_.size() > 2 * live_ + 64) rebuildHeap();
}

void Timers::rebuildHeap() {
  std::vector<Key> keys;
  keys.reserve(live_);
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].held) keys.push_back({slots_[i].entry.due, slots_[i].entry.seq, idOf(i)});
  due_ = Heap(std::greater<Key>(), std::move(keys));
}

void Timers::runSchedules(double now) {
  inPass_ = true;
  while (!due_.empty() && due_.top().due <= now + kTimeEpsilon) {
    const uint64_t id = due_.top().id;
    due_.pop();
    Scheduled* found = find(id);
    if (!found) continue;  // cancelled
    Scheduled& entry = *found;
    const Scheduled s = entry;
    if (!s.owner || s.rate < 0) {  // once, or its behaviour is gone
      erase(id);
      if (!s.owner) continue;
    } else if (s.rate > 0) {
      entry.due += s.rate;  // may be due again in this pass
      due_.push({entry.due, entry.seq, id});
    } else {
      // A rate of 0: once a frame, from the next frame on.
      entry.due = now;
      entry.seq = nextSeq_++;
      madeDuringPass_.push_back(id);
    }
    for (int k = 0; k < s.times && s.owner; ++k) s.method->call(*s.behaviour, std::string());
  }
  inPass_ = false;
  for (uint64_t id : madeDuringPass_)
    if (find(id)) push(id);
  madeDuringPass_.clear();
}

// --- routines ---

void Timers::startRoutine(Role& b, Routine r) {
  if (!r.valid()) return;
  r.resume();  // the first step runs at once
  if (!r.done()) routines_.push_back({ObjRef(&b.object()), std::move(r)});
}

void Timers::runRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RunningRoutine& r = routines_[i];
    if (!r.owner || r.routine.done()) continue;
    if (!r.owner->inPlay()) continue;
    // Move it out: resume() may start routines and grow the vector.
    Routine routine = std::move(r.routine);
    routine.resume();
    routines_[i].routine = std::move(routine);
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.owner || r.routine.done(); });
}

// --- delayed destroys ---

Timers::DestroyKey Timers::destroyKey(const DelayedDestroy& d) {
  return {d.obj.world, d.obj.index, d.obj.generation, d.due};
}

void Timers::destroyLater(ObjRef obj, double due) {
  const DelayedDestroy d{obj, due, nextSeq_++};
  if (!destroysAsked_.insert(destroyKey(d)).second) return;
  destroys_.push(d);
  if (destroys_.size() > 2 * destroysAfterDrop_ + 64) dropDestroysOfGoneObjects();
}

// Objects destroyed otherwise leave their entries behind until due; drop
// them once the heap has doubled, so it stays as long as the live entries.
void Timers::dropDestroysOfGoneObjects() {
  std::vector<DelayedDestroy> kept;
  for (; !destroys_.empty(); destroys_.pop()) {
    const DelayedDestroy& d = destroys_.top();
    if (d.obj)
      kept.push_back(d);
    else
      destroysAsked_.erase(destroyKey(d));
  }
  destroysAfterDrop_ = kept.size();
  for (const DelayedDestroy& d : kept) destroys_.push(d);
}

std::vector<ObjRef> Timers::takeDueDestroys(double now) {
  std::vector<DelayedDestroy> due;
  for (; !destroys_.empty() && destroys_.top().due <= now + kTimeEpsilon; destroys_.pop()) {
    due.push_back(destroys_.top());
    destroysAsked_.erase(destroyKey(due.back()));
  }
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.seq < b.seq; });
  std::vector<ObjRef> out;
  for (const DelayedDestroy& d : due) out.push_back(d.obj);
  return out;
}

void Timers::clear() {
  slots_.clear();
  freeSlots_.clear();
  live_ = 0;
  due_ = Heap();
  madeDuringPass_.clear();
  onceByMoment_.clear();
  routines_.clear();
  destroys_ = {};
  destroysAsked_.clear();
  destroysAfterDrop_ = 0;
}

}  // namespace rs
