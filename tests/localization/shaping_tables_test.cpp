// The Arabic and Urdu texts as the player sees them: our shaping of real table entries
// against FriBidi's command-line tool, and what the per-label options change on them.
// Leans on tests/support/fribidi_cli.h (skips when the tool is missing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localization/Localization.h"
#include "platform/ui/shaping.h"
#include "support/fribidi_cli.h"

namespace {

using localization::entry;
using localization::Select_Text_Table;
using platform::shape_rtl;
using platform::ShapeOptions;

// Buttons, pause menu and loading-screen texts: what the right-to-left screens show most.
const std::vector<int> kShownEntries = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 30, 31, 32, 48, 50};

class TableShaping : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!testing_support::fribidi_cli_available()) GTEST_SKIP() << "fribidi CLI not on PATH";
  }
};

TEST_P(TableShaping, MatchesFribidiToolLineByLine) {
  const auto& table = Select_Text_Table(GetParam());
  for (const int k : kShownEntries) {
    const std::string& text = entry(table, k);
    const auto shaped = testing_support::split_lines(shape_rtl(text));
    const auto lines = testing_support::split_lines(text);
    ASSERT_EQ(shaped.size(), lines.size()) << "entry " << k;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(shaped[i], testing_support::fribidi_cli(lines[i], "--rtl"))
          << "entry " << k << " line " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RightToLeft, TableShaping, testing::Values("ARA", "URD"),
                         [](const auto& p) { return std::string(p.param); });

struct OptionCase {
  const char* name;
  const char* code;
  int entry;
  ShapeOptions options;
  std::vector<std::string> present;
  std::vector<std::string> absent;
  // The table texts carry no vowel marks, so keeping them must change nothing.
  bool same_as_default;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
  *os << c.name;
}

const OptionCase kOptionCases[] = {
    {"ara_wait_hindu_digits",
     "ARA",
     51,
     {.hindu_digits = true},
     {"١٥", "٩٠"},
     {"1", "5", "9", "0"},
     false},
    {"ara_wait_ascii_digits", "ARA", 51, {}, {"15", "90"}, {"١", "٥", "٩", "٠"}, true},
    {"urd_wait_hindu_digits", "URD", 51, {.hindu_digits = true}, {"١٥", "٩٠"}, {"15", "90"}, false},
    {"ara_why_no_marks_to_keep", "ARA", 49, {.show_vowel_marks = true}, {}, {}, true},
    {"urd_why_no_marks_to_keep", "URD", 49, {.show_vowel_marks = true}, {}, {}, true},
    {"urd_please_wait_no_marks_to_keep", "URD", 48, {.show_vowel_marks = true}, {}, {}, true},
};

class TableShapingOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(TableShapingOptions, ChangeWhatTheyShould) {
  const OptionCase& c = GetParam();
  const std::string& text = entry(Select_Text_Table(c.code), c.entry);
  const std::string shaped = shape_rtl(text, c.options);
  for (const auto& s : c.present) EXPECT_NE(shaped.find(s), std::string::npos) << s;
  for (const auto& s : c.absent) EXPECT_EQ(shaped.find(s), std::string::npos) << s;
  if (c.same_as_default) {
    EXPECT_EQ(shaped, shape_rtl(text));
  } else {
    EXPECT_NE(shaped, shape_rtl(text));
  }
}

INSTANTIATE_TEST_SUITE_P(RealEntries, TableShapingOptions, testing::ValuesIn(kOptionCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
