// Cluster boundaries on the cases that matter for caret movement and cutting, malformed UTF-8
// included, and the set of invisible formatting characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorv/ui/text/GraphemeCluster.h"

namespace dorv::ui {
namespace {

// Feeds each returned offset back in as the next start, so the list holds every boundary after 0
// and ends with the text's size. Empty text gives an empty list. The loop ends only because
// nextClusterBoundary moves forward on each call.
std::vector<size_t> boundaries(std::string_view text) {
  std::vector<size_t> out;
  for (size_t offset = 0; offset < text.size();) out.push_back(offset = nextClusterBoundary(text, offset));
  return out;
}

TEST(GraphemeCluster, boundariesFollowTheClusterRules) {
  // Offsets count bytes, not code points. Three regional indicators take 4 bytes each: the first
  // two pair up and end at 8, the third stands alone and ends at 12. Literals are split before a
  // letter such as "b" because a hex escape would otherwise take it in as another digit.
  const struct {
    const char* name;
    std::string text;
    std::vector<size_t> expected;  // boundaries after the start
  } cases[] = {
      {"CR LF is one cluster", "\r\n", {2}},
      {"LF CR is two", "\n\r", {1, 2}},
      {"e and a combining acute", "e\xCC\x81", {3}},
      {"Hangul L V T jamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", {9}},
      {"a flag", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", {8}},
      {"three regional indicators", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xAB", {8, 12}},
      {"emoji ZWJ sequence", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", {11}},
      {"ZWJ before a letter", "a\xE2\x80\x8D" "b", {4, 5}},
      {"Devanagari KA VIRAMA SSA", "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7", {9}},
      {"Devanagari KA VIRAMA then a Latin letter", "\xE0\xA4\x95\xE0\xA5\x8D" "a", {6, 7}},
      {"prepend joins what follows", "\xD8\x80" "a", {3}},
      {"controls stand alone", "a\tb", {1, 2, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(boundaries(c.text), c.expected) << c.name;
}

// The offsets show how many bytes each bad sequence uses up. E2 82 before "a" is one unit of 2
// bytes, giving 2 and 3, while C0 80 is two units of 1 byte.
TEST(GraphemeCluster, malformedUtf8DecodesAsReplacementCharacters) {
  const struct {
    const char* name;
    std::string text;
    std::vector<size_t> expected;
  } cases[] = {
      {"stray continuation byte, then a letter", "\x80" "a", {1, 2}},
      {"lead byte followed by ASCII ends after the lead", "\xC3" "a", {1, 2}},
      {"C0 and C1 are bad lead bytes", "\xC0\x80\xC1\xBF", {1, 2, 3, 4}},
      {"F5 and above are bad lead bytes", "\xF5\xFF", {1, 2}},
      {"a three-byte sequence cut short keeps its good bytes", "\xE2\x82" "a", {2, 3}},
      {"a sequence cut by the end", "a\xF0\x9F\x98", {1, 4}},
      {"overlong three-byte form consumes the whole sequence", "\xE0\x80\x80" "a", {3, 4}},
      {"surrogate consumes the whole sequence", "\xED\xA0\x80" "a", {3, 4}},
      {"above U+10FFFF consumes the whole sequence", "\xF4\x90\x80\x80" "a", {4, 5}},
      {"a combining mark still joins a replacement character", "\x80\xCC\x81", {3}},
  };
  for (const auto& c : cases) EXPECT_EQ(boundaries(c.text), c.expected) << c.name;
}

TEST(GraphemeCluster, offsetsAtOrPastTheEnd) {
  // The flag fills bytes 2 to 9, so the size is 10 and an offset of 100 must act like 10.
  const std::string text = "ab\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";  // a, b, a flag
  EXPECT_EQ(nextClusterBoundary(text, text.size()), text.size());
  EXPECT_EQ(nextClusterBoundary(text, 100), text.size());
  EXPECT_EQ(nextClusterBoundary("", 0), 0u);
  EXPECT_EQ(previousClusterBoundary(text, 0), 0u);
  EXPECT_EQ(previousClusterBoundary(text, 1), 0u);
  EXPECT_EQ(previousClusterBoundary(text, text.size()), 2u);
  EXPECT_EQ(previousClusterBoundary(text, 100), 2u);
  // Byte 5 is the last byte of the first regional indicator, so the walk must back up to the
  // flag's start, not just to a code point's.
  EXPECT_EQ(previousClusterBoundary(text, 5), 2u);  // inside the flag
  EXPECT_EQ(previousClusterBoundary("", 3), 0u);
}

TEST(GraphemeCluster, invisibleFormatCharacters) {
  // Mostly the first and last members of ranges; the next list holds close neighbours such as
  // 200B, 2010, 2065 and 206A, so a range off by one fails.
  for (char32_t cp : {0x034Fu, 0x180Eu, 0x200Cu, 0x200Fu, 0x202Au, 0x202Eu, 0x2066u, 0x2069u, 0xFE00u, 0xFE0Fu,
                      0xE0100u, 0xE01EFu}) {
    // The cast makes the stream print a hex number; C++20 deletes stream output of char32_t.
    EXPECT_TRUE(isInvisibleFormat(cp)) << std::hex << uint32_t(cp);
  }
  for (char32_t cp : {0x200Bu, 0x2060u, 0xFEFFu, 0x2010u, 0x2029u, 0x2065u, 0x206Au, 0xFE10u, 0xE01F0u,
                      0x20u}) {
    EXPECT_FALSE(isInvisibleFormat(cp)) << std::hex << uint32_t(cp);
  }
}

}  // namespace
}  // namespace dorv::ui
