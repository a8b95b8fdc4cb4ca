/*
 * Worker threads take queued runs from the database one at a time, play each replay again in a
 * child process and write the verdict back. A pass claims a run, gets its verdict and settles it;
 * when the child is cut off nothing is settled, and the run can be claimed again once its lease
 * lapses. Idle threads sleep until wake() or a timeout. The atomic stopping_ ends both the loops
 * and a child at play, through the callback that also renews the claim.
 */
#include "board/verifier.h"

#include <signal.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>

#include "board/proof.h"
#include "engine/base/log.h"

namespace board {

namespace {

int64_t now() { return static_cast<int64_t>(std::time(nullptr)); }

std::string seconds(double s) { return std::to_string(static_cast<long>(s)) + " s"; }

}  // namespace

std::string randomToken() {
  std::random_device random;  // the system's source (getrandom)
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 32; ++i) out += kHex[random() & 15];
  return out;
}

void Verifiers::start() {
  for (int i = 0; i < setup_.threads; ++i) threads_.emplace_back([this] { work(); });
}

void Verifiers::stop() {
  // Set before the join, since a thread leaves work() only once it sees it. It is never lowered,
  // so these verifiers cannot be started again; clearing threads_ lets the destructor call stop()
  // a second time.
  stopping_ = true;
  wakeUp_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void Verifiers::wake() {
  {
    std::lock_guard<std::mutex> hold(wakeLock_);
    ++wakes_;
  }
  wakeUp_.notify_one();
}

void Verifiers::work() {
  while (!stopping_) {
    if (verifyOne()) continue;
    std::unique_lock<std::mutex> hold(wakeLock_);
    // A count rather than a flag lets each sleeper compare with what it saw itself: seen is 4,
    // wake() makes it 5, and the wait ends. The timeout finds runs queued by other processes,
    // which do not call wake() here.
    const long seen = wakes_;
    wakeUp_.wait_for(hold, std::chrono::duration<double>(setup_.idleSeconds),
                     [&] { return stopping_ || wakes_ != seen; });
  }
}

bool Verifiers::verifyOne() {
  Claim claim;
  bool got = false;
  std::string error;
  if (!db_.claim(randomToken(), now(), kLease, claim, got, &error)) {
    rs::log::error("verifier: cannot take a run from " + db_.description() + ": " + error);
    return false;
  }
  if (!got) return false;
  Verdict v;
  // With kMaxAttempts at 3, a claim at attempt 3 is still played and one at 4 is refused without
  // starting a child.
  if (claim.attempts > kMaxAttempts) {
    v.reason = "its verification was cut off " + std::to_string(kMaxAttempts) + " times";
  } else if (claim.body.empty()) {
    v.reason = "its replay is missing";
  } else {
    std::optional<Verdict> played = verdictOf(claim);
    if (!played) return false;  // cut off: claimed again once the lease lapses
    v = *played;
  }
  bool written = false;
  if (!db_.settle(claim, v, now(), written, &error)) {
    rs::log::error("verifier: cannot settle run " + claim.id + " in " + db_.description() + ": " + error);
    return false;
  }
  if (!written) {
    rs::log::warning("verifier: run " + claim.id + " was claimed by another verifier meanwhile; its verdict stands");
    // True although nothing was counted, so work() tries the next run at once instead of sleeping.
    return true;
  }
  ++settled_;
  rs::log::info("run " + claim.id + (v.verified ? ": verified, score " + std::to_string(v.score)
                                                : ": refused: " + v.reason));
  return true;
}

std::optional<Verdict> Verifiers::verdictOf(const Claim& claim) {
  const std::vector<std::string> args = {setup_.program.empty() ? selfPath() : setup_.program, "--verify-child",
                                         "--assets", setup_.assetsDir};
  bool lost = false;
  auto keepClaim = [&] {
    if (stopping_) return false;
    bool kept = true;
    std::string error;
    // Only a definite answer that the claim is gone stops the child; a renewal that fails with a
    // database error lets it play on.
    if (db_.renew(claim, now(), kLease, kept, &error) && !kept) lost = true;
    return !lost;
  };
  const ChildResult r = runChild(args, claim.body, setup_.limits, keepClaim);
  Verdict v;
  switch (r.how) {
    case ChildResult::Exited:
      // Status 0 alone is not enough: output that parseVerdict turns down ends in the failure
      // below.
      if (r.code == 0 && parseVerdict(r.output, v)) return v;
      v.reason = "playing it again failed (exit status " + std::to_string(r.code) + ")";
      rs::log::error("verifier: run " + claim.id + ": the verification ended with status " + std::to_string(r.code));
      return v;
    case ChildResult::Signalled:
      if (r.code == SIGXCPU || r.code == SIGKILL) {
        v.reason = "it needs more processor time than the board gives a verification (" +
                   seconds(setup_.limits.cpuSeconds) + ")";
      } else {
        v.reason = "playing it again crashed (signal " + std::to_string(r.code) + ")";
        rs::log::error("verifier: run " + claim.id + ": the verification crashed with signal " +
                       std::to_string(r.code) + ": a fault in the game, kept as the run's refusal");
      }
      return v;
    case ChildResult::TimedOut:
      v.reason = "it takes longer than the board gives a verification (" + seconds(setup_.limits.wallSeconds) + ")";
      return v;
    case ChildResult::Stopped:
    case ChildResult::NotStarted: break;
  }
  // Not the run's fault: it stays claimed until the lease lapses, then goes to another verifier.
  if (r.how == ChildResult::NotStarted)
    rs::log::error("verifier: cannot start a verification (" + args[0] +
                   (r.code ? ": " + std::string(std::strerror(r.code)) : std::string()) + ")");
  return std::nullopt;
}

}  // namespace board
