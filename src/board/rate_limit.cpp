/*
 * Gives each address a bucket of tokens that starts full, refills with time and pays one token a
 * submission, under one lock.
 */
#include "board/rate_limit.h"

#include <algorithm>

namespace board {

bool RateLimit::allow(const std::string& address, double now, double* wait) {
  if (perMinute_ <= 0) return true;
  const double perSecond = perMinute_ / 60.0;
  std::lock_guard<std::mutex> hold(lock_);
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxAddresses_) {
      // Addresses whose bucket has filled up again have nothing to remember.
      std::erase_if(buckets_, [&](const auto& b) { return b.second.tokens + (now - b.second.at) * perSecond >= perMinute_; });
      // With no full bucket to drop, all are forgotten, which bounds the map.
      if (buckets_.size() >= maxAddresses_) buckets_.clear();
    }
    it = buckets_.emplace(address, Bucket{perMinute_, now}).first;
  }
  Bucket& b = it->second;
  // At 30 a minute, an empty bucket gains 0.5 a second and allows again after 2 s.
  b.tokens = std::min(perMinute_, b.tokens + std::max(0.0, now - b.at) * perSecond);
  b.at = now;
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return true;
  }
  if (wait) *wait = (1.0 - b.tokens) / perSecond;
  return false;
}

}  // namespace board
