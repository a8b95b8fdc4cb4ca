#include "engine/runtime/replay_recorder.h"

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
// replay names only those. Nor does a name longer than any the game reads
// (a script's).
bool recordable(const InputEvent& e) {
  return (e.verb != InputEvent::Key || knownKey(e.name)) && e.name.size() <= kMaxNameBytes;
}

// Room for the lines of a frame and the end, under the text's limit.
constexpr size_t kTextRoom = kReplayMaxText / 2;

}  // namespace

bool ReplayRecorder::open(Setup setup, std::string* error) {
  setup_ = std::move(setup);
  runs_ = std::make_unique<RunTracker>(engine_, setup_.runScenes, setup_.outcome, setup_.stage);
  text_ = formatReplay(setup_.header);
  textBytes_ = text_.size();
  file_.clear();
  std::string why;
  {
    const FolderLock lock(setup_.path);
    removeLeftovers(setup_.path, "replay " + setup_.path);
  }
  if (!writeFile(why)) {
    if (error) *error = "replay " + setup_.path + ": " + why;
    return false;
  }
  size_ = setup_.header.size;
  traits_ = setup_.header.traits;
  platform_ = setup_.header.platform;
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

// Whether frame `frame` with `events` more would pass what a replay holds.
bool ReplayRecorder::full(long frame, size_t events) const {
  return frame >= kReplayMaxFrames || events_ + events > kReplayMaxEvents || textBytes_ > kTextRoom;
}

void ReplayRecorder::frameInput(long frame, const FrameTimes& times, const InputEvents& events) {
  if (ended_) return;
  if (full(frame, events.size())) {
    log::warning("replay " + setup_.path + ": a replay holds at most " + std::to_string(kReplayMaxFrames) +
                 " frames and " + std::to_string(kReplayMaxEvents) + " events; the recording ends at frame " +
                 std::to_string(frame));
    end(frame);
    return;
  }
  if (runs_->frame(frame)) endRun(frame);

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
  if (engine_.platform() != platform_) {
    platform_ = engine_.platform();
    line(frame, platformText(platform_));
  }
  for (const InputEvent& e : events.list())
    if (recordable(e)) {
      line(frame, eventText(e));
      ++events_;
    }
  if (frame % kReplayCheckEvery == 0) append();
}

void ReplayRecorder::endRun(long frame) {
  const ReplayRun& run = runs_->ended();
  line(frame, runText(run));
  endLine(frame);  // what was recorded so far proves itself, whatever comes after
  writeAll();
  if (run.health <= 0.0f)
    engine_.bestRuns().add(bestRunOf(run, std::filesystem::path(setup_.path).filename().string()));
  if (setup_.runEnded) setup_.runEnded(run);
}

void ReplayRecorder::finish(long frames) { end(frames); }

// The run going on ends with the recording (its end line is the
// recording's), else the end line alone.
void ReplayRecorder::end(long frame) {
  if (ended_) return;
  ended_ = true;
  if (runs_->finish(frame)) return endRun(frame);
  endLine(frame);
  writeAll();
}

void ReplayRecorder::endLine(long frame) {
  Replay::End e;
  runs_->outcome(e.score, e.health);
  e.check = stateChecksum(engine_);
  line(frame, endText(e));
}

// One gzip member more at the end of the file: a kill loses at most the
// frames since the last one.
void ReplayRecorder::append() {
  if (text_.empty()) return;
  const std::string member = gzip(text_);
  std::string why;
  if (!appendToFile(setup_.path, member, why)) return fail(why);
  file_ += member;
  text_.clear();
}

// The whole file replaced at once, with the text not yet in it.
bool ReplayRecorder::writeFile(std::string& why) {
  std::string data = file_;
  if (!text_.empty()) data += gzip(text_);
  // Under the folder's lock, so that no copy finds the file unheld between
  // the replace and the hold.
  const FolderLock lock(setup_.path);
  if (!replaceFile(setup_.path, data, why)) return false;
  held_.hold(setup_.path);
  file_.swap(data);
  text_.clear();
  return true;
}

void ReplayRecorder::writeAll() {
  std::string why;
  if (!writeFile(why)) fail(why);
}

void ReplayRecorder::fail(const std::string& why) {
  if (failed()) return;
  error_ = "replay " + setup_.path + ": " + why + "; the recording stops here";
  log::error(error_);
  ended_ = true;
}

}  // namespace rs
