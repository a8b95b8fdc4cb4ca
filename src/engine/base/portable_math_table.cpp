/*
 * Runs the functions of rs::math over fixed arguments and writes the results as text that can be
 * compared between builds. resultsTable puts out three groups in order: unary rows over kHard,
 * binary rows over the pairs of a short list, then one digest line per function for a long sweep.
 * The functions run in whichever mode useCLibrary has set at the time. A change to an argument, to
 * the order of a list or to the sweep's generator changes the text.
 */
#include "engine/base/portable_math_table.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/base/bit_cast.h"
#include "engine/base/portable_math.h"

namespace rs::math {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

const float kHard[] = {
    0.0f, -0.0f, 0x1p-149f, -0x1p-149f, 0x1p-126f, 0x1.fffffcp-127f, 1e-30f, -1e-10f, 0x1p-12f,
    0.5f, -0.5f, 0x1.fffffep-1f, 1.0f, -1.0f, 0x1.000002p0f, 2.0f, 10.0f, -0.7f,
    // near multiples of pi/4 and pi/2
    0x1.921fb6p-1f, 0x1.921fb6p0f, 0x1.921fb4p0f, -0x1.921fb6p0f, 0x1.921fb6p1f, 0x1.2d97c8p2f,
    0x1.921fb6p2f, 0x1.5fdbbep+26f, 0x1.f37c8ap+95f, 0x1.2ced32p+126f,
    // large and huge
    100.0f, 360.0f, 1e4f, 0x1p24f, 0x1.fffffep24f, 0x1p25f, 1e10f, 1e20f, 1e38f, 0x1.fffffep127f,
    -0x1.fffffep127f,
    // the ends of exp's range
    88.72283f, 88.7228394f, 89.0f, -87.33654f, -103.27893f, -104.0f,
    kInf, -kInf, std::numeric_limits<float>::quiet_NaN(),
};

// Rows show bit patterns because they tell -0 from 0 and expose a difference in the last bit.
uint32_t bits(float x) { return bitCast<uint32_t>(x); }
float fromBits(uint32_t u) { return bitCast<float>(u); }

using Unary = float (*)(float);
using Binary = float (*)(float, float);

struct UnaryFn {
  const char* name;
  Unary fn;
};
struct BinaryFn {
  const char* name;
  Binary fn;
};

// The pointer type picks the float overload of each name; the double ones are deleted.
const UnaryFn kUnary[] = {
    {"sin", sin}, {"cos", cos}, {"tan", tan},  {"asin", asin},
    {"acos", acos}, {"atan", atan}, {"exp", exp}, {"log", log},
};
const BinaryFn kBinary[] = {{"atan2", atan2}, {"pow", pow}, {"fmod", fmod}};

// A sweep from a fixed sequence: every other argument any bit pattern (every
// exponent and sign), the others in [-8, 8).
constexpr int kSweep = 20000;
float sweepArgument(uint32_t& state) {
  // Multiplier and increment are both odd, so the lowest bit flips at each step and the two kinds
  // of argument alternate. From state 1 the first state is 1015568748, which is even and gives
  // about 3.78.
  state = state * 1664525u + 1013904223u;  // the classic 32-bit generator
  if (state & 1u) return fromBits(state);
  return static_cast<float>(static_cast<int32_t>(state)) * 0x1p-28f;
}

struct Digest {
  uint64_t h = 1469598103934665603ull;
  void add(uint32_t v) {
    // Takes the low byte first by shifting, so the machine's byte order does not matter; the
    // product wraps modulo 2^64.
    for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xffu)) * 1099511628211ull;
  }
};

void line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void line(std::string& out, const char* format, ...) {
  char buf[128];
  va_list args;
  va_start(args, format);
  // n is the length the full text needs, so a row must stay under 128 characters; the longest
  // here, an atan2 pair, has 38.
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  out.append(buf, n > 0 ? static_cast<size_t>(n) : 0);
  out += '\n';
}

}  // namespace

const float* hardArguments(int* count) {
  *count = static_cast<int>(sizeof kHard / sizeof kHard[0]);
  return kHard;
}

std::string resultsTable() {
  std::string out;
  for (const UnaryFn& f : kUnary)
    for (float x : kHard) line(out, "%s 0x%08x 0x%08x", f.name, bits(x), bits(f.fn(x)));
  // Binary functions: every pair of a shorter list.
  const float pairs[] = {0.0f, -0.0f, 0x1p-149f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f, 0x1.921fb6p0f,
                         360.0f, 1e20f, -1e38f, kInf, -kInf, std::numeric_limits<float>::quiet_NaN()};
  for (const BinaryFn& f : kBinary)
    for (float x : pairs)
      for (float y : pairs) line(out, "%s 0x%08x 0x%08x 0x%08x", f.name, bits(x), bits(y), bits(f.fn(x, y)));
  for (const UnaryFn& f : kUnary) {
    Digest d;
    // Starting again from 1 gives each unary function the same arguments and keeps its digest
    // independent of the others in the list.
    uint32_t state = 1;
    for (int i = 0; i < kSweep; ++i) d.add(bits(f.fn(sweepArgument(state))));
    line(out, "%s sweep %d 0x%016llx", f.name, kSweep, static_cast<unsigned long long>(d.h));
  }
  for (const BinaryFn& f : kBinary) {
    Digest d;
    uint32_t state = 1;
    for (int i = 0; i < kSweep; ++i) {
      // Drawn in its own statement because C++ does not fix the order in which a call's arguments
      // are evaluated. With the alternation, x comes from the small range and y from the bit
      // patterns.
      const float x = sweepArgument(state);
      d.add(bits(f.fn(x, sweepArgument(state))));
    }
    line(out, "%s sweep %d 0x%016llx", f.name, kSweep, static_cast<unsigned long long>(d.h));
  }
  return out;
}

}  // namespace rs::math
