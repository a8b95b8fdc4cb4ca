#include "engine/platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/world.h"
#include "engine/render/cameras.h"

namespace rs {

namespace {
const Color kNoCameraBackground{0.08f, 0.08f, 0.1f, 1.0f};
}

bool Renderer::init(std::string* error) { return scene_.init(error) && ui_.init(error); }

// The world keeps a list per class, so collecting walks only what is drawn.
void Renderer::collect(World& world, const Camera* camera, float aspect) {
  ui_.begin();
  const Environment* env = nullptr;
  for (Environment* e : world.each<Environment>())
    if (!env) env = e;
  scene_.begin(camera, aspect, env ? *env : defaultEnvironment_);
  for (MeshPart* m : world.each<MeshPart>()) scene_.add(*m);
  for (ParticleBurst* b : world.each<ParticleBurst>()) scene_.add(*b);
  scene_.end();
  for (Canvas* c : (overlay_ ? *overlay_ : world).each<Canvas>()) ui_.add(*c);
}

Renderer::~Renderer() { freeSceneTarget(); }

void Renderer::freeSceneTarget() {
  if (target_) glDeleteFramebuffers(1, &target_);
  if (targetColor_) glDeleteRenderbuffers(1, &targetColor_);
  if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
  target_ = targetColor_ = targetDepth_ = 0;
  targetWidth_ = targetHeight_ = 0;
}

void Renderer::useSceneTarget(int width, int height) {
  if (!target_) {
    glGenFramebuffers(1, &target_);
    glGenRenderbuffers(1, &targetColor_);
    glGenRenderbuffers(1, &targetDepth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target_);
  if (width == targetWidth_ && height == targetHeight_) return;
  targetWidth_ = width;
  targetHeight_ = height;
  glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
}

void Renderer::drawScene(const Engine& engine, const Camera* camera, ivec2 pixels, FrameProfile* profile) {
  glDepthMask(GL_TRUE);
  const Color bg = camera ? camera->background : kNoCameraBackground;
  Color clear = bg;
  if (!camera || scene_.colourClear(&clear)) {
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  scene_.draw(bg, pixels, profile);
  scene_.drawLines(engine.debugLines);
}

void Renderer::draw(Engine& engine, vec2 drawableSize, FrameProfile* profile) {
  World& world = engine.world();
  const bool hasArea = drawableSize.x > 0.0f && drawableSize.y > 0.0f;
  const Camera* camera = hasArea ? viewing::mainCamera(world) : nullptr;
  collect(world, camera, camera ? drawableSize.x / drawableSize.y : 1.0f);
  if (profile) {
    profile->readFragments();
    profile->mark(Pass::Collect);
  }
  const int width = static_cast<int>(drawableSize.x), height = static_cast<int>(drawableSize.y);
  const int sceneWidth = std::max(1, static_cast<int>(std::lround(drawableSize.x * sceneScale_)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(drawableSize.y * sceneScale_)));
  const bool scaled = hasArea && sceneScale_ < 1.0f && (sceneWidth < width || sceneHeight < height);
  if (scaled) {
    useSceneTarget(sceneWidth, sceneHeight);
    glViewport(0, 0, sceneWidth, sceneHeight);
    drawScene(engine, camera, {sceneWidth, sceneHeight}, profile);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, width, height);
  if (!scaled) {
    // Back at full size: the off-screen buffers' memory goes back too.
    if (target_) freeSceneTarget();
    drawScene(engine, camera, {width, height}, profile);
  }
  if (profile) {
    profile->mark(Pass::Scene);
    profile->countScene(scene_.drawCallCount(), scene_.triangleCount(), scene_.instanceCount(),
                        scene_.groundCleared());
  }
  if (profile) profile->beginFragments(Fragments::Ui);
  ui_.draw(drawableSize);
  if (profile) {
    profile->endFragments();
    profile->mark(Pass::Ui);
    profile->countUi(ui_.drawCallCount(), ui_.quadCount());
  }
}

void Renderer::readPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL gives the bottom row first.
  std::vector<uint8_t> swap(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + row * static_cast<size_t>(y);
    uint8_t* b = rgba.data() + row * static_cast<size_t>(height - 1 - y);
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the picture is opaque
}

}  // namespace rs
