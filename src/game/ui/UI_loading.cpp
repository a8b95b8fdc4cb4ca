#include "game/ui/UI_loading.h"

#include "game/ui/show_text.h"

static const rs::Field kFields[] = {
    RS_FIELD(UI_loading, loading_text, rs::Scene),
    RS_FIELD(UI_loading, state, rs::Private),
    RS_FIELD(UI_loading, wait, rs::Private),
};
static const rs::Method kMethods[] = {RS_METHOD(UI_loading, Launch)};
RS_REGISTER(UI_loading, rs::Role, kFields, kMethods)

static const char* const kGameScene = "scroller_1";
static constexpr float kFirstLaunch = 0.1f;   // seconds after start-up
static constexpr float kLaunchRate = 0.3f;    // seconds between calls
static constexpr int kLastState = 5;          // the step after four arrows
static constexpr int kLaunchesBeforeLoad = 5;
// Pushes the next load a thousand calls away: in practice it happens once.
static constexpr int kWaitAfterLoad = -1000;

// Caption by step; the last step keeps the four-arrow caption.
static const char* const kCaptions[] = {"LOADING ", "LOADING >", "LOADING >>", "LOADING >>>",
                                        "LOADING >>>>"};

void UI_loading::start() {
  rs::setGameSpeed(1);
  wait = 0;
  showText(loading_text, "LOADING");
  scheduleRepeating("Launch", kFirstLaunch, kLaunchRate);
}

void UI_loading::frame() {
  RS_DEBUG("loading state " + rs::intText(state));
  if (state >= 0 && state < kLastState) showText(loading_text, kCaptions[state]);
}

void UI_loading::Launch() {
  if (state >= kLastState) state = 0;
  state += 1;
  wait += 1;
  if (wait < kLaunchesBeforeLoad) return;
  startRoutine(LoadYourAsyncScene());
  wait = kWaitAfterLoad;
}

rs::Routine UI_loading::LoadYourAsyncScene() {
  auto load = rs::loadSceneInBackground(kGameScene);
  while (!rs::sceneLoadDone(load)) co_await rs::nextFrame();
}
