// The pictures an Image widget (and the adverts) show by name. The engine paints none of its
// own: the game registers a source that knows the names and paints each one on the CPU, and a
// PictureBook uploads a picture to a renderer the first time it is drawn there.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/render/render_types.h"

namespace platform::render {

class Renderer;

struct PictureSource {
  // Whether `name` is one of the source's pictures.
  std::function<bool(const std::string& name)> knows;
  // The picture `name` (a name it knows), square, `size` pixels, straight-alpha RGBA.
  std::function<Image(const std::string& name, int size)> paint;
  // What a name the source does not know is drawn as (one of its own names), and the
  // names it knows as a person would list them, for the warning about an unknown one.
  std::string fallback;
  std::string names;
};

// The game's pictures, set from a static initialiser; with none set there is no picture
// (an Image widget draws nothing).
void set_picture_source(PictureSource source);
const PictureSource& picture_source();

// Pictures of a source as textures of one renderer, painted and uploaded on first use and
// destroyed with the book.
class PictureBook {
 public:
  explicit PictureBook(Renderer& renderer, PictureSource source = picture_source(), int size = 128);
  ~PictureBook();
  PictureBook(const PictureBook&) = delete;
  PictureBook& operator=(const PictureBook&) = delete;

  Renderer& renderer() const { return renderer_; }
  bool knows(const std::string& name) const { return source_.knows && source_.knows(name); }
  // The texture of `name`; a name the source does not know warns once and gives the
  // fallback (a null id when there is none).
  TextureId get(const std::string& name);
  // Forgets the textures without destroying them, for a renderer that is no longer used.
  void release() { textures_.clear(); }

 private:
  TextureId upload(const std::string& name);

  Renderer& renderer_;
  PictureSource source_;
  int size_;
  std::unordered_map<std::string, TextureId> textures_;
  std::unordered_map<std::string, bool> warned_;
};

}  // namespace platform::render
