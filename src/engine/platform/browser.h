// The browser's side of the window runtime (the build for WebAssembly only).
//
// The browser owns the loop: runInBrowser hands the run to it, one turn per
// animation frame, and returns. The run lives on the heap until the page
// goes. From then on the page (src/engine/platform/web/page.js) and the run
// talk through three things:
//   rs_web_page_hidden(hidden)  visibilitychange and pagehide: the game
//                               pauses while hidden (animation frames stop,
//                               so it happens at once, here), and the store
//                               is copied out
//   rs_web_state()              the state as JSON for the test hook
//   Module.rsSyncStore()        called after each write of the store: the
//                               page copies the folder to IndexedDB
//   Module.rsFirstFrame()       called once the first frame is drawn
#pragma once

#include <functional>
#include <string>

namespace rs {

class WindowRun;

// `describe` adds the game's own members to rs_web_state().
void runInBrowser(WindowRun* run, std::function<std::string()> describe);

}  // namespace rs
