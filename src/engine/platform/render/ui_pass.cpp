#include "engine/platform/render/ui_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/object.h"
#include "engine/platform/render/shader.h"

namespace rs {

namespace {

const char* kVertexShader = R"(
layout(location = 0) in vec2 a_corner;
uniform vec4 u_rect;
uniform vec2 u_screen;
out vec2 v_local;
void main() {
  v_local = a_corner * u_rect.zw;
  vec2 pixel = u_rect.xy + v_local;
  gl_Position = vec4(pixel / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are cut from the quad here, with a one-pixel soft edge; radial fill
// runs clockwise from the top.
const char* kFragmentShader = R"(
in vec2 v_local;
uniform vec4 u_rect;
uniform vec4 u_color;
uniform int u_shape;
uniform int u_fill;
uniform float u_amount;
uniform float u_ringWidth;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  vec2 size = max(u_rect.zw, vec2(1.0));
  vec2 uv = v_local / size;
  vec2 p = v_local - 0.5 * size;
  vec4 c = u_color;
  if (u_shape == 3) {
    c *= texture(u_tex, vec2(uv.x, 1.0 - uv.y));
  } else if (u_shape != 0) {
    float radius = 0.5 * min(size.x, size.y);
    float d = length(p);
    float a = clamp(radius - d + 0.5, 0.0, 1.0);
    if (u_shape == 2) a *= clamp(d - radius * (1.0 - u_ringWidth) + 0.5, 0.0, 1.0);
    c.a *= a;
  }
  if (u_fill == 1 && uv.x > u_amount) discard;
  if (u_fill == 2 && uv.y > u_amount) discard;
  if (u_fill == 3) {
    float turn = atan(p.x, p.y) / 6.2831853;
    if (turn < 0.0) turn += 1.0;
    if (turn > u_amount || u_amount <= 0.0) discard;
  }
  if (c.a <= 0.0) discard;
  o_color = c;
}
)";

constexpr float kKnobFraction = 0.4f;   // knob radius over the joystick's radius
constexpr float kHeldBoost = 1.8f;      // a held control is drawn this much more opaque
constexpr float kLabelFraction = 0.25f;  // a virtual button's label size over its own
constexpr float kPressedShade = 0.8f;
constexpr float kDisabledAlpha = 0.5f;

Color boosted(Color c, float factor) { return {c.r, c.g, c.b, std::min(1.0f, c.a * factor)}; }

float canvasScale(const UIElement& e, vec2 screen) {
  const Canvas* c = e.canvas();
  return c ? c->scale(screen) : 1.0f;
}

}  // namespace

UiPass::~UiPass() {
  if (program_) glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &corners_);
}

bool UiPass::init(std::string* error) {
  program_ = buildProgram("ui", kVertexShader, kFragmentShader, error);
  if (!program_) return false;
  uRect_ = glGetUniformLocation(program_, "u_rect");
  uScreen_ = glGetUniformLocation(program_, "u_screen");
  uColor_ = glGetUniformLocation(program_, "u_color");
  uShape_ = glGetUniformLocation(program_, "u_shape");
  uFill_ = glGetUniformLocation(program_, "u_fill");
  uAmount_ = glGetUniformLocation(program_, "u_amount");
  uRingWidth_ = glGetUniformLocation(program_, "u_ringWidth");
  uTex_ = glGetUniformLocation(program_, "u_tex");
  const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &corners_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  text_.init();
  return true;
}

void UiPass::draw(vec2 screenSize) {
  screen_ = screenSize;
  lastQuads_ = 0;
  std::sort(canvases_.begin(), canvases_.end(), [](const Entry& a, const Entry& b) {
    return a.canvas->order != b.canvas->order ? a.canvas->order < b.canvas->order : a.seen < b.seen;
  });
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uScreen_, screenSize.x, screenSize.y);
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  for (const Entry& e : canvases_) drawTree(e.canvas->object(), true, screenSize);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  text_.endFrame();
}

void UiPass::drawTree(const Object& obj, bool isCanvasRoot, vec2 screen) {
  if (!obj.inPlay()) return;
  // A canvas inside another is drawn in its own turn.
  if (!isCanvasRoot && obj.get<Canvas>()) return;
  for (const auto& c : obj.components())
    if (c->enabled)
      if (auto* e = dynamic_cast<const UIElement*>(c.get())) drawElement(*e, screen);
  for (int i = 0; i < obj.childCount(); ++i) drawTree(*obj.child(i), false, screen);
}

void UiPass::drawElement(const UIElement& e, vec2 screen) {
  if (auto* stick = dynamic_cast<const VirtualJoystick*>(&e)) return drawJoystick(*stick, screen);
  if (auto* button = dynamic_cast<const VirtualButton*>(&e)) return drawButton(*button, screen);
  if (auto* image = dynamic_cast<const UIImage*>(&e)) return drawImage(*image, screen);
  if (auto* text = dynamic_cast<const UIText*>(&e))
    drawText(text, text->text, text->fontSize * canvasScale(e, screen), e.screenRect(screen),
             text->align, text->color);
}

void UiPass::drawImage(const UIImage& image, vec2 screen) {
  Quad q;
  q.rect = image.screenRect(screen);
  q.color = image.color;
  if (auto* b = dynamic_cast<const UIButton*>(&image)) {
    if (b->pressed) q.color = Color(vec3(q.color) * kPressedShade, q.color.a);
    if (!b->clickable) q.color.a *= kDisabledAlpha;
  }
  q.shape = image.shape == "circle" ? kCircle : image.shape == "ring" ? kRing : kRect;
  const std::string& m = image.fillDirection;
  q.fill = m == "horizontal" ? kHorizontal : m == "vertical" ? kVertical : m == "radial" ? kRadial : kNoFill;
  q.amount = std::clamp(image.fill, 0.0f, 1.0f);
  q.ringWidth = std::clamp(image.ringWidth, 0.0f, 1.0f);
  drawQuad(q);
}

void UiPass::drawJoystick(const VirtualJoystick& stick, vec2 screen) {
  const Rect r = stick.screenRect(screen);
  const float radius = 0.5f * std::min(r.size().x, r.size().y);
  Quad base;
  base.rect = r;
  base.color = stick.color;
  base.shape = kCircle;
  drawQuad(base);
  const float knob = radius * kKnobFraction;
  const vec2 v = glm::clamp(stick.value, vec2(-1.0f), vec2(1.0f));
  const vec2 centre = r.center() + v * (radius - knob);
  Quad top = base;
  top.rect = {centre - vec2(knob), centre + vec2(knob)};
  top.color = boosted(stick.color, kHeldBoost);
  drawQuad(top);
}

void UiPass::drawButton(const VirtualButton& button, vec2 screen) {
  Quad q;
  q.rect = button.screenRect(screen);
  q.shape = kCircle;
  q.color = button.held ? boosted(button.color, kHeldBoost) : button.color;
  drawQuad(q);
  const float size = std::min(q.rect.size().x, q.rect.size().y) * kLabelFraction;
  drawText(&button, button.label, size, q.rect, "center", Color(1.0f, 1.0f, 1.0f, 0.9f));
}

void UiPass::drawText(const void* owner, const std::string& text, float pixelSize, const Rect& rect,
                      std::string_view align, Color color) {
  const TextAlign how = align == "left"    ? TextAlign::Left
                        : align == "right" ? TextAlign::Right
                                           : TextAlign::Center;
  const TextTexture* t = text_.get(owner, text, static_cast<int>(std::lround(pixelSize)), how);
  if (!t) return;
  const vec2 size(static_cast<float>(t->width), static_cast<float>(t->height));
  float x = rect.center().x - size.x * 0.5f;
  if (how == TextAlign::Left) x = rect.min.x;
  if (how == TextAlign::Right) x = rect.max.x - size.x;
  const vec2 origin(std::round(x), std::round(rect.center().y - size.y * 0.5f));
  Quad q;
  q.rect = {origin, origin + size};
  q.color = color;
  q.shape = kTexture;
  q.texture = t->texture;
  drawQuad(q);
}

void UiPass::drawQuad(const Quad& q) {
  const vec2 size = q.rect.size();
  if (size.x <= 0.0f || size.y <= 0.0f || q.color.a <= 0.0f) return;
  glUniform4f(uRect_, q.rect.min.x, q.rect.min.y, size.x, size.y);
  glUniform4fv(uColor_, 1, &q.color[0]);
  glUniform1i(uShape_, q.shape);
  glUniform1i(uFill_, q.fill);
  glUniform1f(uAmount_, q.amount);
  glUniform1f(uRingWidth_, q.ringWidth);
  if (q.texture) glBindTexture(GL_TEXTURE_2D, q.texture);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++lastQuads_;
}

}  // namespace rs
