// PNG encoding with libpng into memory; the file is written in one piece afterwards, so a
// picture that cannot be encoded leaves no half-written file behind.
// Leans on libpng (and its zlib) and the engine log.
#include "platform/render/png.h"

#include <png.h>
#include <zlib.h>

#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace platform::render::png {
namespace {

struct Sink {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->bytes.insert(sink->bytes.end(), data, data + size);
}

void no_flush(png_structp) {}

// libpng reports a failure by calling this and then jumping back to the setjmp in encode_into.
void keep_error(png_structp png, png_const_charp message) {
  static_cast<Sink*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors between its setjmp and libpng's longjmp, so the
// jump skips none: everything it fills lives in `sink` and `rows`, owned by the caller.
bool encode_into(Sink& sink, const std::vector<png_bytep>& rows, int width, int height,
                 int channels, Packing packing) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keep_error, ignore_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, append, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (packing == Packing::fast) {
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  } else {
    png_set_compression_level(png, Z_BEST_COMPRESSION);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  }
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode(int width, int height, int channels,
                                 std::span<const std::uint8_t> pixels, Packing packing) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return {};
  const std::size_t row = static_cast<std::size_t>(width) * channels;
  if (pixels.size() != row * height) return {};

  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // libpng only reads the rows it is given to write.
    rows[y] = const_cast<png_bytep>(pixels.data() + row * y);
  }
  Sink sink;
  // A screenshot compresses to a fraction of its pixels; start from an eighth.
  sink.bytes.reserve(pixels.size() / 8 + 1024);
  if (!encode_into(sink, rows, width, height, channels, packing)) {
    log::error("png: libpng could not encode a " + std::to_string(width) + "x" +
               std::to_string(height) + " picture: " + sink.error);
    return {};
  }
  return std::move(sink.bytes);
}

bool write_file(const std::filesystem::path& path, int width, int height, int channels,
                std::span<const std::uint8_t> pixels, Packing packing) {
  const std::vector<std::uint8_t> bytes = encode(width, height, channels, pixels, packing);
  if (bytes.empty()) {
    log::error("png: cannot encode a " + std::to_string(width) + "x" + std::to_string(height) +
               " picture with " + std::to_string(channels) + " channels from " +
               std::to_string(pixels.size()) + " bytes");
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    log::error("png: cannot write " + path.string() +
               "; check that its folder exists and is writable");
    return false;
  }
  return true;
}

}  // namespace platform::render::png
