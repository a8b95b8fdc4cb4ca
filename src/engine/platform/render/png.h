// PNG files for screenshots and the tests that look at them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// Writes RGBA pixels (rows top-down); false with a message naming the file.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);
// Reads a PNG as RGBA pixels (rows top-down); false with a message naming the file.
bool readPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba,
             std::string* error);

}  // namespace rs
