/*
 * Boils data down to 64-bit hashes so that two runs can be compared. One running hash is fed bytes
 * in sequence, so the order of feeding is part of the result: assetsDigest sorts the file names
 * first, and stateChecksum takes globals and objects in the order the engine hands them out. hex16
 * and parseHex16 carry a hash to text and back.
 */
#include "engine/runtime/checksums.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/base/files.h"
#include "engine/objects/registry.h"
#include "engine/runtime/engine.h"

namespace rs {

namespace {

// No assets file is this large; a bigger one is not ours.
constexpr size_t kMaxAssetBytes = 64u << 20;

// FNV-1a over bytes; values go in as their bytes (fixed-width types only,
// little-endian on every platform the game runs on).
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
  // A NaN's sign and payload differ by platform: every NaN counts as one.
  void value(float v) {
    if (v != v) v = std::numeric_limits<float>::quiet_NaN();
    bytes(&v, sizeof v);
  }
  // Goes component by component through value(float), so the NaN rule holds here too; the
  // raw-bytes template would skip it.
  void value(vec3 v) {
    for (int i = 0; i < 3; ++i) value(v[i]);
  }
  void value(quat q) {
    for (int i = 0; i < 4; ++i) value(q[i]);
  }
};

}  // namespace

std::string hex16(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// from_chars takes no "0x" and no sign, and stops at the first character that is not a hex digit.
// `out` may be written even when the result is false: "12" stores 0x12 and then fails the length
// check.
bool parseHex16(const std::string& s, uint64_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return s.size() == 16 && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string assetsDigest(const std::string& assetsDir, std::string* error, std::string* earlierBrowser) {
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
  // Directory iteration has no fixed order, so without the sort the same files could give
  // different digests.
  std::sort(names.begin(), names.end());
  Fnv h, earlier;
  for (const std::string& n : names) {
    std::string text, why;
    if (readRegularFile(assetsDir + "/" + n, kMaxAssetBytes, text, why) != ReadStatus::Ok) {
      if (error) *error = assetsDir + "/" + n + ": " + why;
      return "";
    }
    // The +1 takes in the name's terminating zero, which marks where the name ends. A file "a"
    // holding "b" feeds 61 00, then its size, then 62.
    for (Fnv* d : {&h, &earlier}) d->bytes(n.data(), n.size() + 1);
    h.value(static_cast<uint64_t>(text.size()));
    earlier.value(static_cast<uint32_t>(text.size()));
    for (Fnv* d : {&h, &earlier}) d->bytes(text.data(), text.size());
  }
  // Written on success alone; the error returns above leave the caller's string untouched.
  if (earlierBrowser) *earlierBrowser = hex16(earlier.h);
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
  // Values are hashed by their bits, so 0.0 and -0.0 count as different places.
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
