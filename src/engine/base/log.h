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

}  // namespace rs::log

#define RS_DEBUG(expr)                                   \
  do {                                                   \
    if (::rs::log::debugOn()) ::rs::log::debug(expr);    \
  } while (0)
