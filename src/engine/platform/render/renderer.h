// The renderer: draws one frame of an engine's world with the GL context that is
// current. The main camera's view (viewing::mainCamera(); its background as
// the clear colour), the meshes and particle bursts lit by the scene's
// Environment (defaults if it has none), debug rays, then every canvas on top.
//
// While most of the picture stays as it was (the title, a menu over a
// paused game) and the window can keep its back buffer from frame to frame
// (display.h), only what changed since the frame it holds is drawn again
// (picture_changes.h), and only that is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/profile.h"
#include "engine/platform/render/scene_pass.h"
#include "engine/platform/render/ui_pass.h"

namespace rs {

class Engine;
class World;

class Renderer {
 public:
  // Builds the shaders; false with a message naming the one at fault.
  bool init(std::string* error);
  // With `profile`, the passes are timed and counted there.
  void draw(Engine& engine, vec2 drawableSize, FrameProfile* profile = nullptr);
  // From the next draw on: another world's canvases instead of the drawn
  // world's (a title over a replay; null: its own), and the marks of a
  // replay shown (ui_pass.h GuestMarks; "": none) for the window's traits.
  void setOverlay(World* canvases, std::string label, bool backButton, const ScreenTraits& traits) {
    overlay_ = canvases;
    ui_.setLabel(std::move(label), backButton, traits);
  }
  // The 3D scene is drawn at this share of the window's size, then stretched
  // to it (1: straight into the window); the UI stays at full size.
  void setSceneScale(float scale) { sceneScale_ = scale; }
  // Can the window keep its back buffer, and does it hold the last frame
  // drawn? Set before each draw.
  void setBackBuffer(bool keepable, bool kept) {
    keepable_ = keepable;
    kept_ = kept;
  }
  // After a draw: should the window keep the back buffer (show only the
  // part drawn, redrawn())? Else it swaps.
  bool keepsPicture() const { return keeps_; }
  const PixelBox& redrawn() const { return redrawn_; }
  // The frame just drawn (before the swap), RGBA rows top-down.
  void readPixels(int width, int height, std::vector<uint8_t>& rgba) const;
  size_t instancesDrawn() const { return scene_.instanceCount(); }
  // The share of the last picture left to the ground's clear colour.
  float groundCleared() const { return scene_.groundCleared(); }
  const std::vector<DrawnText>& textsDrawn() const { return ui_.textsDrawn(); }

 private:
  // An off-screen colour and depth buffer.
  struct Target {
    GLuint frame = 0, color = 0, depth = 0;
    ivec2 size{0};
    // Binds it, made or resized to `size`.
    void use(ivec2 size);
    void free();
  };

  void collect(World& world, const Camera* camera, float aspect);
  void drawScene(const Engine& engine, const Camera* camera, ivec2 pixels, FrameProfile* profile);
  // The pixels to draw this frame: what changed since the frame the back
  // buffer holds, or all of them; sets keeps_.
  PixelBox toRedraw(const Engine& engine, const Camera* camera, ivec2 size);

  ScenePass scene_;
  UiPass ui_;
  World* overlay_ = nullptr;
  Environment defaultEnvironment_;
  float sceneScale_ = 1.0f;
  Target sceneTarget_;  // the scene at a share of the window's size
  PictureChanges changes_;
  bool keepable_ = false, kept_ = false, keeps_ = false;
  PixelBox redrawn_;

 public:
  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();
};

}  // namespace rs
