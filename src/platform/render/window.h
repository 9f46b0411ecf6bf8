// The game's window: an SDL2 window with an OpenGL ES 3.0 context (the API phones and
// WebGL2 share), vsync, resizable, optionally full screen. Also answers whether a display
// exists at all, so the program can fall back to a headless run.
#pragma once

#include <memory>
#include <string>

#include "platform/render/render_types.h"

struct SDL_Window;

namespace platform::render {

// Tries to start SDL's video subsystem. False (and the reason in *why, if given) when
// there is no display to open a window on.
bool display_available(std::string* why = nullptr);

struct WindowDef {
  std::string title;  // the front end names the product
  int width = 1280;   // in screen coordinates; ignored when full screen
  int height = 720;
  bool resizable = true;
  bool fullscreen = false;  // "desktop" full screen: the display's own mode
  bool vsync = true;        // benchmarks turn it off to measure the frame itself
  bool hidden = false;      // tests and benchmarks draw without showing a window
};

struct Size {
  int width = 0, height = 0;
};

class Window {
 public:
  // The window with its context made current, or nullptr (the reason in the log) when
  // either cannot be created.
  static std::unique_ptr<Window> open(const WindowDef& def = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the framebuffer in pixels (larger than the window size on high-density screens).
  Size drawable_size() const;
  void set_fullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void swap();
  // Whether a swap waits for the display's refresh (vsync on); without it, the time a swap
  // takes is work (a software renderer copies the frame to the display there).
  bool swap_waits_for_display() const;
  // The picture the desktop shows for the window (title bar, task switcher).
  void set_icon(const Image& image);
  // For the input layer, which reads events for this window.
  SDL_Window* sdl_window() const { return window_; }

 private:
  Window(SDL_Window* window, void* context, bool fullscreen);
  SDL_Window* window_;
  void* context_;
  bool fullscreen_;
};

}  // namespace platform::render
