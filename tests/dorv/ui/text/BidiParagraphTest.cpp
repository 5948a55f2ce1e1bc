// The bidirectional algorithm on small paragraphs: paragraph level, explicit, weak, bracket and
// implicit rules, line levels and visual runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorv/ui/text/BidiClass.h"
#include "dorv/ui/text/BidiParagraph.h"

namespace dorv::ui {
namespace {

constexpr char32_t kAlef = 0x05D0, kBet = 0x05D1;  // Hebrew letters (R)
constexpr char32_t kAin = 0x0639, kBeh = 0x0628;   // Arabic letters (AL)
constexpr char32_t kLRE = 0x202A, kRLE = 0x202B, kPDF = 0x202C, kLRO = 0x202D, kFSI = 0x2068, kPDI = 0x2069;

std::vector<uint8_t> lineLevels(const std::u32string& text, uint8_t direction) {
  const BidiParagraph paragraph = analyseBidiParagraph(text, direction);
  std::vector<uint8_t> levels;
  applyLineLevels(text, paragraph, 0, text.size(), levels);
  return levels;
}

TEST(BidiParagraph, resolvesLevels) {
  const struct {
    const char* name;
    std::u32string text;
    uint8_t direction;
    uint8_t paragraphLevel;
    std::vector<uint8_t> levels;  // after L1
  } cases[] = {
      {"Latin text", U"ab c", kBidiAuto, 0, {0, 0, 0, 0}},
      {"Hebrew text", {kAlef, U' ', kBet}, kBidiAuto, 1, {1, 1, 1}},
      {"Latin, Hebrew, digits", {U'a', U' ', kAlef, kBet, U' ', U'1', U'2'}, kBidiAuto, 0, {0, 0, 1, 1, 1, 2, 2}},
      {"no strong character takes left to right", U"12 !", kBidiAuto, 0, {0, 0, 0, 0}},
      {"an explicit direction wins over the text", {kAlef, kBet}, kBidiLeftToRight, 0, {1, 1}},
      {"the first strong character after an isolate decides", {kFSI, U'a', kPDI, kAlef}, kBidiAuto, 1,
       {1, 2, 1, 1}},
      {"digits after Hebrew stay European (ES joins them)", {kAlef, U'1', U'+', U'2'}, kBidiAuto, 1, {1, 2, 2, 2}},
      {"digits after Arabic become Arabic (ES does not join them)", {kAin, U'1', U'+', U'2'}, kBidiAuto, 1,
       {1, 2, 1, 2}},
      {"brackets around Latin after Hebrew take R", {kAlef, U' ', U'(', U'a', U'b', U')'}, kBidiRightToLeft, 1,
       {1, 1, 1, 2, 2, 1}},
      {"brackets around Latin after Latin take L", {U'x', U' ', U'(', U'a', U'b', U')'}, kBidiRightToLeft, 1,
       {2, 2, 2, 2, 2, 2}},
      {"FSI around Arabic is right to left", {U'a', kFSI, kAin, kBeh, kPDI}, kBidiAuto, 0, {0, 0, 1, 1, 0}},
      {"FSI without a strong character is left to right", {kAlef, kFSI, U'!', kPDI}, kBidiAuto, 1, {1, 1, 2, 1}},
      {"trailing spaces of an embedding take the paragraph level", {kLRE, U'a', U' ', U' '}, kBidiRightToLeft, 1,
       {2, 2, 1, 1}},
      {"a tab takes the paragraph level", {kAlef, U'\t', kBet}, kBidiLeftToRight, 0, {1, 0, 1}},
      // Rule X6a of the Unicode bidirectional algorithm: "in all cases" the PDI takes the level of
      // the stack's last entry and, when that entry overrides left to right, becomes L. The PDI
      // here matches no isolate; the PDF before it has closed the RLE, so it stands under the LRO
      // at level 2 as L and stays at 2. Some libraries leave an unmatched PDI neutral (level 3);
      // this row keeps the rule's reading.
      {"an unmatched PDI under a left-to-right override is L", {kLRO, kRLE, U'a', kPDF, kPDI, kRLE, U'a'},
       kBidiLeftToRight, 0, {4, 4, 4, 4, 2, 2, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(analyseBidiParagraph(c.text, c.direction).paragraphLevel, c.paragraphLevel) << c.name;
    EXPECT_EQ(lineLevels(c.text, c.direction), c.levels) << c.name;
  }
}

TEST(BidiParagraph, embeddingsStopAtTheDeepestLevel) {
  // 63 RLE from level 0 reach level 125; a 64th overflows, and its PDF only undoes the overflow.
  for (const int depth : {63, 64}) {
    std::u32string text(size_t(depth), kRLE);
    text += U"a";
    text += kPDF;
    text += U"b";
    const BidiParagraph paragraph = analyseBidiParagraph(text, kBidiLeftToRight);
    EXPECT_EQ(paragraph.levels[size_t(depth)], 126) << depth;  // L on level 125
    EXPECT_EQ(paragraph.levels.back(), depth == 64 ? 126 : 124) << depth;
  }
}

TEST(BidiParagraph, needsBidiOnlyForRightToLeftCharacters) {
  EXPECT_FALSE(needsBidi(std::u32string(U"Hello, world 123 (\u00E9)")));
  EXPECT_FALSE(needsBidi(std::u32string()));
  EXPECT_TRUE(needsBidi(std::u32string{U'a', kAlef}));
  EXPECT_TRUE(needsBidi(std::u32string{U'a', 0x0660}));  // Arabic-Indic digit (AN)
  EXPECT_TRUE(needsBidi(std::u32string{U'a', 0x2067}));  // RLI
  EXPECT_FALSE(needsBidi(std::u32string{U'a', kLRE}));
}

TEST(BidiParagraph, reorderLineGivesVisualRuns) {
  const struct {
    const char* name;
    std::vector<uint8_t> levels;
    size_t base;
    std::vector<BidiRun> runs;
  } cases[] = {
      {"empty line", {}, 0, {}},
      {"one left-to-right run", {0, 0, 0}, 0, {{0, 3, 0}}},
      {"one right-to-left run", {1, 1, 1}, 5, {{5, 8, 1}}},
      {"Latin, Hebrew, digits: Latin, digits, Hebrew", {0, 0, 1, 1, 1, 2, 2}, 0, {{0, 2, 0}, {5, 7, 2}, {2, 5, 1}}},
      {"no odd level reverses nothing", {0, 2, 2, 0}, 0, {{0, 1, 0}, {1, 3, 2}, {3, 4, 0}}},
      {"two even runs inside an odd one swap", {1, 2, 1, 2, 1}, 10,
       {{14, 15, 1}, {13, 14, 2}, {12, 13, 1}, {11, 12, 2}, {10, 11, 1}}},
  };
  for (const auto& c : cases) {
    std::vector<BidiRun> runs{{99, 100, 7}};  // replaced, not appended to
    reorderLine(c.levels, c.base, runs);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].start, c.runs[i].start) << c.name << " run " << i;
      EXPECT_EQ(runs[i].end, c.runs[i].end) << c.name << " run " << i;
      EXPECT_EQ(runs[i].level, c.runs[i].level) << c.name << " run " << i;
    }
  }
}

TEST(BidiParagraph, lineLevelsCoverOnlyTheLine) {
  // "a א b  c" with a line break after the spaces: the spaces end the first line.
  const std::u32string text{U'a', U' ', kAlef, U' ', U' ', U'c'};
  const BidiParagraph paragraph = analyseBidiParagraph(text, kBidiRightToLeft);
  EXPECT_EQ(paragraph.levels, (std::vector<uint8_t>{2, 1, 1, 1, 1, 2}));
  std::vector<uint8_t> levels;
  applyLineLevels(text, paragraph, 2, 5, levels);
  EXPECT_EQ(levels, (std::vector<uint8_t>{1, 1, 1}));
  applyLineLevels(text, paragraph, 0, 2, levels);
  EXPECT_EQ(levels, (std::vector<uint8_t>{2, 1}));
  applyLineLevels(text, paragraph, 3, 3, levels);
  EXPECT_TRUE(levels.empty());
}

}  // namespace
}  // namespace dorv::ui
