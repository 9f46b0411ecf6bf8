// What the diamond gates and the carpet's continue panel share when they offer a way on: a
// video for a diamond keeps the diamond label following the saved count for a while (the
// reward arrives when the video ends), and ending the game from the panel goes back to the
// menu. Leans on the game's rules (state/) and the diamond refresher.
#pragma once

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace ads {

// How long, in play, a diamond label follows the saved count after a video is asked for.
inline constexpr double kVideoRefreshSeconds = 10.0;

// Turns the diamond refresher on `label` on or off; `missing` is the error line when the
// label has none (nullptr: say nothing).
void set_diamond_refresher(const platform::ObjectRef& label, bool on, const char* missing);

// Started once a video is asked for: after kVideoRefreshSeconds of play the game runs on
// at normal speed and the refresher stops. The wait runs out only while the game runs; a
// freeze at that moment was set in this very frame by another panel (the next gate, a new
// crash, the pause menu), and is that panel's to lift.
platform::Sequence refresh_while_video_pays(platform::ObjectRef label, const char* missing);

// The pay button: one diamond for the way on. Without one (the button is hidden then;
// should it run all the same) nothing is taken and the way is opened as after a payment.
// Either way the game runs on and `panel` closes; true when a diamond was taken, for the
// caller to show the count.
bool pay_for_way_on(const platform::ObjectRef& panel);

// The player ends the game from a panel: the game runs at normal speed and the loading
// screen takes it to the menu.
void end_game_from_panel();

}  // namespace ads
