// A window with a renderer for the drawing tests. Skips the calling test when there is no
// display (ctest runs these under xvfb-run as window.render). Call from SetUp, then return
// early when the test was skipped or failed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace test_support {

inline void open_test_window(std::unique_ptr<platform::render::Window>& window,
                             std::unique_ptr<platform::render::Renderer>& renderer) {
  std::string why;
  if (!platform::render::display_available(&why)) GTEST_SKIP() << "no display (" << why << ")";
  platform::render::WindowDef def;
  def.vsync = false;
  window = platform::render::Window::open(def);
  ASSERT_NE(window, nullptr);
  renderer = std::make_unique<platform::render::Renderer>(*window);
  ASSERT_TRUE(renderer->ok());
}

}  // namespace test_support
