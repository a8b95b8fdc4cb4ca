// Reads a replay's text as it comes, a piece at a time (a file is read as
// it is unpacked), line by line. Every count and number is checked before
// anything grows with it (replay.h has the bounds), so a hostile file is
// refused at its first line too many, with that line's number, and the
// text is never held whole. For replay.cpp; the format is described there.
#pragma once

#include <string>
#include <string_view>

#include "engine/runtime/replay.h"
#include "engine/runtime/replay_lines.h"

namespace rs {

// The first line of every replay's text.
inline constexpr const char* kReplayHeader = "rotorstorm-replay 1";

class ReplayReader {
 public:
  // A piece of the text (lines may span pieces); false once refused.
  bool feed(std::string_view text);
  // The end of the text; false with error() unless it was a replay. A last
  // line without its end was torn by a kill: what came before stands.
  bool finish(Replay& out);
  const std::string& error() const { return error_; }

 private:
  using Words = replay_lines::Words;
  bool line(const std::string& line);
  bool fail(const std::string& why);
  bool headerLine(const Words& w, std::string& why);
  bool bodyLine(const Words& w, std::string& why);

  Replay r_;
  std::string partial_;  // the text since the last line's end
  std::string error_;
  long lineNo_ = 0;
  bool body_ = false;
  long frame_ = 0;     // the frame of the line before
  size_t events_ = 0;  // events so far, in every frame
};

}  // namespace rs
