/*
 * Sets up one running game and carries it through its frames: input, fixed steps, the per-frame
 * passes, saving, then a scene change. Requests for another scene are noted while a frame runs and
 * acted on at its end by switchScene, because buildScene clears the world that the passes are
 * walking. The expected order of calls is the constructor, init(), startScene() and then frame()
 * repeatedly.
 */
#include "engine/runtime/engine.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/effects/effects.h"
#include "engine/objects/registry.h"
#include "engine/render/render.h"
#include "engine/store/files.h"
#include "engine/ui/ui.h"

namespace rs {

// Effects draw from a source of their own, seeded from the run's seed.
constexpr uint64_t kEffectsSeedSalt = 0x5eedeffec75eedull;

// The engine's own classes, which scene and template files may name.
static void addEngineClasses() {
  // A static local is initialised once per process, so making a second Engine does not register
  // the classes again.
  static const bool added = [] {
    for (const ClassInfo* c : {
             &RigidBody::staticInfo(), &Collider::staticInfo(), &Camera::staticInfo(),
             &MeshPart::staticInfo(), &Environment::staticInfo(), &ParticleBurst::staticInfo(),
             &Canvas::staticInfo(), &UIElement::staticInfo(), &UIText::staticInfo(),
             &PortraitLayout::staticInfo(), &UIMenu::staticInfo(), &MouseAsTouch::staticInfo(),
             &UIImage::staticInfo(), &UIButton::staticInfo(), &VirtualJoystick::staticInfo(),
             &VirtualButton::staticInfo(), &SoundSource::staticInfo(), &Music::staticInfo(),
             &Spin::staticInfo(), &Hover::staticInfo(), &ScreenShake::staticInfo()})
      registry().add(*c);
    return true;
  }();
  (void)added;
}

// config_ is declared first in the class and so is ready when the other initialisers read it. The
// two random sources have different seeds, so drawing numbers for effects does not shift the
// sequence the game draws. The physics made here is replaced in init(), once the layers have been
// read.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      assets_(config_.assetsDir),
      random_(config_.seed),
      effectsRandom_(config_.seed ^ kEffectsSeedSalt),
      screenSize_(config_.screenSize) {
  addEngineClasses();
  platform_.canQuit = config_.canQuit;
  world_ = std::make_unique<World>(*this);
  physics_ = Physics::create(*world_, assets_.layers());
  audio_ = Audio::createSilent();
  applySettings();  // the defaults, until init() reads the player's
}

// The workers are joined first: they use assets_ through `this`, and destroying a std::thread that
// is still joinable ends the process. The world is emptied while physics still exists, and physics
// goes before the world it was created on.
Engine::~Engine() {
  for (auto& l : backgroundLoads_)
    if (l->worker_.joinable()) l->worker_.join();
  world_->clear();
  store_.flush();
  settings_.flush();
  physics_.reset();
  world_.reset();
  unbindApi(this);  // no call of the game's reaches an engine that is gone
}

void Engine::setAudio(std::unique_ptr<Audio> audio) {
  audio_ = std::move(audio);
  audio_->setLevels(soundLevel_, musicLevel_);
  audio_->playMusic(track_);
}

// The track is remembered so that setAudio can start it again on another output.
void Engine::playMusic(int track) {
  track_ = track;
  audio_->playMusic(track);
}

void Engine::setSoundLevels(float sound, float music) {
  soundLevel_ = std::clamp(sound, 0.0f, 1.0f);
  musicLevel_ = std::clamp(music, 0.0f, 1.0f);
  audio_->setLevels(soundLevel_, musicLevel_);
}

// A silent output takes the old one's place at once, because audio() and playMusic dereference
// audio_ without a check. The levels and track stay in the engine for the next setAudio.
std::unique_ptr<Audio> Engine::takeAudio() {
  std::unique_ptr<Audio> taken = std::move(audio_);
  audio_ = Audio::createSilent();
  return taken;
}

void Engine::setScreenTraits(const ScreenTraits& t) {
  traits_ = t;
  traits_.leftHanded = settings().leftHanded;
}

void Engine::changeSettings(const Settings& s) {
  settings_.set(s);
  applySettings();
}

// Options hold volumes as percentages: 80 becomes 0.8, and 150 would become 1.5 and be clamped to
// 1. This overrides levels set earlier through setSoundLevels.
void Engine::applySettings() {
  const Settings& s = settings();
  setSoundLevels(static_cast<float>(s.soundVolume) / 100.0f, static_cast<float>(s.musicVolume) / 100.0f);
  traits_.leftHanded = s.leftHanded;
}

bool Engine::init(std::string* error) {
  if (!assets_.init(error)) return false;
  // The layer matrix is known now; no object exists yet.
  world_->clear();
  // Physics is created again because the constructor's one was made before assets_.init() had run.
  physics_ = Physics::create(*world_, assets_.layers());
  store_.open(config_.storeFile, config_.oldStoreFile);
  bestRuns_.open(config_.runsFile);
  settings_.open(config_.optionsFile, config_.oldOptionsFile, config_.optionTextsFile);
  applySettings();
  std::string why;
  if (!config_.storeFile.empty() && !folderWritable(config_.storeFile, why)) {
    // Said here once for the store, the options and the table alike.
    const std::string folder = std::filesystem::path(config_.storeFile).parent_path().string();
    log::warning("data folder " + folder + ": " + why +
                 "; playing on without keeping the best score, options or runs");
    dataWritable_ = false;
    store_.failuresSaid();
    settings_.failuresSaid();
    bestRuns_.failuresSaid();
  }
  return true;
}

// Builds at once instead of at the end of a frame, so it must not be called from code the world is
// running. If loading fails, the current scene stays as it was.
bool Engine::startScene(const std::string& name, std::string* error) {
  std::shared_ptr<Prototype> scene = assets_.loadScene(name, error);
  if (!scene) return false;
  buildScene(name, scene);
  return true;
}

void Engine::startScene(const Prototype& scene) {
  buildScene(scene.name, std::make_shared<Prototype>(scene));
}

bool Engine::buildScene(const std::string& name, std::shared_ptr<Prototype> scene) {
  // The old objects go before scene_ is replaced, so the prototype they were built from outlives
  // them. The name and count are set before build(), so code that runs during it sees the new
  // scene's values.
  world_->clear();
  ++sceneStarts_;
  sceneName_ = name;
  scene_ = std::move(scene);
  world_->build(*scene_);
  if (!canQuit())
    for (Object* quitControl : world_->findAllTagged("quit")) quitControl->setOn(false);
  return true;
}

int Engine::sceneIndex() const { return assets_.sceneIndex(sceneName_); }

// Checks the name's form alone; a scene that cannot be loaded is found out in switchScene, which
// logs it and keeps the current one. A later request in the same frame replaces an earlier one.
bool Engine::requestScene(const std::string& name) {
  if (!validAssetName(name)) {
    log::error("cannot load scene '" + printable(name) + "': scene names are plain identifiers");
    return false;
  }
  pendingScene_ = name;
  return true;
}

void Engine::requestReload() { pendingReload_ = true; }

std::shared_ptr<SceneLoad> Engine::loadInBackground(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  // A refused load is returned already finished and failed. It is not put in backgroundLoads_, so
  // switchScene does not log its error a second time.
  if (!validAssetName(name)) {
    load->error_ = "cannot load scene '" + printable(name) + "': scene names are plain identifiers";
    load->finished_ = true;
    log::error(load->error_);
    return load;
  }
  // A raw pointer is enough: backgroundLoads_ keeps the load alive until its worker has been
  // joined.
  SceneLoad* raw = load.get();
  auto work = [this, raw] {
    std::string err;
    raw->scene_ = assets_.loadScene(raw->name_, &err);
    raw->error_ = err;
    // Set last, since another thread that sees finished_ true may then read scene_ and error_.
    raw->finished_ = true;
  };
  if (config_.threads) {
    load->worker_ = std::thread(work);
  } else {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    inlineLoadSeconds = std::max(inlineLoadSeconds, seconds);
    // Adding 0.5 rounds to the nearest millisecond: 0.0126 s gives 13.1, logged as 13.
    log::info("scene '" + name + "' loaded inline in " +
              std::to_string(static_cast<int>(seconds * 1000.0 + 0.5)) + " ms");
  }
  backgroundLoads_.push_back(load);
  return load;
}

void Engine::frame(float realSeconds, float drawSeconds) {
  clock_.beginFrame(realSeconds, drawSeconds);
  // Cleared at the start of a frame, not the end, so the lines can still be drawn after frame()
  // returns.
  debugLines.clear();

  // 1. input (the program has fed this frame's events already)
  for (Component* c : world_->componentsOf(MouseAsTouch::staticInfo()))
    if (c->enabled && c->object().inPlay()) {
      // Applied once, however many such components are active.
      input_.applyMouseToTouch();
      break;
    }
  input_.applyTouchToMouse();
  const bool backTaken = uiInputPass(*world_, input_, screenSize_);
  if (!backTaken && (input_.keyDown("escape") || input_.keyDown("ac_back"))) {
    // Escape backs out of a scene to the first one, and quits from there
    // (where the program can quit), unless a menu or a button took it.
    if (sceneIndex() <= 0)
      requestQuit();
    else
      requestScene(assets_.sceneList().front());
  }

  // 2. fixed steps
  while (clock_.nextFixedStep()) {
    // Runs before each step, so objects made in one step are started before the next. A frame may
    // have no fixed step or several.
    world_->runStarts();
    clock_.inFixedStep = true;
    world_->runFixedSteps();
    physics_->fixedStep();
    clock_.inFixedStep = false;
  }
  // 3-7
  world_->runStarts();
  world_->runFrameSteps();
  world_->runSchedules(clock_.time);
  world_->runRoutines();
  world_->runDestroys(clock_.time);

  if (store_.dirty()) store_.flush();
  settings_.flush();
  // Comes last because it may destroy the objects that the passes above work on.
  switchScene();
}

// Makes at most one switch a frame: a finished background load wins over a requested scene, which
// wins over a reload. The losing requests are dropped, not kept for the next frame.
void Engine::switchScene() {
  for (auto& l : backgroundLoads_) {
    // A load ends at the end of the frame that started it, the worker waited
    // for: no run, in a window or headless, depends on how fast a thread was.
    if (l->worker_.joinable()) l->worker_.join();
    if (!l->finished_ || l->consumed_) continue;
    l->consumed_ = true;
    if (!l->scene_) {
      log::error(l->error_);
      continue;
    }
    // With several good loads in one frame, the one started last wins.
    pendingLoad_ = l;
  }
  std::erase_if(backgroundLoads_, [](const auto& l) { return l->consumed_; });

  std::shared_ptr<Prototype> next;
  std::string name;
  if (pendingLoad_) {
    name = pendingLoad_->name_;
    next = pendingLoad_->scene_;
    pendingLoad_.reset();
  } else if (!pendingScene_.empty()) {
    name = pendingScene_;
    std::string err;
    next = assets_.loadScene(name, &err);
    if (!next) log::error(err);
  } else if (pendingReload_ && scene_) {
    // The same scene again, from the prototype read when it was loaded.
    name = sceneName_;
    next = scene_;
  }
  // Cleared before building, so a request made while the new scene is built survives until the end
  // of the next frame.
  pendingScene_.clear();
  pendingReload_ = false;
  if (next) buildScene(name, next);
}

}  // namespace rs
