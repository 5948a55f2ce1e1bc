#include "plugin/state/PresetNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace formant::state;

TEST(PresetNames, NormalizeTrimsBlanksAndRefusesUnsafeNames) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"  Bass  ", "Bass"},
      {"\tLead\t", "Lead"},
      {"Deep Pad", "Deep Pad"},
      {"Vocal \xC3\xA9t\xC3\xA9", "Vocal \xC3\xA9t\xC3\xA9"}, // UTF-8 kept
      {std::string(120, 'x'), std::string(120, 'x')},
      {"", ""},
      {"   ", ""},
      {".hidden", ""},
      {"ends.", ""},
      {"a/b", ""},
      {"a\\b", ""},
      {"c:d", ""},
      {"a*b", ""},
      {"a?b", ""},
      {"a\"b", ""},
      {"a<b", ""},
      {"a>b", ""},
      {"a|b", ""},
      {"tab\tinside", ""},
      {"line\nbreak", ""},
      {"del\x7f", ""},
      {std::string("nul\0x", 5), ""},
      {std::string(121, 'x'), ""},
      {"  " + std::string(120, 'x') + "  ", std::string(120, 'x')}, // limit applies after trimming
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalizePresetName(c.text), c.expected) << "text: " << c.text;
  }
}

TEST(PresetNames, NumberedNameAddsTheNumberWithinTheLimit) {
  EXPECT_EQ(numberedName("Pad", 1), "Pad");
  EXPECT_EQ(numberedName("Pad", 3), "Pad 3");
  EXPECT_EQ(numberedName("Pad", 1000), "Pad 1000");

  // 120 bytes numbered 12: cut to 117 bytes, then " 12".
  const std::string long120(120, 'a');
  EXPECT_EQ(numberedName(long120, 12), std::string(117, 'a') + " 12");

  // A two-byte character straddling byte 117 is dropped whole.
  const std::string straddling = std::string(116, 'a') + "\xC3\xA9" + "bb";
  ASSERT_EQ(straddling.size(), 120u);
  EXPECT_EQ(numberedName(straddling, 12), std::string(116, 'a') + " 12");

  // Trailing blanks and dots left by the cut go too.
  const std::string dotted = std::string(114, 'a') + " .\t" + "bbb";
  ASSERT_EQ(dotted.size(), 120u);
  EXPECT_EQ(numberedName(dotted, 12), std::string(114, 'a') + " 12");

  // Exactly at the limit nothing is cut.
  EXPECT_EQ(numberedName(std::string(117, 'a'), 12), std::string(117, 'a') + " 12");
}

TEST(PresetNames, OrderIgnoresCaseThenComparesBytes) {
  EXPECT_TRUE(presetNameLess("apple", "Banana"));
  EXPECT_TRUE(presetNameLess("Banana", "banana"));
  EXPECT_FALSE(presetNameLess("banana", "Banana"));
  EXPECT_FALSE(presetNameLess("banana", "banana"));
  EXPECT_TRUE(presetNameLess("Pad", "pad 2"));
  EXPECT_TRUE(presetNameLess("zebra", "\xC3\xA9t\xC3\xA9")); // UTF-8 sorts after ASCII
}

TEST(PresetNames, PresetFilePathJoinsFolderAndName) {
  const std::filesystem::path folder = "presets";
  EXPECT_EQ(userPresetPath(folder, "Bass"), folder / "Bass.ffpreset");
  EXPECT_EQ(presetFilePath(folder, "Deep Pad 2"), folder / "Deep Pad 2.ffpreset");
  EXPECT_EQ(presetNameOf(folder / "Deep Pad 2.ffpreset"), "Deep Pad 2");
  EXPECT_EQ(presetNameOf("a.b.ffpreset"), "a.b");
}

TEST(PresetNames, PresetFilePathRefusesNamesThatLeaveTheFolder) {
  const std::string names[] = {"../escape", "sub/name", "..\\escape", "C:name", std::string("a\0/../b", 7)};
  for (const std::string& name : names) {
    EXPECT_TRUE(userPresetPath("presets", name).empty()) << name;
  }
}
