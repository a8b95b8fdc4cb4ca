// The game's icon: the player's helicopter seen from above, rotor turning,
// over the meadow and the river it flies across. One list of filled shapes
// gives both the pixels (any size, antialiased) and the scalable SVG, so the
// launcher's icons and the window's icon always agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

enum class IconShape {
  Rounded,   // a rounded tile with see-through corners: launchers, the window
  Maskable,  // the whole square filled, the helicopter inside the middle 80 %:
             // for launchers that cut their own shape (a phone's home screen)
};

// RGBA pixels, rows top-down, straight alpha: size x size x 4 bytes.
std::vector<uint8_t> drawIcon(int size, IconShape shape = IconShape::Rounded);

// The same picture as an SVG document (256 x 256 view box).
std::string iconSvg();

}  // namespace app
