// The game's interface, served by the running engine.
#include "engine/api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/render/cameras.h"
#include "engine/runtime/engine.h"

namespace rs {

// Game code names no engine: every call here goes to the one a frame driver
// bound last.
static Engine* g_engine = nullptr;

// The math the simulation computes with is the bound engine's too.
void bindApi(Engine* engine) {
  // Null clears the binding and turns the C library math off, as the && stops before asking the
  // engine.
  g_engine = engine;
  math::useCLibrary(engine && engine->cLibraryMath());
}
void unbindApi(Engine* engine) {
  // Clears only the engine still bound: after binding A and then B, unbinding A leaves B in place.
  if (g_engine == engine) g_engine = nullptr;
}

// A call with none bound (game code run outside any engine's frames) is a
// fault of the program: it stops with that said rather than crash.
static Engine& E() {
  if (!g_engine) {
    std::fputs("rotorstorm: the game called the engine while none runs (no frame driver bound one)\n",
               stderr);
    std::abort();
  }
  return *g_engine;
}

// Narrowed to float, so long games lose resolution: from 16384 s (about 4.5 hours) neighbouring
// values lie about 0.002 s apart.
float gameTime() { return static_cast<float>(E().clock().now()); }
float frameTime() { return E().clock().delta(); }
float realFrameTime() { return E().clock().realFrameTime; }
float drawInterval() { return E().clock().drawInterval; }
float fixedStepTime() { return kFixedStep; }
float gameSpeed() { return E().clock().gameSpeed; }
// A negative scale is taken as 0: -1 gives 0, while 2.5 stays 2.5.
void setGameSpeed(float scale) { E().clock().gameSpeed = scale < 0.0f ? 0.0f : scale; }
long frameCount() { return E().clock().frame; }
vec2 screenSize() { return E().screenSize(); }
const ScreenTraits& screenTraits() { return E().screenTraits(); }
float pixelsPerDp() { return E().screenTraits().pixelsPerDp(); }
float minTargetPixels() { return E().screenTraits().minTargetPixels(); }

StateSlots& stateSlots() { return E().stateSlots(); }

Object* find(std::string_view name) { return E().world().find(name); }
Object* findTagged(std::string_view tag) { return E().world().findTagged(tag); }
std::vector<Object*> findAllTagged(std::string_view tag) { return E().world().findAllTagged(tag); }

Object* spawn(const Template* t, vec3 position, quat rotation) {
  if (!t) {
    log::error("spawn: no template given");
    return nullptr;
  }
  return E().world().spawn(*t, position, rotation);
}

Object* spawnCopy(Object* original, vec3 position, quat rotation) {
  if (!original) {
    log::error("spawnCopy: no object given");
    return nullptr;
  }
  return E().world().clone(*original, position, rotation);
}

void destroy(Object* obj, float delay) { E().world().destroy(obj, delay); }

// Both overloads draw from the engine's one random source, so an added draw shifts the values that
// follow. Arguments must agree in type: randomRange(0, 1.0f) is ambiguous and does not compile.
int randomRange(int a, int b) { return E().random().range(a, b); }
float randomRange(float a, float b) { return E().random().range(a, b); }
vec3 randomInBall() { return E().random().inUnitBall(); }

const Input& input() { return E().input(); }

bool raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask mask, RayHit* hit) {
  // The direction may have any length: it is made a unit vector, so maxDistance is a true
  // distance. With direction (0, 0, 2) and maxDistance 10 the ray reaches 10, not 20. A near-zero
  // direction would divide by almost nothing, so it counts as a miss and leaves *hit untouched.
  const float len = glm::length(direction);
  if (len < 1e-9f) return false;
  return E().physics().raycast(Ray{origin, direction / len}, maxDistance, mask, hit);
}

void ScreenShake::start(float duration, float strength) {
  if (ScreenShake* s = ScreenShake::of(E().world())) s->begin(duration, strength);
}

void ScreenShake::kick(float duration, float strength) {
  if (ScreenShake* s = ScreenShake::of(E().world())) s->kickBy(duration, strength);
}

// Asks g_engine directly, not E(), so that with no engine bound the answer is null instead of an
// abort.
Camera* Camera::mainCamera() { return g_engine ? viewing::mainCamera(g_engine->world()) : nullptr; }

bool screenRay(vec2 screenPoint, Ray* ray) {
  const Camera* cam = Camera::mainCamera();
  // *ray is not written on this path, so callers may read it only after true.
  if (!cam) return false;
  *ray = cam->screenRay(screenPoint, E().screenSize());
  return true;
}

int32_t storeGetInt(const std::string& key, int32_t fallback) { return E().store().getInt(key, fallback); }
void storeSetInt(const std::string& key, int32_t value) { E().store().setInt(key, value); }
void storeRaiseInt(const std::string& key, int32_t value) { E().store().raiseInt(key, value); }

const Settings& settings() { return E().settings(); }
void changeSettings(const Settings& s) { E().changeSettings(s); }
bool canGoFullscreen() { return E().platform().windowed; }

void loadScene(const std::string& name) { E().requestScene(name); }
void reloadScene() { E().requestReload(); }
std::shared_ptr<SceneLoad> loadSceneInBackground(const std::string& name) {
  return E().loadInBackground(name);
}
bool sceneLoadDone(const std::shared_ptr<SceneLoad>& load) { return load && load->done(); }
void quit() { E().requestQuit(); }
bool canQuit() { return E().canQuit(); }

std::vector<RunSummary> bestRuns() {
  std::vector<RunSummary> out;
  // Filled by position, so the order must match RunSummary's fields; stage and difficulty are both
  // int there, and swapping them could go unnoticed. Table order is kept, so an index here is the
  // one watchRun() takes.
  for (const BestRun& r : E().bestRuns().runs()) out.push_back({r.score, r.date, r.seconds, r.stage, r.difficulty});
  return out;
}

void watchRun(int index) {
  if (index >= 0 && index < static_cast<int>(E().bestRuns().runs().size())) E().requestWatch(index);
}

const BoardView& board() { return E().input().board(); }
void askBoard(const BoardAsk& ask) { E().askBoard(ask); }
bool servedPage() { return E().platform().servedPage; }
void watchWorldRun(int index) {
  if (index >= 0 && index < static_cast<int>(board().rows.size())) E().requestWorldWatch(index);
}

std::string intText(int value) { return std::to_string(value); }

std::string floatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // Seven significant digits without trailing zeros: 0.1f gives "0.1", and 12345678 gives
  // "1.234568e+07".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  if (std::string_view(buf) == "-0") return "0";
  return buf;
}

void countEvent(const char* name) { ++E().counters[name]; }

void noteHighest(const char* name, long value) {
  // The same table countEvent() adds to, so a name should serve one of the two, not both.
  long& kept = E().counters[name];
  kept = std::max(kept, value);
}

// The engine takes both levels together, so the one not being changed is read back and passed
// along.
void setSoundVolume(float level) { E().setSoundLevels(level, E().musicLevel()); }
void setMusicVolume(float level) { E().setSoundLevels(E().soundLevel(), level); }
float soundVolume() { return E().soundLevel(); }
float musicVolume() { return E().musicLevel(); }

void debugRay(vec3 origin, vec3 direction, Color color) {
  // Checked before E(), so without debug the call does nothing, even with no engine bound. The
  // direction is not normalised here: from (1, 0, 0) along (0, 0, 5) the line ends at (1, 0, 5).
  if (!log::debugOn()) return;
  E().debugLines.push_back({origin, origin + direction, color});
}

}  // namespace rs
