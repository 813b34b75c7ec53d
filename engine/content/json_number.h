#pragma once
// Range-checked reading of a JSON number into a C++ arithmetic type.
//
//   int n;
//   if (!json_number(j, n)) refuse();  // not a number, not finite, or outside int's range
//
// A JSON number parses as a signed, an unsigned or a floating value, whatever the field it
// is meant for; converting it with a plain cast is undefined once it is out of range
// (1e10 into an int) and silently wraps for integers. Whole-number types take a floating
// value when its integral part fits (truncated, as a cast would). Works on every
// nlohmann::basic_json flavour without including the JSON header.
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace engine {

// Whether `d` truncated towards zero fits in the integer type T.
template <class T>
bool double_fits_integer(double d) {
  static_assert(std::is_integral_v<T>);
  if (!std::isfinite(d)) return false;
  // Powers of two are exact as doubles: the bounds below are exact for every integer width.
  constexpr double limit = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
  if constexpr (std::is_signed_v<T>) return d > -limit - 1.0 && d < limit;
  else return d > -1.0 && d < limit;
}

// Stores `v` in `out` when it fits T's range (and, for floating values, is finite).
template <class T, class V>
bool number_fits(V v, T& out) {
  if constexpr (std::is_floating_point_v<V> && std::is_floating_point_v<T>) {
    if (!std::isfinite(v) || std::fabs(v) > static_cast<V>(std::numeric_limits<T>::max())) return false;
  } else if constexpr (std::is_floating_point_v<V>) {
    if (!double_fits_integer<T>(static_cast<double>(v))) return false;
  } else if constexpr (std::is_integral_v<T>) {
    if (!std::in_range<T>(v)) return false;
  }
  out = static_cast<T>(v);
  return true;
}

template <class J, class T>
bool json_number(const J& j, T& out) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if (j.is_number_unsigned()) return number_fits(j.template get<typename J::number_unsigned_t>(), out);
  if (j.is_number_integer()) return number_fits(j.template get<typename J::number_integer_t>(), out);
  if (j.is_number_float()) return number_fits(j.template get<typename J::number_float_t>(), out);
  return false;
}

}  // namespace engine
