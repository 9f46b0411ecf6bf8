// Text for 17 languages through SDL2_ttf (HarfBuzz shaping) and the Noto fonts: splits a
// string into runs by script, picks the font per run, wraps and aligns lines in a box and
// rasterises each run. Arabic and Urdu arrive already shaped (visual order, presentation
// forms) and are drawn as they are, left to right. Usable without a display (no OpenGL).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/lru_cache.h"
#include "platform/render/render_types.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::render {

// ---- styles -------------------------------------------------------------------------------

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Center, Bottom };
// Which regional glyph forms CJK text uses. Auto: Korean for Hangul, Japanese when the text
// holds kana, simplified Chinese for Han characters alone.
enum class CjkRegion : std::uint8_t {
  Auto,
  Japanese,
  Korean,
  SimplifiedChinese,
  TraditionalChinese
};

struct TextStyle {
  float size = 28;  // line size in canvas units (the font's em size)
  Color color{};
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Center;
  bool wrap = false;  // break lines at spaces (and between CJK characters) to fit the box
  CjkRegion cjk = CjkRegion::Auto;
};

// ---- scripts ------------------------------------------------------------------------------

enum class Script : std::uint8_t { Latin, Arabic, Devanagari, Cjk };

struct ScriptRun {
  Script script;
  std::string text;  // UTF-8; invalid bytes have become U+FFFD
};

// Splits one line into runs of one script each. Spaces, digits and punctuation belong to
// the run before them (or, at the start, the run after them); text with no letters at all
// is one Latin run.
std::vector<ScriptRun> split_by_script(std::string_view utf8);

// ---- fonts --------------------------------------------------------------------------------

enum class FontFace : std::uint8_t {
  Latin,   // Latin, Cyrillic, Greek
  Arabic,  // Arabic and Urdu (Naskh)
  Devanagari,
  CjkJapanese,
  CjkKorean,
  CjkSimplified,
  CjkTraditional,
};
inline constexpr int kFontFaceCount = 7;

struct FontFile {
  std::string path;  // empty: not found
  int index = 0;     // face inside a font collection (.ttc)
};
using FontFiles = std::array<FontFile, kFontFaceCount>;

// Looks for the Noto fonts in $TARVOSH_FONT_DIR, the asset folder's fonts/ and the
// system's Noto folders.
FontFiles find_fonts();

// ---- layout -------------------------------------------------------------------------------

// One shaped run: what to rasterise (and the cache key of its texture).
struct RunKey {
  FontFace face = FontFace::Latin;
  int px = 0;
  std::string text;
  bool operator==(const RunKey&) const = default;
};
struct RunKeyHash {
  std::size_t operator()(const RunKey& k) const;
};

struct PlacedRun {
  RunKey key;
  int x = 0, y = 0;  // top left of the run's bitmap, pixels from the box's top left
  int width = 0, height = 0;
};

struct TextLayout {
  std::vector<PlacedRun> runs;
  std::vector<std::string> lines;  // each line's text in drawing order, after wrapping
  int width = 0, height = 0;       // of the text block
};

// Coverage bitmap of a run, one byte per pixel, rows top to bottom.
struct AlphaBitmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;
};

class TextEngine {
 public:
  explicit TextEngine(FontFiles files = find_fonts());
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // False when not even the Latin font could be opened; then nothing is drawn.
  bool ready() const { return ready_; }

  // Lines and runs of `utf8` for fonts of `px` pixels in a box of box_w x box_h pixels,
  // aligned as `style` says (style.size is not used: px is the size in pixels).
  TextLayout layout(std::string_view utf8, const TextStyle& style, int px, int box_w, int box_h);
  AlphaBitmap rasterize(const RunKey& run);

  // Code points of `utf8` that no font the layout would use can draw (they would show as
  // boxes). Spaces, controls and joiners are not counted.
  std::vector<char32_t> missing_glyphs(std::string_view utf8, CjkRegion cjk = CjkRegion::Auto);

  // Which face draws a run of this script (after falling back for missing font files).
  FontFace face_for(Script script, CjkRegion resolved_region) const;

 private:
  struct Paragraph;
  struct LineMetrics {
    int ascent = 0, descent = 0, height = 0;
  };
  TTF_Font* font(FontFace face, int px);
  void prepare(TTF_Font* f, FontFace face, std::string_view text);
  Paragraph analyse(std::string_view line, CjkRegion region, int px);
  int measure(const Paragraph& p, std::size_t begin, std::size_t end, int px);
  LineMetrics metrics(const Paragraph& p, std::size_t begin, std::size_t end, int px);
  std::vector<std::pair<std::size_t, std::size_t>> wrap(const Paragraph& p, int px, int max_w);
  TextLayout compute_layout(std::string_view utf8, const TextStyle& style, int px, int box_w,
                            int box_h);
  void find_cjk_faces();

  FontFiles files_;
  std::array<bool, kFontFaceCount> warned_{};
  bool ready_ = false;
  struct FontKeyHash {
    std::size_t operator()(std::uint32_t k) const { return k; }
  };
  LruCache<std::uint32_t, TTF_Font*, FontKeyHash> fonts_;
  // Laying out shapes every piece of text; labels that stay the same reuse their layout.
  LruCache<std::string, TextLayout> layouts_;
  bool cjk_faces_checked_ = false;
};

}  // namespace platform::render
