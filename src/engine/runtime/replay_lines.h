// The words of a replay's lines, for the file (replay.cpp) and the
// recorder: input events in the input script's words, the screen's traits,
// runs, and names escaped so that a blank never splits them.
//
// Numbers are written shortest-exact, so they read back bit for bit; names
// have their blanks, '%' and '#' (and any byte outside printable ASCII) as
// %XX, and an empty name is a lone "%".
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/input_events.h"
#include "engine/runtime/replay.h"
#include "engine/ui/ui.h"

namespace rs::replay_lines {

// The longest name an event line takes (a key's, a control's, an axis's),
// before escaping: a line with one stays far inside the line limit.
inline constexpr size_t kMaxNameBytes = 256;

using Words = std::vector<std::string>;
Words split(const std::string& line);

// " X Y" after `out`.
void putVec(std::string& out, vec2 v);

// "key NAME 1", "touch ID PHASE X Y", ... (no frame).
std::string eventText(const InputEvent& e);
// An event line's words (w[0] the frame, w[1] the verb); false with `why`
// if it is no event.
bool parseEvent(const Words& w, InputEvent& e, std::string& why);

// "traits DPI TOUCH LEFT RIGHT BOTTOM TOP"; parsed from the words after
// "traits", from w[at] on.
std::string traitsText(const ScreenTraits& t);
bool parseTraits(const Words& w, size_t at, ScreenTraits& t, std::string& why);
// The traits the layout reads from the screen (the left-handed layout is a setting).
bool sameScreen(const ScreenTraits& a, const ScreenTraits& b);

// "platform QUIT FULLSCREEN" (1 or 0 each); parsed from the words after
// "platform", from w[at] on.
std::string platformText(const PlatformTraits& p);
bool parsePlatform(const Words& w, size_t at, PlatformTraits& p, std::string& why);

// "end SCORE HEALTH CHECK" (the line's frame is the frame count there).
std::string endText(const Replay::End& e);

// "run START SCORE HEALTH SECONDS DATE" (the line's frame is its end).
std::string runText(const ReplayRun& run);

}  // namespace rs::replay_lines
