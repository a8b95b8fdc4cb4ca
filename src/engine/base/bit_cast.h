// std::bit_cast, which the browser build's C++ library lacks: a value's bytes
// as another type of the same size.
#pragma once

namespace rs {

template <class To, class From>
constexpr To bitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From), "bitCast needs types of one size");
  return __builtin_bit_cast(To, from);
}

}  // namespace rs
