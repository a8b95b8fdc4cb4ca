// Replay files from arbitrary bytes, as text or gzip: read or refused (with
// a reason), never more than the bounds allow; what is read writes out and
// reads back the same, as one gzip member or as two.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/gzip.h"
#include "engine/runtime/replay.h"

namespace {

// The text of a replay read from `data`, or nothing.
bool readAndFormat(const std::string& data, std::string& text) {
  rs::Replay r;
  std::string error;
  if (!rs::readReplay(data, r, &error)) {
    if (error.empty()) std::abort();
    return false;
  }
  if (static_cast<long>(r.frames.size()) > rs::kReplayMaxFrames) std::abort();
  text = rs::formatReplay(r);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  if (!readAndFormat(std::string(reinterpret_cast<const char*>(data), size), text)) return 0;
  // Written out, it reads back as it was: as text, as gzip, and as two
  // gzip members split anywhere (a recording appends one a second).
  const size_t cut = size % (text.size() + 1);
  const std::string forms[] = {text, rs::gzip(text), rs::gzip(text.substr(0, cut)) + rs::gzip(text.substr(cut))};
  for (const std::string& form : forms) {
    std::string again;
    if (!readAndFormat(form, again) || again != text) std::abort();
  }
  return 0;
}
