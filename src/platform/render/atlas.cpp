// Shelf packing for the UI's atlas pages. Leans on nothing but the standard library.
#include "platform/render/atlas.h"

namespace platform::render {

ShelfPacker::ShelfPacker(int side, int gap) : side_(side > 0 ? side : 1), gap_(gap > 0 ? gap : 0) {}

std::optional<AtlasSpot> ShelfPacker::place(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const int w = width + gap_, h = height + gap_;
  if (w > side_ || h > side_) return std::nullopt;
  // The first shelf it fits, not much taller than it (a tall shelf would waste its height
  // on a short run): runs of one text size share their shelves.
  for (Shelf& s : shelves_) {
    if (h <= s.h && h * 4 >= s.h * 3 && s.next_x + w <= side_) {
      const AtlasSpot spot{s.next_x, s.y};
      s.next_x += w;
      return spot;
    }
  }
  const int y = used_height();
  if (y + h > side_) {
    // No room for a new shelf: any shelf it fits in at all will do.
    for (Shelf& s : shelves_) {
      if (h <= s.h && s.next_x + w <= side_) {
        const AtlasSpot spot{s.next_x, s.y};
        s.next_x += w;
        return spot;
      }
    }
    return std::nullopt;
  }
  shelves_.push_back({y, h, w});
  return AtlasSpot{0, y};
}

void ShelfPacker::reset() {
  shelves_.clear();
}

}  // namespace platform::render
