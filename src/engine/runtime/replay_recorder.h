// Records a session into a replay file (replay.h): an observer of the
// frame driver that writes down each frame's times, screen and events.
//
// While recording, a gzip member is appended every second, so a killed
// game keeps all but the last second; at the end of every run and of the
// session the whole file is written by atomic replace.
//
// A run that ended in a game over enters the engine's table of best runs
// (if it is good enough), named by this file; one left before (the title,
// a quit) is in the replay but not the table, as its score never counts as
// a best. The player does the same at the same frame, so the title's table
// reads the same in the replay.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/frame_driver.h"
#include "engine/runtime/replay.h"

namespace rs {

class Engine;

class ReplayRecorder : public FrameObserver {
 public:
  struct Setup {
    std::string path;                  // the replay file
    Replay header;  // program, assets, seed, scene, size, traits, settings, store
    std::vector<std::string> runScenes;  // a run is the life of one of these scenes
    // The score and health now, for runs and the end.
    std::function<void(int32_t& score, float& health)> outcome;
    // Called when a run ended, with the file already written.
    std::function<void(const ReplayRun&)> runEnded;
  };

  explicit ReplayRecorder(Engine& engine) : engine_(engine) {}
  // Starts the file; false with a message naming it.
  bool open(Setup setup, std::string* error);
  void frameInput(long frame, const FrameTimes& times, const InputEvents& events) override;
  // Ends the session after `frames` frames: the end line, the file written.
  void finish(long frames);
  const std::string& path() const { return setup_.path; }

 private:
  void line(long frame, const std::string& text);
  void endRun(long frame);
  void append();
  void writeAll();
  bool writeFile(std::string& why);

  Engine& engine_;
  Setup setup_;
  // The file as written so far (gzip members, a tenth of the text's size)
  // and the text not yet in it: a long session holds no whole text.
  std::string file_, text_;
  size_t textBytes_ = 0;  // all the text recorded, for the length limit
  float step_ = 0.0f;
  vec2 size_{0.0f};
  ScreenTraits traits_;
  long sceneStarts_ = -1;
  bool inRun_ = false, finished_ = false, failed_ = false;
  ReplayRun run_;
  double runStartTime_ = 0.0;
  long overAt_ = -1;  // the frame the run's health first reached 0
  bool alive_ = false;  // the run's health has been above 0
};

}  // namespace rs
