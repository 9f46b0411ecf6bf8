// The command line of `tarvosh`: what was asked for, or the one-line error to print.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harness {

struct Options {
  bool headless = false;
  std::optional<std::filesystem::path> script;
  std::optional<long> frames;
  std::optional<std::filesystem::path> record;
  // --audio-out FILE.wav: a headless run writes what a player would have heard.
  std::optional<std::filesystem::path> audio_out;
  bool autoplay = false;  // --autoplay: the player bot plays
  int missions_from = 1,
      missions_to = 100;  // --missions A-B  // --record FILE: write the game as a play script
  std::filesystem::path prefs;
  std::optional<std::uint64_t> seed;
  int fps = 60;
  std::filesystem::path settings;               // default: settings.json in the asset folder
  std::optional<std::filesystem::path> assets;  // --assets DIR as given
  std::filesystem::path asset_dir;  // the asset folder found (see platform/core/assets.h)
  std::optional<std::filesystem::path> log_file;
  bool help = false;
  bool version = false;
  bool check = false;         // --check: check the install and exit
  bool script_words = false;  // --script-words: list the play-script commands and exit
  // Window options.
  bool fullscreen = false;
  int width = 1280, height = 720;
  // --view-scale: the 3D view's share of the window's resolution, fixed; without it the
  // interactive window chooses it from frame times (ViewScaler) and scripted runs keep 100.
  std::optional<int> view_scale_pct;
  std::optional<std::filesystem::path> screenshot;
  double screenshot_after = 1.0;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult parse_options(const std::vector<std::string>& args);
std::string usage();
std::filesystem::path default_prefs_path();

}  // namespace harness
