// The store file reader: parse() accepts exactly what format() writes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/store/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, int32_t> values;
  if (rs::Store::parse(text, values)) {
    std::map<std::string, int32_t> again;
    if (!rs::Store::parse(rs::Store::format(values), again) || again != values) std::abort();
  }
  return 0;
}
