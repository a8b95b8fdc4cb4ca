// Frame-rate readout and the two zoom presets of the main camera.
// Before its first frame it takes the main camera and zooms it out (45).
// Every frame it smooths the time between drawn frames, shows ceil(1 / smoothed) in
// `FPS_text`, then applies the on-screen buttons that went down this frame:
// "zoomplus" sets the orthographic size to 20, then "zoomminus" to 45 (both
// at once end at 45).
#pragma once

#include "engine/api.h"

class UI : public rs::Role {
  RS_CLASS(UI)
 public:
  rs::CompRef<rs::UIText> FPS_text;
  float deltaTime = 0;  // smoothed time between drawn frames
  rs::CompRef<rs::Camera> m_MainCamera;

  void start() override;
  void frame() override;
};
