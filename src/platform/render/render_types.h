// Plain value types shared by the drawing layer: colours, canvas rectangles, pictures held
// in memory, and the generation-checked handle of a texture owned by the Renderer.
// Nothing here touches OpenGL, so game code and headless tests can use these freely.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::render {

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  // From 0xRRGGBB and an optional alpha.
  static constexpr Color hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            alpha};
  }
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr bool operator==(const Color&) const = default;
};

// A rectangle on the 1280x720 reference canvas: origin top left, y grows downwards.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;

  constexpr bool operator==(const Rect&) const = default;
};

// An RGBA8 picture in memory, rows top to bottom, straight alpha.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const std::uint8_t* pixel(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// A texture owned by the Renderer. The generation tells a handle to a destroyed texture
// from one to the texture that later took its slot; such a stale handle draws nothing.
struct TextureId {
  std::uint32_t slot = 0;  // 0 is never a texture
  std::uint32_t generation = 0;

  constexpr bool is_null() const { return slot == 0; }
  constexpr bool operator==(const TextureId&) const = default;
};

}  // namespace platform::render
