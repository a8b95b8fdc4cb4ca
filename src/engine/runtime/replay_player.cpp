#include "engine/runtime/replay_player.h"

#include <algorithm>

#include "engine/runtime/checksums.h"
#include "engine/runtime/engine.h"

namespace rs {

namespace {

// The watcher's hands: keys, a pad, the mouse and a finger.
enum class Watching { None, End, Pause, Speed1, Speed2, Speed4, Faster, Slower };

Watching watcherWants(const InputEvent& e) {
  if (e.verb == InputEvent::Quit) return Watching::End;
  if (e.verb == InputEvent::Key && e.down) {
    if (e.name == "escape" || e.name == "ac_back") return Watching::End;
    if (e.name == "space" || e.name == "p") return Watching::Pause;  // a pad's A is space
    if (e.name == "1") return Watching::Speed1;
    if (e.name == "2") return Watching::Speed2;
    if (e.name == "4") return Watching::Speed4;
  }
  if (e.verb == InputEvent::Pad && e.down) {
    if (e.name == "b") return Watching::End;  // its back is escape
    if (e.name == "rightshoulder") return Watching::Faster;
    if (e.name == "leftshoulder") return Watching::Slower;
  }
  if (e.verb == InputEvent::VButton && e.down && e.name == "pause") return Watching::Pause;  // a pad's start
  if ((e.verb == InputEvent::Mouse && e.down && e.number == 0) ||
      (e.verb == InputEvent::Touch && e.phase == FingerState::Down))
    return Watching::Pause;
  return Watching::None;
}

}  // namespace

int ReplayPlayer::framesFor(const InputEvents& loop) {
  for (const InputEvent& e : loop.list()) {
    if (endOnInput_ && isPress(e)) interrupted_ = true;
    switch (watcherWants(e)) {
      case Watching::End: interrupted_ = true; break;
      case Watching::Pause: paused_ = !paused_; break;
      case Watching::Speed1: speed_ = 1; break;
      case Watching::Speed2: speed_ = 2; break;
      case Watching::Speed4: speed_ = 4; break;
      case Watching::Faster: speed_ = std::min(speed_ * 2, 4); break;
      case Watching::Slower: speed_ = std::max(speed_ / 2, 1); break;
      case Watching::None: break;
    }
  }
  // One frame more, for next() to end the run on.
  return interrupted_ ? 1 : paused_ ? 0 : speed_;
}

bool ReplayPlayer::next(long frame, FrameTimes& times, InputEvents& events) {
  if (frame != next_ || done() || interrupted_ || (stopAt_ >= 0 && frame >= stopAt_)) return false;
  for (; nextRun_ < replay_.runs.size() && replay_.runs[nextRun_].end <= frame; ++nextRun_) {
    const ReplayRun& run = replay_.runs[nextRun_];
    if (run.end == frame && run.health <= 0.0f) engine_.bestRuns().add(bestRunOf(run, name_));
  }
  if (const auto c = replay_.checks.find(frame);
      differs_ < 0 && c != replay_.checks.end() && c->second != stateChecksum(engine_))
    differs_ = frame;
  if (const auto e = replay_.ends.find(frame);
      differs_ < 0 && e != replay_.ends.end() && e->second.check != stateChecksum(engine_))
    differs_ = frame;
  const ReplayFrame& f = replay_.frames[frame];
  times.step = f.step;  // times.draw stays the loop's: the counter shows the watching machine's rate
  if (f.size.x > 0) size_ = f.size;
  // Every frame: a window being resized while it shows the replay must not
  // change what the game sees.
  engine_.setScreenSize(size_.x > 0 ? size_ : replay_.size);
  if (const auto t = replay_.traitsAt.find(frame); t != replay_.traitsAt.end()) traits_ = t->second;
  if (replay_.traitsKnown) engine_.setScreenTraits(traits_);
  // Every frame too: a window tells every engine it shows that it is one.
  if (const auto p = replay_.platformAt.find(frame); p != replay_.platformAt.end()) platform_ = p->second;
  if (replay_.platformKnown) engine_.setPlatform(platform_);
  for (const InputEvent& e : f.events) events.push(e);
  ++next_;
  return true;
}

}  // namespace rs
