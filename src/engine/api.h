// The game's interface to the platform: the one header src/game includes.
//
// It gives scene objects and components (object.h, component.h), the engine
// components the game uses (bodies, colliders, renderers, UI, audio, effects)
// and these services of the running engine:
//   time        gameTime, frameTime, gameSpeed, ...
//   objects     find, findTagged, spawn, destroy
//   game state  state<T>, StateField (one game's state, kept by its engine)
//   random      randomRange (integers [a, b), floats [a, b])
//   input       input(), screenSize, screenTraits, pixelsPerDp, minTargetPixels
//   physics     raycast, screenRay
//   sound       setSoundVolume, setMusicVolume, soundVolume, musicVolume
//   store       storeGetInt, storeSetInt, storeRaiseInt
//   options     settings, changeSettings (the player's options)
//   scenes      loadScene, reloadScene, loadSceneInBackground, quit, canQuit
//   best runs   bestRuns, watchRun
//   the board   board, askBoard, watchWorldRun (the board of runs' news)
//   text        intText, floatText
//   debug       RS_DEBUG(line), debugRay
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/state_slots.h"
#include "engine/effects/effects.h"
#include "engine/input/board_news.h"
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/objects/object.h"
#include "engine/physics/physics.h"
#include "engine/objects/prototype.h"
#include "engine/store/settings.h"
#include "engine/render/render.h"
#include "engine/time/routine.h"
#include "engine/ui/ui.h"

namespace rs {

class SceneLoad;

// --- time ---
float gameTime();           // seconds of game time (inside fixed steps: the fixed clock)
float frameTime();          // this frame's game time step (inside fixed steps: the fixed step)
float realFrameTime();  // this frame's real time step
float drawInterval();   // wall-clock seconds between the last two drawn frames
float fixedStepTime();      // the fixed step, 0.02 s
float gameSpeed();
void setGameSpeed(float scale);
long frameCount();

// --- objects ---
Object* find(std::string_view name);       // an active object by name, or null
Object* findTagged(std::string_view tag); // an active object by tag, or null
std::vector<Object*> findAllTagged(std::string_view tag);  // every active one (a walk over all objects)
Object* spawn(const Template* t, vec3 position, quat rotation);
// A copy of a scene object (and its children) at a position and rotation.
Object* spawnCopy(Object* original, vec3 position, quat rotation);
void destroy(Object* obj, float delay = 0.0f);

// --- game state ---
// The running engine's T (it keeps one of each type), made with T's default
// value when first asked for and dropped with the engine: the state of one
// game, which lives across its scene loads.
template <class T>
T& state();
StateSlots& stateSlots();  // the running engine's

// A field of the running engine's record, read and written as a plain
// variable is: the class-level fields of a shared record.
//   struct Shared { float speed = 1; };  // the values a new game starts with
//   struct Rules { static inline rs::StateField<&Shared::speed> speed; };
//   Rules::speed -= 0.5f;
template <auto Member>
class StateField;
template <class Record, class T, T Record::*Member>
class StateField<Member> {
 public:
  using value_type = T;
  constexpr StateField() = default;
  constexpr StateField(const StateField&) = default;  // the same field: `auto x = field` keeps no value

  T& ref() const { return in(stateSlots()); }
  // The field in the record `states` (an engine's) keeps.
  static T& in(StateSlots& states) { return states.get<Record>().*Member; }
  operator T&() const { return ref(); }
  T& operator=(const T& v) const { return ref() = v; }
  T& operator=(const StateField& o) const { return ref() = o.ref(); }
  T& operator+=(const T& v) const { return ref() += v; }
  T& operator-=(const T& v) const { return ref() -= v; }
  T& operator*=(const T& v) const { return ref() *= v; }
  T& operator/=(const T& v) const { return ref() /= v; }
  T& operator++() const { return ++ref(); }
  T& operator--() const { return --ref(); }
};

template <class T>
T& state() {
  return stateSlots().get<T>();
}

// --- random ---
int randomRange(int a, int b);          // uniform in [a, b)
float randomRange(float a, float b);    // uniform in [a, b]
vec3 randomInBall();

// --- input ---
const Input& input();
vec2 screenSize();  // pixels
const ScreenTraits& screenTraits();
float pixelsPerDp();
// The smallest control on this screen, in pixels (0: no minimum, not a touch screen).
float minTargetPixels();

// --- physics ---
bool raycast(vec3 origin, vec3 direction, float maxDistance, LayerMask mask,
             RayHit* hit = nullptr);
// The main camera's ray through a screen point; false with no main camera.
bool screenRay(vec2 screenPoint, Ray* ray);

// --- sound ---
// Master levels, 0..1 (clamped), of every clip and of the music: the
// options set them; these change them until the options change again.
void setSoundVolume(float level);
void setMusicVolume(float level);
float soundVolume();
float musicVolume();

// --- store ---
int32_t storeGetInt(const std::string& key, int32_t fallback);
void storeSetInt(const std::string& key, int32_t value);
// Keeps the higher of `value` and the stored one, also against another copy
// of the game writing the same file (best scores).
void storeRaiseInt(const std::string& key, int32_t value);

// --- options ---
const Settings& settings();
// Takes effect at once (volumes, shake, layout, full screen) and is saved.
void changeSettings(const Settings& s);
// Can the game switch between a window and the full screen here?
bool canGoFullscreen();

// --- scenes ---
void loadScene(const std::string& name);
void reloadScene();
std::shared_ptr<SceneLoad> loadSceneInBackground(const std::string& name);
bool sceneLoadDone(const std::shared_ptr<SceneLoad>& load);
void quit();
// False where the game cannot close itself (a browser tab): no exit button.
bool canQuit();

// --- best runs ---
struct RunSummary {
  int32_t score = 0;
  int64_t date = 0;      // seconds since 1970 (UTC) when it ended
  double seconds = 0.0;  // how long it lasted, in game time
  int stage = 0;         // the stage it reached (0: a run without stages)
  int difficulty = 1;    // Settings::difficulty it was played at
};
// The table of the ten best runs, best first.
std::vector<RunSummary> bestRuns();
// Shows that run's replay; the current scene comes back after it.
void watchRun(int index);

// --- the board of runs ---
// What the board has told the game so far: the client's state, the world
// list last given (input/board_news.h). It comes as news, with the input.
const BoardView& board();
// The world list to show now: the program fetches it in the background
// and its rows come as news.
void askBoard(const BoardAsk& ask);
// Shows the replay of row `index` of the world list once it is downloaded;
// the current scene comes back after it.
void watchWorldRun(int index);
// A browser page: a board with no address is the server that served it.
bool servedPage();

// --- text ---
std::string intText(int value);      // plain decimal
std::string floatText(float value);  // general format: 100, -10, 0.25, Infinity

// --- statistics (printed by --stats) ---
void countEvent(const char* name);
// Keeps the highest value noted under `name` (the furthest stage reached).
void noteHighest(const char* name, long value);

// --- debug (drawn and logged only with --debug) ---
void debugRay(vec3 origin, vec3 direction, Color color);

}  // namespace rs
