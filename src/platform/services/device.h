// The device services the menus use: the share sheet and the URL opener. On the desktop a
// share goes to the clipboard and a URL to the system browser (both through SDL2, when
// a window is up); every request is logged and remembered for tests and play scripts.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Offers a text to other applications. Desktop: the clipboard gets "subject\n\nmessage"
// when the video subsystem is running. Logs "share: <subject>" (never the message).
void share_text(std::string_view subject, std::string_view message);

// Opens a web address in the browser (when a window exists). Only http:// and https://
// addresses without spaces or control characters are opened; anything else is refused
// with a warning and false. Logs "open url: <url>" for every request.
bool open_url(std::string_view url);

// A short buzz of the device where it has a vibrator (a phone's browser); nothing elsewhere.
// Counted either way, for tests.
void vibrate(int milliseconds);
int vibration_count();

struct SharedText {
  std::string subject;
  std::string message;
  int count = 0;  // shares sent so far in this process
};

// The last share sent (empty texts and count 0 before the first).
const SharedText& last_shared();
// The last address that was opened (refused ones are not recorded); empty before the first.
const std::string& last_opened_url();

}  // namespace platform
