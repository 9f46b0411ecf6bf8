// Reading the build settings file.
#include "platform/core/settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace platform {

bool Settings::load(const std::filesystem::path& path) {
  const std::optional<std::string> in = read_file(path);
  if (!in) {
    log::error("settings: cannot read " + path.string() + "; using built-in defaults");
    return false;
  }
  try {
    nlohmann::json j = nlohmann::json::parse(*in);
    auto get = [&](const char* key, std::string& out) {
      if (j.contains(key)) out = j.at(key).get<std::string>();
    };
    get("website", website);
    get("website_short", website_short);
    get("credit_line", credit_line);
    get("store_page", store_page);
    get("ads_app_id", ads_app_id);
    get("ads_rewarded_unit", ads_rewarded_unit);
    get("ads_banner_unit", ads_banner_unit);
    get("ads_interstitial_unit", ads_interstitial_unit);
    get("probe_url", probe_url);
    get("probe_marker", probe_marker);
    if (j.contains("probe_timeout_seconds")) {
      probe_timeout_seconds = j.at("probe_timeout_seconds").get<double>();
    }
  } catch (const std::exception& e) {
    log::error("settings: " + path.string() + " is not valid (" + e.what() +
               "); fix the file or restore it from the repository");
    return false;
  }
  return true;
}

Settings& settings() {
  static Settings s;
  return s;
}

}  // namespace platform
