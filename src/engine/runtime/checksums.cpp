#include "engine/runtime/checksums.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/base/files.h"
#include "engine/objects/registry.h"
#include "engine/runtime/engine.h"

namespace rs {

namespace {

// No assets file is this large; a bigger one is not ours.
constexpr size_t kMaxAssetBytes = 64u << 20;

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

}  // namespace

std::string hex16(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

bool parseHex16(const std::string& s, uint64_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return s.size() == 16 && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string assetsDigest(const std::string& assetsDir, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::recursive_directory_iterator it(assetsDir, fs::directory_options::follow_directory_symlink, ec), end;
       !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.push_back(fs::relative(it->path(), assetsDir, ec).generic_string());
  if (ec) {
    if (error) *error = assetsDir + ": cannot list the assets: " + ec.message();
    return "";
  }
  std::sort(names.begin(), names.end());
  Fnv h;
  for (const std::string& n : names) {
    std::string text, why;
    if (readRegularFile(assetsDir + "/" + n, kMaxAssetBytes, text, why) != ReadStatus::Ok) {
      if (error) *error = assetsDir + "/" + n + ": " + why;
      return "";
    }
    h.bytes(n.data(), n.size() + 1);
    h.value(text.size());
    h.bytes(text.data(), text.size());
  }
  return hex16(h.h);
}

uint64_t stateChecksum(Engine& engine) {
  Fnv h;
  h.value(engine.clock().time);
  h.value(engine.clock().gameSpeed);
  for (const Field& f : registry().globals()) {
    const void* p = fieldAddress(f, nullptr, engine.stateSlots());
    switch (f.type) {
      case FieldType::Bool: h.value(*static_cast<const bool*>(p)); break;
      case FieldType::Int: h.value(*static_cast<const int*>(p)); break;
      case FieldType::Float: h.value(*static_cast<const float*>(p)); break;
      default: break;  // the shared state is numbers and switches
    }
  }
  for (const Object* o : engine.world().objects()) {
    const bool inPlay = o->inPlay();
    const vec3 p = o->posInParent();
    const quat q = o->rotInParent();
    h.value(inPlay);
    h.value(p);
    h.value(q);
  }
  return h.h;
}

}  // namespace rs
