// The game's pictures: the 25 collectible items (six coins, eighteen jars, one golden oil
// lamp), an empty inventory slot, a few UI signs (diamond, punch, jump, ...), the carpet's
// controls and the game's own icon, painted on the CPU with anti-aliased distance shapes. No
// image files: everything is drawn here. They reach the window's Image widgets by name
// through the engine's picture source (platform/render/pictures.h), registered here:
//   item:0 .. item:24   the items, in the order of mission::kItemNames
//   slot_empty          an empty inventory slot (also what an unknown name shows)
//   diamond             the diamond of the counters
//   icon:punch icon:jump icon:heart icon:life icon:flag    UI signs
//   icon:pause icon:play icon:speed                        the carpet's controls
#pragma once

#include <cstdint>

#include "platform/render/pictures.h"
#include "platform/render/render_types.h"

namespace feedback {

using platform::render::Image;

// Item pictures are numbered 0..24, in the order of the item table (mission/items.h).
// Square RGBA pictures of `size` pixels. An index outside 0..24 paints the empty slot.
Image paint_item_icon(int index, int size = 128);
Image paint_empty_slot(int size = 128);

// Pictures of the UI that are not items, painted the same way: the diamond of the diamond
// counters and the signs of the punch and jump buttons.
enum class UiPicture : std::uint8_t { Diamond, Punch, Jump, Heart, Life, Flag };
Image paint_ui_picture(UiPicture which, int size = 128);

// The signs of the carpet's controls: two bars (the carpet flies; a tap stops it), a
// triangle (it stands; a tap sets it going) and a speed gauge beside the speed slider.
// Words would need a text of their own in every language; a picture reads in all of them.
enum class CarpetSign : std::uint8_t { Pause, Play, Speed };
Image paint_carpet_sign(CarpetSign which, int size = 128);

// The game's own icon (the golden lamp under a night sky), for the desktop window, the
// installed menus and the page's home-screen icon. `full_bleed`: the sky to the edges with
// the lamp inside the middle 60 %, for launchers that cut their own shape out of it.
Image paint_app_icon(int size, bool full_bleed = false);

// The pictures above by the names listed at the top, as the engine's picture source.
platform::render::PictureSource game_pictures();

}  // namespace feedback
