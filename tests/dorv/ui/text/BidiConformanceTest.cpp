// The bidirectional algorithm against the Unicode 17.0 conformance files, whole: BidiTest.txt
// (classes, every paragraph direction of each line) and BidiCharacterTest.txt (code points).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dorv/ui/text/BidiClass.h"
#include "dorv/ui/text/BidiParagraph.h"
#include "dorv/ui/text/UnicodeTestData.h"

namespace dorv::ui {
namespace {

using testing::readUnicodeDataLines;
using testing::splitFields;
using testing::words;

constexpr uint8_t kRemoved = 0xFF;  // "x": a character the rules leave out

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

// Runs one line through the algorithm, L1 over the whole line and L2, and compares the levels
// (removed characters not compared) and the visual order (removed characters left out). Keeps
// its buffers from line to line: the files hold close to a million cases.
class LineCheck {
public:
  bool operator()(const std::vector<char32_t>& cps, uint8_t direction, const std::vector<uint8_t>& levels,
                  const std::vector<size_t>& order) {
    const BidiParagraph paragraph = analyseBidiParagraph(cps, direction);
    paragraphLevel = paragraph.paragraphLevel;
    applyLineLevels(cps, paragraph, 0, cps.size(), levels_);
    if (levels_.size() != levels.size()) return false;
    for (size_t i = 0; i < levels.size(); ++i) {
      if (levels[i] != kRemoved && levels[i] != levels_[i]) return false;
    }
    reorderLine(levels_, 0, runs_);
    order_.clear();
    for (const BidiRun& run : runs_) {
      for (uint64_t k = 0; k < run.end - run.start; ++k) {
        const size_t i = run.level & 1 ? run.end - 1 - k : run.start + k;
        if (levels[i] != kRemoved) order_.push_back(i);
      }
    }
    return order_ == order;
  }

  uint8_t paragraphLevel = 0;  // of the last line

private:
  std::vector<uint8_t> levels_;
  std::vector<BidiRun> runs_;
  std::vector<size_t> order_;
};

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
  std::vector<char32_t> cps;
  LineCheck check;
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
    // "L LRE R; 7": class names, then the bitset of paragraph directions.
    const size_t semicolon = line.find(';');
    ASSERT_NE(semicolon, std::string::npos) << "line " << number + 1;
    cps.clear();
    for (size_t at = 0; at < semicolon;) {
      const size_t end = std::min(line.find(' ', at), semicolon);
      const std::string_view name = std::string_view(line).substr(at, end - at);
      at = end + 1;
      if (name.empty()) continue;
      int c = 0;
      while (c < 23 && name != kClassNames[c]) ++c;
      ASSERT_LT(c, 23) << "line " << number + 1 << ": class " << name;
      cps.push_back(kRepresentative[c]);
    }
    const int bits = std::stoi(line.substr(semicolon + 1));
    // Bit 1 automatic, bit 2 left to right, bit 4 right to left.
    const uint8_t directions[3] = {kBidiAuto, kBidiLeftToRight, kBidiRightToLeft};
    for (int b = 0; b < 3; ++b) {
      if (!(bits & (1 << b))) continue;
      ++cases;
      if (!check(cps, directions[b], levels, order)) {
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
  LineCheck check;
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
    const bool matches = check(cps, directions[direction], parseLevels(fields[3]), parseOrder(fields[4]));
    if (!matches || check.paragraphLevel != std::stoi(fields[2])) {
      if (++failures <= 10) ADD_FAILURE() << "BidiCharacterTest.txt line " << number + 1 << ": " << fields[0];
    }
  }
  EXPECT_EQ(cases, 91707u);
  EXPECT_EQ(failures, 0u);
}

}  // namespace
}  // namespace dorv::ui
