// A fresh engine, an in-memory (or temporary-file) preference store and a quiet log for
// each test, plus a few small components to drive the frame loop with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "state/GameManager.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::log::set_echo(false);
    platform::log::clear();
    dir_ = std::filesystem::temp_directory_path() /
           ("tarvosh-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // A test process that was killed left its folder behind, and a later one can get its
    // process number: start from an empty folder, never from an earlier test's saves.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    prefs_ = std::make_unique<platform::Prefs>(dir_ / "prefs.sqlite3");
    platform::install_prefs(prefs_.get());
    state::GameManager::reset();
    engine_ = std::make_unique<platform::Engine>();
  }
  void TearDown() override {
    engine_.reset();
    platform::install_prefs(nullptr);
    prefs_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    platform::log::set_echo(true);
  }

  platform::Engine& engine() { return *engine_; }
  platform::Prefs& prefs() { return *prefs_; }
  const std::filesystem::path& dir() const { return dir_; }

  // Builds a scene from JSON text and fails the test if it did not load.
  void load(const std::string& json, const std::string& name = "MainMenu") {
    ASSERT_TRUE(engine_->load_scene_from_json(name, json));
  }
  // Advances whole frames at `fps`.
  void frames(int n, double fps = 60.0) {
    for (int i = 0; i < n; ++i) engine_->frame(1.0 / fps);
  }
  void seconds(double s, double fps = 60.0) { frames(static_cast<int>(s * fps + 0.5), fps); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
  std::unique_ptr<platform::Prefs> prefs_;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace testing_support
