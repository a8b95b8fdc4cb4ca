#include "app/bot.h"

#include <vector>

#include "app/bot_pilot.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui.h"
#include "game/player/player_heli.h"

namespace app {

namespace {

constexpr int kThinkEvery = 3;      // frames between choices (a person reacts slower still)
constexpr long kRestartWait = 180;  // frames from game over to the restart tap
constexpr int kTapFrames = 3;
constexpr long kLookupEvery = 30;   // frames between searches for a helicopter to fly
constexpr const char* kStartTag = "start";  // the title's START

// A shown, clickable button on an object with this tag, or null.
rs::UIButton* taggedButton(rs::Engine& engine, const char* tag) {
  for (rs::Object* o : engine.world().findAllTagged(tag))
    if (auto* b = o->get<rs::UIButton>(); b && b->clickable) return b;
  return nullptr;
}

// Returns the first match in world order, or null when no button in play has that method.
rs::UIButton* activeButton(rs::Engine& engine, const char* method) {
  for (rs::Object* o : engine.world().objects())
    if (auto* b = o->get<rs::UIButton>(); b && o->inPlay() && b->method == method) return b;
  return nullptr;
}

}  // namespace

// Zero would map to itself for ever; the nonzero seed rules that out, since these shifts never
// turn a nonzero state into zero.
uint32_t Bot::next() {
  // xorshift64*: the bot's own draws, apart from the game's.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  return static_cast<uint32_t>((rng_ * 0x2545F4914F6CDD1DULL) >> 32);
}

// The largest draws round up to 2^32 as floats, so the result can equal b.
float Bot::uniform(float a, float b) { return a + (b - a) * (next() / 4294967296.0f); }

// One draw a statement, in a fixed order (y, then x, as the desktop build
// always drew them): the order of a call's arguments is the compiler's.
rs::vec2 Bot::uniformIn(rs::vec2 lo, rs::vec2 hi) {
  const float y = uniform(lo.y, hi.y);
  const float x = uniform(lo.x, hi.x);
  return {x, y};
}

void Bot::drive(rs::Engine& engine, rs::InputEvents& in) {
  ++frames_;
  if (touching_) stepTouch(in);
  // The helicopter is looked up again only when the one known is gone (a
  // new scene): a search by tag every frame costs more than the flying.
  rs::Object* heli = heli_.get();
  // A failed search also starts the wait: after one at frame 1 the next comes at frame 31, and
  // fiddle() runs meanwhile.
  if (!heli && frames_ >= nextLookup_) {
    heli = engine.world().findTagged("Player");
    // restartAfterGameOver() uses this component without a null check.
    if (heli && !heli->get<player_heli>()) heli = nullptr;
    heli_ = heli;
    nextLookup_ = frames_ + kLookupEvery;
  }
  if (heli)
    pilot(engine, *heli, in);
  else
    fiddle(engine, in);
}

void Bot::pilot(rs::Engine& engine, rs::Object& heli, rs::InputEvents& in) {
  if (restartAfterGameOver(engine, heli, in)) return;
  in.key("space", true);
  if (frames_ % kThinkEvery == 0) stick_ = pilot::chooseStick(engine, heli, stick_);
  in.axis("Horizontal", stick_.x);
  in.axis("Vertical", stick_.y);
}

bool Bot::restartAfterGameOver(rs::Engine& engine, rs::Object& heli, rs::InputEvents& in) {
  if (heli.get<player_heli>()->alive) {
    gameOverSince_ = -1;
    return false;
  }
  // -1 means no game over is being timed, so the controls are released once, on the first dead
  // frame.
  if (gameOverSince_ < 0) {
    gameOverSince_ = frames_;
    in.key("space", false);
    in.axis("Horizontal", 0);
    in.axis("Vertical", 0);
  }
  // Equality gives one tap, not one a frame: dead from frame 500, it comes at 680.
  if (frames_ - gameOverSince_ == kRestartWait && !touching_)
    if (rs::UIButton* b = activeButton(engine, "RestartGame"))
      startTouch(in, b->screenRect(engine.screenSize()).center(), rs::vec2(0.0f), kTapFrames);
  return true;
}

void Bot::fiddle(rs::Engine& engine, rs::InputEvents& in) {
  if (frames_ < nextAction_ || touching_) return;
  nextAction_ = frames_ + 20 + next() % 100;
  const rs::vec2 screen = engine.screenSize();
  // On the title it starts a game, as a player would.
  if (rs::UIButton* start = taggedButton(engine, kStartTag)) {
    startTouch(in, start->screenRect(screen).center(), rs::vec2(0.0f), kTapFrames);
    return;
  }
  switch (next() % 4) {
    case 0:  // the keyboard
      in.axis("Horizontal", uniform(-1, 1));
      in.axis("Vertical", uniform(-1, 1));
      in.key("space", next() % 2 == 0);
      break;
    case 1:
    case 2: {  // a control on the screen, never one that quits
      std::vector<rs::UIElement*> controls;
      for (rs::Object* o : engine.world().objects()) {
        if (!o->inPlay()) continue;
        if (auto* b = o->get<rs::UIButton>()) {
          if (b->clickable && b->method != "ExitGame") controls.push_back(b);
        } else if (auto* j = o->get<rs::VirtualJoystick>()) {
          controls.push_back(j);
        } else if (auto* vb = o->get<rs::VirtualButton>()) {
          controls.push_back(vb);
        }
      }
      if (controls.empty()) break;
      rs::UIElement* c = controls[next() % controls.size()];
      const rs::Rect r = c->screenRect(screen);
      const bool isButton = dynamic_cast<rs::UIButton*>(c) != nullptr;
      const rs::vec2 drift =
          dynamic_cast<rs::VirtualJoystick*>(c) ? uniformIn(rs::vec2(-2), rs::vec2(2)) : rs::vec2(0.0f);
      const int frames = isButton ? kTapFrames : 20 + static_cast<int>(next() % 70);
      startTouch(in, r.center(), drift, frames);
      break;
    }
    default: {  // a drag anywhere
      const int frames = 10 + static_cast<int>(next() % 50);
      const rs::vec2 drift = uniformIn(rs::vec2(-6), rs::vec2(6));
      const rs::vec2 at = uniformIn(rs::vec2(0), screen);
      startTouch(in, at, drift, frames);
      break;
    }
  }
}

void Bot::startTouch(rs::InputEvents& in, rs::vec2 at, rs::vec2 drift, int frames) {
  in.touch(0, rs::FingerState::Down, at);
  touching_ = true;
  touchAt_ = at;
  touchDrift_ = drift;
  touchFrames_ = frames;
}

void Bot::stepTouch(rs::InputEvents& in) {
  if (--touchFrames_ <= 0) {
    in.touch(0, rs::FingerState::Up, touchAt_);
    touching_ = false;
    return;
  }
  if (touchDrift_ != rs::vec2(0.0f)) {
    touchAt_ += touchDrift_;
    in.touch(0, rs::FingerState::Moved, touchAt_);
  }
}

}  // namespace app
