// Cluster boundaries against the Unicode 17.0 GraphemeBreakTest.txt, whole: each line UTF-8
// encoded, its boundaries compared as byte offsets, forwards and backwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorv/ui/text/GraphemeCluster.h"
#include "dorv/ui/text/UnicodeTestData.h"

namespace dorv::ui {
namespace {

using testing::readUnicodeDataLines;
using testing::utf8;
using testing::words;

TEST(GraphemeConformance, everyGraphemeBreakTestLinePasses) {
  std::string message;
  const auto lines = readUnicodeDataLines("auxiliary/GraphemeBreakTest.txt", message);
  ASSERT_FALSE(lines.empty()) << message;
  size_t cases = 0;
  for (size_t number = 0; number < lines.size(); ++number) {
    const std::string line = lines[number].substr(0, lines[number].find('#'));
    if (words(line).empty()) continue;
    ++cases;
    // "÷ 0020 × 0308 ÷": the text, and the offsets of its boundaries after the start.
    std::string text;
    std::vector<size_t> expected;
    for (const std::string& word : words(line)) {
      if (word == "\xC3\xB7") {  // ÷
        if (!text.empty()) expected.push_back(text.size());
      } else if (word != "\xC3\x97") {  // ×
        text += utf8(char32_t(std::stoul(word, nullptr, 16)));
      }
    }
    std::vector<size_t> forward;
    for (size_t offset = 0; offset < text.size();) forward.push_back(offset = nextClusterBoundary(text, offset));
    EXPECT_EQ(forward, expected) << "GraphemeBreakTest.txt line " << number + 1;

    std::vector<size_t> backward;
    for (size_t offset = text.size(); offset > 0;) backward.insert(backward.begin(), offset = previousClusterBoundary(text, offset));
    std::vector<size_t> starts{0};
    starts.insert(starts.end(), expected.begin(), expected.end() - 1);
    EXPECT_EQ(backward, starts) << "GraphemeBreakTest.txt line " << number + 1;
  }
  EXPECT_EQ(cases, 766u);
}

}  // namespace
}  // namespace dorv::ui
