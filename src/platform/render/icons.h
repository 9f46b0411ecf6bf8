// Procedural pictures of the 25 collectible items (six coins, eighteen jars, one golden oil
// lamp), of an empty inventory slot and of a few UI signs (diamond, punch, jump), painted on
// the CPU with anti-aliased distance shapes and uploaded as Renderer textures. No image
// files: everything is drawn here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/render/render_types.h"

namespace platform::render {

class Renderer;

inline constexpr int kItemIconCount = 25;

// Item pictures are numbered 0..24, in the order of the game's item table (the game names
// them; the painter only knows their shapes: six coins, eighteen jars, the lamp).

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

// The pictures as textures, painted and uploaded once.
class ItemIcons {
 public:
  explicit ItemIcons(Renderer& renderer, int size = 128);
  ~ItemIcons();
  ItemIcons(const ItemIcons&) = delete;
  ItemIcons& operator=(const ItemIcons&) = delete;

  // Picture `index` (0..24); any other index logs a warning and gives the empty slot.
  TextureId item_icon(int index) const;
  TextureId empty_slot_icon() const { return empty_; }

 private:
  Renderer& renderer_;
  std::array<TextureId, kItemIconCount> items_{};
  TextureId empty_;
};

}  // namespace platform::render
