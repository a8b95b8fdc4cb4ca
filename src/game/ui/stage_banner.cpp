/*
 * Shows three lines of text over a backdrop and fades them in and out together. start() records
 * each element's own colour, show() sets the texts and restarts the countdown, and frame() runs it
 * down. All three end in paint(), which works out the opacity from the time left and multiplies it
 * into the recorded colours, so fades do not build up from frame to frame.
 */
#include "game/ui/stage_banner.h"

#include <algorithm>
#include <cmath>

#include "game/ui/show_text.h"

static constexpr float kBlinkRate = 2.5f;  // blinks a second

static rs::Color* colourOf(rs::UIElement* e) {
  if (auto* t = dynamic_cast<rs::UIText*>(e)) return &t->color;
  if (auto* i = dynamic_cast<rs::UIImage*>(e)) return &i->color;
  return nullptr;
}

void stage_banner::start() {
  rs::UIElement* elements[] = {title.get(), subtitle.get(), detail.get(), backdrop.get()};
  for (int i = 0; i < 4; ++i) {
    parts_[i].element = elements[i];
    if (rs::Color* c = colourOf(elements[i])) parts_[i].colour = *c;
  }
  paint();
}

void stage_banner::show(const std::string& big, const std::string& under, const std::string& small,
                        float seconds, bool blinking) {
  showText(title, big);
  showText(subtitle, under);
  showText(detail, small);
  // Equal values put the banner at the start of its fade in, even if another was showing. Negative
  // seconds become 0, which hides it at once.
  left = length = std::max(seconds, 0.0f);
  blink = blinking;
  paint();
}

void stage_banner::frame() {
  left = std::max(0.0f, left - rs::frameTime());
  paint();
}

void stage_banner::paint() {
  const float shown = length - left;
  // With `fade` 0.35 and `length` 2, 0.07 s in gives min(1, 0.2, 5.5) = 0.2. A banner shorter than
  // twice `fade` never reaches full opacity.
  float alpha = left > 0.0f ? std::min({1.0f, shown / fade, left / fade}) : 0.0f;
  for (int i = 0; i < 4; ++i) {
    Part& p = parts_[i];
    if (!p.element) continue;
    p.element->enabled = alpha > 0.0f;
    float a = alpha;
    rs::Color own = p.colour;
    // The title blinks in a warning; the rest stays.
    if (blink && i == 0) {
      own = warning_color;
      // One blink lasts 0.4 s: 0.24 s at full strength, then 0.16 s at 0.35 of it.
      a *= rs::math::fmod(shown * kBlinkRate, 1.0f) < 0.6f ? 1.0f : 0.35f;
    }
    if (rs::Color* c = colourOf(p.element)) *c = rs::Color(own.r, own.g, own.b, own.a * a);
  }
}

static const rs::Field kFields[] = {
    RS_FIELD(stage_banner, title, rs::Scene),
    RS_FIELD(stage_banner, subtitle, rs::Scene),
    RS_FIELD(stage_banner, detail, rs::Scene),
    RS_FIELD(stage_banner, backdrop, rs::Scene),
    RS_FIELD(stage_banner, warning_color, rs::Scene),
    rs::above(RS_FIELD(stage_banner, fade, rs::Scene), 0),
    RS_FIELD(stage_banner, left, rs::Private),
    RS_FIELD(stage_banner, length, rs::Private),
    RS_FIELD(stage_banner, blink, rs::Private),
};
RS_REGISTER(stage_banner, rs::Role, kFields, rs::kNoMethods)
