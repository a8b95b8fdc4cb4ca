// The cameras of a world, shared by screen rays, visibility, the renderer and
// the bot.
#pragma once

#include <vector>

#include "engine/render/render.h"

namespace rs {
class World;
}

namespace rs::viewing {

// Enabled and on an object in play.
bool isActive(const Camera& c);
// Every active camera, in creation order.
std::vector<Camera*> activeCameras(World& world);
// The first of them marked main, else the first; null with none.
Camera* mainCamera(World& world);
// Width over height of a screen size; 1 for a degenerate size.
float aspectOf(vec2 screenSize);

}  // namespace rs::viewing
