#include "engine/runtime/replay_recorder.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "engine/base/gzip.h"
#include "engine/base/log.h"
#include "engine/base/numbers.h"
#include "engine/input/gamepad.h"
#include "engine/runtime/checksums.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/replay_lines.h"
#include "engine/store/files.h"

namespace rs {

using namespace replay_lines;

namespace {

// A key the key list has no name for (a layout's own, SDL's "unknown")
// moves nothing in the game, whose keys and shortcuts are listed ones; a
// replay names only those.
bool recordable(const InputEvent& e) { return e.verb != InputEvent::Key || knownKey(e.name); }

}  // namespace

bool ReplayRecorder::open(Setup setup, std::string* error) {
  setup_ = std::move(setup);
  text_ = formatReplay(setup_.header);
  textBytes_ = text_.size();
  file_.clear();
  std::string why;
  if (!writeFile(why)) {
    if (error) *error = "replay " + setup_.path + ": " + why;
    return false;
  }
  size_ = setup_.header.size;
  traits_ = setup_.header.traits;
  return true;
}

void ReplayRecorder::line(long frame, const std::string& text) {
  const size_t before = text_.size();
  text_ += std::to_string(frame);
  text_ += ' ';
  text_ += text;
  text_ += '\n';
  textBytes_ += text_.size() - before;
}

void ReplayRecorder::frameInput(long frame, const FrameTimes& times, const InputEvents& events) {
  if (finished_ || failed_) return;
  const bool runScene = std::find(setup_.runScenes.begin(), setup_.runScenes.end(),
                                  engine_.sceneName()) != setup_.runScenes.end();
  const bool newScene = engine_.sceneStarts() != sceneStarts_;
  sceneStarts_ = engine_.sceneStarts();
  if (inRun_ && (newScene || (overAt_ >= 0 && frame >= overAt_ + 3 * kReplayCheckEvery))) endRun(frame);
  if (newScene && runScene) {
    inRun_ = true;
    run_ = ReplayRun{};
    run_.start = frame;
    runStartTime_ = engine_.clock().time;
    overAt_ = -1;
    alive_ = false;
  }
  if (inRun_ && overAt_ < 0 && setup_.outcome) {
    // The health left from the run before reads until the new one resets it.
    int32_t score = 0;
    float health = 0.0f;
    setup_.outcome(score, health);
    if (health > 0.0f) alive_ = true;
    if (alive_ && health <= 0.0f) overAt_ = frame;
  }

  if (frame > 0 && frame % kReplayCheckEvery == 0) line(frame, "check " + hex16(stateChecksum(engine_)));
  if (times.step != step_) {
    std::string t = "dt ";
    appendNumber(t, times.step);
    line(frame, t);
    step_ = times.step;
  }
  if (engine_.screenSize() != size_) {
    size_ = engine_.screenSize();
    std::string t = "size";
    putVec(t, size_);
    line(frame, t);
  }
  if (!sameScreen(engine_.screenTraits(), traits_)) {
    traits_ = engine_.screenTraits();
    line(frame, traitsText(traits_));
  }
  for (const InputEvent& e : events.list())
    if (recordable(e)) line(frame, eventText(e));
  if (frame % kReplayCheckEvery == 0) append();
  if (textBytes_ > kReplayMaxText / 2) {
    log::error("replay " + setup_.path + ": longer than a replay may be; recording stops here");
    failed_ = true;
  }
}

void ReplayRecorder::endRun(long frame) {
  inRun_ = false;
  run_.end = frame;
  if (setup_.outcome) setup_.outcome(run_.score, run_.health);
  run_.seconds = engine_.clock().time - runStartTime_;
  run_.date = static_cast<int64_t>(std::time(nullptr));
  line(frame, runText(run_));
  writeAll();
  if (run_.health <= 0.0f)
    engine_.bestRuns().add(bestRunOf(run_, std::filesystem::path(setup_.path).filename().string()));
  if (setup_.runEnded) setup_.runEnded(run_);
}

void ReplayRecorder::finish(long frames) {
  if (finished_) return;
  finished_ = true;
  if (failed_) return;
  if (inRun_) endRun(frames);
  int32_t score = 0;
  float health = 0.0f;
  if (setup_.outcome) setup_.outcome(score, health);
  std::string t = "end ";
  appendNumber(t, score);
  t += ' ';
  appendNumber(t, health);
  t += ' ';
  t += hex16(stateChecksum(engine_));
  line(frames, t);
  writeAll();
}

// One gzip member more at the end of the file: a kill loses at most the
// frames since the last one.
void ReplayRecorder::append() {
  if (text_.empty()) return;
  const std::string member = gzip(text_);
  std::string why;
  if (!appendToFile(setup_.path, member, why)) {
    log::error("replay: " + why + "; recording stops here");
    failed_ = true;
    return;
  }
  file_ += member;
  text_.clear();
}

// The whole file replaced at once, with the text not yet in it.
bool ReplayRecorder::writeFile(std::string& why) {
  std::string data = file_;
  if (!text_.empty()) data += gzip(text_);
  if (!replaceFile(setup_.path, data, why)) return false;
  file_.swap(data);
  text_.clear();
  return true;
}

void ReplayRecorder::writeAll() {
  std::string why;
  if (!writeFile(why)) log::error("replay " + setup_.path + ": " + why);
}

}  // namespace rs
