// A program run as a child process with limits: its standard input given,
// its standard output read back (bounded), its memory, processor time and
// wall time capped, no core file, no files written, and killed with the
// parent. The verifier plays every replay this way, so a hostile replay can
// at worst end its own process.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace board {

struct ChildLimits {
  double cpuSeconds = 60;
  double wallSeconds = 120;
  size_t memoryBytes = size_t(1) << 30;  // address space (not under AddressSanitizer)
  size_t outputBytes = 64u << 10;       // more is cut off
};

struct ChildResult {
  enum How { Exited, Signalled, TimedOut, Stopped, NotStarted } how = NotStarted;
  int code = 0;  // the exit status, or the signal; for NotStarted exec's errno, if it got that far
  std::string output;
};

// Runs `argv` (argv[0] the program's path). `tick` is called about once a
// second while it runs; when it returns false the child is killed (Stopped).
ChildResult runChild(const std::vector<std::string>& argv, const std::string& input, const ChildLimits& limits,
                     const std::function<bool()>& tick);

// This program's own path, for running itself.
std::string selfPath();

}  // namespace board
