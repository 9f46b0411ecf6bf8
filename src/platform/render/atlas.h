// Places rectangles (text runs' bitmaps) on a square page in shelves: rows as tall as the
// first thing put in them, filled left to right. Packing this way cannot give single places
// back, so the owner starts the page over when it is full. Every place keeps `gap` empty
// texels to its right and below it, which the owner clears, so a filtered read at a place's
// edge never picks up its neighbour. Pure arithmetic: no OpenGL.
#pragma once

#include <optional>
#include <vector>

namespace platform::render {

struct AtlasSpot {
  int x = 0, y = 0;  // texels from the page's top left (the first row uploaded)
};

class ShelfPacker {
 public:
  explicit ShelfPacker(int side, int gap = 1);

  // A place for a `width` x `height` rectangle; none when it does not fit what is left of
  // the page (or not on any page of this side).
  std::optional<AtlasSpot> place(int width, int height);
  void reset();
  int side() const { return side_; }
  // Rows down the page used so far, gaps included.
  int used_height() const { return shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().h; }

 private:
  struct Shelf {
    int y, h, next_x;
  };
  int side_, gap_;
  std::vector<Shelf> shelves_;
};

}  // namespace platform::render
