// Reading values out of scene, template and data files with their JSON kind checked
// first. A wrong kind or a number out of the field's range throws BadValue with a message
// that says what was wanted and what was found, never the JSON library's own exception or
// an undefined float-to-int conversion; the loaders turn it into one error line.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace platform {

struct BadValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "a string", "a number", "true or false", ... for messages.
inline std::string json_kind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "true or false";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "a list";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::number_float:
      return "the number " + j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "the number " + j.dump();
    default:
      return "an odd value";
  }
}

[[noreturn]] inline void bad_value(const std::string& wanted, const nlohmann::json& j) {
  throw BadValue("wants " + wanted + ", got " + json_kind(j));
}

inline bool read_bool(const nlohmann::json& j) {
  if (!j.is_boolean()) bad_value("true or false", j);
  return j.get<bool>();
}

inline std::string read_string(const nlohmann::json& j) {
  if (!j.is_string()) bad_value("a string", j);
  return j.get<std::string>();
}

// A whole number that fits T. A float is taken when it is whole and in range (3.0).
template <class T>
T read_int(const nlohmann::json& j) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  using L = std::numeric_limits<T>;
  const std::string wanted =
      "a whole number from " + std::to_string(L::min()) + " to " + std::to_string(L::max());
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(L::max())) bad_value(wanted, j);
    return static_cast<T>(v);
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (v < static_cast<std::int64_t>(L::min()) || v > static_cast<std::int64_t>(L::max())) {
        bad_value(wanted, j);
      }
    } else {
      if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max())) {
        bad_value(wanted, j);
      }
    }
    return static_cast<T>(v);
  }
  if (j.is_number_float()) {
    const double v = j.get<double>();
    // Compared as doubles before any conversion: 1e300 or NaN never reach the cast.
    // 2^digits is the first value past the top (exact in a double, unlike L::max()).
    const double top = std::ldexp(1.0, L::digits);
    const double bottom = std::is_signed_v<T> ? -top : 0.0;
    if (!std::isfinite(v) || v != std::trunc(v) || v < bottom || v >= top) {
      bad_value(wanted, j);
    }
    return static_cast<T>(v);
  }
  bad_value(wanted, j);
}

// A finite number that fits T (a float field given 1e300 is an error, not infinity).
template <class T>
T read_float(const nlohmann::json& j) {
  static_assert(std::is_floating_point_v<T>);
  if (!j.is_number()) bad_value("a number", j);
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
    bad_value(std::is_same_v<T, float> ? "a number within +-3.4e38" : "a finite number", j);
  }
  return static_cast<T>(v);
}

// The member `key` of an object if it is there, else nullptr; throws if `j` is no object.
inline const nlohmann::json* member(const nlohmann::json& j, const char* key) {
  if (!j.is_object()) bad_value("an object", j);
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

}  // namespace platform
