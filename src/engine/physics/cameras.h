// The cameras of the running world, shared by screen rays and visibility.
#pragma once

#include <vector>

#include "engine/render/render.h"

namespace rs::viewing {

// Every camera that is enabled and on an active object, in creation order.
std::vector<Camera*> activeCameras();
// Width over height of a screen size; 1 for a degenerate size.
float aspectOf(vec2 screenSize);

}  // namespace rs::viewing
