// Submissions a minute from one address: a bucket of that many, filled
// again at that rate, so a burst of a minute's worth passes and then one
// every so often. Kept in memory by each server; the addresses known are
// bounded (when full, those that have used nothing lately are forgotten,
// else all).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimit {
 public:
  // 0 a minute: no limit.
  explicit RateLimit(double perMinute, size_t maxAddresses = 65536)
      : perMinute_(perMinute), maxAddresses_(maxAddresses) {}
  // Whether `address` may submit at `now` (seconds); if not, *wait says
  // how many seconds until it may.
  bool allow(const std::string& address, double now, double* wait);

 private:
  struct Bucket {
    double tokens = 0, at = 0;
  };
  double perMinute_;
  size_t maxAddresses_;
  std::mutex lock_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace board
