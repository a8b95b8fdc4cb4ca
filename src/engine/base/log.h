// Log lines on standard error, with levels. Debug lines are off unless the
// program was started with --debug; RS_DEBUG does not even format its
// arguments then, so a line logged every frame costs nothing in play.
#pragma once

#include <string>

namespace rs::log {

enum class Level { Error, Warning, Info, Debug };

void setDebug(bool on);
bool debugOn();
// Lines at Info and above are shown unless quiet (tests keep them quiet).
void setQuiet(bool quiet);

void error(const std::string& line);
void warning(const std::string& line);
void info(const std::string& line);
void debug(const std::string& line);

// Counts of error and warning lines so far (tests read them), repeats included.
int errorCount();
int warningCount();

// A line logged again (a missing template on every shot) is shown only the
// first time and counted; this prints each such line once more with its
// count (at exit). Distinct lines are tracked up to a bound; beyond it they
// are all shown.
void printRepeats();

// Also writes every line shown, and the debug lines, to `path` (what it held
// is replaced), after a first line `header`: the log of a session, for a
// report of a problem. The copy ends with a note once it reaches `maxBytes`.
// False, with the reason in *error, when the file cannot be written.
bool keepCopyIn(const std::string& path, const std::string& header, std::string* error,
                long maxBytes = 1 << 20);
// A line the program printed itself (its last word before it exits), for
// the copy only.
void keepInCopy(const std::string& line);
// Closes the copy (before another is kept).
void closeCopy();

}  // namespace rs::log

#define RS_DEBUG(expr)                                   \
  do {                                                   \
    if (::rs::log::debugOn()) ::rs::log::debug(expr);    \
  } while (0)
