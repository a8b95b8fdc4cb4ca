/*
 * Shows the smoothed frame rate and sets the main camera's zoom. start() stores a reference to the
 * camera, and frame() resolves it anew each time, so the text goes on updating when there is no
 * camera.
 */
#include "game/controls/UI.h"

#include "game/ui/frame_rate.h"

static constexpr float kZoomedIn = 20.0f;
static constexpr float kZoomedOut = 45.0f;

static const rs::Field kFields[] = {
    RS_FIELD(UI, FPS_text, rs::Scene),
    RS_FIELD(UI, deltaTime, rs::Private),
    RS_FIELD(UI, m_MainCamera, rs::Private),
};
RS_REGISTER(UI, rs::Role, kFields, rs::kNoMethods)

void UI::start() {
  rs::Camera* cam = rs::Camera::mainCamera();
  if (!cam) return;  // a scene without a main camera only shows the frame rate
  m_MainCamera.object = cam->object().ref();
  cam->halfHeight = kZoomedOut;
}

void UI::frame() {
  const float rate = smoothedFrameRate(deltaTime);  // the game HUD's rule
  if (rs::UIText* t = FPS_text.get()) t->text = rs::floatText(rate);
  rs::Camera* cam = m_MainCamera.get();
  // Tested only after the text is written, so a missing camera stops nothing but the zoom buttons.
  if (!cam) return;
  if (rs::input().virtualButtonDown("zoomplus")) cam->halfHeight = kZoomedIn;
  if (rs::input().virtualButtonDown("zoomminus")) cam->halfHeight = kZoomedOut;
}
