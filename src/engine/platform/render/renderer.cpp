/*
 * Draws a frame in three stages: collect() fills the scene and UI passes from the world, draw()
 * settles which pixels need drawing, and the GL work follows with the UI over the scene. At full
 * size the scene goes straight into the window, perhaps scissored to the changed box. At a smaller
 * scale it goes through sceneTarget_ and is stretched, always whole. keeps_ and redrawn_ hold the
 * outcome for the caller to read after draw().
 */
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
  // The first Environment listed wins; further ones are ignored.
  for (Environment* e : world.each<Environment>())
    if (!env) env = e;
  scene_.begin(camera, aspect, env ? *env : defaultEnvironment_);
  for (MeshPart* m : world.each<MeshPart>()) scene_.add(*m);
  for (ParticleBurst* b : world.each<ParticleBurst>()) scene_.add(*b);
  // The pass picks its ground strip and cuts meshes against it here, so every part and burst must
  // already be added, and wholeLook() and describe() must come later.
  scene_.end();
  for (Canvas* c : (overlay_ ? *overlay_ : world).each<Canvas>()) ui_.add(*c);
}

namespace {
// Past this share of the picture changing, all of it is drawn: one
// scissored drawing costs about as much.
constexpr double kPartBelowShare = 0.5;
}  // namespace

Renderer::~Renderer() { sceneTarget_.free(); }

void Renderer::Target::free() {
  // Only what was made: a window whose context never came has no GL to call.
  if (frame) glDeleteFramebuffers(1, &frame);
  if (color) glDeleteRenderbuffers(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  frame = color = depth = 0;
  // The zero size makes the next use() allocate storage; with the old size kept, it would return
  // early with a new framebuffer that has no attachments.
  size = ivec2(0);
}

void Renderer::Target::use(ivec2 wanted) {
  if (!frame) {
    glGenFramebuffers(1, &frame);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, frame);
  if (wanted == size) return;
  size = wanted;
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void Renderer::drawScene(const Engine& engine, const Camera* camera, ivec2 pixels, FrameProfile* profile) {
  // The depth mask governs glClear too: with it off, the old depth values would survive.
  glDepthMask(GL_TRUE);
  const Color bg = camera ? camera->background : kNoCameraBackground;
  Color clear = bg;
  // colourClear() may replace the clear colour with the lit ground's, while bg stays the camera's
  // background for the scene pass to draw where nothing else lands.
  if (!camera || scene_.colourClear(&clear)) {
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  scene_.draw(bg, pixels, profile);
  scene_.drawLines(engine.debugLines);
}

// A picture mostly as it was is kept: drawn whole into the back buffer the
// first time, then only where it changed.
PixelBox Renderer::toRedraw(const Engine& engine, const Camera* camera, ivec2 size) {
  const PixelBox all{ivec2(0), size};
  keeps_ = false;
  if (!keepable_) return all;
  const Color bg = camera ? camera->background : kNoCameraBackground;
  if (changes_.begin(hashBytes(&bg, sizeof bg, scene_.wholeLook()), size)) {
    scene_.describe(changes_, size);
    ui_.describe(changes_);
  }
  // Called even when begin() returned false, since it also stores this frame as the one to compare
  // with next.
  PixelBox changed = changes_.end();
  // Debug lines are not among the described pieces, so their changes would go unnoticed.
  if (!engine.debugLines.empty()) changed = all;
  // In a 1000 by 800 picture the limit is 400000 pixels: a changed box of 400 by 300 (120000)
  // keeps the picture. If the buffer does not hold the last frame yet, this frame is still drawn
  // whole.
  keeps_ = static_cast<double>(changed.area()) < kPartBelowShare * size.x * size.y;
  return keeps_ && kept_ ? changed : all;
}

void Renderer::draw(Engine& engine, vec2 drawableSize, FrameProfile* profile) {
  World& world = engine.world();
  const bool hasArea = drawableSize.x > 0.0f && drawableSize.y > 0.0f;
  const Camera* camera = hasArea ? viewing::mainCamera(world) : nullptr;
  collect(world, camera, camera ? drawableSize.x / drawableSize.y : 1.0f);
  ui_.prepare(drawableSize);
  if (profile) {
    profile->readFragments();
    profile->mark(Pass::Collect);
  }
  const ivec2 size(static_cast<int>(drawableSize.x), static_cast<int>(drawableSize.y));
  const ivec2 sceneSize = glm::max(ivec2(glm::round(drawableSize * sceneScale_)), ivec2(1));
  // Rounding can undo the scale: at 0.95 a 4 by 4 window gives 3.8, rounded to 4, so the
  // off-screen buffer is skipped.
  const bool scaled = hasArea && sceneScale_ < 1.0f && (sceneSize.x < size.x || sceneSize.y < size.y);
  PixelBox redraw{ivec2(0), size};
  keeps_ = false;
  if (hasArea && !scaled)
    redraw = toRedraw(engine, camera, size);
  else
    changes_.forget();
  redrawn_ = redraw;
  const bool part = redraw.area() < static_cast<long>(size.x) * size.y;
  if (part) {
    // The scissor bounds the clears as well as the drawing, so pixels outside the box keep the
    // last frame's picture.
    glEnable(GL_SCISSOR_TEST);
    glScissor(redraw.min.x, redraw.min.y, redraw.max.x - redraw.min.x, redraw.max.y - redraw.min.y);
  }
  if (scaled) {
    sceneTarget_.use(sceneSize);
    glViewport(0, 0, sceneSize.x, sceneSize.y);
    drawScene(engine, camera, sceneSize, profile);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_.frame);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The blit left separate read and draw bindings; the UI must go to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, size.x, size.y);
  if (!scaled) {
    // Back at full size: the off-screen buffers' memory goes back too.
    sceneTarget_.free();
    if (!redraw.empty()) drawScene(engine, camera, size, profile);
  }
  if (profile) {
    profile->mark(Pass::Scene);
    profile->countScene(scene_.drawCallCount(), scene_.triangleCount(), scene_.instanceCount(),
                        scene_.groundCleared());
    profile->beginFragments(Fragments::Ui);
  }
  if (!redraw.empty()) ui_.draw();
  if (part) glDisable(GL_SCISSOR_TEST);
  if (profile) {
    profile->endFragments();
    profile->mark(Pass::Ui);
    profile->countUi(ui_.drawCallCount(), ui_.quadCount());
    profile->countRedrawn(size.x > 0 && size.y > 0 ? static_cast<double>(redraw.area()) / size.x / size.y : 0.0);
  }
}

void Renderer::readPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL gives the bottom row first.
  std::vector<uint8_t> swap(row);
  // The middle row of an odd height stays put: with 5 rows, 0 swaps with 4 and 1 with 3.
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
