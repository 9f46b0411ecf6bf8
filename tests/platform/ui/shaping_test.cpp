// Label shaping: output checked against the `fribidi` command-line tool (libfribidi-bin)
// for real Arabic and Urdu phrases, plus fixed expectations that hold without the tool
// (presentation forms, option effects, line order, invalid UTF-8).
#include "platform/ui/shaping.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/fribidi_cli.h"

namespace {

using platform::shape_rtl;
using platform::ShapeOptions;
using testing_support::fribidi_cli;
using testing_support::fribidi_cli_available;
using testing_support::split_lines;

ShapeOptions with_marks() {
  return {.show_vowel_marks = true, .hindu_digits = false};
}
ShapeOptions with_hindu_digits() {
  return {.show_vowel_marks = false, .hindu_digits = true};
}

struct CliCase {
  const char* name;
  const char* text;
  ShapeOptions options;
  // The text the CLI gets, line for line, when the options change the input (marks
  // removed, digits swapped); nullptr means the same text.
  const char* cli_text;
  // "--rtl" for lines holding an Arabic letter, "" (FriBidi's auto) otherwise.
  const char* direction_flag;
};

// Failures name the case, not a byte dump.
void PrintTo(const CliCase& c, std::ostream* os) {
  *os << c.name;
}

const CliCase kCliCases[] = {
    {"tap_to_play", "أنقر للعب", {}, nullptr, "--rtl"},
    {"latin_inside_arabic", "لعبة Tarvosh", {}, nullptr, "--rtl"},
    {"latin_first_still_rtl", "Tarvosh لعبة", {}, nullptr, "--rtl"},
    {"game_over", "انتهت اللعبة", {}, nullptr, "--rtl"},
    {"website", "زوروا www.tarvosh-game.com/ar للمزيد", {}, nullptr, "--rtl"},
    {"brackets_and_digits", "النقاط (15) من 20", {}, nullptr, "--rtl"},
    {"urdu_please_wait", "براہ کرم انتظار کریں", {}, nullptr, "--rtl"},
    {"urdu_get_diamonds", "ہیرے حاصل کریں", {}, nullptr, "--rtl"},
    {"zwnj_inside_word", "می‌خواہم", {}, nullptr, "--rtl"},
    {"two_lines", "انتهت اللعبة\nالنقاط: 120", {}, nullptr, "--rtl"},
    {"latin_only", "Tarvosh 2.0 (beta)", {}, nullptr, ""},
    {"vowel_marks_kept", "مَرْحَبًا بِكَ", with_marks(), nullptr, "--rtl"},
    {"vowel_marks_removed", "مَرْحَبًا بِكَ", {}, "مرحبا بك", "--rtl"},
    {"hindu_digits", "المستوى 15 من 20", with_hindu_digits(), "المستوى ١٥ من ٢٠", "--rtl"},
};

class ShapingCli : public testing::TestWithParam<CliCase> {
 protected:
  void SetUp() override {
    if (!fribidi_cli_available()) GTEST_SKIP() << "fribidi CLI not on PATH";
  }
};

TEST_P(ShapingCli, MatchesFribidiTool) {
  const CliCase& c = GetParam();
  const auto shaped = split_lines(shape_rtl(c.text, c.options));
  const auto cli_input = split_lines(c.cli_text ? c.cli_text : c.text);
  ASSERT_EQ(shaped.size(), cli_input.size());
  for (std::size_t i = 0; i < shaped.size(); ++i) {
    EXPECT_EQ(shaped[i], fribidi_cli(cli_input[i], c.direction_flag)) << "line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(ShapingPhrases, ShapingCli, testing::ValuesIn(kCliCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Exact results that hold without the tool: presentation forms, ligature, visual order of
// mixed text, line order, and what invalid UTF-8 turns into.
struct ExactCase {
  const char* name;
  std::string text;
  ShapeOptions options;
  std::string expected;
};

void PrintTo(const ExactCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kLaebaVisual = "\uFE94\uFE92\uFECC\uFEDF";  // "لعبة" shaped, reversed

const ExactCase kExactCases[] = {
    {"empty", "", {}, ""},
    {"joining_forms", "لعبة", {}, kLaebaVisual},
    {"lam_alef_ligature", "لا", {}, "\uFEFB"},
    {"latin_stays_left_to_right", "لعبة Tarvosh", {}, "Tarvosh " + kLaebaVisual},
    {"lines_keep_their_order", "ب\nلعبة\n", {}, "\uFE8F\n" + kLaebaVisual + "\n"},
    {"empty_lines_kept", "\n\n", {}, "\n\n"},
    {"stray_byte", "لعبة\xFF", {}, "\uFFFD" + kLaebaVisual},
    {"truncated_sequence", "\xD9", {}, "\uFFFD"},
    {"truncated_before_newline", "\xE0\xA0\nب", {}, "\uFFFD\n\uFE8F"},
    {"overlong", "\xC0\xAF", {}, "\uFFFD\uFFFD"},
    {"surrogate", "\xED\xA0\x80", {}, "\uFFFD\uFFFD\uFFFD"},
    {"beyond_unicode", "\xF4\x90\x80\x80", {}, "\uFFFD\uFFFD\uFFFD\uFFFD"},
};

class ShapingExact : public testing::TestWithParam<ExactCase> {};

TEST_P(ShapingExact, GivesExpectedText) {
  const ExactCase& c = GetParam();
  EXPECT_EQ(shape_rtl(c.text, c.options), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ShapingCases, ShapingExact, testing::ValuesIn(kExactCases),
                         [](const auto& p) { return std::string(p.param.name); });

// What each option must add or take away, independent of the exact shaping.
struct OptionCase {
  const char* name;
  const char* text;
  ShapeOptions options;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
  *os << c.name;
}

const OptionCase kOptionCases[] = {
    {"digits_stay_ascii", "المستوى 15", {}, {"15"}, {"\u0661", "\u0665"}},
    {"hindu_digits", "المستوى 15", with_hindu_digits(), {"\u0661\u0665"}, {"1", "5"}},
    {"marks_removed", "مَرْحَبًا بِكَ", {}, {}, {"\u064E", "\u0652", "\u064B", "\u0650"}},
    {"marks_kept", "مَرْحَبًا بِكَ", with_marks(), {"\u064E", "\u0652", "\u064B", "\u0650"}, {}},
    {"shadda_and_dagger_alef_removed", "الرَّحْمٰن", {}, {}, {"\u0651", "\u0670"}},
    // Decomposed أ: the hamza is part of the letter, so it survives mark removal.
    {"decomposed_hamza_kept", "سا\u0654ل", {}, {"\u0654"}, {}},
};

class ShapingOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ShapingOptions, AddsAndRemovesWhatTheyShould) {
  const OptionCase& c = GetParam();
  const std::string shaped = shape_rtl(c.text, c.options);
  for (const auto& s : c.present) EXPECT_NE(shaped.find(s), std::string::npos) << s;
  for (const auto& s : c.absent) EXPECT_EQ(shaped.find(s), std::string::npos) << s;
}

INSTANTIATE_TEST_SUITE_P(ShapingCases, ShapingOptions, testing::ValuesIn(kOptionCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
