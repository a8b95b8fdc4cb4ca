// The Engine: one running game. It owns the world, the clock, input, the
// store, physics, audio, the assets and the scene flow, and runs a frame.
//
// The program (src/app) makes one Engine and hands it to a FrameDriver
// (runtime/frame_driver.h), which feeds its input and calls frame() in
// every mode. Game code never sees the Engine: it uses api.h.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/scene/assets.h"
#include "engine/audio/audio.h"
#include "engine/time/clock.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/base/random.h"
#include "engine/base/state_slots.h"
#include "engine/store/best_runs.h"
#include "engine/store/settings_file.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "engine/objects/world.h"

namespace rs {

struct EngineConfig {
  std::string assetsDir;     // the game's assets folder
  std::string storeFile;     // "" = the store in memory only
  // Where an earlier version kept the store: read while storeFile does not
  // exist yet, and removed once the store is first written.
  std::string oldStoreFile;
  std::string runsFile;      // the table of best runs ("" = in memory only)
  std::string optionsFile;   // "" = the player's options in memory only
  std::string oldOptionsFile;  // as oldStoreFile, for the options
  std::string optionTextsFile;  // the options that are words ("" = in memory only)
  uint64_t seed = 1;
  vec2 screenSize{1280.0f, 720.0f};
  // Where a program does not quit (a browser page): quitting does nothing,
  // nor does Escape on the first scene, and objects tagged "quit" (the
  // controls that would quit) are switched off as scenes are built.
  bool canQuit = true;
  // Without threads (the browser), background loads run at once, inline,
  // and their time is logged and kept in inlineLoadSeconds.
  bool threads = true;
  // A replay from before the portable math: its frames compute with the C
  // library's math, as they were recorded (rs::math::useCLibrary).
  bool cLibraryMath = false;
};

// What the platform under the engine can do. Menus follow it (an exit
// button, a full-screen switch), so a replay plays with the recorded one.
struct PlatformTraits {
  bool canQuit = true;    // EngineConfig::canQuit
  bool windowed = false;  // a desktop window that can go full screen
  // A browser page: a board of runs with no address is the server that
  // served the page (only said on the screens, so not recorded).
  bool servedPage = false;
  bool operator==(const PlatformTraits&) const = default;
};

// A scene being read and checked on a worker thread, while the frame that
// started it runs; the engine waits for it at that frame's end.
class SceneLoad {
 public:
  // True once the scene is read and checked (or failed); the engine switches
  // to it at the end of that frame.
  bool done() const { return finished_; }
  bool failed() const { return finished_ && !scene_; }
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }

 private:
  friend class Engine;
  std::string name_, error_;
  std::shared_ptr<Prototype> scene_;
  std::atomic<bool> finished_{false};
  std::thread worker_;
  bool consumed_ = false;
};

class Engine final : public Services {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Reads the layers, the scene list and the store; false with a message.
  // A data folder that cannot be written is said once, and play goes on
  // with the values in memory.
  bool init(std::string* error);
  // The data folder takes writes (true without one: nothing to write).
  bool dataWritable() const { return dataWritable_; }
  // Loads a scene now (the program's first scene, tests).
  bool startScene(const std::string& name, std::string* error);
  // Builds a scene from a prototype made elsewhere (tests).
  void startScene(const Prototype& scene);

  // One frame that took `realSeconds` (see docs/ARCHITECTURE.md for the
  // order of passes); `drawSeconds` is the wall-clock time between the last
  // two drawn frames, for the frame-rate counter (0: the same as realSeconds).
  void frame(float realSeconds, float drawSeconds = 0.0f);

  // --- scene flow (what game code asks for through api.h) ---
  // Switches to a scene at the end of this frame; false if the name is bad.
  bool requestScene(const std::string& name);
  void requestReload();
  std::shared_ptr<SceneLoad> loadInBackground(const std::string& name);
  void requestQuit() { quit_ = platform_.canQuit; }
  bool canQuit() const { return platform_.canQuit; }
  bool cLibraryMath() const { return config_.cLibraryMath; }
  bool quitRequested() const { return quit_; }
  const std::string& sceneName() const { return sceneName_; }
  // Scenes built so far (a reload counts): a new number is a new scene's life.
  long sceneStarts() const { return sceneStarts_; }
  int sceneIndex() const;

  World& world() { return *world_; }
  Clock& clock() override { return clock_; }
  Input& input() { return input_; }
  Store& store() { return store_; }
  BestRuns& bestRuns() { return bestRuns_; }
  // A run of the table to be watched (the program shows it, then comes back).
  void requestWatch(int index) { watchRequest_ = index; }
  // The request, once (-1: none).
  int takeWatchRequest() { return std::exchange(watchRequest_, -1); }
  // The board of runs (the program's client): the world list the title
  // shows now, and a row of it to be watched; each taken once.
  void askBoard(const BoardAsk& ask) {
    boardAsk_ = ask;
    boardAsked_ = true;
  }
  bool takeBoardAsk(BoardAsk& out) {
    out = boardAsk_;
    return std::exchange(boardAsked_, false);
  }
  void requestWorldWatch(int index) { worldWatchRequest_ = index; }
  int takeWorldWatchRequest() { return std::exchange(worldWatchRequest_, -1); }
  // The game's state in this engine (api.h state<T>): fresh in every engine,
  // kept across its scene loads.
  template <class T>
  T& state() {
    return states_.get<T>();
  }
  StateSlots& stateSlots() override { return states_; }
  Random& random() override { return random_; }
  Random& effectsRandom() override { return effectsRandom_; }
  Physics& physics() override { return *physics_; }
  Audio& audio() override { return *audio_; }
  // Replaces the silent sound every engine starts with (the window runtime
  // gives it the device once it has a window); the new one is given this
  // engine's levels and track.
  void setAudio(std::unique_ptr<Audio> audio);
  // Gives up its sound (to an engine shown in its place), silent until it
  // is given one again.
  std::unique_ptr<Audio> takeAudio();
  void playMusic(int track) override;
  // The master levels of clips and music, 0..1: the options set them, and
  // setSoundLevels (clamped) until the options change again.
  float soundLevel() const { return soundLevel_; }
  float musicLevel() const { return musicLevel_; }
  void setSoundLevels(float sound, float music);
  Assets& assets() { return assets_; }
  vec2 screenSize() const override { return screenSize_; }
  void setScreenSize(vec2 s) { screenSize_ = s; }
  // The screen's density, safe area and touch (the UI's layout reads them;
  // the left-handed layout comes from the settings).
  void setScreenTraits(const ScreenTraits& t);
  const ScreenTraits& screenTraits() const override { return traits_; }

  // The player's options: changes take effect at once and are written at
  // the end of the frame.
  const Settings& settings() const override { return settings_.get(); }
  void changeSettings(const Settings& s);
  const PlatformTraits& platform() const { return platform_; }
  void setPlatform(const PlatformTraits& p) { platform_ = p; }

  // Counters the game bumps by name (api.h countEvent) and highest values
  // it notes (noteHighest), for --stats.
  std::map<std::string, long> counters;
  // The longest background load run inline (without threads), in seconds.
  double inlineLoadSeconds = 0.0;
  // Debug rays of this frame (drawn with --debug).
  struct DebugLine {
    vec3 from, to;
    Color color;
  };
  std::vector<DebugLine> debugLines;

 private:
  void switchScene();
  void applySettings();
  bool buildScene(const std::string& name, std::shared_ptr<Prototype> scene);

  EngineConfig config_;
  Assets assets_;
  Clock clock_;
  Input input_;
  Store store_;
  BestRuns bestRuns_;
  int watchRequest_ = -1;
  BoardAsk boardAsk_;
  bool boardAsked_ = false;
  int worldWatchRequest_ = -1;
  SettingsFile settings_;
  PlatformTraits platform_;
  StateSlots states_;
  Random random_;
  Random effectsRandom_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Audio> audio_;
  vec2 screenSize_;
  ScreenTraits traits_;  // the platform says more once it has a screen
  float soundLevel_ = 1.0f, musicLevel_ = 1.0f;
  int track_ = -1;  // the music playing (-1: none)
  std::string sceneName_;
  std::shared_ptr<Prototype> scene_;  // the current scene, for reloads
  std::string pendingScene_;
  bool pendingReload_ = false;
  std::shared_ptr<SceneLoad> pendingLoad_;
  std::vector<std::shared_ptr<SceneLoad>> backgroundLoads_;
  bool quit_ = false;
  bool dataWritable_ = true;
  long sceneStarts_ = 0;
};

// The engine that api.h serves (api.cpp keeps it). Only the frame driver
// binds one: the engine whose frame runs (frame_driver.h). An engine that
// goes lets go of it.
void bindApi(Engine* engine);
void unbindApi(Engine* engine);

}  // namespace rs
