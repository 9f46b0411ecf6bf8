// Every sound the game asks for is shipped: each clip named by an AudioSource in a scene or
// template file (directly or through a template copy's "set"), and each name the game's
// code plays, has a readable, non-empty WAV in assets/sounds/.
// Reads the JSON with nlohmann::json and the WAVs with SDL's loader (no device needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The sounds the game plays from code or through templates being written alongside it.
const std::set<std::string> kGameSounds = {
    "theme_menu", "theme_loading", "theme_cave", "theme_castle", "theme_city", "theme_winter",
    "punch",      "soldier_punch", "pickup",     "bystander",    "click",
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

// Empty when the file is a WAV SDL can read with some sound in it, else what is wrong.
std::string wav_problem(const fs::path& path) {
  if (!fs::is_regular_file(path)) return "missing";
  SDL_AudioSpec wav_format;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (SDL_LoadWAV(path.string().c_str(), &wav_format, &buffer, &bytes) == nullptr) {
    return std::string("unreadable: ") + SDL_GetError();
  }
  SDL_FreeWAV(buffer);
  if (wav_format.freq <= 0 || wav_format.channels == 0) return "no sample rate or channels";
  if (bytes == 0) return "no samples";
  return "";
}

TEST(SoundAssets, EveryClipTheGameUsesHasAWav) {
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
    const std::string problem = wav_problem(platform::asset_path("sounds/" + clip + ".wav"));
    EXPECT_EQ(problem, "") << "sounds/" << clip << ".wav, used by " << where;
  }
}

TEST(SoundAssets, EveryShippedWavIsReadable) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(platform::asset_path("sounds"))) {
    if (entry.path().extension() != ".wav") continue;
    ++count;
    EXPECT_EQ(wav_problem(entry.path()), "") << entry.path();
  }
  EXPECT_GE(count, static_cast<int>(kGameSounds.size()));
}

}  // namespace
