/*
 * Compares the runs a replay recorded with the runs the game played again, pairing them by
 * position. The first pair that disagrees becomes one line of text, with the played value before
 * the recorded one, and an empty string means that all agree. It only reads its two lists and
 * keeps no state.
 */
#include "app/verify.h"

#include <algorithm>

#include "engine/api.h"

namespace app {

std::string differentRun(const std::vector<rs::ReplayRun>& recorded,
                         const std::vector<rs::ReplayRun>& played) {
  for (size_t i = 0; i < std::max(recorded.size(), played.size()); ++i) {
    const std::string which = "run " + std::to_string(i + 1) + " of " + std::to_string(recorded.size());
    // With three runs recorded and two played, i = 2 is reached once the first two pairs agree,
    // and run 3 of 3 is reported as not played. This check and the next keep both indexings below
    // within bounds.
    if (i >= played.size())
      return which + " (frames " + std::to_string(recorded[i].start) + " to " + std::to_string(recorded[i].end) +
             ") was not played: the game had " + std::to_string(played.size()) + " runs";
    if (i >= recorded.size())
      return "the game played a run more than recorded (frames " + std::to_string(played[i].start) + " to " +
             std::to_string(played[i].end) + ")";
    const rs::ReplayRun& a = recorded[i];
    const rs::ReplayRun& b = played[i];
    auto span = [](const rs::ReplayRun& r) {
      return "frames " + std::to_string(r.start) + " to " + std::to_string(r.end);
    };
    // Only the first difference is told, frames before results. A negative recorded stage skips
    // difficulty as well as stage.
    std::string what;
    if (a.start != b.start || a.end != b.end)
      what = span(b) + ", recorded " + span(a);
    else if (a.score != b.score)
      what = "score " + std::to_string(b.score) + ", recorded " + std::to_string(a.score);
    else if (a.health != b.health)
      what = "health " + rs::floatText(b.health) + ", recorded " + rs::floatText(a.health);
    else if (a.seconds != b.seconds)
      what = "length " + std::to_string(b.seconds) + " s, recorded " + std::to_string(a.seconds) + " s";
    else if (a.stage >= 0 && a.stage != b.stage)  // lines from before stages have none
      what = "stage " + std::to_string(b.stage) + ", recorded " + std::to_string(a.stage);
    else if (a.stage >= 0 && a.difficulty != b.difficulty)
      what = "difficulty " + std::to_string(b.difficulty) + ", recorded " + std::to_string(a.difficulty);
    if (!what.empty()) return which + " (" + span(a) + ") differs from the recording: " + what;
  }
  return "";
}

}  // namespace app
