// The bidirectional algorithm against the Unicode 17.0 conformance files, whole: BidiTest.txt
// (classes, every paragraph direction of each line) and BidiCharacterTest.txt (code points).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorv/ui/BidiClass.h"
#include "dorv/ui/BidiParagraph.h"
#include "dorv/ui/UnicodeTestData.h"

namespace dorv::ui {
namespace {

using testing::readUnicodeDataLines;
using testing::splitFields;
using testing::words;

constexpr uint8_t kRemoved = 0xFF;  // "x": a character the rules leave out

struct LineResult {
  std::vector<uint8_t> levels;
  std::vector<size_t> order;  // logical indices in visual order, removed characters left out
};

// Levels after L1 over the whole line and the visual order after L2.
LineResult runLine(const std::vector<char32_t>& cps, uint8_t direction, uint8_t& paragraphLevel) {
  const BidiParagraph paragraph = analyseBidiParagraph(cps, direction);
  paragraphLevel = paragraph.paragraphLevel;
  LineResult result;
  applyLineLevels(cps, paragraph, 0, cps.size(), result.levels);
  std::vector<BidiRun> runs;
  reorderLine(result.levels, 0, runs);
  for (const BidiRun& run : runs) {
    for (uint64_t k = 0; k < run.end - run.start; ++k) {
      result.order.push_back(run.level & 1 ? run.end - 1 - k : run.start + k);
    }
  }
  return result;
}

std::vector<uint8_t> parseLevels(const std::string& text) {
  std::vector<uint8_t> levels;
  for (const std::string& word : words(text)) levels.push_back(word == "x" ? kRemoved : uint8_t(std::stoi(word)));
  return levels;
}

std::vector<size_t> parseOrder(const std::string& text) {
  std::vector<size_t> order;
  for (const std::string& word : words(text)) order.push_back(size_t(std::stoul(word)));
  return order;
}

// True when the line matches the expected levels (removed characters not compared) and order.
bool matches(const LineResult& got, const std::vector<uint8_t>& levels, const std::vector<size_t>& order) {
  if (got.levels.size() != levels.size()) return false;
  std::vector<size_t> visible;
  for (size_t i : got.order) {
    if (levels[i] != kRemoved) visible.push_back(i);
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] != kRemoved && levels[i] != got.levels[i]) return false;
  }
  return visible == order;
}

// One code point of each class, in BidiClass order; ON is no bracket.
constexpr char32_t kRepresentative[23] = {
    U'a',    0x05D0, 0x0627, U'1',    U'+',    U'#',    0x0660, U',',    0x0300, 0x00AD, 0x2029, U'\t',
    U' ',    U'!',   0x202A, 0x202D,  0x202B,  0x202E,  0x202C, 0x2066,  0x2067, 0x2068, 0x2069};
const char* const kClassNames[23] = {"L",  "R",  "AL", "EN",  "ES",  "ET",  "AN",  "CS",  "NSM", "BN",  "B", "S",
                                     "WS", "ON", "LRE", "LRO", "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"};

TEST(BidiConformance, representativesHaveTheirClass) {
  for (int c = 0; c < 23; ++c) EXPECT_EQ(bidiClass(kRepresentative[c]), BidiClass(c)) << kClassNames[c];
}

TEST(BidiConformance, everyBidiTestCasePasses) {
  std::string message;
  const auto lines = readUnicodeDataLines("BidiTest.txt", message);
  ASSERT_FALSE(lines.empty()) << message;
  std::vector<uint8_t> levels;
  std::vector<size_t> order;
  size_t cases = 0, failures = 0;
  for (size_t number = 0; number < lines.size(); ++number) {
    const std::string& line = lines[number];
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("@Levels:", 0) == 0) {
      levels = parseLevels(line.substr(8));
      continue;
    }
    if (line.rfind("@Reorder:", 0) == 0) {
      order = parseOrder(line.substr(9));
      continue;
    }
    const auto fields = splitFields(line, ';');
    ASSERT_EQ(fields.size(), 2u) << "line " << number + 1;
    std::vector<char32_t> cps;
    for (const std::string& name : words(fields[0])) {
      int c = 0;
      while (c < 23 && name != kClassNames[c]) ++c;
      ASSERT_LT(c, 23) << "line " << number + 1 << ": class " << name;
      cps.push_back(kRepresentative[c]);
    }
    const int bits = std::stoi(fields[1]);
    // Bit 1 automatic, bit 2 left to right, bit 4 right to left.
    const uint8_t directions[3] = {kBidiAuto, kBidiLeftToRight, kBidiRightToLeft};
    for (int b = 0; b < 3; ++b) {
      if (!(bits & (1 << b))) continue;
      ++cases;
      uint8_t paragraphLevel = 0;
      if (!matches(runLine(cps, directions[b], paragraphLevel), levels, order)) {
        if (++failures <= 10) ADD_FAILURE() << "BidiTest.txt line " << number + 1 << ", direction bit " << (1 << b);
      }
    }
  }
  EXPECT_EQ(cases, 770241u);
  EXPECT_EQ(failures, 0u);
}

TEST(BidiConformance, everyBidiCharacterTestLinePasses) {
  std::string message;
  const auto lines = readUnicodeDataLines("BidiCharacterTest.txt", message);
  ASSERT_FALSE(lines.empty()) << message;
  size_t cases = 0, failures = 0;
  for (size_t number = 0; number < lines.size(); ++number) {
    const std::string& line = lines[number];
    if (line.empty() || line[0] == '#') continue;
    const auto fields = splitFields(line, ';');
    ASSERT_EQ(fields.size(), 5u) << "line " << number + 1;
    std::vector<char32_t> cps;
    for (const std::string& word : words(fields[0])) cps.push_back(char32_t(std::stoul(word, nullptr, 16)));
    // The file's directions: 0 left to right, 1 right to left, 2 automatic.
    const uint8_t directions[3] = {kBidiLeftToRight, kBidiRightToLeft, kBidiAuto};
    const int direction = std::stoi(fields[1]);
    ASSERT_TRUE(direction >= 0 && direction <= 2) << "line " << number + 1;
    ++cases;
    uint8_t paragraphLevel = 0;
    const LineResult got = runLine(cps, directions[direction], paragraphLevel);
    if (paragraphLevel != std::stoi(fields[2]) || !matches(got, parseLevels(fields[3]), parseOrder(fields[4]))) {
      if (++failures <= 10) ADD_FAILURE() << "BidiCharacterTest.txt line " << number + 1 << ": " << fields[0];
    }
  }
  EXPECT_EQ(cases, 91707u);
  EXPECT_EQ(failures, 0u);
}

}  // namespace
}  // namespace dorv::ui
