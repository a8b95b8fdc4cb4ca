#include "engine/platform/render/png.h"

#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace rs {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    *error = path + ": no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    *error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}

bool readPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba,
             std::string* error) {
  int channels = 0;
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
