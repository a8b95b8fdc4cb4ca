// Writes the launcher icons: hicolor/NxN/apps/rotorstorm.png at the sizes
// desktops look for, and hicolor/scalable/apps/rotorstorm.svg; with --web,
// the browser page's: its manifest's icons (192 and 512, rounded and
// maskable), the touch icon and the favicon.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "app/icon.h"

namespace fs = std::filesystem;

namespace {

// Each value serves as both the pixel width and height and the folder name, so 48 goes to 48x48.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// Folders that already exist are no error, so the tool can run again over its own output. Failure
// comes back as false, not as an exception.
bool makeFolder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) std::fprintf(stderr, "make_icons: cannot make folder %s (%s)\n", dir.c_str(), ec.message().c_str());
  return !ec;
}

bool writeIcon(const fs::path& file, int size, app::IconShape shape = app::IconShape::Rounded) {
  const auto rgba = app::drawIcon(size, shape);
  if (!stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4)) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

bool writePng(const fs::path& dir, int size) {
  const fs::path folder = dir / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
  return makeFolder(folder) && writeIcon(folder / "rotorstorm.png", size);
}

// The touch icon is opaque (a phone puts a see-through one on black): the
// maskable drawing, whose tile fills the square.
bool writeWebIcons(const fs::path& dir) {
  const auto maskable = app::IconShape::Maskable;
  return makeFolder(dir) && writeIcon(dir / "icon-192.png", 192) && writeIcon(dir / "icon-512.png", 512) &&
         writeIcon(dir / "icon-maskable-192.png", 192, maskable) &&
         writeIcon(dir / "icon-maskable-512.png", 512, maskable) &&
         writeIcon(dir / "apple-touch-icon.png", 180, maskable) && writeIcon(dir / "favicon.png", 32);
}

bool writeSvg(const fs::path& dir) {
  const fs::path folder = dir / "hicolor" / "scalable" / "apps";
  if (!makeFolder(folder)) return false;
  const fs::path file = folder / "rotorstorm.svg";
  std::ofstream out(file, std::ios::binary);
  out << app::iconSvg();
  // Flushing first brings out errors still hidden by buffering; a failed open also ends up here.
  if (!out.flush()) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--web") return writeWebIcons(argv[2]) ? 0 : 2;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons FOLDER | make_icons --web FOLDER\n");
    return 2;
  }
  const fs::path dir = argv[1];
  for (int size : kSizes)
    if (!writePng(dir, size)) return 2;
  return writeSvg(dir) ? 0 : 2;
}
