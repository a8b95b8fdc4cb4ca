#include "engine/runtime/run_tracker.h"

#include <algorithm>
#include <ctime>

#include "engine/runtime/engine.h"

namespace rs {

// A run goes on this long after its game over (the game over's own screen).
constexpr long kAfterGameOver = 3 * kReplayCheckEvery;

void RunTracker::outcome(int32_t& score, float& health) const {
  score = 0;
  health = 0.0f;
  if (outcome_) outcome_(score, health);
}

bool RunTracker::frame(long frame) {
  const bool runScene =
      std::find(runScenes_.begin(), runScenes_.end(), engine_.sceneName()) != runScenes_.end();
  const bool newScene = engine_.sceneStarts() != sceneStarts_;
  sceneStarts_ = engine_.sceneStarts();
  const bool ended = inRun_ && (newScene || (overAt_ >= 0 && frame >= overAt_ + kAfterGameOver));
  if (ended) end(frame);
  if (newScene && runScene) {
    inRun_ = true;
    run_ = ReplayRun{};
    run_.start = frame;
    run_.difficulty = engine_.settings().difficulty;
    startTime_ = engine_.clock().time;
    overAt_ = -1;
    alive_ = false;
  }
  if (inRun_ && stage_) run_.stage = stage_();
  if (inRun_ && overAt_ < 0 && outcome_) {
    // The health left from the run before reads until the new one resets it.
    int32_t score = 0;
    float health = 0.0f;
    outcome_(score, health);
    if (health > 0.0f) alive_ = true;
    if (alive_ && health <= 0.0f) overAt_ = frame;
  }
  return ended;
}

bool RunTracker::finish(long frames) {
  if (!inRun_) return false;
  end(frames);
  return true;
}

void RunTracker::end(long frame) {
  inRun_ = false;
  run_.end = frame;
  outcome(run_.score, run_.health);
  run_.seconds = engine_.clock().time - startTime_;
  run_.date = static_cast<int64_t>(std::time(nullptr));
}

}  // namespace rs
