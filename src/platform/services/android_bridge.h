// The calls the game makes into the Java half of its Android activity (a subclass of SDL's
// SDLActivity; docs/android.md gives its shape). Only built for Android: everything else the
// phone needs (back key, focus, touches, files inside the package) already arrives through SDL.
#pragma once

#ifdef __ANDROID__

#include <string_view>

namespace platform::android {

// Opens the system share sheet with the subject and text through the activity's
// `void shareText(String subject, String text)`. False when the method is missing or threw.
bool share_text(std::string_view subject, std::string_view message);

}  // namespace platform::android

#endif
