// Compares two screenshots: how far apart their pixels are. Prints one line
//   NAME mean M  differing P %  psnr Q dB
// where M is the mean absolute difference per channel (0-255), P the share
// of pixels with a channel more than a threshold apart (default 24), and Q
// the peak signal-to-noise ratio. With DIFF.png, the differing pixels are
// written there in red over a grey copy of BEFORE. Exit status 1 when the pictures cannot be
// read or are not the same size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/render/png.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: rs_shot_diff BEFORE.png AFTER.png [THRESHOLD [DIFF.png]]\n");
    return 2;
  }
  const int threshold = argc > 3 ? std::atoi(argv[3]) : 24;
  int w[2], h[2];
  std::vector<uint8_t> px[2];
  std::string error;
  for (int i = 0; i < 2; ++i)
    if (!rs::readPng(argv[1 + i], &w[i], &h[i], &px[i], &error)) {
      std::fprintf(stderr, "rs_shot_diff: %s\n", error.c_str());
      return 1;
    }
  if (w[0] != w[1] || h[0] != h[1]) {
    std::fprintf(stderr, "rs_shot_diff: %s is %dx%d, %s is %dx%d\n", argv[1], w[0], h[0], argv[2],
                 w[1], h[1]);
    return 1;
  }
  std::vector<uint8_t> picture(px[0].size());
  double sum = 0, squares = 0;
  long differing = 0;
  const size_t pixels = static_cast<size_t>(w[0]) * h[0];
  for (size_t p = 0; p < pixels; ++p) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(px[0][p * 4 + c] - px[1][p * 4 + c]);
      sum += d;
      squares += static_cast<double>(d) * d;
      worst = std::max(worst, d);
    }
    if (worst > threshold) ++differing;
    const uint8_t grey = static_cast<uint8_t>((px[0][p * 4] + px[0][p * 4 + 1] + px[0][p * 4 + 2]) / 6);
    const uint8_t out[4] = {worst > threshold ? uint8_t(255) : grey, grey, grey, 255};
    std::copy(out, out + 4, picture.begin() + static_cast<long>(p * 4));
  }
  if (argc > 4 && !rs::writePng(argv[4], w[0], h[0], picture, &error)) {
    std::fprintf(stderr, "rs_shot_diff: %s\n", error.c_str());
    return 1;
  }
  const double mse = squares / (3.0 * pixels);
  const double psnr = mse > 0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
  std::string name = argv[2];
  name = name.substr(name.rfind('/') + 1);
  std::printf("%-28s mean %6.3f  differing %6.3f %%  psnr %5.1f dB\n", name.c_str(),
              sum / (3.0 * pixels), 100.0 * differing / pixels, psnr);
  return 0;
}
