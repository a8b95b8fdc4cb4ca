// The portable math functions: within an ulp of the C library and of the
// exact value, special values as the C standard has them, and the results
// table every build must reproduce bit for bit (the browser build's test
// compares the page's with the same file).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/portable_math.h"
#include "engine/base/portable_math_table.h"

namespace {

// Holds the portable float functions to two references, a hand-written list of edge cases and a
// stored text table. Bit patterns are mapped to ordered integers so that closeness can be counted
// in representable floats, and both the accuracy test and the edge-case test judge results by that
// distance. The accuracy test walks tables of function pointers, feeding each entry the hard
// arguments first and then a repeatable pseudo-random stream. The table test compares text line by
// line and can rewrite its own reference.
int64_t ordered(float f) {
  int32_t i;
  std::memcpy(&i, &f, sizeof i);
  // Floats store sign and magnitude, so negating the magnitude makes the integers rise with the
  // value. Neighbouring floats differ by 1, and both zeros map to 0: 0x80000001 gives -1 and
  // 0x00000001 gives 1, two steps apart.
  return i < 0 ? -static_cast<int64_t>(i & 0x7fffffff) : i;
}

// Distance in ulps; results that are NaN, infinite or zero must agree
// exactly, sign included.
int64_t ulps(float got, float want) {
  // NaNs match whatever their sign or payload; a NaN on one side only is the largest distance,
  // which no tolerance admits.
  if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got) ? 0 : INT64_MAX;
  // Without this case the smallest denormal would count as one ulp from zero, and the largest
  // finite float as one from infinity.
  if (std::isinf(want) || want == 0 || std::isinf(got) || got == 0)
    return got == want && std::signbit(got) == std::signbit(want) ? 0 : INT64_MAX;
  return std::llabs(ordered(got) - ordered(want));
}

struct Unary {
  const char* name;
  float (*ours)(float);
  float (*libc)(float);
  long double (*exact)(long double);
};
const Unary kUnary[] = {
    {"sin", rs::math::sin, ::sinf, ::sinl},    {"cos", rs::math::cos, ::cosf, ::cosl},
    {"tan", rs::math::tan, ::tanf, ::tanl},    {"asin", rs::math::asin, ::asinf, ::asinl},
    {"acos", rs::math::acos, ::acosf, ::acosl}, {"atan", rs::math::atan, ::atanf, ::atanl},
    {"exp", rs::math::exp, ::expf, ::expl},    {"log", rs::math::log, ::logf, ::logl},
};

struct Binary {
  const char* name;
  float (*ours)(float, float);
  float (*libc)(float, float);
  long double (*exact)(long double, long double);
  int64_t tolerance;  // ulps
};
const Binary kBinary[] = {
    {"atan2", rs::math::atan2, ::atan2f, ::atan2l, 1},
    {"pow", rs::math::pow, ::powf, ::powl, 1},
    {"fmod", rs::math::fmod, ::fmodf, ::fmodl, 0},  // exact everywhere
};

// Arguments of every kind: any bit pattern, and moderate values.
float argument(uint64_t& state, int i) {
  // Unsigned overflow wraps, giving a generator modulo 2^64. The high half is used because the low
  // bits of such a generator repeat after short periods.
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  const auto r = static_cast<uint32_t>(state >> 32);
  if (i % 2 == 0) {
    float x;
    std::memcpy(&x, &r, sizeof x);
    return x;
  }
  // Scales by 2^-27: 0x80000000 becomes -16 and 0x08000000 becomes 1.
  return static_cast<float>(static_cast<int32_t>(r)) * 0x1p-27f;  // [-16, 16)
}

}  // namespace

TEST(PortableMath, WithinAnUlpOfTheCLibraryAndOfTheExactValue) {
  int count = 0;
  const float* hard = rs::math::hardArguments(&count);
  for (const Unary& f : kUnary) {
    // Restarting from a fixed seed gives each function the same arguments on every run, so a
    // failure can be reproduced.
    uint64_t state = 7;
    for (int i = 0; i < count + 100000; ++i) {
      const float x = i < count ? hard[i] : argument(state, i);
      const float got = f.ours(x);
      EXPECT_LE(ulps(got, f.libc(x)), 1) << f.name << "(" << std::hexfloat << x << ") = " << got
                                         << ", the C library's " << f.libc(x);
      // The long double result is rounded to float first, so the distance is counted in float
      // ulps.
      EXPECT_LE(ulps(got, static_cast<float>(f.exact(x))), 1)
          << f.name << "(" << std::hexfloat << x << ") = " << got << ", exactly " << static_cast<float>(f.exact(x));
      // Stops at the first bad argument, after both comparisons have reported, instead of printing
      // up to 100000 more.
      if (HasFailure()) return;
    }
  }
  for (const Binary& f : kBinary) {
    uint64_t state = 11;
    // The first count * count turns pair each hard argument with each other and itself: with a
    // count of 3, turn 5 takes hard[1] and hard[2].
    for (int i = 0; i < count * count + 100000; ++i) {
      float x, y;
      if (i < count * count) {
        x = hard[i / count];
        y = hard[i % count];
      } else {
        x = argument(state, i);
        // Halving i varies y's kind independently of x's: turns 4 to 7 give y indices 2, 2, 3, 3,
        // so all four mixes of bit pattern and moderate value occur. Passing i itself would always
        // pair like with like.
        y = argument(state, i / 2);
      }
      const float got = f.ours(x, y);
      EXPECT_LE(ulps(got, f.libc(x, y)), f.tolerance)
          << f.name << "(" << std::hexfloat << x << ", " << y << ") = " << got << ", the C library's " << f.libc(x, y);
      EXPECT_LE(ulps(got, static_cast<float>(f.exact(x, y))), f.tolerance)
          << f.name << "(" << std::hexfloat << x << ", " << y << ") = " << got;
      if (HasFailure()) return;
    }
  }
}

TEST(PortableMath, SpecialValuesAreTheCStandards) {
  const float inf = INFINITY, nan = NAN, pi = 0x1.921fb6p1f, halfPi = 0x1.921fb6p0f;
  struct Case {
    const char* what;
    float got, want;
  };
  using namespace rs::math;
  // Keep the arguments float: a double literal could select the C library's double function
  // instead of the one under test.
  const Case cases[] = {
      {"sin(-0)", sin(-0.0f), -0.0f},
      {"tan(-0)", tan(-0.0f), -0.0f},
      {"asin(-0)", asin(-0.0f), -0.0f},
      {"acos(1)", acos(1.0f), 0.0f},
      {"acos(-1)", acos(-1.0f), pi},
      {"asin(2)", asin(2.0f), nan},
      {"atan(-inf)", atan(-inf), -halfPi},
      {"atan2(-0, -0)", atan2(-0.0f, -0.0f), -pi},
      {"atan2(0, -0)", atan2(0.0f, -0.0f), pi},
      {"atan2(-0, 0)", atan2(-0.0f, 0.0f), -0.0f},
      {"atan2(1, -inf)", atan2(1.0f, -inf), pi},
      {"atan2(-inf, inf)", atan2(-inf, inf), -0x1.921fb6p-1f},
      {"exp(-inf)", exp(-inf), 0.0f},
      {"exp(89)", exp(89.0f), inf},
      {"log(0)", log(0.0f), -inf},
      {"log(-0)", log(-0.0f), -inf},
      {"log(1)", log(1.0f), 0.0f},
      {"log(-1)", log(-1.0f), nan},
      {"pow(nan, 0)", pow(nan, 0.0f), 1.0f},
      {"pow(1, nan)", pow(1.0f, nan), 1.0f},
      {"pow(-1, inf)", pow(-1.0f, inf), 1.0f},
      {"pow(-0, -3)", pow(-0.0f, -3.0f), -inf},
      {"pow(-0, 3)", pow(-0.0f, 3.0f), -0.0f},
      {"pow(-0, 0.5)", pow(-0.0f, 0.5f), 0.0f},
      {"pow(-inf, -3)", pow(-inf, -3.0f), -0.0f},
      {"pow(-2, 3)", pow(-2.0f, 3.0f), -8.0f},
      {"pow(-2, 0.5)", pow(-2.0f, 0.5f), nan},
      {"pow(0.5, -inf)", pow(0.5f, -inf), inf},
      {"fmod(-0, 3)", fmod(-0.0f, 3.0f), -0.0f},
      {"fmod(-7, 3)", fmod(-7.0f, 3.0f), -1.0f},
      {"fmod(5, inf)", fmod(5.0f, inf), 5.0f},
      {"fmod(inf, 3)", fmod(inf, 3.0f), nan},
      {"fmod(1, 0)", fmod(1.0f, 0.0f), nan},
      {"cos(inf)", cos(inf), nan},
  };
  // A plain float comparison would reject NaN against NaN and accept 0 for -0; a distance of 0
  // does neither.
  for (const Case& c : cases) EXPECT_EQ(ulps(c.got, c.want), 0) << c.what << " = " << std::hexfloat << c.got;
}

// The table this build computes is the one in the fixture, which the
// browser build's page must compute too. After a deliberate change to the
// functions, write it anew with RS_WRITE_MATH_TABLE=1 and look at the diff.
TEST(PortableMath, ResultsTableIsTheFixturesBitForBit) {
  const std::string path = std::string(RS_TEST_FIXTURES) + "/portable_math.txt";
  const std::string table = rs::math::resultsTable();
  // The temporary stream closes at the end of this statement, so the read below sees the whole new
  // file, and a run that writes compares the table with itself.
  if (std::getenv("RS_WRITE_MATH_TABLE")) std::ofstream(path, std::ios::binary) << table;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << ": missing";
  std::stringstream want;
  want << in.rdbuf();
  std::istringstream a(table), b(want.str());
  std::string got, expected;
  // The fixture drives the loop and is read first, so when it ends no line of the computed table
  // has been consumed unchecked.
  for (int line = 1; std::getline(b, expected); ++line) {
    ASSERT_TRUE(std::getline(a, got)) << path << ":" << line << ": this build's table ends before it";
    ASSERT_EQ(got, expected) << path << ":" << line;
  }
  // Catches extra lines, and also an empty fixture, for which the loop never runs.
  EXPECT_FALSE(std::getline(a, got)) << path << ": this build's table is longer";
}
