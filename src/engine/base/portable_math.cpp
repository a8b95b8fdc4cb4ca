// The portable math functions: floats in, double arithmetic inside, one
// rounding to float at the end. Only +, -, *, / and sqrt are used, which
// IEEE 754 defines to the bit, so every compiler and machine gives the same
// results (with contraction into fused multiply-adds off: CMakeLists.txt).
//
// The methods are the classic ones (Cody and Waite's reductions, Payne and
// Hanek's for huge angles). The polynomials' coefficients are minimax fits
// from tools/minimax.py; each comment there gives the fit's relative error.
#include "engine/base/portable_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/bit_cast.h"

namespace rs::math {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

uint32_t bitsOf(float x) { return bitCast<uint32_t>(x); }
float floatOf(uint32_t u) { return bitCast<float>(u); }
uint64_t bitsOf(double x) { return bitCast<uint64_t>(x); }
double doubleOf(uint64_t u) { return bitCast<double>(u); }

bool isNaN(float x) { return x != x; }
bool isInf(float x) { return x == kInf || x == -kInf; }
double absD(double x) { return x < 0 ? -x : x; }
float absF(float x) { return floatOf(bitsOf(x) & 0x7fffffffu); }
// x with the sign of s.
double withSign(double x, float s) { return (bitsOf(s) >> 31) ? -absD(x) : absD(x); }
// The nearest integer (halves away from zero are fine: any nearby one works).
double nearest(double x) { return static_cast<double>(static_cast<int64_t>(x + (x < 0 ? -0.5 : 0.5))); }
// 2^n for n in the range of normal doubles.
double twoTo(int n) { return doubleOf(static_cast<uint64_t>(n + 1023) << 52); }

// To float, rounding to the nearest; beyond the largest float, infinity
// (a conversion C++ leaves to the implementation).
float toFloat(double d) {
  if (d >= 0x1.ffffffp127) return kInf;
  if (d <= -0x1.ffffffp127) return -kInf;
  return static_cast<float>(d);
}

double poly(const double* c, int n, double z) {
  double r = c[n - 1];
  for (int i = n - 2; i >= 0; --i) r = r * z + c[i];
  return r;
}

// --- sine and cosine on [-pi/4, pi/4] ---

// sin r = r + r^3 P(r^2): relative error 2^-56.4.
constexpr double kSin[] = {
    -0x1.5555555555548p-3, 0x1.111111110f7d0p-7,  -0x1.a01a019bfdf03p-13,
    0x1.71de3567d4896p-19, -0x1.ae5e5a9291691p-26, 0x1.5d8fd1fcf0ec1p-33,
};
// cos r = 1 - r^2/2 + r^4 P(r^2): relative error 2^-60.7.
constexpr double kCos[] = {
    0x1.5555555555553p-5,  -0x1.6c16c16c16134p-10, 0x1.a01a019e24efcp-16,
    -0x1.27e4f9040bb84p-22, 0x1.1eea895d2f6e2p-29,  -0x1.8ff9dcba511cap-37,
};

double sinKernel(double r) {
  const double z = r * r;
  return r + r * z * poly(kSin, 6, z);
}

double cosKernel(double r) {
  const double z = r * r;
  return (1.0 - 0.5 * z) + z * z * poly(kCos, 6, z);
}

// --- reduction of an angle to [-pi/4, pi/4] and its quarter turn ---

struct Reduced {
  double r;
  unsigned quarter;  // the angle is quarter * pi/2 + r, modulo 2 pi
};

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kHalfPi = 0x1.921fb54442d18p0;
// pi/2 in three parts: the first two of 28 bits, so that n times either is
// exact for n below 2^25.
constexpr double kHalfPi1 = 0x1.921fb54p0;
constexpr double kHalfPi2 = 0x1.10b461p-30;
constexpr double kHalfPi3 = 0x1.a62633145c06ep-58;

// The bits of 2/pi after the binary point, 32 a word: enough for the
// largest float's exponent and 128 bits of fraction beyond it.
constexpr uint32_t kTwoOverPiBits[] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041,
    0xfe5163ab, 0xdebbc561, 0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c,
};

// Cody and Waite: x - n pi/2 with pi/2 in three parts; each product is exact
// and the first two differences are too (they cancel), for |x| < 2^25.
Reduced reduceSmall(double ax) {
  const double n = nearest(ax * kTwoOverPi);
  const double r = ((ax - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
  return {r, static_cast<unsigned>(static_cast<int64_t>(n) & 3)};
}

// Payne and Hanek, for |x| >= 2^25: x = m 2^k with an integer m of 24 bits
// and k >= 2. Of x * 2/pi only the value modulo 4 matters, so the bits of
// 2/pi worth 4 and more once multiplied are skipped: the 128 bits after them
// times m give the quarter and the fraction exactly enough.
Reduced reduceHuge(float ax) {
  const uint32_t u = bitsOf(ax);
  const int k = static_cast<int>((u >> 23) & 0xff) - 127 - 23;
  const uint64_t m = (u & 0x7fffffu) | 0x800000u;
  // The window starts at bit k - 1 of 2/pi (bit 1 is the first after the point).
  const int first = k - 2;  // bits before the window
  uint32_t w[4];
  for (int j = 0; j < 4; ++j) {
    const int at = first + 32 * j;  // the window's word j starts at this bit
    const int word = at / 32, shift = at % 32;
    const uint32_t hi = kTwoOverPiBits[word], lo = kTwoOverPiBits[word + 1];
    w[j] = shift == 0 ? hi : (hi << shift) | (lo >> (32 - shift));
  }
  // m times the window: 152 bits in five words p[0] (highest) .. p[4].
  uint32_t p[5];
  uint64_t carry = 0;
  for (int j = 3; j >= 0; --j) {
    const uint64_t t = m * w[j] + carry;
    p[j + 1] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  p[0] = static_cast<uint32_t>(carry);
  // The product is (x * 2/pi mod 4) * 2^126: bits 126, 127 are the quarter.
  unsigned quarter = (p[1] >> 30) & 3u;
  uint64_t hi = (static_cast<uint64_t>(p[1] & 0x3fffffffu) << 32) | p[2];  // fraction bits 125..64
  uint64_t lo = (static_cast<uint64_t>(p[3]) << 32) | p[4];                // fraction bits 63..0
  bool negative = false;
  if (hi >> 61) {  // a fraction of a half or more: the next quarter, less 1 - fraction
    quarter = (quarter + 1) & 3u;
    negative = true;
    lo = ~lo + 1;
    hi = ((uint64_t{1} << 62) - hi - (lo != 0 ? 1 : 0)) & ((uint64_t{1} << 62) - 1);
  }
  const double fraction = static_cast<double>(hi) * 0x1p-62 + static_cast<double>(lo) * 0x1p-126;
  const double r = fraction * kHalfPi;
  return {negative ? -r : r, quarter};
}

Reduced reduce(float ax) {
  return ax < 0x1p25f ? reduceSmall(ax) : reduceHuge(ax);
}

// --- arc tangent ---

// atan t = t + t^3 P(t^2) on [0, 7/16]: relative error 2^-57.4.
constexpr double kAtan[] = {
    -0x1.555555555550bp-2, 0x1.999999998e7d0p-3,  -0x1.2492491ff2fd8p-3, 0x1.c71c6fdb0e4afp-4,
    -0x1.745cdba3cb2fbp-4, 0x1.3b0f205706e73p-4,  -0x1.10d6017d18ac3p-4, 0x1.ddddadf2ef997p-5,
    -0x1.97a089c9a6612p-5, 0x1.2b17be1f3b640p-5,  -0x1.0a7ed459e17c4p-6,
};

double atanKernel(double t) {
  const double z = t * t;
  return t + t * z * poly(kAtan, 11, z);
}

// atan of 0.5, 1, 1.5 and infinity, each as a double and what it leaves out.
struct Split {
  double hi, lo;
};
constexpr Split kAtanHalf{0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56};
constexpr Split kAtanOne{0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55};
constexpr Split kAtanThreeHalves{0x1.f730bd281f69bp-1, 0x1.007887af0cbbdp-56};
constexpr Split kAtanInf{0x1.921fb54442d18p0, 0x1.1a62633145c07p-54};
constexpr double kPi = 0x1.921fb54442d18p1;

// atan t for t >= 0 (infinity included): t is moved next to 0 by
// atan t = atan c + atan((t - c) / (1 + t c)) for the nearest c of 0.5, 1,
// 1.5 and infinity.
double atanPositive(double t) {
  if (t <= 7.0 / 16) return atanKernel(t);
  double u;
  Split c;
  if (t <= 11.0 / 16) {
    u = (2 * t - 1) / (2 + t);
    c = kAtanHalf;
  } else if (t <= 19.0 / 16) {
    u = (t - 1) / (t + 1);
    c = kAtanOne;
  } else if (t <= 39.0 / 16) {
    u = (2 * t - 3) / (2 + 3 * t);
    c = kAtanThreeHalves;
  } else {
    u = -1 / t;
    c = kAtanInf;
  }
  return c.hi + (atanKernel(u) + c.lo);
}

// --- exponential and logarithm, in double ---

// e^r = 1 + r + r^2 P(r) on [-ln2/2, ln2/2]: relative error 2^-60.3.
constexpr double kExp[] = {
    0x1.0000000000000p-1, 0x1.555555555555bp-3,  0x1.5555555555503p-5, 0x1.111111110ec65p-7,
    0x1.6c16c16c30439p-10, 0x1.a01a01b37b43bp-13, 0x1.a01a01369f9a2p-16, 0x1.71ddf02859008p-19,
    0x1.27e5b4337b3a6p-22, 0x1.af6bda7b8afd2p-26, 0x1.1e3d35f4ae3adp-29,
};
constexpr double kLog2E = 0x1.71547652b82fep0;
// ln 2 in two parts, the first of 42 bits: n times it is exact for |n| < 2^11.
constexpr double kLn2Hi = 0x1.62e42fefa38p-1;
constexpr double kLn2Lo = 0x1.ef35793c7673p-45;

// e^x for |x| <= 110 (whatever a float's exponent can hold, and a margin).
double expD(double x) {
  const double n = nearest(x * kLog2E);
  const double r = (x - n * kLn2Hi) - n * kLn2Lo;
  const double e = 1.0 + r + r * r * poly(kExp, 11, r);
  return e * twoTo(static_cast<int>(n));
}

// log m = 2s + s^3 P(s^2) with s = (m - 1) / (m + 1), m in [sqrt(2)/2, sqrt(2)]:
// relative error 2^-61.6.
constexpr double kLog[] = {
    0x1.5555555555555p-1, 0x1.9999999999dfbp-2, 0x1.249249242b910p-2, 0x1.c71c7258a5784p-3,
    0x1.745cde4faeef8p-3, 0x1.3b20a75482c31p-3, 0x1.0f5d241b590e0p-3, 0x1.0f5ff7ce07575p-3,
};

// ln x for a positive, finite, normal double x.
double logD(double x) {
  const uint64_t u = bitsOf(x);
  int e = static_cast<int>((u >> 52) & 0x7ff) - 1023;
  double m = doubleOf((u & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));  // in [1, 2)
  if (m > 0x1.6a09e667f3bcdp0) {  // sqrt(2)
    m *= 0.5;
    ++e;
  }
  const double f = m - 1.0;  // exact
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double logM = 2.0 * s + s * z * poly(kLog, 8, z);
  return e * kLn2Hi + (e * kLn2Lo + logM);
}

// y is an integer, and odd (y finite).
bool isInteger(float y) { return absF(y) >= 0x1p24f || static_cast<float>(static_cast<int32_t>(y)) == y; }
bool isOddInteger(float y) {
  return absF(y) < 0x1p24f && static_cast<float>(static_cast<int32_t>(y)) == y && (static_cast<int32_t>(y) & 1);
}

bool g_cLibrary = false;

}  // namespace

void useCLibrary(bool on) { g_cLibrary = on; }
bool usesCLibrary() { return g_cLibrary; }

float sin(float x) {
  if (g_cLibrary) return std::sin(x);
  if (isNaN(x) || isInf(x)) return kNaN;
  const Reduced a = reduce(absF(x));
  double s;
  switch (a.quarter) {
    case 0: s = sinKernel(a.r); break;
    case 1: s = cosKernel(a.r); break;
    case 2: s = -sinKernel(a.r); break;
    default: s = -cosKernel(a.r); break;
  }
  return static_cast<float>((bitsOf(x) >> 31) ? -s : s);
}

float cos(float x) {
  if (g_cLibrary) return std::cos(x);
  if (isNaN(x) || isInf(x)) return kNaN;
  const Reduced a = reduce(absF(x));
  double c;
  switch (a.quarter) {
    case 0: c = cosKernel(a.r); break;
    case 1: c = -sinKernel(a.r); break;
    case 2: c = -cosKernel(a.r); break;
    default: c = sinKernel(a.r); break;
  }
  return static_cast<float>(c);
}

float tan(float x) {
  if (g_cLibrary) return std::tan(x);
  if (isNaN(x) || isInf(x)) return kNaN;
  const Reduced a = reduce(absF(x));
  const double s = sinKernel(a.r), c = cosKernel(a.r);
  const double t = (a.quarter & 1) ? -c / s : s / c;
  return toFloat((bitsOf(x) >> 31) ? -t : t);
}

float atan(float x) {
  if (g_cLibrary) return std::atan(x);
  if (isNaN(x)) return kNaN;
  return static_cast<float>(withSign(atanPositive(absD(x)), x));
}

float atan2(float y, float x) {
  if (g_cLibrary) return std::atan2(y, x);
  if (isNaN(x) || isNaN(y)) return kNaN;
  const bool left = bitsOf(x) >> 31;  // x < 0, or -0
  double a;
  if (y == 0) {
    a = left ? kPi : 0.0;
  } else if (isInf(x) && isInf(y)) {
    a = left ? 3 * kAtanOne.hi : kAtanOne.hi;
  } else if (x == 0 || isInf(y)) {
    a = kAtanInf.hi;
  } else if (isInf(x)) {
    a = left ? kPi : 0.0;
  } else {
    a = atanPositive(absD(static_cast<double>(y) / x));
    if (left) a = kPi - a;
  }
  return static_cast<float>(withSign(a, y));
}

float asin(float x) {
  if (g_cLibrary) return std::asin(x);
  if (!(absF(x) <= 1.0f)) return kNaN;  // NaN too
  const double d = x, s = std::sqrt((1.0 - d) * (1.0 + d));
  const double a = s == 0 ? kAtanInf.hi : atanPositive(absD(d) / s);
  return static_cast<float>(withSign(a, x));
}

float acos(float x) {
  if (g_cLibrary) return std::acos(x);
  if (!(absF(x) <= 1.0f)) return kNaN;
  const double d = x, s = std::sqrt((1.0 - d) * (1.0 + d));
  if (d == 0) return static_cast<float>(kAtanInf.hi);
  const double a = atanPositive(s / absD(d));
  return static_cast<float>(d < 0 ? kPi - a : a);
}

float exp(float x) {
  if (g_cLibrary) return std::exp(x);
  if (isNaN(x)) return kNaN;
  if (x > 89.0f) return kInf;
  if (x < -104.0f) return 0.0f;
  return toFloat(expD(x));
}

float log(float x) {
  if (g_cLibrary) return std::log(x);
  if (isNaN(x) || x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (x == kInf) return kInf;
  return static_cast<float>(logD(x));
}

float pow(float x, float y) {
  if (g_cLibrary) return std::pow(x, y);
  if (y == 0 || x == 1.0f) return 1.0f;
  if (isNaN(x) || isNaN(y)) return kNaN;
  const float ax = absF(x);
  if (isInf(y)) {
    if (ax == 1.0f) return 1.0f;
    return (ax < 1.0f) == (y < 0) ? kInf : 0.0f;
  }
  // The sign of the result: negative only for a negative x and an odd y.
  const bool negative = (bitsOf(x) >> 31) && isOddInteger(y);
  const float sign = negative ? -1.0f : 1.0f;
  if (x == 0 || isInf(x)) {
    const bool huge = (x == 0) == (y < 0);
    return sign * (huge ? kInf : 0.0f);
  }
  if (x < 0 && !isInteger(y)) return kNaN;
  const double t = y * logD(ax);
  if (t > 89.0) return sign * kInf;
  if (t < -104.0) return sign * 0.0f;
  return toFloat(negative ? -expD(t) : expD(t));
}

float fmod(float x, float y) {
  if (g_cLibrary) return std::fmod(x, y);
  if (isNaN(x) || isNaN(y) || isInf(x) || y == 0) return kNaN;
  const uint32_t ux = bitsOf(x), uy = bitsOf(y);
  const uint32_t sign = ux & 0x80000000u;
  const uint32_t ax = ux & 0x7fffffffu, ay = uy & 0x7fffffffu;
  if (ax < ay) return x;  // |x| < |y|, y infinite too
  if (ax == ay) return floatOf(sign);
  // Each as m 2^(e - 23) with m in [2^23, 2^24) (subnormals normalised).
  auto split = [](uint32_t a, int& e) {
    e = static_cast<int>(a >> 23) - 127;
    uint32_t m = a & 0x7fffffu;
    if (e == -127) {
      e = -126;
      while (m < 0x800000u) {
        m <<= 1;
        --e;
      }
    } else {
      m |= 0x800000u;
    }
    return m;
  };
  int ex, ey;
  uint32_t mx = split(ax, ex);
  const uint32_t my = split(ay, ey);
  // Long division by my, one bit a step: mx stays below 2 my.
  for (; ex > ey; --ex) {
    if (mx >= my) mx -= my;
    mx <<= 1;
  }
  if (mx >= my) mx -= my;
  if (mx == 0) return floatOf(sign);
  while (mx < 0x800000u) {
    mx <<= 1;
    --ey;
  }
  if (ey < -126) return floatOf(sign | (mx >> (-126 - ey)));  // subnormal: exact, as the remainder is
  return floatOf(sign | (static_cast<uint32_t>(ey + 127) << 23) | (mx & 0x7fffffu));
}

}  // namespace rs::math
