// The verifiers: threads that take runs off the database's queue, play each
// again in a child process of this program (proof.h, child.h) and settle it
// with the verdict. Any number of them, in any number of processes
// (rotorstorm-board --verify-only), share one queue.
//
// A claim lasts kLease seconds and is renewed while the child plays, so a
// verifier that dies leaves its run to be claimed again soon after; a run
// whose verification was cut off kMaxAttempts times is refused, so that a
// replay that brings its verifier down cannot hold the queue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/board_db.h"
#include "board/child.h"

namespace board {

inline constexpr int64_t kLease = 15;
inline constexpr int kMaxAttempts = 3;

struct VerifierSetup {
  int threads = 1;
  std::string assetsDir;
  std::string program;  // the rotorstorm-board to run (default: this program)
  ChildLimits limits;
  double idleSeconds = 1.0;  // how often an idle verifier looks at the queue
};

class Verifiers {
 public:
  Verifiers(BoardDb& db, VerifierSetup setup) : db_(db), setup_(std::move(setup)) {}
  ~Verifiers() { stop(); }
  void start();
  // Stops at once: runs being played are left to be claimed again.
  void stop();
  // A run was queued: an idle verifier looks now.
  void wake();
  long settled() const { return settled_; }

  // Verifies one run if one is waiting; false when none was (or the database failed).
  bool verifyOne();

 private:
  void work();
  // None when it was cut off (stopping, its claim lost, no child started).
  std::optional<Verdict> verdictOf(const Claim& claim);

  BoardDb& db_;
  VerifierSetup setup_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stopping_{false};
  std::atomic<long> settled_{0};
  std::mutex wakeLock_;
  std::condition_variable wakeUp_;
  long wakes_ = 0;
};

// A random token: 32 hex digits from the system's random source.
std::string randomToken();

}  // namespace board
