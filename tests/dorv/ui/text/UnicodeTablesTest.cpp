// The checked-in character tables: their sizes, the derived values for unassigned code points,
// and (in native builds) that the generator makes them byte for byte from the Unicode 17.0 data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dorv/ui/text/BidiClass.h"
#include "dorv/ui/text/GraphemeCluster.h"
#include "dorv/ui/text/UnicodeTables.h"

namespace dorv::ui {
namespace {

// Looks up chosen code points in the character tables through the functions that layout uses, and
// checks the stateful BidiClassLookup against plain bidiClass. When the build defines the
// generator's path, the last test runs the tool and compares its output with the checked-in files.
// The entry counts stand both here and in the log line expected from the generator, so a change of
// the Unicode data has to update both.
TEST(UnicodeTables, haveTheSizesOfTheUnicode17Data) {
  EXPECT_EQ(kBidiClassRangeCount, 1267u);
  EXPECT_EQ(kClusterPropertyRangeCount, 2168u);
  EXPECT_EQ(kMirrorPairCount, 428u);
  EXPECT_EQ(kBracketPairCount, 64u);
}

// The last entry, 0x110000, lies just past the final code point and still has to give a class, L,
// so callers need no range check of their own.
TEST(UnicodeTables, bidiClassesIncludeTheDerivedDefaults) {
  const struct {
    char32_t cp;
    BidiClass expected;
  } cases[] = {
      {U'A', BidiClass::L},        {U'0', BidiClass::EN},      {U'\n', BidiClass::B},
      {0x05D0, BidiClass::R},      {0x05FF, BidiClass::R},     // unassigned Hebrew
      {0x0627, BidiClass::AL},     {0x07BF, BidiClass::AL},    // unassigned Arabic
      {0x20CF, BidiClass::ET},     {0x20AC, BidiClass::ET},    // unassigned and assigned currency
      {0xFDD0, BidiClass::BN},     {0x10FFFF, BidiClass::BN},  // noncharacters
      {0xE0FFF, BidiClass::BN},    // unassigned default-ignorable
      {0x1EF00, BidiClass::R},     {0x4E00, BidiClass::L},     {0x30000, BidiClass::L},
      {0x0300, BidiClass::NSM},    {0x2067, BidiClass::RLI},   {0x110000, BidiClass::L},
  };
  // The cast is needed because C++20 deletes the stream operator that would print a char32_t to a
  // narrow stream.
  for (const auto& c : cases) EXPECT_EQ(bidiClass(c.cp), c.expected) << std::hex << uint32_t(c.cp);
}

TEST(UnicodeTables, sequentialLookupAgreesWithSingleLookups) {
  // Forwards over the whole code space, then jumping back and forth across entries.
  BidiClassLookup lookup;
  // Mismatches are counted and checked once, which avoids over a million separate assertions. The
  // same lookup object serves both loops, so whatever position it remembers carries over from one
  // probe to the next.
  size_t mismatches = 0;
  for (char32_t cp = 0; cp <= 0x110001; ++cp) mismatches += lookup(cp) != bidiClass(cp);
  // Each round probes near the start, near the end and back again: for cp 0x3F1 the probes are
  // 0x3F1, 0x10FC0E and 0x3F2. A lookup that only moved forwards from its last entry would fail
  // here.
  for (char32_t cp = 0; cp < 0x110000; cp += 0x3F1) {
    for (char32_t probe : {cp, char32_t(0x10FFFF - cp), char32_t(cp + 1)}) mismatches += lookup(probe) != bidiClass(probe);
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(UnicodeTables, mirroringAndBracketPairsGoBothWays) {
  EXPECT_EQ(mirrorCodePoint(U'('), U')');
  EXPECT_EQ(mirrorCodePoint(U')'), U'(');
  EXPECT_EQ(mirrorCodePoint(U'A'), U'A');
  EXPECT_EQ(mirrorCodePoint(0x2329), 0x232Au);
  // Checks the reverse direction for the whole table, so a pair added one way only is caught.
  for (const CodePointPair& pair : kMirrorPairs) EXPECT_EQ(mirrorCodePoint(pair.second), pair.first);
  EXPECT_EQ(closingBracketOf(U'['), U']');
  // 0 means that the character opens no bracket pair, and a closing bracket gives 0 as well.
  EXPECT_EQ(closingBracketOf(U']'), 0u);
  EXPECT_TRUE(isClosingBracket(U'}'));
  EXPECT_FALSE(isClosingBracket(U'{'));
}

// The value packs three properties: the break class in the low four bits, the pictographic flag in
// 0x10 and the conjunct class from bit 5 up. U+0301 has break class 4 and conjunct class 3, so 4 |
// 3 << 5 = 100; the shift binds tighter than the or.
TEST(UnicodeTables, clusterPropertiesCombineBreakPictographicAndConjunct) {
  const struct {
    char32_t cp;
    uint8_t expected;
  } cases[] = {
      {U'a', 0},      {U'\r', 1},  {U'\n', 2},  {0x0000, 3},   {0x007F, 3},   {0x0301, 4 | 3 << 5},
      {0x200D, 5 | 3 << 5},        {0x1F1E6, 6},             {0x0600, 7},   {0x0903, 8},
      {0x1100, 9},    {0x1160, 10}, {0x11A8, 11}, {0xAC00, 12},  {0xAC01, 13},
      {0x1F600, 0x10},             {0x0915, 2 << 5},         {0x094D, 4 | 1 << 5},
      {0xE0000, 3},   {0x10FFFF, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(clusterProperty(c.cp), c.expected) << std::hex << uint32_t(c.cp);
}

#ifdef PLIMB_UNICODE_TOOL_PATH
// Binary mode keeps line ends as they are for the byte comparison. A file that can't be opened
// reads as an empty string, without an error.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(UnicodeTables, generatorMakesTheCheckedInTablesFromTheData) {
  const std::filesystem::path out = PLIMB_UNICODE_OUT_DIR;
  // Deletes the whole output directory, so files of an earlier run can't pass for new ones.
  // Nothing else may be kept there.
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  const std::string command = std::string("\"") + PLIMB_UNICODE_TOOL_PATH + "\" \"" + PLIMB_UNICODE_DATA_DIR +
                              "\" \"" + out.string() + "\" > \"" + (out / "log.txt").string() + "\" 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0)
      << readFile(out / "log.txt") << "(scripts/setup.sh unpacks the Unicode data)";
  // Standard error goes into the same log, so an extra warning fails this comparison even when the
  // tool returns 0.
  EXPECT_EQ(readFile(out / "log.txt"),
            "plimb-unicode: 1267 bidi class entries, 2168 cluster property entries, 428 mirroring pairs, 64 bracket "
            "pairs\n");
  for (const char* name : {"UnicodeTables.h", "UnicodeTables.cpp"}) {
    const std::string generated = readFile(out / name);
    // Two files that both fail to open would compare equal as empty strings; this check rules that
    // out.
    EXPECT_FALSE(generated.empty()) << name;
    // Compares inside EXPECT_TRUE so that a difference doesn't print both files in full.
    EXPECT_TRUE(generated == readFile(std::filesystem::path(PLIMB_UNICODE_TABLES_DIR) / name))
        << name << " differs from the generator's output in " << out.string();
  }
}
#endif

}  // namespace
}  // namespace dorv::ui
