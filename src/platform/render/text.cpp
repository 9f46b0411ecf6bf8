// Script runs, font choice, line breaking and rasterising of text with SDL2_ttf.
// Leans on SDL2_ttf built with HarfBuzz (TTF_SetFontScriptName/Direction), the Noto fonts,
// the engine log and the asset folder lookup.

// Index: UTF-8 and scripts | font files | TextEngine: fonts, analysis, wrapping, layout,
// rasterising
#include "platform/render/text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace platform::render {
namespace {

// ---- UTF-8 and scripts --------------------------------------------------------------------

constexpr char32_t kReplacement = 0xFFFD;

// One code point with its byte range, begin inclusive and end exclusive. The offsets point into
// the cleaned copy, not the caller's string, because a replaced byte grows from one byte to three
// and shifts all that follows.
struct Decoded {
  char32_t c;
  std::uint32_t begin, end;  // bytes in the cleaned string
};

// Encodes without checking, so the caller must already have ruled out surrogates and values above
// 0x10FFFF; decode does that. U+3042, for example, takes the three-byte branch and becomes E3 81
// 82.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes `in` into code points and a cleaned copy in which every malformed sequence, stray
// continuation byte, overlong form or surrogate has become U+FFFD (so the font library
// never sees bad UTF-8 from a text table or a typed code).
std::vector<Decoded> decode(std::string_view in, std::string& clean) {
  // Every pass of the loop emits exactly one code point and consumes at least one byte, so it ends
  // on any input and the offsets in the result are contiguous and ascending.
  std::vector<Decoded> out;
  clean.clear();
  clean.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    // The lead byte's high bits give the sequence length: 0xE3 >> 4 is 14, so three bytes. A stray
    // continuation byte or an invalid lead gives 0 and falls to the last branch, which consumes
    // one byte as U+FFFD.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    char32_t c = kReplacement;
    if (len == 1) {
      c = b0;
    } else if (len > 1 && i + len <= in.size()) {
      // The shift leaves just the payload bits of the lead byte. For E3 81 82 the mask is 0x0F,
      // giving 3, then 0xC1, then 0x3042.
      c = b0 & (0x7F >> len);
      for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(in[i + k]);
        if ((b & 0xC0) != 0x80) {
          len = k;  // resume at the byte that broke the sequence
          c = kReplacement;
          break;
        }
        c = (c << 6) | (b & 0x3F);
      }
      // The smallest value each length may encode, indexed by length, which is how overlong forms
      // are caught: C0 80 decodes to 0, below 0x80, and both bytes become a single U+FFFD.
      const char32_t min_for_len[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (c != kReplacement &&
          (c < min_for_len[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) {
        c = kReplacement;
      }
    } else {
      len = 1;
    }
    const auto begin = static_cast<std::uint32_t>(clean.size());
    append_utf8(clean, c);
    out.push_back({c, begin, static_cast<std::uint32_t>(clean.size())});
    i += static_cast<std::size_t>(len);
  }
  return out;
}

bool in(char32_t c, char32_t lo, char32_t hi) {
  return c >= lo && c <= hi;
}

bool is_hangul(char32_t c) {
  return in(c, 0x1100, 0x11FF) || in(c, 0x3130, 0x318F) || in(c, 0xA960, 0xA97F) ||
         in(c, 0xAC00, 0xD7FF) || in(c, 0xFFA0, 0xFFDC);
}
bool is_kana(char32_t c) {
  return in(c, 0x3040, 0x30FF) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF66, 0xFF9F);
}
bool is_han(char32_t c) {
  return in(c, 0x2E80, 0x2FDF) || in(c, 0x3400, 0x4DBF) || in(c, 0x4E00, 0x9FFF) ||
         in(c, 0xF900, 0xFAFF) || in(c, 0x20000, 0x3FFFF);
}
bool is_cjk(char32_t c) {
  // Wider than the three letter tests: CJK punctuation, the ideographic space U+3000 and
  // full-width forms count too, so they are strong characters in strong_script and do not take on
  // a neighbour's script.
  return is_han(c) || is_kana(c) || is_hangul(c) || in(c, 0x3000, 0x303F) ||
         in(c, 0x3100, 0x312F) || in(c, 0x3190, 0x33FF) || in(c, 0xFE30, 0xFE4F) ||
         in(c, 0xFF00, 0xFFEF);
}
bool is_arabic(char32_t c) {
  return in(c, 0x0600, 0x06FF) || in(c, 0x0750, 0x077F) || in(c, 0x08A0, 0x08FF) ||
         in(c, 0xFB50, 0xFDFF) || in(c, 0xFE70, 0xFEFF);
}
bool is_devanagari(char32_t c) {
  return in(c, 0x0900, 0x097F) || in(c, 0xA8E0, 0xA8FF) || in(c, 0x1CD0, 0x1CFF);
}
bool is_latin_letter(char32_t c) {
  // Greek and Cyrillic are counted in as well, since the Latin face serves them; prepare tells
  // them apart again for shaping. The multiplication and division signs, 0xD7 and 0xF7, sit among
  // the accented letters and are left out.
  return in(c, 'A', 'Z') || in(c, 'a', 'z') || (in(c, 0x00C0, 0x024F) && c != 0xD7 && c != 0xF7) ||
         in(c, 0x0250, 0x02AF) || in(c, 0x0370, 0x03FF) || in(c, 0x0400, 0x052F) ||
         in(c, 0x1C80, 0x1C8F) || in(c, 0x1E00, 0x1FFF) || in(c, 0x2DE0, 0x2DFF) ||
         in(c, 0xA640, 0xA69F);
}
bool is_cyrillic(char32_t c) {
  return in(c, 0x0400, 0x052F) || in(c, 0x1C80, 0x1C8F);
}
bool is_greek(char32_t c) {
  return in(c, 0x0370, 0x03FF) || in(c, 0x1F00, 0x1FFF);
}

// A script of its own, or none for spaces, digits, punctuation and symbols.
bool strong_script(char32_t c, Script& s) {
  // ASCII digits, spaces and punctuation leave here early. `s` is written only when the result is
  // true, so callers must not read it after a false.
  if (c < 0x80 && !is_latin_letter(c)) return false;
  if (is_latin_letter(c)) return s = Script::Latin, true;
  if (is_arabic(c)) return s = Script::Arabic, true;
  if (is_devanagari(c)) return s = Script::Devanagari, true;
  if (is_cjk(c)) return s = Script::Cjk, true;
  return false;
}

// Joiners, marks and selectors stay with the run they sit in, whatever fonts say about them.
bool is_glue(char32_t c) {
  return c < 0x20 || in(c, 0x0300, 0x036F) || in(c, 0x200B, 0x200F) || in(c, 0x2028, 0x202E) ||
         in(c, 0x2060, 0x206F) || in(c, 0xFE00, 0xFE0F) || c == 0xFEFF;
}
bool is_space(char32_t c) {
  // The no-break space U+00A0 is not listed, so wrap neither breaks at it nor trims it from the
  // end of a line.
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Characters a line may not start with / end with in Japanese and Chinese.
bool no_break_before(char32_t c) {
  static constexpr std::u32string_view kSet =
      U"、。，．！？：；）」』】〕〉》〙〗ーぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ・！）"
      U"，．：；？］｝";
  return kSet.find(c) != std::u32string_view::npos || c == '.' || c == ',' || c == '!' ||
         c == '?' || c == ')' || c == ':' || c == ';';
}
bool no_break_after(char32_t c) {
  static constexpr std::u32string_view kSet = U"（「『【〔〈《〘〖（［｛";
  return kSet.find(c) != std::u32string_view::npos || c == '(';
}
bool breaks_like_cjk(char32_t c) {
  // Hangul is excluded because Korean separates words with spaces, so its lines break there and
  // not between any two syllables.
  return (is_cjk(c) && !is_hangul(c)) || is_han(c);
}

// Never returns Auto. Hangul decides at once, while kana is only remembered, because Hangul later
// in the text still outranks it. Han characters alone give Simplified Chinese.
CjkRegion resolve_region(const std::vector<Decoded>& cps, CjkRegion wanted) {
  if (wanted != CjkRegion::Auto) return wanted;
  bool kana = false;
  for (const Decoded& d : cps) {
    if (is_hangul(d.c)) return CjkRegion::Korean;
    kana = kana || is_kana(d.c);
  }
  return kana ? CjkRegion::Japanese : CjkRegion::SimplifiedChinese;
}

// Scripts per code point, neutrals taking their neighbour's.
std::vector<Script> assign_scripts(const std::vector<Decoded>& cps) {
  std::vector<Script> out(cps.size(), Script::Latin);
  std::vector<bool> strong(cps.size(), false);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    Script s;
    if (strong_script(cps[i].c, s)) out[i] = s, strong[i] = true;
  }
  const auto first = std::find(strong.begin(), strong.end(), true);
  // Neutrals ahead of the first strong character have nothing before them, so they start with that
  // character's script: in "12 नमस्ते" the digits and the space become Devanagari. Text with no
  // strong character at all is Latin.
  Script current = first == strong.end() ? Script::Latin : out[first - strong.begin()];
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (strong[i]) current = out[i];
    out[i] = current;
  }
  return out;
}

// ---- font files ---------------------------------------------------------------------------

struct FaceFile {
  const char* file;
  // Only a starting value for collections; find_cjk_faces replaces it when the family name turns
  // up at another position.
  int index;
  const char* family;  // checked inside collections, whose face order can differ
  const char* package;
  const char* used_for;
};
// Indexed by the numeric value of FontFace, so the rows must stay in the order of that
// enumeration. The first three have no family, which is fine because find_cjk_faces compares names
// only from CjkJapanese on.
constexpr FaceFile kFaceFiles[kFontFaceCount] = {
    {"NotoSans-Regular.ttf", 0, nullptr, "fonts-noto-core", "Latin and Cyrillic"},
    {"NotoNaskhArabic-Regular.ttf", 0, nullptr, "fonts-noto-core", "Arabic and Urdu"},
    {"NotoSansDevanagari-Regular.ttf", 0, nullptr, "fonts-noto-core", "Hindi"},
    {"NotoSansCJK-Regular.ttc", 0, "Noto Sans CJK JP", "fonts-noto-cjk", "Japanese"},
    {"NotoSansCJK-Regular.ttc", 1, "Noto Sans CJK KR", "fonts-noto-cjk", "Korean"},
    {"NotoSansCJK-Regular.ttc", 2, "Noto Sans CJK SC", "fonts-noto-cjk", "Chinese"},
    {"NotoSansCJK-Regular.ttc", 3, "Noto Sans CJK TC", "fonts-noto-cjk", "Chinese"},
};

bool is_cjk_face(FontFace f) {
  // Relies on the CJK faces being the last values of FontFace; the loops that run from CjkJapanese
  // to kFontFaceCount need the same.
  return static_cast<int>(f) >= static_cast<int>(FontFace::CjkJapanese);
}

FontFace cjk_face(CjkRegion r) {
  switch (r) {
    case CjkRegion::Korean:
      return FontFace::CjkKorean;
    case CjkRegion::Japanese:
      return FontFace::CjkJapanese;
    case CjkRegion::TraditionalChinese:
      return FontFace::CjkTraditional;
    case CjkRegion::Auto:
    case CjkRegion::SimplifiedChinese:
      break;
  }
  return FontFace::CjkSimplified;
}

}  // namespace

// Joined together, the runs give back the cleaned text, not necessarily the input bytes.
// Neighbouring runs always differ in script, and empty text gives no runs.
std::vector<ScriptRun> split_by_script(std::string_view utf8) {
  std::string clean;
  const std::vector<Decoded> cps = decode(utf8, clean);
  const std::vector<Script> scripts = assign_scripts(cps);
  std::vector<ScriptRun> runs;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (runs.empty() || runs.back().script != scripts[i]) runs.push_back({scripts[i], {}});
    runs.back().text.append(clean, cps[i].begin, cps[i].end - cps[i].begin);
  }
  return runs;
}

// Directories are tried in order and the first hit wins: the environment variable, then the asset
// folder, then the system's Noto folders. A face found nowhere keeps an empty path, which the rest
// of the engine reads as "not available".
FontFiles find_fonts() {
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("TARVOSH_FONT_DIR"); env && *env) dirs.emplace_back(env);
  dirs.push_back(asset_path("fonts"));
  for (const char* d :
       {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto", "/usr/share/fonts/noto",
        "/usr/share/fonts/noto-cjk", "/usr/share/fonts/google-noto-cjk"}) {
    dirs.emplace_back(d);
  }
  FontFiles files;
  for (int f = 0; f < kFontFaceCount; ++f) {
    for (const auto& dir : dirs) {
      // The overload with an error code keeps an unreadable or absent directory from throwing; the
      // search simply moves on.
      std::error_code ec;
      const auto path = dir / kFaceFiles[f].file;
      if (std::filesystem::is_regular_file(path, ec)) {
        files[f] = {path.string(), kFaceFiles[f].index};
        break;
      }
    }
  }
  return files;
}

std::size_t RunKeyHash::operator()(const RunKey& k) const {
  // The face goes in the top byte, whatever the width of size_t (32 bits in a browser).
  constexpr int kFaceShift = static_cast<int>(sizeof(std::size_t) * 8) - 8;
  return std::hash<std::string>{}(k.text) ^
         (static_cast<std::size_t>(k.px) * static_cast<std::size_t>(0x9E3779B97F4A7C15ull)) ^
         (static_cast<std::size_t>(k.face) << kFaceShift);
}

// ---- TextEngine ---------------------------------------------------------------------------

struct TextEngine::Paragraph {
  std::string text;  // cleaned UTF-8
  std::vector<Decoded> cps;
  std::vector<FontFace> faces;  // per code point
  bool visual_rtl = false;      // pre-shaped Arabic or Urdu in visual order
};

TextEngine::TextEngine(FontFiles files)
    : files_(std::move(files)),
      fonts_(24, SIZE_MAX, [](const std::uint32_t&, TTF_Font*& f) { TTF_CloseFont(f); }),
      layouts_(512, SIZE_MAX) {
  if (TTF_Init() != 0) {
    log::error(std::string("text: cannot start the font library: ") + TTF_GetError());
    return;
  }
  for (int f = 0; f < kFontFaceCount; ++f) {
    if (!files_[f].path.empty()) continue;
    if (f == static_cast<int>(FontFace::Latin)) {
      log::error(std::string("text: font ") + kFaceFiles[f].file +
                 " not found; no text can be drawn. Install " + kFaceFiles[f].package +
                 " or put the font in assets/fonts/");
    } else if (!warned_[f]) {
      log::warning(std::string("text: font ") + kFaceFiles[f].file + " not found; " +
                   kFaceFiles[f].used_for + " text will show as boxes. Install " +
                   kFaceFiles[f].package);
    }
    warned_[f] = true;
  }
  // Opening the Latin face proves more than finding its path. compute_layout returns an empty
  // layout while this is false, whichever other fonts exist.
  ready_ = font(FontFace::Latin, 16) != nullptr;
}

TextEngine::~TextEngine() {
  layouts_.clear();
  // The fonts have to be closed before TTF_Quit shuts down the library they belong to.
  fonts_.clear();
  TTF_Quit();
}

// Matches each CJK face to its position in the collection by family name. If the Korean family is
// found at position 2, its index becomes 2; a face whose name is not found keeps the index from
// the table.
void TextEngine::find_cjk_faces() {
  // Set before anything can fail, so a missing or unreadable collection is probed just once.
  cjk_faces_checked_ = true;
  const FontFace first = FontFace::CjkJapanese;
  const std::string path = files_[static_cast<int>(first)].path;
  if (path.empty()) return;
  // Face 0 is opened only to ask how many faces the file holds; the size of 12 has no effect on
  // that or on the names read below.
  TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 12, 0);
  if (!probe) return;
  const long count = TTF_FontFaces(probe);
  TTF_CloseFont(probe);
  for (long i = 0; i < count && i < 32; ++i) {
    TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 12, i);
    if (!f) continue;
    const char* family = TTF_FontFaceFamilyName(f);
    for (int face = static_cast<int>(first); face < kFontFaceCount; ++face) {
      // A face found in a different file is left alone, because positions in this collection say
      // nothing about that one.
      if (family && files_[face].path == path &&
          std::string_view(family) == kFaceFiles[face].family) {
        files_[face].index = static_cast<int>(i);
      }
    }
    TTF_CloseFont(f);
  }
}

// Returns null when the face has no usable file, and every caller checks for that. Sizes outside 1
// to 1024 are clamped, which also keeps the size within the low 16 bits of the key.
TTF_Font* TextEngine::font(FontFace face, int px) {
  px = std::clamp(px, 1, 1024);
  const std::uint32_t key =
      (static_cast<std::uint32_t>(face) << 16) | static_cast<std::uint32_t>(px);
  if (TTF_Font** hit = fonts_.find(key)) return *hit;
  // Must come before file.index is read below, or the first CJK font could be opened at the
  // table's position and stay cached as the wrong regional form.
  if (is_cjk_face(face) && !cjk_faces_checked_) find_cjk_faces();
  FontFile& file = files_[static_cast<int>(face)];
  if (file.path.empty()) return nullptr;
  TTF_Font* f = TTF_OpenFontIndex(file.path.c_str(), px, file.index);
  if (!f) {
    log::warning("text: cannot open " + file.path + ": " + TTF_GetError());
    // An empty path is also what face_for tests, so later lookups choose another face and the
    // failed open is neither retried nor logged again.
    file.path.clear();  // fall back to another face from now on
    return nullptr;
  }
  return fonts_.insert(key, f, 1);
}

// Gives a face with a known path where there is one, and Latin as the last resort. Latin itself
// may lack a path, in which case font() returns null for the result.
FontFace TextEngine::face_for(Script script, CjkRegion region) const {
  FontFace face = FontFace::Latin;
  switch (script) {
    case Script::Latin:
      break;
    case Script::Arabic:
      face = FontFace::Arabic;
      break;
    case Script::Devanagari:
      face = FontFace::Devanagari;
      break;
    case Script::Cjk:
      face = cjk_face(region);
      // Any CJK face draws every CJK character, only with other regional forms.
      if (files_[static_cast<int>(face)].path.empty()) {
        for (int f = static_cast<int>(FontFace::CjkJapanese); f < kFontFaceCount; ++f) {
          // The loop does not stop at the first match, so the last CJK face with a path is the one
          // used.
          if (!files_[f].path.empty()) face = static_cast<FontFace>(f);
        }
      }
      break;
  }
  return files_[static_cast<int>(face)].path.empty() ? FontFace::Latin : face;
}

// Direction and script stay set on the TTF_Font, and one cached font serves many runs, so this has
// to be called before each measuring or rendering. Doing it in measure, compute_layout and
// rasterize alike keeps measured and drawn widths in step.
void TextEngine::prepare(TTF_Font* f, FontFace face, std::string_view text) {
  // Every run is laid out left to right: pre-shaped Arabic and Urdu already are in visual
  // order, so a second right-to-left pass would undo it.
  TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
  const char* script = "Latn";
  switch (face) {
    case FontFace::Latin: {
      std::string clean;
      for (const Decoded& d : decode(text, clean)) {
        // The first Cyrillic or Greek letter settles the script for the whole run; a run with
        // neither stays "Latn".
        if (is_cyrillic(d.c)) {
          script = "Cyrl";
          break;
        }
        if (is_greek(d.c)) {
          script = "Grek";
          break;
        }
      }
      break;
    }
    case FontFace::Arabic:
      // Presentation forms are final glyph choices; the common script keeps HarfBuzz's
      // Arabic joining (which would read the visual order backwards) out of the way.
      script = "Zyyy";
      break;
    case FontFace::Devanagari:
      script = "Deva";  // conjuncts and vowel-sign reordering need the Indic shaper
      break;
    case FontFace::CjkKorean:
      script = "Hang";
      break;
    default:
      script = "Hani";
      break;
  }
  TTF_SetFontScriptName(f, script);
}

TextEngine::Paragraph TextEngine::analyse(std::string_view line, CjkRegion region, int px) {
  Paragraph p;
  p.cps = decode(line, p.text);
  const std::vector<Script> scripts = assign_scripts(p.cps);
  const CjkRegion resolved = resolve_region(p.cps, region);
  int arabic = 0, other = 0;
  for (std::size_t i = 0; i < p.cps.size(); ++i) {
    Script s;
    if (strong_script(p.cps[i].c, s)) (s == Script::Arabic ? arabic : other) += 1;
  }
  // Only strong characters are counted, and a tie goes to Arabic: 5 Arabic against 5 Latin letters
  // is visual order, 3 against 4 is not.
  p.visual_rtl = arabic > 0 && arabic >= other;

  // Font per code point, with a fallback for what the script's font lacks (a symbol, a
  // Latin letter the Arabic font has no glyph for).
  constexpr Script kFallbacks[] = {Script::Latin, Script::Cjk, Script::Arabic, Script::Devanagari};
  p.faces.resize(p.cps.size());
  for (std::size_t i = 0; i < p.cps.size(); ++i) {
    const char32_t c = p.cps[i].c;
    FontFace face = face_for(scripts[i], resolved);
    if (!is_glue(c) && !is_space(c)) {
      TTF_Font* f = font(face, px);
      // If no fallback has the glyph either, the script's own face is kept; missing_glyphs relies
      // on this to find the character still uncovered.
      if (f && !TTF_GlyphIsProvided32(f, c)) {
        for (Script alt_script : kFallbacks) {
          const FontFace alt = face_for(alt_script, resolved);
          TTF_Font* g = font(alt, px);
          if (g && TTF_GlyphIsProvided32(g, c)) {
            face = alt;
            break;
          }
        }
      }
    }
    p.faces[i] = face;
  }
  // Spaces and joiners take the face of the character before them, so a run is never cut
  // at a space that the next font would draw just as well.
  for (std::size_t i = 1; i < p.cps.size(); ++i) {
    // Going forwards lets a whole chain of spaces and joiners inherit from the last real
    // character. The first code point has nothing before it and keeps its script's face.
    if (is_space(p.cps[i].c) || is_glue(p.cps[i].c)) p.faces[i] = p.faces[i - 1];
  }
  return p;
}

// Adds up the widths of stretches that share a face. Each stretch is measured whole because
// kerning and conjuncts make it differ from the sum of its characters. A face that cannot be
// opened adds nothing, and an empty range measures 0.
int TextEngine::measure(const Paragraph& p, std::size_t begin, std::size_t end, int px) {
  int total = 0;
  std::size_t i = begin;
  while (i < end) {
    std::size_t j = i + 1;
    while (j < end && p.faces[j] == p.faces[i]) ++j;
    if (TTF_Font* f = font(p.faces[i], px)) {
      const std::string_view text(p.text.data() + p.cps[i].begin,
                                  p.cps[j - 1].end - p.cps[i].begin);
      prepare(f, p.faces[i], text);
      int w = 0, h = 0;
      if (TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) == 0) total += w;
    }
    i = j;
  }
  return total;
}

TextEngine::LineMetrics TextEngine::metrics(const Paragraph& p, std::size_t begin, std::size_t end,
                                            int px) {
  LineMetrics m;
  auto take = [&](FontFace face) {
    if (TTF_Font* f = font(face, px)) {
      m.ascent = std::max(m.ascent, TTF_FontAscent(f));
      // SDL_ttf reports the descent as a negative number below the baseline, so it is negated to
      // be added to the ascent. An empty line takes only the Latin values and so still has height.
      m.descent = std::max(m.descent, -TTF_FontDescent(f));
      m.height = std::max(m.height, TTF_FontLineSkip(f));
    }
  };
  take(FontFace::Latin);  // every line is at least as tall as a Latin one
  for (std::size_t i = begin; i < end; ++i) {
    if (i == begin || p.faces[i] != p.faces[i - 1]) take(p.faces[i]);
  }
  m.height = std::max(m.height, m.ascent + m.descent);
  return m;
}

std::vector<std::pair<std::size_t, std::size_t>> TextEngine::wrap(const Paragraph& p, int px,
                                                                  int max_w) {
  const std::size_t n = p.cps.size();
  auto c = [&](std::size_t i) { return p.cps[i].c; };
  // Where a new line may start. Spaces stay at the end of the word before them; in visual
  // right-to-left text at the start of the word after them, which is the same thing seen
  // from the reading direction.
  std::vector<std::size_t> starts{0};
  // With "ab cd" the second piece starts at 3 in left-to-right text, giving "ab " and "cd"; in
  // visual right-to-left text it starts at 2, giving "ab" and " cd".
  for (std::size_t i = 1; i < n; ++i) {
    const bool at_space = p.visual_rtl ? (!is_space(c(i - 1)) && is_space(c(i)))
                                       : (is_space(c(i - 1)) && !is_space(c(i)));
    const bool cjk = !is_space(c(i)) && !is_space(c(i - 1)) &&
                     (breaks_like_cjk(c(i)) || breaks_like_cjk(c(i - 1))) &&
                     !no_break_before(c(i)) && !no_break_after(c(i - 1)) && !is_glue(c(i));
    if (at_space || cjk) starts.push_back(i);
  }
  // `trimmed` leaves out the space at the break and decides whether the piece still fits; `full`
  // includes it and is what the line grows by once more pieces follow.
  struct Piece {
    std::size_t begin, end;
    int full, trimmed;
  };
  std::vector<Piece> pieces;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    Piece piece{starts[k], k + 1 < starts.size() ? starts[k + 1] : n, 0, 0};
    std::size_t tb = piece.begin, te = piece.end;
    if (p.visual_rtl) {
      while (tb < te && is_space(c(tb))) ++tb;
    } else {
      while (te > tb && is_space(c(te - 1))) --te;
    }
    piece.full = measure(p, piece.begin, piece.end, px);
    piece.trimmed = tb == piece.begin && te == piece.end ? piece.full : measure(p, tb, te, px);
    pieces.push_back(piece);
  }

  std::vector<std::pair<std::size_t, std::size_t>> lines;
  int width = 0;
  if (!p.visual_rtl) {
    std::size_t start = 0;
    for (const Piece& piece : pieces) {
      // With a limit of 100, a first piece of 60 and a second of 50, or 40 trimmed, stay on one
      // line because the last space may hang over. The first test keeps a piece wider than the box
      // on a line of its own instead of producing an empty line before it.
      if (piece.begin != start && width + piece.trimmed > max_w) {
        lines.emplace_back(start, piece.begin);
        start = piece.begin;
        width = 0;
      }
      width += piece.full;
    }
    lines.emplace_back(start, n);
  } else {
    // The reading starts at the right end: fill lines from there leftwards.
    std::size_t end = n;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
      // For "ab cd" the piece " cd" is taken first. If "ab" no longer fits beside it, the lines
      // come out as [2,5) and then [0,2), so the top line holds the start of the reading.
      if (it->end != end && width + it->trimmed > max_w) {
        lines.emplace_back(it->end, end);
        end = it->end;
        width = 0;
      }
      width += it->full;
    }
    lines.emplace_back(0, end);
  }
  // Spaces where a line was broken are not drawn.
  for (auto& [b, e] : lines) {
    while (b < e && is_space(c(b))) ++b;
    while (e > b && is_space(c(e - 1))) --e;
  }
  return lines;
}

TextLayout TextEngine::layout(std::string_view utf8, const TextStyle& style, int px, int box_w,
                              int box_h) {
  std::string key;
  key.reserve(utf8.size() + 32);
  key.append(utf8);
  // Everything compute_layout depends on besides the text has to be in the key; a new style field
  // that affects placement must be added here, or stale layouts come back.
  for (int v : {px, box_w, box_h, static_cast<int>(style.align), static_cast<int>(style.valign),
                static_cast<int>(style.wrap), static_cast<int>(style.cjk)}) {
    key += '\x1f';
    key += std::to_string(v);
  }
  if (TextLayout* hit = layouts_.find(key)) return *hit;
  return layouts_.insert(key, compute_layout(utf8, style, px, box_w, box_h), 1);
}

TextLayout TextEngine::compute_layout(std::string_view utf8, const TextStyle& style, int px,
                                      int box_w, int box_h) {
  TextLayout out;
  if (!ready_ || px <= 0) return out;
  struct Line {
    std::size_t paragraph, begin, end;
    int width;
    LineMetrics m;
  };
  // One regional form for the whole label, so a line of kanji alone below a line with kana
  // keeps the Japanese forms.
  std::string clean;
  const CjkRegion region = resolve_region(decode(utf8, clean), style.cjk);
  std::vector<Paragraph> paragraphs;
  std::vector<Line> lines;
  std::size_t at = 0;
  // The `<=` gives empty text one empty line and makes a final newline count: "a\n" yields two
  // lines, the second one empty.
  while (at <= utf8.size()) {
    std::size_t nl = utf8.find('\n', at);
    if (nl == std::string_view::npos) nl = utf8.size();
    std::string_view part = utf8.substr(at, nl - at);
    if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
    // The region is already resolved and never Auto here, so analyse uses it unchanged for every
    // line.
    paragraphs.push_back(analyse(part, region, px));
    const Paragraph& p = paragraphs.back();
    // Lines refer to their paragraph by index, since growing the vector can move the paragraphs
    // and leave a pointer dangling.
    const std::size_t pi = paragraphs.size() - 1;
    if (style.wrap && box_w > 0 && !p.cps.empty()) {
      for (auto [b, e] : wrap(p, px, box_w)) lines.push_back({pi, b, e, 0, {}});
    } else {
      lines.push_back({pi, 0, p.cps.size(), 0, {}});
    }
    at = nl + 1;
  }

  int total_h = 0;
  for (Line& line : lines) {
    const Paragraph& p = paragraphs[line.paragraph];
    // Measured afresh instead of reusing wrap's sums, because the spaces at the breaks are gone by
    // now and pieces joined in one run are shaped together.
    line.width = measure(p, line.begin, line.end, px);
    line.m = metrics(p, line.begin, line.end, px);
    total_h += line.m.height;
    out.width = std::max(out.width, line.width);
  }
  out.height = total_h;

  // The offset may be negative: 50 of text centred in a box of 30 starts at -10 and overflows
  // equally on both sides. Horizontal placement behaves the same way.
  int y = style.valign == VAlign::Top      ? 0
          : style.valign == VAlign::Bottom ? box_h - total_h
                                           : (box_h - total_h) / 2;
  for (const Line& line : lines) {
    const Paragraph& p = paragraphs[line.paragraph];
    // The check also guards the index line.end - 1, which would wrap around for an empty line.
    out.lines.push_back(line.begin < line.end
                            ? p.text.substr(p.cps[line.begin].begin,
                                            p.cps[line.end - 1].end - p.cps[line.begin].begin)
                            : std::string());
    // Spare line height is split above and below: with height 30, ascent 20 and descent 6, the
    // baseline lies (30 - 26) / 2 + 20 = 22 below the line's top.
    const int baseline = y + (line.m.height - line.m.ascent - line.m.descent) / 2 + line.m.ascent;
    int x = style.align == HAlign::Left    ? 0
            : style.align == HAlign::Right ? box_w - line.width
                                           : (box_w - line.width) / 2;
    std::size_t i = line.begin;
    while (i < line.end) {
      std::size_t j = i + 1;
      while (j < line.end && p.faces[j] == p.faces[i]) ++j;
      TTF_Font* f = font(p.faces[i], px);
      if (f) {
        std::string text = p.text.substr(p.cps[i].begin, p.cps[j - 1].end - p.cps[i].begin);
        prepare(f, p.faces[i], text);
        int w = 0, h = 0;
        const bool blank =
            std::all_of(p.cps.begin() + static_cast<std::ptrdiff_t>(i),
                        p.cps.begin() + static_cast<std::ptrdiff_t>(j),
                        [](const Decoded& d) { return is_space(d.c) || is_glue(d.c); });
        if (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 && w > 0) {
          // Blank runs are not handed on for drawing but still move x, so the word after them
          // lands in the right place.
          if (!blank) {
            // Subtracting the font's own ascent puts runs of different faces on one shared
            // baseline.
            out.runs.push_back(PlacedRun{RunKey{p.faces[i], px, std::move(text)}, x,
                                         baseline - TTF_FontAscent(f), w, TTF_FontHeight(f)});
          }
          x += w;
        }
      }
      i = j;
    }
    y += line.m.height;
  }
  return out;
}

// Produces coverage only, without colour, from nothing but the key, so equal keys give equal
// bitmaps. A missing font, empty text or a failed render returns the bitmap as default
// constructed.
AlphaBitmap TextEngine::rasterize(const RunKey& run) {
  AlphaBitmap out;
  TTF_Font* f = font(run.face, run.px);
  if (!f || run.text.empty()) return out;
  prepare(f, run.face, run.text);
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return out;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  out.width = s->w;
  out.height = s->h;
  out.alpha.resize(static_cast<std::size_t>(s->w) * s->h);
  const SDL_PixelFormat* fmt = s->format;
  for (int y = 0; y < s->h; ++y) {
    // Blended rendering gives 32-bit pixels, but a row may be padded, so rows are stepped by the
    // pitch in bytes while the output is packed at exactly the width.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      out.alpha[static_cast<std::size_t>(y) * s->w + x] =
          static_cast<std::uint8_t>((row[x] & fmt->Amask) >> fmt->Ashift);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return out;
}

// Lists characters in text order, repeats included, that would not be drawn properly even after
// analyse has tried its fallbacks. Malformed input is checked as U+FFFD, and with no usable font
// every visible character is reported.
std::vector<char32_t> TextEngine::missing_glyphs(std::string_view utf8, CjkRegion cjk) {
  std::vector<char32_t> missing;
  constexpr int kProbePx = 16;
  std::string clean;
  const CjkRegion region = resolve_region(decode(utf8, clean), cjk);
  std::size_t at = 0;
  while (at <= utf8.size()) {
    std::size_t nl = utf8.find('\n', at);
    if (nl == std::string_view::npos) nl = utf8.size();
    const Paragraph p = analyse(utf8.substr(at, nl - at), region, kProbePx);
    for (std::size_t i = 0; i < p.cps.size(); ++i) {
      const char32_t c = p.cps[i].c;
      // Control characters count as glue, so the carriage return of a CRLF line end is skipped
      // here without being stripped first.
      if (is_space(c) || is_glue(c)) continue;
      TTF_Font* f = font(p.faces[i], kProbePx);
      if (!f || !TTF_GlyphIsProvided32(f, c)) missing.push_back(c);
    }
    at = nl + 1;
  }
  return missing;
}

}  // namespace platform::render
