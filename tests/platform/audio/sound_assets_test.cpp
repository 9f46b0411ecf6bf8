// Every sound the game asks for is shipped: each clip named by an AudioSource in a scene or
// template file (directly or through a template copy's "set"), and each name the game's
// code plays, has a readable, non-empty WAV or Ogg Vorbis file in assets/sounds/; and the
// loops are what a player should hear (stereo, 44.1 kHz, a seam without a bump), and the
// on-foot themes keep some brightness above 4 kHz instead of sounding muffled.
// Reads the JSON with nlohmann::json and the sounds with audio_mix.h (no device needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_mix.h"
#include "platform/core/assets.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The sounds the game plays from code or through templates being written alongside it.
const std::set<std::string> kGameSounds = {
    "theme_menu", "theme_loading", "theme_cave", "theme_castle", "theme_city", "theme_winter",
    "punch",      "soldier_punch", "pickup",     "bystander",    "click",      "wind",
};

// clip name -> first file naming it
void collect_clips(const json& j, const std::string& file,
                   std::map<std::string, std::string>& out) {
  if (j.is_object()) {
    if (j.value("type", "") == "AudioSource" && j.contains("clip") && j["clip"].is_string()) {
      out.emplace(j["clip"].get<std::string>(), file);
    }
    if (auto set = j.find("set"); set != j.end() && set->is_object()) {
      if (auto src = set->find("AudioSource"); src != set->end() && src->is_object()) {
        if (auto clip = src->find("clip"); clip != src->end() && clip->is_string()) {
          out.emplace(clip->get<std::string>(), file);
        }
      }
    }
    for (const auto& [key, value] : j.items()) collect_clips(value, file, out);
  } else if (j.is_array()) {
    for (const auto& value : j) collect_clips(value, file, out);
  }
}

// Empty when the file is a sound we can decode with some sound in it, else what is wrong.
std::string sound_problem(const fs::path& path) {
  if (!fs::is_regular_file(path)) return "missing";
  platform::mix::Decoded d;
  std::string error;
  if (!platform::mix::decode(path, d, error)) return "unreadable: " + error;
  if (d.frequency <= 0 || d.channels == 0) return "no sample rate or channels";
  if (d.frames() == 0) return "no samples";
  return "";
}

// Loudness in dB of `frames` frames from `first` (all channels together).
double level_db(const platform::mix::Decoded& d, std::size_t first, std::size_t frames) {
  double power = 0;
  for (std::size_t i = first * d.channels; i < (first + frames) * d.channels; ++i)
    power += static_cast<double>(d.samples[i]) * d.samples[i];
  return 10 * std::log10(std::max(power / static_cast<double>(frames * d.channels), 1e-12));
}

TEST(SoundAssets, EveryClipTheGameUsesHasASoundFile) {
  std::map<std::string, std::string> clips;
  for (const auto& entry : fs::recursive_directory_iterator(platform::asset_dir())) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const json doc = json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << entry.path() << " is not valid JSON";
    collect_clips(doc, fs::relative(entry.path(), platform::asset_dir()).string(), clips);
  }
  ASSERT_TRUE(clips.count("theme_loading")) << "the loading scene's theme was not found";
  for (const std::string& name : kGameSounds) clips.emplace(name, "the game's code");

  for (const auto& [clip, where] : clips) {
    const fs::path file = platform::sound_file(platform::asset_path("sounds/" + clip));
    EXPECT_EQ(sound_problem(file), "") << file << ", used by " << where;
  }
}

TEST(SoundAssets, EveryShippedSoundIsReadable) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(platform::asset_path("sounds"))) {
    const auto ext = entry.path().extension();
    if (ext != ".wav" && ext != ".ogg") continue;
    ++count;
    EXPECT_EQ(sound_problem(entry.path()), "") << entry.path();
  }
  EXPECT_GE(count, static_cast<int>(kGameSounds.size()));
}

// The looping sounds (themes, the carpet's wind) are 44.1 kHz stereo Ogg Vorbis whose two
// sides differ, and the loop point joins without a bump: the last 50 ms and the first 50 ms
// are within 3 dB of each other.
TEST(SoundAssets, LoopsAreStereoAndJoinWithoutALevelJump) {
  const std::vector<std::string> loops = {"theme_menu",   "theme_loading", "theme_cave",
                                          "theme_castle", "theme_city",    "theme_winter",
                                          "wind"};
  for (const std::string& name : loops) {
    SCOPED_TRACE(name);
    const fs::path file = platform::sound_file(platform::asset_path("sounds/" + name));
    EXPECT_EQ(file.extension(), ".ogg");
    platform::mix::Decoded d;
    std::string error;
    ASSERT_TRUE(platform::mix::decode(file, d, error)) << error;
    EXPECT_EQ(d.frequency, 44100);
    ASSERT_EQ(d.channels, 2);
    double side_difference = 0;
    for (std::size_t f = 0; f < d.frames(); ++f)
      side_difference = std::max(
          side_difference, static_cast<double>(std::fabs(d.samples[2 * f] - d.samples[2 * f + 1])));
    EXPECT_GT(side_difference, 0.01) << "left and right are the same";
    const std::size_t w = d.frequency / 20;
    ASSERT_GT(d.frames(), 4 * w);
    const double first = level_db(d, 0, w), last = level_db(d, d.frames() - w, w);
    EXPECT_LT(std::fabs(first - last), 3.0)
        << "first 50 ms " << first << " dB, last " << last << " dB";
    EXPECT_GT(first, -40.0) << "the loop point is not in a silence";
  }
}

// The share of a sound's energy above `cut` Hz: Hann-windowed 4096-point spectra of the
// channels' mean, summed over the whole file.
double energy_share_above(const platform::mix::Decoded& d, double cut) {
  constexpr std::size_t kN = 4096;
  std::vector<std::complex<double>> x(kN);
  double high = 0, all = 0;
  for (std::size_t start = 0; start + kN <= d.frames(); start += kN) {
    for (std::size_t i = 0; i < kN; ++i) {
      double v = 0;
      for (int c = 0; c < d.channels; ++c) v += d.samples[(start + i) * d.channels + c];
      const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / kN);
      x[i] = v / d.channels * w;
    }
    // In-place radix-2 FFT.
    for (std::size_t i = 1, j = 0; i < kN; ++i) {
      std::size_t bit = kN >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= kN; len <<= 1) {
      const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
      for (std::size_t i = 0; i < kN; i += len) {
        std::complex<double> w = 1;
        for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
          const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
          x[i + k] = a + b;
          x[i + k + len / 2] = a - b;
        }
      }
    }
    for (std::size_t k = 1; k < kN / 2; ++k) {
      const double e = std::norm(x[k]);
      all += e;
      if (static_cast<double>(k) * d.frequency / kN >= cut) high += e;
    }
  }
  return all > 0 ? high / all : 0;
}

TEST(SoundAssets, TheOnFootThemesHavePresenceAboveFourKilohertz) {
  for (const std::string name : {"theme_cave", "theme_castle"}) {
    SCOPED_TRACE(name);
    platform::mix::Decoded d;
    std::string error;
    ASSERT_TRUE(platform::mix::decode(platform::asset_path("sounds/" + name + ".ogg"), d, error))
        << error;
    const double share = energy_share_above(d, 4000);
    std::printf("[ %s ] %.2f%% of the energy above 4 kHz\n", name.c_str(), 100 * share);
    EXPECT_GE(share, 0.02) << "the theme sounds muffled";
  }
}

}  // namespace
