// Arabic/Urdu shaping for labels: our own strict UTF-8 decoding around FriBidi's bidi
// reordering, Arabic joining and presentation-form shaping (the same steps as
// fribidi_log2vis, plus removal of the bidi marks).
#include "platform/ui/shaping.h"

#include <fribidi.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace platform {
namespace {

using CodePoints = std::vector<FriBidiChar>;

constexpr FriBidiChar kReplacement = 0xFFFD;

// Decodes UTF-8, replacing each maximal invalid subpart with U+FFFD. FriBidi's own UTF-8
// reader trusts its input, and label text may come from files or the network.
CodePoints decode_utf8(std::string_view s) {
  CodePoints out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int extra = 0;
    FriBidiChar cp = 0;
    // Allowed range of the second byte; it rules out overlongs, surrogates and > U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= s.size()) {
        ok = false;
        break;
      }
      const auto b = static_cast<unsigned char>(s[j]);
      const unsigned char min = k == 0 ? lo : 0x80;
      const unsigned char max = k == 0 ? hi : 0xBF;
      if (b < min || b > max) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    out.push_back(ok ? cp : kReplacement);
    i = j;  // on failure, resume at the byte that broke the sequence
  }
  return out;
}

void append_utf8(std::string& out, FriBidiChar cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Arabic vowel signs and Quranic annotation marks. Maddah and hamza above/below
// (U+0653..U+0655) stay: decomposed text spells آ, أ and إ with them.
bool is_vowel_mark(FriBidiChar c) {
  if (c >= 0x0653 && c <= 0x0655) return false;
  return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
         (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) ||
         (c >= 0x06E7 && c <= 0x06E8) || (c >= 0x06EA && c <= 0x06ED) ||
         (c >= 0x08D3 && c <= 0x08E1) || (c >= 0x08E3 && c <= 0x08FF);
}

CodePoints prepare(CodePoints line, const ShapeOptions& options) {
  if (!options.show_vowel_marks) std::erase_if(line, is_vowel_mark);
  if (options.hindu_digits) {
    for (auto& c : line) {
      if (c >= '0' && c <= '9') c = 0x0660 + (c - '0');
    }
  }
  return line;
}

// Reorders and shapes one line; on a FriBidi failure the line is returned unshaped rather
// than lost.
CodePoints shape_line(const CodePoints& logical) {
  if (logical.empty() ||
      logical.size() > static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max())) {
    return logical;
  }
  const auto len = static_cast<FriBidiStrIndex>(logical.size());

  std::vector<FriBidiCharType> types(logical.size());
  fribidi_get_bidi_types(logical.data(), len, types.data());
  std::vector<FriBidiBracketType> brackets(logical.size());
  fribidi_get_bracket_types(logical.data(), len, types.data(), brackets.data());

  bool has_rtl_letter = false;
  for (const auto t : types) {
    if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL) has_rtl_letter = true;
  }
  FriBidiParType base = has_rtl_letter ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_ON;

  std::vector<FriBidiLevel> levels(logical.size());
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base,
                                          levels.data()) == 0) {
    return logical;
  }

  CodePoints visual = logical;
  std::vector<FriBidiArabicProp> joining(logical.size());
  fribidi_get_joining_types(logical.data(), len, joining.data());
  fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
  const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
  fribidi_shape(flags, levels.data(), len, joining.data(), visual.data());

  if (fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), visual.data(),
                           nullptr) == 0) {
    return logical;
  }
  // Drops LRM/RLM, embedding controls, ZWJ/ZWNJ (their job is done once the forms are
  // chosen) and the U+FEFF filler FriBidi leaves where a lam-alef ligature ate the alef;
  // the drawer would otherwise show them as boxes.
  const FriBidiStrIndex kept =
      fribidi_remove_bidi_marks(visual.data(), len, nullptr, nullptr, nullptr);
  if (kept >= 0) visual.resize(static_cast<std::size_t>(kept));
  return visual;
}

}  // namespace

std::string shape_rtl(std::string_view utf8, const ShapeOptions& options) {
  std::string out;
  out.reserve(utf8.size() * 2);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = utf8.find('\n', start);
    const std::string_view line =
        utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    for (const auto c : shape_line(prepare(decode_utf8(line), options))) append_utf8(out, c);
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    start = end + 1;
  }
  return out;
}

}  // namespace platform
