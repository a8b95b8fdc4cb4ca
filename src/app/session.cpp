#include "app/session.h"

#include "app/board.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/platform/data_dir.h"
#include "engine/store/files.h"
#include "game/state/Global.h"
#include "game/world/stage_director.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The scenes of the scrolling shooter: a run is the life of one of them.
const std::vector<std::string> kRunScenes = {"scroller_1", "scroller_ingame"};
const char* const kGameScene = "scroller_1";
// Recordings that no best run names: the newest few are kept, for a look back.
constexpr size_t kKeptRecordings = 10;
// With its dot, as fs::path::extension() returns it.
const char* const kReplayExtension = ".replay";

// Recordings beyond the newest few that no best run names go, unless a copy
// is still writing one (it holds its file). The table is read fresh: a copy
// adds its rows before it lets go of its recording. Under the folder's lock.
void pruneRecordings(const std::string& folder, const std::string& runsFile, const std::string& keep) {
  std::error_code ec;
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == kReplayExtension && entry.path() != fs::path(keep))
      old.push_back(entry.path());
  if (old.size() <= kKeptRecordings) return;
  // Names are dates: "X" before "X-1", a copy started in the same second.
  std::sort(old.begin(), old.end(), [](const fs::path& a, const fs::path& b) { return a.stem() < b.stem(); });
  old.resize(old.size() - kKeptRecordings);
  std::vector<rs::HeldFile> holding;  // until they are gone: no copy starts writing one meanwhile
  std::vector<fs::path> free;
  for (const fs::path& p : old) {
    rs::HeldFile held;
    if (!held.takeIfFree(p.string())) continue;  // another copy's, still being written
    holding.push_back(std::move(held));
    free.push_back(p);
  }
  std::vector<rs::BestRun> table;
  if (!rs::BestRuns::read(runsFile, table)) return;  // a table that cannot be read keeps them all
  for (const fs::path& p : free)
    if (std::none_of(table.begin(), table.end(), [&](const rs::BestRun& r) { return r.replay == p.filename(); }))
      fs::remove(p, ec);
}

// The score and health now, for a session's runs and its end.
rs::RunTracker::Outcome outcomeOf(rs::Engine& engine) {
  return [&engine](int32_t& score, float& health) {
    const GlobalState& game = engine.state<GlobalState>();
    score = game.highscore;
    health = game.heli_HP;
  };
}

}  // namespace

std::string newRecording(const std::string& folder, rs::HeldFile& held, std::string& why) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  constexpr int kTries = 1000;  // copies started in one second
  for (int n = 0; n < kTries; ++n) {
    std::string path = folder + "/" + stamp;
    if (n > 0) {
      path += '-';  // appended: g++ 12 warns falsely (-Wrestrict) on "-" + to_string
      path += std::to_string(n);
    }
    path += kReplayExtension;
    switch (rs::createNew(path, held, why)) {
      case rs::NewFile::Made: return path;
      case rs::NewFile::Failed: return "";
      case rs::NewFile::Taken: break;
    }
  }
  why = std::to_string(kTries) + " recordings started in one second";
  return "";
}

// The digest of the assets in use and the one earlier browser builds wrote.
static std::string g_digestDir, g_digest, g_earlierBrowserDigest;

const std::string& assetsDigestOf(const std::string& assetsDir, std::string* error) {
  if (g_digest.empty() || g_digestDir != assetsDir) {
    g_digestDir = assetsDir;
    g_digest = rs::assetsDigest(assetsDir, error, &g_earlierBrowserDigest);
  }
  return g_digest;
}

static std::string assetsFolder(const Options& o, std::string* error) {
  return o.assetsDir.empty() ? rs::programAssetsDir(error) : o.assetsDir;
}

bool Session::start(const Options& o, rs::EngineConfig config, const std::string& scene,
                    std::string* error) {
#ifdef __EMSCRIPTEN__
  // A page has nothing to quit to; a replay plays as it was recorded.
  if (!replay_ || !replay_->platformKnown) config.canQuit = false;
  config.threads = false;
#endif
  engine_ = std::make_unique<rs::Engine>(std::move(config));
  if (!engine_->init(error)) return false;
  driver_ = std::make_unique<rs::FrameDriver>(*engine_);  // the first scene's load() reaches this engine
  if (o.phoneDpi > 0)
    engine_->setScreenTraits(rs::phoneTraits(static_cast<float>(o.phoneDpi), engine_->screenSize()));
  const std::string first = scene.empty() ? engine_->assets().sceneList().front() : scene;
  if (!engine_->startScene(first, error)) return false;
  rs::DriverSetup setup;
  setup.input = o.input;
  setup.trace = o.trace;
  setup.traceEvery = o.traceEvery;
  setup.traceFrom = o.traceFrom;
  setup.traceFilter = o.traceFilter;
  setup.frames = o.frames;
  if (!driver_->open(setup, error)) return false;
  driver_->setObserver(this);
  return true;
}

std::unique_ptr<Session> Session::game(const Options& o, bool record, std::string* error) {
  std::unique_ptr<Session> s(new Session);
  rs::EngineConfig config;
  config.assetsDir = assetsFolder(o, error);
  if (config.assetsDir.empty()) return nullptr;
  const DataPaths paths = dataPaths(o);
  config.storeFile = paths.store;
  config.oldStoreFile = paths.oldStore;
  config.runsFile = paths.runs;
  config.optionsFile = paths.options;
  config.oldOptionsFile = paths.oldOptions;
  config.optionTextsFile = paths.optionTexts;
  if (config.storeFile.empty())
    rs::log::warning("no data folder (" + paths.noData + "): the best score will not be kept; "
                     "give one with --data-dir DIR");
  config.seed = o.seed;
  config.screenSize = rs::vec2(o.width, o.height);
  if (!s->start(o, config, o.scene, error)) return nullptr;
  // What the command line chose is kept, as if chosen on the screens.
  rs::Settings chosen = s->engine_->settings();
  if (o.difficulty >= 0) chosen.difficulty = o.difficulty;
  if (!boardFromCommandLine(o, chosen, error)) return nullptr;
  if (chosen != s->engine_->settings()) s->engine_->changeSettings(chosen);
  if (o.bot) s->driver_->setBot([b = &s->bot_](rs::Engine& e, rs::InputEvents& in) { b->drive(e, in); });

  std::string path = o.record;
  rs::HeldFile reserved;  // until the recorder holds the file it writes there
  // A data folder that takes no writes was said by the engine: play goes on unrecorded.
  if (path.empty() && record && !paths.replays.empty() && s->engine_->dataWritable()) {
    std::error_code ec;
    fs::create_directories(paths.replays, ec);
    const rs::FolderLock lock(paths.replays + "/");
    rs::removeLeftoversIn(paths.replays, "replays " + paths.replays);
    std::string why;
    path = newRecording(paths.replays, reserved, why);
    if (path.empty()) {
      rs::log::warning("replays " + paths.replays + ": " + why + "; playing on without recording");
      return s;
    }
    pruneRecordings(paths.replays, paths.runs, path);
  }
  if (path.empty()) return s;

  rs::ReplayRecorder::Setup rec;
  rec.path = path;
  rec.header.program = RS_VERSION;
  rec.header.assets = assetsDigestOf(config.assetsDir, error);
  if (rec.header.assets.empty()) return nullptr;
  rec.header.portableMath = true;
  rec.header.seed = o.seed;
  rec.header.scene = s->engine_->sceneName();
  rec.header.size = config.screenSize;
  rec.header.traitsKnown = true;
  rec.header.traits = s->engine_->screenTraits();  // a window's are noted at its first frame
  rec.header.platformKnown = true;
  rec.header.platform = s->engine_->platform();  // a window's too
  rec.header.settings = s->engine_->settings();
  rec.header.store = s->engine_->store().values();
  rec.header.best = s->engine_->bestRuns().runs();
  rec.runScenes = kRunScenes;
  rec.outcome = outcomeOf(*s->engine_);
  rec.stage = &stage_director::stageNow;
  s->recorder_ = std::make_unique<rs::ReplayRecorder>(*s->engine_);
  if (s->recorder_->open(std::move(rec), error)) {
    s->rollsOver_ = o.record.empty();
    return s;
  }
  if (!o.record.empty()) return nullptr;  // the file asked for
  rs::log::warning(*error + "; playing on without recording");
  s->recorder_.reset();
  return s;
}

std::unique_ptr<Session> Session::replay(const Options& o, const std::string& path,
                                         const rs::Settings& watcher, std::string* error) {
  auto r = std::make_unique<rs::Replay>();
  if (!rs::loadReplay(path, *r, error)) return nullptr;
  return replay(o, std::move(r), path, watcher, error);
}

std::unique_ptr<Session> Session::replay(const Options& o, std::unique_ptr<rs::Replay> replay,
                                         const std::string& path, const rs::Settings& watcher,
                                         std::string* error) {
  std::unique_ptr<Session> s(new Session);
  s->replay_ = std::move(replay);
  rs::Replay& r = *s->replay_;
  rs::EngineConfig config;
  config.assetsDir = assetsFolder(o, error);
  if (config.assetsDir.empty()) return nullptr;
  const std::string& digest = assetsDigestOf(config.assetsDir, error);
  if (digest.empty()) return nullptr;
  if (digest != r.assets && r.assets != g_earlierBrowserDigest) {
    *error = path + ": recorded on other assets (digest " + r.assets + ", these are " + digest +
             "): it would not play the same, so it is not played";
    return nullptr;
  }
  if (r.program != RS_VERSION)
    rs::log::warning(path + ": recorded by rotorstorm " + r.program + ", played by " RS_VERSION);
  config.seed = r.seed;
  config.screenSize = r.size;
  config.cLibraryMath = !r.portableMath;
  if (r.platformKnown) config.canQuit = r.platform.canQuit;  // the exit button, as it was
  // In memory only: a replay never writes the player's files.
  if (!s->start(o, config, r.scene, error)) return nullptr;
  s->engine_->changeSettings(rs::withPlayedSettings(watcher, r.settings));
  for (const auto& [key, value] : r.store) s->engine_->store().setInt(key, value);
  s->engine_->store().flush();
  for (const rs::BestRun& b : r.best) s->engine_->bestRuns().add(b);
  s->player_ = std::make_unique<rs::ReplayPlayer>(r, *s->engine_, fs::path(path).filename().string());
  s->driver_->setSource(s->player_.get());
  s->runs_ = std::make_unique<rs::RunTracker>(*s->engine_, kRunScenes, outcomeOf(*s->engine_),
                                                  &stage_director::stageNow);
  return s;
}

// The config names no store, runs or options file, so the flight is cut off from the player's
// files, and no recorder is attached.
std::unique_ptr<Session> Session::autopilot(const Options& o, const rs::Settings& watcher,
                                            std::string* error) {
  std::unique_ptr<Session> s(new Session);
  rs::EngineConfig config;
  config.assetsDir = assetsFolder(o, error);
  if (config.assetsDir.empty()) return nullptr;
  config.seed = static_cast<uint64_t>(std::time(nullptr));  // a different flight every time
  config.screenSize = rs::vec2(o.width, o.height);
  if (!s->start(o, config, kGameScene, error)) return nullptr;
  s->engine_->changeSettings(watcher);
  s->autopilot_ = std::make_unique<AutopilotSource>(*s->engine_, s->bot_);
  s->driver_->setSource(s->autopilot_.get());
  return s;
}

// Always asks for one frame; the loop's input is only searched for a press. The press ends the
// flight through next(), which returns false from then on.
int AutopilotSource::framesFor(const rs::InputEvents& loop) {
  for (const rs::InputEvent& e : loop.list())
    if (rs::isPress(e)) interrupted_ = true;
  return 1;
}

bool AutopilotSource::next(long, rs::FrameTimes& times, rs::InputEvents& events) {
  if (interrupted_) return false;
  // The game's step is fixed at 1/60 second whatever the loop measured, while the draw time is
  // passed through unchanged.
  times = {1.0f / 60.0f, times.draw};
  bot_.drive(engine_, events);
  return true;
}

Session::~Session() { finish(); }

void Session::finish() {
  if (finished_ || !driver_) return;
  finished_ = true;
  if (recorder_) recorder_->finish(driver_->frames());
  if (runs_ && runs_->finish(driver_->frames())) played_.push_back(runs_->ended());
  engine_->store().flush();
}

void Session::sendRunsTo(rs::BoardClient* client) {
  if (!client) {
    driver_->setFeed(nullptr);
    if (recorder_) recorder_->setRunEnded(nullptr);
    return;
  }
  driver_->setFeed([client](rs::InputEvents& news) { client->news(news); });
  if (recorder_)
    recorder_->setRunEnded([this, client](const rs::ReplayRun& run) {
      if (run.health <= 0.0f && !recorder_->failed()) client->finished(recorder_->written(), run.score);
    });
}

void Session::frameInput(long frame, const rs::FrameTimes& times, const rs::InputEvents& events) {
  // The board's news is not the player's doing: the title's idle time goes on.
  if (std::any_of(events.list().begin(), events.list().end(), rs::isPlayers)) lastInput_ = frame + 1;
  if (recorder_) recorder_->frameInput(frame, times, events);
  if (runs_ && runs_->frame(frame)) played_.push_back(runs_->ended());
  if (watcher_) watcher_->frameInput(frame, times, events);
}

rs::Settings playerSettings(const Options& o) {
  const DataPaths paths = dataPaths(o);
  if (paths.options.empty()) return {};
  rs::SettingsFile file;
  file.open(paths.options, paths.oldOptions, paths.optionTexts);
  return file.get();  // never flushed: nothing is written
}

}  // namespace app
