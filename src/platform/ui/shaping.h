// Turns Arabic and Urdu label text into the visual-order string the window draws left to
// right as given: bidi reordering plus Arabic presentation forms, both done by GNU FriBidi.
// Pure function, no state; safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct ShapeOptions {
  // Keep Arabic harakat (fatha, kasra, shadda, sukun, superscript alef and the like); when
  // false they are removed before shaping. Hamza and maddah above/below are always kept:
  // in decomposed text they are part of the letter (ا + U+0654 is أ), not a vowel sign.
  bool show_vowel_marks = false;
  // Show ASCII digits 0-9 as Arabic-Indic digits U+0660..U+0669. The swap happens before
  // reordering, so the digits are laid out as the Arabic numbers they become.
  bool hindu_digits = false;
};

// Shapes UTF-8 text for display. Each line (split on '\n') is reordered on its own: the
// paragraph runs right to left when the line holds any RTL letter, otherwise FriBidi picks
// the direction. Arabic letters take their joining forms and lam-alef ligatures, brackets
// are mirrored, and invisible bidi controls are dropped since the drawer has no use for
// them. Lines come back joined with '\n' in their original order. Invalid UTF-8 bytes
// become U+FFFD.
std::string shape_rtl(std::string_view utf8, const ShapeOptions& options = {});

}  // namespace platform
