// The win card's moment: its name and how long it shows. The watch that shows it lives in
// win_card.cpp and registers itself; the front end draws the card while it is shown.
#pragma once

#include "platform/core/moments.h"

namespace feedback {

inline constexpr const char* kWinCard = "win-card";
// The collection panel's 5 s before the next mission loads, and a second of fade after.
inline constexpr float kWinCardSeconds = 6;

}  // namespace feedback
