// The game's state as JSON, for the browser page's test hook
// (window.rotorstorm.state()): the scene, the frame, the score and the best,
// the helicopter's position, the rows of the best-runs table, the errors
// logged, the longest inline scene load, what the board of runs has told
// the game (its client's state, runs sent and waiting, the score last
// proven, the world rows), and every UI element in play with its parent's
// name, its screen rectangle (pixels, origin top left: x, y, width, height)
// and its text, so that tests check values rather than pixels.
#pragma once

#include <string>

namespace rs {
class Engine;
}

namespace app {

// The members of one JSON object, without the braces.
std::string describeGame(rs::Engine& engine);

}  // namespace app
