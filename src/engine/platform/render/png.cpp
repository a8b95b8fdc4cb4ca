/*
 * Converts between PNG files and tightly packed 8-bit RGBA buffers through the stb libraries.
 * Their implementations are compiled into this translation unit, so no other one in the program
 * may define the same two IMPLEMENTATION macros. Both directions report failure by their result
 * and a message that starts with the path.
 */
#include "engine/platform/render/png.h"

#include <cstring>

#include "engine/base/files.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace rs {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  // The cast comes first so that the product is worked out in size_t: 40000 x 40000 x 4 is 6.4
  // billion, beyond an int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    *error = path + ": no picture to write";
    return false;
  }
  // Encoded in memory and written by us: the encoder's own file writing
  // ignores write errors, and a full disk would leave an empty "written" file.
  int size = 0;
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
  if (!png) {
    *error = path + ": cannot encode the PNG picture";
    return false;
  }
  std::string why;
  const bool ok = writeWholeFile(path, std::string_view(reinterpret_cast<char*>(png), size), why);
  STBIW_FREE(png);
  if (!ok) *error = path + ": cannot write the PNG file: " + why;
  return ok;
}

bool readPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba,
             std::string* error) {
  int channels = 0;
  // Asking for 4 makes stb expand grey, palette or RGB pictures to RGBA; `channels` receives only
  // the file's own count.
  unsigned char* data = stbi_load(path.c_str(), width, height, &channels, 4);
  if (!data) {
    *error = path + ": cannot read the PNG file (" + stbi_failure_reason() + ")";
    return false;
  }
  rgba->assign(data, data + static_cast<size_t>(*width) * *height * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace rs
