// Share sheet and URL opener on the desktop through SDL2's clipboard and SDL_OpenURL.
// Without a display (headless runs, tests) only the log line and the record remain.
#include "platform/services/device.h"

#include "platform/core/engine.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/log.h"
#include "platform/services/android_bridge.h"

namespace platform {
namespace {

SharedText& shared_record() {
  static SharedText record;
  return record;
}

int& vibrations() {
  static int count = 0;
  return count;
}

std::string& url_record() {
  static std::string url;
  return url;
}

bool video_up() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool window_up() {
  return video_up() && (SDL_GL_GetCurrentWindow() != nullptr || SDL_GetKeyboardFocus() != nullptr);
}

// Addresses come from the settings file; keep the opener to plain web addresses so that a
// bad value can never start a local file, a script or another program's handler.
bool is_web_address(std::string_view url) {
  constexpr std::size_t kMaxLength = 2048;
  if (url.size() > kMaxLength) return false;
  auto starts_with_nocase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  std::size_t rest = 0;
  if (starts_with_nocase("https://")) {
    rest = 8;
  } else if (starts_with_nocase("http://")) {
    rest = 7;
  } else {
    return false;
  }
  // A host must follow the scheme.
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
    return false;
  }
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

// The address as it may stand in a log line: control characters shown as '?', cut short.
std::string printable(std::string_view text) {
  constexpr std::size_t kMaxShown = 200;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    out += (u < 0x20 || u == 0x7f) ? '?' : text[i];
  }
  if (text.size() > kMaxShown) out += "...";
  return out;
}

}  // namespace

void share_text(std::string_view subject, std::string_view message) {
  SharedText& record = shared_record();
  record.subject = std::string(subject);
  record.message = std::string(message);
  ++record.count;
  log::info("share: " + printable(subject));
#ifdef __ANDROID__
  // The phone's share sheet takes the focus and gives it back itself: SDL reports both.
  if (android::share_text(record.subject, record.message)) return;
  log::warning("share: the share sheet could not be opened; the text goes to the clipboard");
#endif
#ifdef __EMSCRIPTEN__
  // A page's share: the browser's share sheet where it has one, else the link on the
  // clipboard (the page says which); SDL's clipboard in a page reaches no other program.
  EM_ASM(
      {
        if (Module.tarvoshShare) Module.tarvoshShare(UTF8ToString($0), UTF8ToString($1));
      },
      record.subject.c_str(), record.message.c_str());
#else
  if (video_up()) {
    const std::string clip = record.subject + "\n\n" + record.message;
    if (SDL_SetClipboardText(clip.c_str()) != 0) {
      log::warning(std::string("share: the clipboard refused the text: ") + SDL_GetError());
    }
  }
#endif
  // A phone's share sheet takes the focus and gives it back when it closes; the desktop's
  // clipboard copy is over at once, so the game sees that round trip in the next frame.
  if (has_engine()) {
    engine().post_focus(false);
    engine().post_focus(true);
  }
}

bool open_url(std::string_view url) {
  log::info("open url: " + printable(url));
  if (!is_web_address(url)) {
    log::warning("open url: refused, only http:// and https:// web addresses are opened");
    return false;
  }
  url_record() = std::string(url);
  if (window_up()) {
    if (SDL_OpenURL(url_record().c_str()) != 0) {
      log::warning(std::string("open url: the system could not open it: ") + SDL_GetError());
    }
  }
  return true;
}

void vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  ++vibrations();
#ifdef __EMSCRIPTEN__
  EM_ASM(
      {
        if (navigator.vibrate) navigator.vibrate($0);
      },
      milliseconds);
#endif
}

int vibration_count() {
  return vibrations();
}

const SharedText& last_shared() {
  return shared_record();
}
const std::string& last_opened_url() {
  return url_record();
}

}  // namespace platform
