// What proving a replay compares: the runs it records with the runs the
// game plays again. `rotorstorm --verify` and the board's verifier both
// hold a replay to this.
#pragma once

#include <string>
#include <vector>

#include "engine/runtime/replay.h"

namespace app {

// The first recorded run that the game did not play as recorded (its
// date is the clock's, not the game's), said in a line; "" when they all
// agree.
std::string differentRun(const std::vector<rs::ReplayRun>& recorded, const std::vector<rs::ReplayRun>& played);

}  // namespace app
