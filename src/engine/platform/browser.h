// The browser's side of the window runtime (the build for WebAssembly only).
//
// The browser owns the loop: runInBrowser hands the run and its show to it,
// one turn per animation frame, and returns. Both live on the heap until the
// page goes. From then on the page (src/engine/platform/web/page.js) and the
// run talk through these:
//   rs_web_page_hidden(hidden)  visibilitychange and pagehide: the game
//                               pauses while hidden (animation frames stop,
//                               so it happens at once, here), and the data
//                               folder is copied out
//   rs_web_screen(dpi, l, r, b, t, touch)
//                               the screen's traits (safe area in drawable
//                               pixels), when the game starts and at every
//                               resize or turn: the layout has them at once
//   rs_web_back()               the back gesture: the back key while the
//                               game is away from its title; 1 if it was
//   rs_web_state()              the state as JSON for the test hook (with
//                               the traits and the texts last drawn)
//   rs_web_math_table()         the portable math's results, for the test
//                               that they are the desktop's
//   Module.rsScreen()           asks the page for the traits now
//   Module.rsSyncStore()        called after files of the data folder
//                               changed (at once for a replaced file, at
//                               most every 5 s for appends): the page
//                               copies the folder to IndexedDB
//   Module.rsAway(away)         on a change: away from the title (a replay,
//                               a panel, play), the page keeps a history
//                               entry for the back gesture
//   Module.rsPlaying(playing)   on a change: a run is played or watched,
//                               the page keeps the screen awake
//   Module.rsSound              the sound output (audio_device.h)
//   Module.rsFirstFrame()       called once the first frame is drawn
#pragma once

#include <functional>
#include <string>

namespace rs {

class WindowRun;
class WindowShow;

// `describe` adds the game's own members to rs_web_state().
void runInBrowser(WindowRun* run, WindowShow* show, std::function<std::string()> describe);

}  // namespace rs
