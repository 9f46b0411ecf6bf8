// Reading the build settings file, and setting one setting by its key.
#include "platform/core/settings.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// The text settings, by their key in the file.
struct TextSetting {
  const char* key;
  std::string Settings::*field;
};
constexpr TextSetting kTextSettings[] = {
    {"website", &Settings::website},
    {"website_short", &Settings::website_short},
    {"credit_line", &Settings::credit_line},
    {"store_page", &Settings::store_page},
    {"ads_app_id", &Settings::ads_app_id},
    {"ads_rewarded_unit", &Settings::ads_rewarded_unit},
    {"ads_banner_unit", &Settings::ads_banner_unit},
    {"ads_interstitial_unit", &Settings::ads_interstitial_unit},
    {"probe_url", &Settings::probe_url},
    {"probe_marker", &Settings::probe_marker},
};

constexpr const char* kTimeoutKey = "probe_timeout_seconds";

// A probe time-out is a number of seconds above 0 and at most 10 minutes: no time-out at
// all would let a dead network hold a probe for as long as the connection lives.
bool good_timeout(double seconds) {
  return std::isfinite(seconds) && seconds > 0 && seconds <= 600;
}

}  // namespace

bool Settings::load(const std::filesystem::path& path) {
  std::string why;
  const std::optional<std::string> in = read_file(path, &why);
  if (!in) {
    log::error("settings: cannot read " + path.string() + " (" + why +
               "); using built-in defaults");
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(*in);
  } catch (const std::exception& e) {
    log::error("settings: " + path.string() + " is not valid (" + e.what() +
               "); fix the file or restore it from the repository");
    return false;
  }
  if (!j.is_object()) {
    log::error("settings: " + path.string() +
               " is not valid (not a JSON object); fix the file or restore it from the "
               "repository");
    return false;
  }
  // One key of the wrong kind costs only that key: the others are read all the same.
  for (const auto& s : kTextSettings) {
    if (!j.contains(s.key)) continue;
    if (j.at(s.key).is_string()) {
      this->*s.field = j.at(s.key).get<std::string>();
    } else {
      log::error("settings: " + std::string(s.key) + " in " + path.string() +
                 " must be a text in quotes; using \"" + this->*s.field + "\"");
    }
  }
  if (j.contains(kTimeoutKey)) {
    const nlohmann::json& v = j.at(kTimeoutKey);
    const double t = v.is_number() ? v.get<double>() : -1;
    if (v.is_number() && good_timeout(t)) {
      probe_timeout_seconds = t;
    } else {
      log::error("settings: " + std::string(kTimeoutKey) + " in " + path.string() +
                 " must be a number of seconds above 0 and at most 600 (not in quotes); using " +
                 std::to_string(probe_timeout_seconds));
    }
  }
  return true;
}

bool Settings::set(std::string_view key, std::string_view value, std::string& error) {
  for (const auto& s : kTextSettings) {
    if (key == s.key) {
      this->*s.field = std::string(value);
      return true;
    }
  }
  if (key == kTimeoutKey) {
    const std::string text(value);
    char* end = nullptr;
    const double t = std::strtod(text.c_str(), &end);
    if (text.empty() || end == nullptr || *end != '\0' || !good_timeout(t)) {
      error = "a time-out in seconds above 0 and at most 600";
      return false;
    }
    probe_timeout_seconds = t;
    return true;
  }
  error = "no setting named '" + std::string(key) + "'";
  return false;
}

Settings& settings() {
  static Settings s;
  return s;
}

}  // namespace platform
