// The 17 text tables against the English reference: complete, same line structure and
// numbers where the texts must keep them, the website in the diamond help text, exact
// English spacing, and which table a language code selects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "localization/Localization.h"
#include "platform/core/settings.h"

namespace {

using localization::entry;
using localization::language_codes;
using localization::Select_Text_Table;
using localization::table_at;
using localization::TextKey;

// Measures the text tables by position against table 0, the English reference: line breaks are
// counted and digit runs compared as sorted lists, so a translation may reword a text but not drop
// a line or change a number. Failure messages name the table through code_at, so table_at and
// language_codes() have to share one order and reach at least kLanguages entries. The last suite
// starts from a language code and checks which table it leads to, including the fallback.
constexpr int kLanguages = 17;

std::string code_at(int t) {
  return std::string(language_codes()[static_cast<std::size_t>(t)]);
}

// Counts the breaks plus one: an empty text is one line, and both "a\nb" and "a\n" give 2.
std::size_t line_count(const std::string& s) {
  std::size_t n = 1;
  for (const char c : s) n += c == '\n' ? 1 : 0;
  return n;
}

// The runs of ASCII digits in a text, sorted: word order differs between languages
// ("100 levels in 4 maps" is "4 maps, 100 levels" in some), the numbers must not.
std::vector<std::string> digit_runs(const std::string& s) {
  std::vector<std::string> runs;
  std::string cur;
  for (const char c : s) {
    // The cast matters for UTF-8 text: where char is signed, bytes above 127 are negative, and
    // std::isdigit is undefined for them.
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      cur += c;
    } else if (!cur.empty()) {
      runs.push_back(cur);
      cur.clear();
    }
  }
  // A run at the very end has no following character to close it.
  if (!cur.empty()) runs.push_back(cur);
  // The order is that of strings, so "100" comes before "4"; repeated numbers stay in the list and
  // must match in count too.
  std::sort(runs.begin(), runs.end());
  return runs;
}

TEST(TextTables, EveryEntryOfEveryTableIsFilled) {
  for (int t = 0; t < kLanguages; ++t) {
    for (int k = 0; k < localization::kTextCount; ++k) {
      EXPECT_FALSE(entry(table_at(t), k).empty()) << code_at(t) << " entry " << k;
    }
  }
}

TEST(TextTables, MultiLineEntriesKeepTheirLineBreaks) {
  const auto& eng = table_at(0);
  for (const TextKey key :
       {TextKey::Diamond_txt_info, TextKey::txtwhyloadingscene, TextKey::GooglePlay_Long_des}) {
    for (int t = 1; t < kLanguages; ++t) {
      EXPECT_EQ(line_count(entry(table_at(t), key)), line_count(entry(eng, key)))
          << code_at(t) << " entry " << static_cast<int>(key);
    }
  }
}

TEST(TextTables, NumbersMatchEnglish) {
  const auto& eng = table_at(0);
  for (const TextKey key : {TextKey::txtDiamondHead, TextKey::waitforseconds,
                            TextKey::txtVideoNotReady, TextKey::GooglePlay_Long_des}) {
    for (int t = 1; t < kLanguages; ++t) {
      EXPECT_EQ(digit_runs(entry(table_at(t), key)), digit_runs(entry(eng, key)))
          << code_at(t) << " entry " << static_cast<int>(key);
    }
  }
}

TEST(TextTables, DiamondHelpNamesTheWebsiteInEveryLanguage) {
  const std::string& website = platform::settings().website;
  // find("") succeeds in any text, so an empty website would make the search below meaningless.
  ASSERT_FALSE(website.empty());
  for (int t = 0; t < kLanguages; ++t) {
    const std::string& text = entry(table_at(t), TextKey::Diamond_txt_info);
    EXPECT_NE(text.find(website), std::string::npos) << code_at(t);
    EXPECT_EQ(text.find(localization::kWebsiteMarker), std::string::npos) << code_at(t);
  }
}

TEST(TextTables, EnglishKeepsItsExactSpacing) {
  const auto& eng = Select_Text_Table("ENG");
  // The closing space is part of the expected text.
  EXPECT_EQ(entry(eng, TextKey::Entercodefroma_friend),
            "To get Diamonds, Enter code from a friend or from our website ");
  EXPECT_EQ(entry(eng, TextKey::txtwhyloadingscene),
            "Why am i seeing this? \nthis is a full game and has many data that needs to be "
            "loaded.\nthe loading speed depends on yuor phone.\nif you need help contact us :");
  EXPECT_EQ(entry(eng, TextKey::GooglePlay_Long_des),
            "Ride the Magic Carpet with princess Selvara. Search for the Magic Lamp  inside the "
            "Wonder Cave.\nNow the Game Contains 100 Level in 4 Maps");
}

struct CodeCase {
  const char* code;
  int table;  // position in language_codes()
};

class TableLookup : public testing::TestWithParam<CodeCase> {};

TEST_P(TableLookup, SelectsTheTableOfTheCode) {
  // Compares addresses: two tables with equal texts would still count as different.
  EXPECT_EQ(&Select_Text_Table(GetParam().code), &table_at(GetParam().table));
}

// Letter case is ignored, but the code must match as a whole: "arab" and " ara" fall back to table
// 0, as "xyz" does.
const CodeCase kCodeCases[] = {
    {"ENG", 0},  {"eng", 0}, {"Eng", 0}, {"ARA", 1},  {"ara", 1},  {"URD", 15},
    {"zho", 16}, {"xyz", 0}, {"", 0},    {" ara", 0}, {"arab", 0},
};

// Test names may hold only letters, digits and underscores and must be unique, so other characters
// are replaced and the index is added: " ara" becomes "code__ara_9", the empty code
// "code_empty_8".
INSTANTIATE_TEST_SUITE_P(Codes, TableLookup, testing::ValuesIn(kCodeCases), [](const auto& p) {
  std::string n = p.param.code;
  for (char& c : n) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  }
  return "code_" + (n.empty() ? std::string("empty") : n) + "_" + std::to_string(p.index);
});

}  // namespace
