// Opens the SDL2 window and its OpenGL ES 3.0 context.
// Leans on SDL2 (video subsystem, GL attributes) and the engine log.
#include "platform/render/window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace platform::render {
namespace {

constexpr int kGuaranteedSide = 2048;

}  // namespace

bool display_available(std::string* why) {
#if defined(__linux__) && !defined(__ANDROID__)
  // No X11 or Wayland display named and no driver asked for: say so without starting SDL's
  // video, whose Wayland probe would print its own complaint first.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    if (why) *why = "no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  // With no X11 or Wayland display SDL settles for its offscreen or dummy driver: a window
  // nobody sees. That only counts when someone asked for it through SDL_VIDEODRIVER.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool invisible = driver == "offscreen" || driver == "dummy";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (invisible && !(asked && driver == asked)) {
    if (why) *why = "no X11 or Wayland display, only SDL's " + driver + " driver";
    return false;
  }
  return true;
}

std::unique_ptr<Window> Window::open(const WindowDef& def) {
  // On X11 SDL makes the OpenGL ES context through GLX when the driver offers ES profiles
  // there (Mesa does), else through EGL. GLX it is when it can: Mesa's software renderer
  // presents a GLX frame through shared memory, but an EGL one as a copy of every pixel
  // down the X connection, which took half of a 2400x1080 frame's wall time.
  // SDL_VIDEO_X11_FORCE_EGL=1 in the environment still picks EGL.
  // On a phone the back button is the game's Escape key (SDLK_AC_BACK), never a way out of
  // the activity behind the game's back. Desktop builds ignore this hint.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error(std::string("window: no display to open a window on (") + SDL_GetError() +
               "); run with --headless");
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  const int width = def.width > 0 ? def.width : 1280;
  const int height = def.height > 0 ? def.height : 720;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const Uint32 shown = def.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  const auto close = [&] {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
  };
  const auto create = [&](int w, int h, Uint32 visibility) {
    window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                              h, flags | visibility);
    if (!window) {
      log::error(std::string("window: cannot create the window: ") + SDL_GetError());
      return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
      log::error(std::string("window: cannot create an OpenGL ES 3.0 context: ") + SDL_GetError() +
                 "; the graphics driver must support OpenGL ES 3.0");
      close();
      return false;
    }
    SDL_GL_MakeCurrent(window, context);
    return true;
  };
  // OpenGL ES 3.0 promises textures and renderbuffers of 2048 a side. For a bigger window a
  // small hidden one asks the driver first what it can draw: the drawing buffers of a window
  // past that can take gigabytes, or fail half way.
  if (!def.fullscreen && (width > kGuaranteedSide || height > kGuaranteedSide)) {
    if (!create(320, 240, SDL_WINDOW_HIDDEN)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    GLint texture = 0, renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    close();
    const int most_w = std::min({texture, renderbuffer, viewport[0]});
    const int most_h = std::min({texture, renderbuffer, viewport[1]});
    if (width > most_w || height > most_h) {
      log::error("window: a window of " + std::to_string(width) + "x" + std::to_string(height) +
                 " is more than the graphics driver draws (at most " + std::to_string(most_w) +
                 "x" + std::to_string(most_h) +
                 ", its largest texture, renderbuffer and viewport); ask for a smaller --size");
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
  }
  if (!create(width, height, shown)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Adaptive vsync where the driver has it, plain vsync otherwise.
  if (def.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return std::unique_ptr<Window>(new Window(window, context, def.fullscreen));
}

Window::Window(SDL_Window* window, void* context, bool fullscreen)
    : window_(window), context_(context), fullscreen_(fullscreen) {}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size Window::drawable_size() const {
  Size size;
  SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
  return size;
}

void Window::set_fullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = on;
  } else {
    log::warning(std::string("window: cannot switch full screen: ") + SDL_GetError());
  }
}

bool Window::swap_waits_for_display() const {
  return SDL_GL_GetSwapInterval() != 0;
}

void Window::set_icon(const Image& image) {
  if (image.width <= 0 || image.height <= 0) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    log::warning(std::string("window: no icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

void Window::swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace platform::render
