// The build's settings (assets/settings.json): the game's website and store page, the
// maker's credit line, the advert identifiers and the connectivity probe. A missing or
// malformed file logs what is wrong and leaves the defaults: those below, and for the
// product's own lines (empty here) what the game sets into settings() at start-up.
//
// The connectivity probe: probe_url is the page fetched (empty: the check is off, which is
// right for a desktop build; a phone build names its page), probe_marker a text that the
// first 80 characters of that page contain, probe_timeout_seconds the bound on one probe.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct Settings {
  std::string website;
  std::string website_short;
  std::string credit_line;
  std::string store_page;
  std::string ads_app_id = "ca-app-pub-0000000000000000~0000000000";
  std::string ads_rewarded_unit = "ca-app-pub-0000000000000000/0000000001";
  std::string ads_banner_unit = "ca-app-pub-0000000000000000/0000000002";
  std::string ads_interstitial_unit = "ca-app-pub-0000000000000000/0000000003";
  std::string probe_url;
  std::string probe_marker = "<!doctype html>";
  double probe_timeout_seconds = 3.0;

  // Reads the file; false (with an error line) when it is missing or malformed.
  bool load(const std::filesystem::path& path);
  // Sets one setting by its file key from text (play scripts, tools); false with the reason
  // in `error` for an unknown key or a bad value, which leaves the setting as it was.
  bool set(std::string_view key, std::string_view value, std::string& error);
};

Settings& settings();

}  // namespace platform
