// Resumable routines: C++20 coroutines that wait one frame at a time.
//
//   rs::Routine UI_loading::LoadYourAsyncScene() {
//     auto load = rs::loadSceneInBackground("scroller_1");
//     while (!load->done()) co_await rs::nextFrame();
//   }
//   ...
//   startRoutine(LoadYourAsyncScene());
//
// A Routine does not run until a behaviour starts it; its first step then runs
// at once, and the platform resumes it once per frame (in the routines pass)
// until it returns or its behaviour is destroyed.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace rs::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace rs::co
#else
// The browser build's C++ library has coroutines under their earlier name.
#include <experimental/coroutine>
namespace rs::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace rs::co
#endif
#include <exception>
#include <utility>

namespace rs {

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() {
      return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  // Runs the routine up to its next wait or its end.
  void resume() {
    if (!done()) h_.resume();
  }

 private:
  explicit Routine(co::coroutine_handle<promise_type> h) : h_(h) {}
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  co::coroutine_handle<promise_type> h_;
};

// co_await nextFrame(): wait until the next frame's routines pass.
inline co::suspend_always nextFrame() { return {}; }

}  // namespace rs
