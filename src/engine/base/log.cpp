#include "engine/base/log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace rs::log {

static std::atomic<bool> g_debug{false}, g_quiet{false};
static std::atomic<int> g_errors{0}, g_warnings{0};
static std::mutex g_mutex;

void setDebug(bool on) { g_debug = on; }
bool debugOn() { return g_debug; }
void setQuiet(bool quiet) { g_quiet = quiet; }
int errorCount() { return g_errors; }
int warningCount() { return g_warnings; }

// Lines shown so far and how many times each came; bounded, so that a
// stream of distinct lines cannot grow it without end.
constexpr size_t kTrackedLines = 512;
static std::map<std::string, long> g_seen;

// The session's copy of the lines shown, and the bytes it may still take.
static std::FILE* g_copy = nullptr;
static long g_copyRoom = 0;

// Under g_mutex. Flushed at once: the copy matters most when the game dies.
static void copy(const std::string& line) {
  if (!g_copy) return;
  const long size = static_cast<long>(line.size()) + 1;
  if (size > g_copyRoom) {
    std::fputs("rotorstorm: (the log ends here: it reached its size limit)\n", g_copy);
    std::fclose(g_copy);
    g_copy = nullptr;
    return;
  }
  g_copyRoom -= size;
  std::fprintf(g_copy, "%s\n", line.c_str());
  std::fflush(g_copy);
}

bool keepCopyIn(const std::string& path, const std::string& header, std::string* error, long maxBytes) {
  closeCopy();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    *error = "cannot write the log " + path + ": " + std::strerror(errno);
    return false;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  g_copy = f;
  g_copyRoom = maxBytes;
  copy(header);
  return true;
}

void keepInCopy(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  copy(line);
}

void closeCopy() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_copy) std::fclose(g_copy);
  g_copy = nullptr;
}

static void write(const char* prefix, const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string text = std::string(prefix) + line;
  if (const auto it = g_seen.find(text); it != g_seen.end()) {
    ++it->second;
    return;
  }
  if (g_seen.size() < kTrackedLines) g_seen.emplace(text, 1);
  std::fprintf(stderr, "rotorstorm: %s\n", text.c_str());
  copy("rotorstorm: " + text);
}

void printRepeats() {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& [text, times] : g_seen)
    if (times > 1) {
      const std::string line = "rotorstorm: " + text + " (repeated " + std::to_string(times - 1) + " more times)";
      std::fprintf(stderr, "%s\n", line.c_str());
      copy(line);
      times = 1;
    }
}

void error(const std::string& line) {
  ++g_errors;
  if (!g_quiet) write("error: ", line);
}
void warning(const std::string& line) {
  ++g_warnings;
  if (!g_quiet) write("warning: ", line);
}
void info(const std::string& line) {
  if (!g_quiet) write("", line);
}
void debug(const std::string& line) {
  if (!g_debug) return;
  std::lock_guard<std::mutex> lock(g_mutex);  // debug lines repeat by nature: all shown
  std::fprintf(stderr, "rotorstorm: debug: %s\n", line.c_str());
  copy("rotorstorm: debug: " + line);
}

}  // namespace rs::log
