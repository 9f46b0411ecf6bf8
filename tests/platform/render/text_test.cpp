// Text without a window: script runs, font choice per language, glyph coverage of all 17
// languages, line breaking (including pre-shaped right-to-left text, which must fill its
// lines from the right), alignment, bad UTF-8 and missing fonts.
#include "platform/render/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace {

using namespace platform::render;

// ---- runs ---------------------------------------------------------------------------------

struct SplitCase {
  // Also serves as the test's name suffix through the lambda at the end of the suite, so it must
  // be unique and hold only letters, digits and underscores; googletest rejects anything else.
  const char* name;
  std::string text;
  // The expected runs in string order. Put end to end, their texts give back the whole input,
  // except that malformed bytes are replaced.
  std::vector<ScriptRun> runs;
};

class SplitByScript : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitByScript, GivesOneRunPerScript) {
  const std::vector<ScriptRun> runs = split_by_script(GetParam().text);
  // Fatal on purpose: the loop below indexes the expected runs by the actual count, so a surplus
  // run would read past the end.
  ASSERT_EQ(runs.size(), GetParam().runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(static_cast<int>(runs[i].script), static_cast<int>(GetParam().runs[i].script)) << i;
    EXPECT_EQ(runs[i].text, GetParam().runs[i].text) << i;
  }
}

// Spaces, digits and punctuation have no script of their own. They stay with the run before them,
// which is why "Level 5 " keeps its trailing space, and at the very start they join the run that
// follows. A text made only of them counts as Latin. In the last case 0xff can't occur in UTF-8
// and 0xc3 is a lead byte with nothing after it, so each becomes one three-byte U+FFFD and the run
// is 7 bytes long.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitByScript,
    ::testing::Values(
        SplitCase{"empty", "", {}},
        SplitCase{"latin", "Game Over!", {{Script::Latin, "Game Over!"}}},
        SplitCase{"cyrillic_is_latin_font", "Игра 2", {{Script::Latin, "Игра 2"}}},
        SplitCase{"arabic_keeps_its_space", "ﺔﺒﻌﻠﻟﺍ ﺖﻬﺘﻧﺍ", {{Script::Arabic, "ﺔﺒﻌﻠﻟﺍ ﺖﻬﺘﻧﺍ"}}},
        SplitCase{"leading_digits_join_the_next_run", "15 ﺓﺰﺋﺎﺟ", {{Script::Arabic, "15 ﺓﺰﺋﺎﺟ"}}},
        SplitCase{"latin_then_arabic",
                  "Level 5 ﺓﺰﺋﺎﺟ",
                  {{Script::Latin, "Level 5 "}, {Script::Arabic, "ﺓﺰﺋﺎﺟ"}}},
        SplitCase{"devanagari", "खेल खत्म", {{Script::Devanagari, "खेल खत्म"}}},
        SplitCase{
            "cjk_with_latin", "ゲーム Over", {{Script::Cjk, "ゲーム "}, {Script::Latin, "Over"}}},
        SplitCase{"only_digits", "12:30", {{Script::Latin, "12:30"}}},
        SplitCase{"bad_utf8_becomes_replacement",
                  "a\xff\xc3",
                  {{Script::Latin, "a\xef\xbf\xbd\xef\xbf\xbd"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- engine -------------------------------------------------------------------------------

class TextEngineTest : public ::testing::Test {
 protected:
  // One engine serves the whole suite, so the fonts aren't loaded again for each test. The tests
  // must therefore not depend on running in a particular order.
  static void SetUpTestSuite() { engine_ = new TextEngine(); }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
  }
  // Readiness needs the Latin font alone, as the last test shows with an engine that has nothing
  // else. On a machine without the Arabic or CJK fonts these tests still run, and the glyph
  // coverage test fails instead of being skipped.
  void SetUp() override {
    if (!engine_->ready())
      GTEST_SKIP() << "NotoSans-Regular.ttf is not installed (fonts-noto-core)";
  }
  // Lays out at size 24 in a box 200 high. Tests pass a width of 0 when wrapping is off and they
  // want only the runs, the line breaks or the natural width of the text.
  static TextLayout lay(const std::string& text, int box_w, TextStyle style = {}) {
    return engine_->layout(text, style, 24, box_w, 200);
  }
  static TextEngine* engine_;
};
TextEngine* TextEngineTest::engine_ = nullptr;

struct LanguageSample {
  const char* code;
  const char* text;
  FontFace face;  // of the first run
};

TEST_F(TextEngineTest, EverySeventeenLanguagesHasItsGlyphsAndFont) {
  const LanguageSample samples[] = {
      {"ENG", "Game Over - 100 levels in 4 maps", FontFace::Latin},
      {"ARA", "ﺔﺒﻌﻠﻟﺍ ﺖﻬﺘﻧﺍ ١٥ ﺓﺰﺋﺎﺟ", FontFace::Arabic},
      {"DEU", "Spiel vorbei – Größe: Ü", FontFace::Latin},
      {"FRA", "Partie terminée, réessayez ! « Ça »", FontFace::Latin},
      {"HIN", "खेल खत्म, फिर से शुरू करें। ९०", FontFace::Devanagari},
      {"IND", "Permainan selesai", FontFace::Latin},
      {"ITA", "Partita finita, è così", FontFace::Latin},
      {"JPN", "ゲームオーバー、魔法のランプ。", FontFace::CjkJapanese},
      {"KOR", "게임 오버, 다시 시작", FontFace::CjkKorean},
      {"MSA", "Permainan tamat", FontFace::Latin},
      {"NLD", "Spel voorbij, één keer", FontFace::Latin},
      {"POR", "Fim de jogo, ação", FontFace::Latin},
      {"RUS", "Игра окончена. Ещё раз?", FontFace::Latin},
      {"SPA", "¡Fin del juego! ¿Otra vez? Año", FontFace::Latin},
      {"TUR", "Oyun bitti, şimdi ğüıİç", FontFace::Latin},
      {"URD", "ﺎﯿﮔ ﻮﮨ ﻢﺘﺧ ﻞﯿﮭﮐ ۱۵", FontFace::Arabic},
      {"ZHO", "游戏结束，再来一次！", FontFace::CjkSimplified},
  };
  for (const LanguageSample& s : samples) {
    SCOPED_TRACE(s.code);
    // Gathers the code points into one string, so a failure lists every missing glyph of the
    // language at once.
    std::string missing;
    for (char32_t c : engine_->missing_glyphs(s.text)) missing += " U+" + std::to_string(c);
    EXPECT_EQ(missing, "") << "would show as boxes";
    const TextLayout layout = lay(s.text, 0);
    ASSERT_FALSE(layout.runs.empty());
    EXPECT_EQ(static_cast<int>(layout.runs.front().key.face), static_cast<int>(s.face));
  }
}

TEST_F(TextEngineTest, WrapsLatinAtSpacesWithinTheBox) {
  const std::string text =
      "Search for the Magic Lamp inside the Wonder Cave, but take care because there are "
      "wonder monsters inside the cave";
  TextStyle style;
  style.wrap = true;
  const TextLayout layout = lay(text, 300, style);
  EXPECT_GE(layout.lines.size(), 3u);
  EXPECT_LE(layout.width, 300);
  std::string joined;
  for (const std::string& line : layout.lines) {
    EXPECT_FALSE(line.empty());
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(line.back(), ' ');
    // A break swallows the single space it falls on, so putting one space between lines must
    // restore the source exactly. This holds only because the sample has no double spaces.
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text) << "words were lost or reordered";
  // Without wrap the same text is one long line.
  EXPECT_EQ(lay(text, 300).lines.size(), 1u);
}

// Pre-shaped Arabic arrives in visual order: the first word read is the rightmost, so it
// belongs on the top line, and each line is a right-hand part of what is left.
TEST_F(TextEngineTest, WrapsVisualRightToLeftTextFromTheRight) {
  const std::string first = "ﺖﻬﺘﻧﺍ", second = "ﺔﺒﻌﻠﻟﺍ", third = "ﺓﺰﺋﺎﺟ";
  // Stored left to right as it appears on screen, so the word to be read first comes last in the
  // string.
  const std::string visual = third + " " + second + " " + first;
  int widest = 0;
  // The box is 4 wider than the widest word: each word fits by itself, but two words and a space
  // don't, which forces one word per line whatever the font's exact metrics.
  for (const std::string& w : {first, second, third}) widest = std::max(widest, lay(w, 0).width);
  TextStyle style;
  style.wrap = true;
  const TextLayout layout = lay(visual, widest + 4, style);
  // Filling from the left, as for Latin, would put the third word on the top line and make the
  // paragraph read backwards.
  EXPECT_EQ(layout.lines, (std::vector<std::string>{first, second, third}));
  // The same shape of text in Latin fills lines from the left.
  const TextLayout latin = lay("one two three", lay("three", 0).width + 4, style);
  EXPECT_EQ(latin.lines, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(TextEngineTest, WrapsCjkBetweenCharactersButNotBeforeClosingMarks) {
  const std::string text = "魔法のランプを探せ。洞窟の中には怪物がいる、気をつけて。";
  TextStyle style;
  style.wrap = true;
  const TextLayout layout = lay(text, 130, style);
  EXPECT_GE(layout.lines.size(), 3u);
  std::string joined;
  for (const std::string& line : layout.lines) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // "starts with" test that yields 0 on a match and npos otherwise.
    EXPECT_NE(line.rfind("。", 0), 0u) << line;
    EXPECT_NE(line.rfind("、", 0), 0u) << line;
    // Joined without a separator, unlike the Latin test: there are no spaces to swallow, so the
    // lines alone must add up to the text.
    joined += line;
  }
  EXPECT_EQ(joined, text);
}

TEST_F(TextEngineTest, AlignsEachLineInTheBox) {
  struct Case {
    HAlign align;
    VAlign valign;
  };
  const int box_w = 400, box_h = 200;
  // Three pairs cover each horizontal and each vertical setting once, as the two axes are checked
  // independently.
  for (const Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Center},
                       Case{HAlign::Right, VAlign::Bottom}}) {
    TextStyle style;
    style.align = c.align;
    style.valign = c.valign;
    const TextLayout layout = engine_->layout("Hi", style, 24, box_w, box_h);
    ASSERT_EQ(layout.runs.size(), 1u);
    const PlacedRun& run = layout.runs[0];
    // For example, a run 30 wide in the 400 box starts at 0, 185 or 370.
    const int want_x = c.align == HAlign::Left     ? 0
                       : c.align == HAlign::Center ? (box_w - run.width) / 2
                                                   : box_w - run.width;
    EXPECT_EQ(run.x, want_x);
    const int top = c.valign == VAlign::Top      ? 0
                    : c.valign == VAlign::Center ? (box_h - layout.height) / 2
                                                 : box_h - layout.height;
    // The run's top needn't coincide with the top of its line box, so half a line of difference is
    // allowed; the next check keeps its bottom inside the box, give or take 2 pixels.
    EXPECT_NEAR(run.y, top, layout.height / 2) << "line box starts at " << top;
    EXPECT_LE(run.y + run.height, top + layout.height + 2);
  }
}

TEST_F(TextEngineTest, KeepsLineBreaksAndEmptyLines) {
  const TextLayout layout = lay("one\r\ntwo\n\nthree", 0);
  ASSERT_EQ(layout.lines, (std::vector<std::string>{"one", "two", "", "three"}));
  // Four lines but three runs: the empty line produces none, so the last run is "three", two line
  // steps below "two". With a line step of 30 the gaps are 30 and 60, and 60 passes the limit of
  // 45 below; if the empty line took no height, the gap of 30 would fail.
  ASSERT_EQ(layout.runs.size(), 3u);
  EXPECT_LT(layout.runs[0].y, layout.runs[1].y);
  // The empty line still takes its height.
  EXPECT_GT(layout.runs[2].y - layout.runs[1].y, (layout.runs[1].y - layout.runs[0].y) * 3 / 2);
}

TEST_F(TextEngineTest, MixedLineGetsAFontPerRun) {
  const TextLayout layout = lay("Score ﺓﺰﺋﺎﺟ 日本", 0);
  std::vector<int> faces;
  for (const PlacedRun& r : layout.runs) faces.push_back(static_cast<int>(r.key.face));
  EXPECT_EQ(faces,
            (std::vector<int>{static_cast<int>(FontFace::Latin), static_cast<int>(FontFace::Arabic),
                              static_cast<int>(FontFace::CjkSimplified)}));
  for (std::size_t i = 1; i < layout.runs.size(); ++i) {
    EXPECT_GE(layout.runs[i].x, layout.runs[i - 1].x + layout.runs[i - 1].width) << "runs overlap";
  }
  // The key alone is enough to draw the run, and the bitmap must have exactly the size that the
  // layout reserved for it.
  const AlphaBitmap bitmap = engine_->rasterize(layout.runs[1].key);
  EXPECT_EQ(bitmap.width, layout.runs[1].width);
  EXPECT_EQ(bitmap.height, layout.runs[1].height);
  EXPECT_GT(std::count_if(bitmap.alpha.begin(), bitmap.alpha.end(),
                          [](std::uint8_t a) { return a > 128; }),
            20);
}

// The characters 魔法 are shared by Chinese and Japanese, and by themselves resolve to the
// simplified Chinese font. Kana or Hangul on another line of the label must switch them too, so
// the check covers every run and not just the first. An explicit region overrides the guess.
TEST_F(TextEngineTest, CjkFormsAreChosenForTheWholeLabel) {
  struct Case {
    const char* text;
    CjkRegion asked;
    FontFace face;
  };
  for (const Case& c : {Case{"ゲーム\n魔法", CjkRegion::Auto, FontFace::CjkJapanese},
                        Case{"게임\n魔法", CjkRegion::Auto, FontFace::CjkKorean},
                        Case{"魔法", CjkRegion::Auto, FontFace::CjkSimplified},
                        Case{"魔法", CjkRegion::TraditionalChinese, FontFace::CjkTraditional}}) {
    SCOPED_TRACE(c.text);
    TextStyle style;
    style.cjk = c.asked;
    const TextLayout layout = lay(c.text, 0, style);
    ASSERT_FALSE(layout.runs.empty());
    for (const PlacedRun& r : layout.runs)
      EXPECT_EQ(static_cast<int>(r.key.face), static_cast<int>(c.face));
  }
}

TEST(TextEngineFonts, MissingFontsFallBackAndAreReported) {
  platform::log::set_echo(false);
  platform::log::clear();
  {
    // With no font at all, layout and rasterize return empty results instead of failing.
    TextEngine none{FontFiles{}};
    EXPECT_FALSE(none.ready());
    EXPECT_TRUE(none.layout("Game Over", {}, 24, 300, 50).runs.empty());
    EXPECT_TRUE(none.rasterize({FontFace::Latin, 24, "x"}).alpha.empty());
    EXPECT_TRUE(platform::log::contains("NotoSans-Regular.ttf not found"));
  }
  FontFiles latin_only;
  latin_only[static_cast<int>(FontFace::Latin)] = find_fonts()[static_cast<int>(FontFace::Latin)];
  if (latin_only[0].path.empty()) GTEST_SKIP() << "fonts-noto-core is not installed";
  // Drops the first engine's messages, so that the Arabic report checked below can come only from
  // the second one.
  platform::log::clear();
  TextEngine engine{latin_only};
  ASSERT_TRUE(engine.ready());
  EXPECT_TRUE(platform::log::contains("NotoNaskhArabic-Regular.ttf not found"));
  // A script whose font is missing is given the Latin face, so its text still gets runs.
  EXPECT_EQ(engine.face_for(Script::Arabic, CjkRegion::Auto), FontFace::Latin);
  // Arabic letters have no glyph in the Latin font: they are reported, and still laid out.
  EXPECT_FALSE(engine.missing_glyphs("ﺔﺒﻌﻠﻟﺍ").empty());
  EXPECT_FALSE(engine.layout("ﺔﺒﻌﻠﻟﺍ", {}, 24, 300, 50).runs.empty());
  platform::log::set_echo(true);
}

}  // namespace
