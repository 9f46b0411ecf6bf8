// A window with a renderer for the drawing tests. Skips the calling test when there is no
// display, unless TARVOSH_REQUIRE_DISPLAY=1 says one must be there (ctest runs these under
// xvfb-run as window.render with it set, so a broken virtual display fails instead of passing
// quietly). Call from SetUp, then return early when the test was skipped or failed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace test_support {

inline void open_test_window(std::unique_ptr<platform::render::Window>& window,
                             std::unique_ptr<platform::render::Renderer>& renderer) {
  std::string why;
  const char* required_env = std::getenv("TARVOSH_REQUIRE_DISPLAY");
  const bool required = required_env != nullptr && std::string(required_env) == "1";
  // A virtual display on a heavily loaded machine now and then refuses one connection, and
  // SDL then settles for its offscreen driver: where a display must be there, ask again.
  bool available = platform::render::display_available(&why);
  for (int attempt = 1; !available && required && attempt < 5; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    available = platform::render::display_available(&why);
  }
  if (!available) {
    if (required) FAIL() << "no display (" << why << ") though TARVOSH_REQUIRE_DISPLAY=1";
    GTEST_SKIP() << "no display (" << why << ")";
  }
  platform::render::WindowDef def;
  def.vsync = false;
  window = platform::render::Window::open(def);
  ASSERT_NE(window, nullptr);
  renderer = std::make_unique<platform::render::Renderer>(*window);
  ASSERT_TRUE(renderer->ok());
}

}  // namespace test_support
