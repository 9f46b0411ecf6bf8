// A window with a renderer for the drawing tests. Skips the calling test when there is no
// display, unless TARVOSH_REQUIRE_DISPLAY=1 says one must be there (ctest runs these under
// xvfb-run as window.render with it set, so a broken virtual display fails instead of passing
// quietly). Call from SetUp, then return early when the test was skipped or failed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace test_support {

inline void open_test_window(std::unique_ptr<platform::render::Window>& window,
                             std::unique_ptr<platform::render::Renderer>& renderer) {
  std::string why;
  if (!platform::render::display_available(&why)) {
    const char* required = std::getenv("TARVOSH_REQUIRE_DISPLAY");
    if (required != nullptr && std::string(required) == "1") {
      FAIL() << "no display (" << why << ") though TARVOSH_REQUIRE_DISPLAY=1";
    }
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
