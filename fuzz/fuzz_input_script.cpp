// Input scripts from arbitrary bytes: parsed or refused, then applied safely.
#include <cstdint>
#include <string>

#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  rs::InputScript script;
  std::string error;
  if (script.parse(text, "fuzz.txt", &error)) {
    rs::Input input;
    long last = script.events().empty() ? 0 : script.events().back().frame;
    // Caps the loop, since a script may name a huge frame number; an empty script still runs frame
    // 0.
    if (last > 1000) last = 1000;
    for (long f = 0; f <= last; ++f) {
      input.beginFrame();
      script.apply(f, input);
      input.applyTouchToMouse();
    }
  } else if (error.empty()) {
    // A refused script must come with a message; a silent refusal stops the fuzzer as a crash.
    __builtin_trap();
  }
  return 0;
}
