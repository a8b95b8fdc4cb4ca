/*
 * Holds no state itself: the caller owns the average and passes it in each frame.
 */
#include "game/ui/frame_rate.h"

#include <cmath>

#include "engine/api.h"

static constexpr float kAverageWeight = 0.1f;

float smoothedFrameRate(float& deltaTime) {
  // An average of 0.020 and a new interval of 0.030 give 0.021, shown as 48.
  deltaTime += (rs::drawInterval() - deltaTime) * kAverageWeight;
  return std::ceil(1.0f / deltaTime);
}
