// Numbers as text in the files the game writes (replays, the table of best
// runs, the trace): written short, read back exactly, with nothing else on the word.
//
// Some C++ libraries (the browser build's) lack floating-point to_chars and
// from_chars; there floats go through printf and strtod with enough digits to
// read back the same value.
#pragma once

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace rs {

template <class T>
void appendNumber(std::string& out, T v) {
  char buf[40];
#if __cpp_lib_to_chars < 201611L
  if constexpr (std::is_floating_point_v<T>) {
    const int n = std::snprintf(buf, sizeof buf, "%.*g", sizeof(T) == sizeof(float) ? 9 : 17,
                                static_cast<double>(v));
    out.append(buf, static_cast<size_t>(n));
  } else
#endif
  {
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  }
}

// False unless the whole of `s` is one number of T.
template <class T>
bool parseNumber(const std::string& s, T& out) {
#if __cpp_lib_to_chars < 201611L
  if constexpr (std::is_floating_point_v<T>) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])) || s[0] == '+') return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    out = static_cast<T>(v);
    return true;
  } else
#endif
  {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
  }
}

}  // namespace rs
