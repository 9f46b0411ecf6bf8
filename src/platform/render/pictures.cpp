// The registered picture source and the books that upload its pictures.
#include "platform/render/pictures.h"

#include <utility>

#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace platform::render {
namespace {

// Built on the first call, so a static initialiser in another file can register a source whatever
// order the files initialise in.
PictureSource& source_slot() {
  static PictureSource source;
  return source;
}

}  // namespace

void set_picture_source(PictureSource source) {
  source_slot() = std::move(source);
}

const PictureSource& picture_source() {
  return source_slot();
}

// The book holds its own copy of the source, so a later set_picture_source does not reach it.
PictureBook::PictureBook(Renderer& renderer, PictureSource source, int size)
    : renderer_(renderer), source_(std::move(source)), size_(size) {}

// After release() the map is empty, so nothing here touches the renderer.
PictureBook::~PictureBook() {
  for (const auto& [name, t] : textures_) renderer_.destroy_texture(t);
}

TextureId PictureBook::upload(const std::string& name) {
  auto& t = textures_[name];
  // A new entry starts null; if creation gives null, the next call paints again.
  if (t.is_null()) t = renderer_.create_texture(source_.paint(name, size_));
  return t;
}

TextureId PictureBook::get(const std::string& name) {
  if (knows(name)) return upload(name);
  if (!warned_[name]) {
    warned_[name] = true;
    log::warning("ui: no picture named '" + name + "' (" + source_.names + "); drawing " +
                 (source_.fallback.empty() ? "nothing" : "'" + source_.fallback + "'"));
  }
  // The fallback must pass knows() too, since paint expects only known names.
  if (source_.fallback.empty() || !knows(source_.fallback)) return {};
  return upload(source_.fallback);
}

}  // namespace platform::render
