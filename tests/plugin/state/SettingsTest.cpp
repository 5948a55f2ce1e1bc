#include "plugin/state/Settings.h"

#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>

using namespace formant::state;
using plimbtest::readText;
using plimbtest::TempFolder;
using plimbtest::writeText;

namespace {

Settings settingsFrom(std::string_view text) {
  TempFolder folder;
  writeText(folder / "Settings.txt", text);
  return readSettings(folder.path(), kSettingsFileName);
}

bool isDefault(const Settings& s) {
  return s.editorSize == 0 && s.theme.empty() && s.hintsShown && s.updateCheck && s.askModel.empty() &&
         s.robotDisplay && s.ledMouth;
}

// Runs the test body under a locale whose decimal separator is a comma, as a host may set it.
class CommaLocale {
public:
  CommaLocale() {
    const char* c = std::setlocale(LC_ALL, nullptr);
    savedC_ = c ? c : "C";
    available_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (available_) std::locale::global(std::locale("de_DE.UTF-8"));
  }
  ~CommaLocale() {
    std::locale::global(savedCpp_);
    std::setlocale(LC_ALL, savedC_.c_str());
  }
  bool available() const { return available_; }

private:
  std::string savedC_;
  std::locale savedCpp_;
  bool available_ = false;
};

} // namespace

TEST(Settings, MissingEmptyOrUnnamedFilesGiveTheDefaults) {
  TempFolder folder;
  EXPECT_TRUE(isDefault(readSettings(folder.path(), kSettingsFileName)));
  EXPECT_TRUE(isDefault(readSettings("", kSettingsFileName)));
  EXPECT_TRUE(isDefault(settingsFrom("")));
  EXPECT_TRUE(isDefault(settingsFrom("\n\n   \nunknown key\ncolour red\n")));
}

TEST(Settings, ReadsEachKey) {
  const Settings s = settingsFrom(
      "editor-size 1.25\n"
      "theme Comet Dust  \r\n"
      "hints off\n"
      "display spectrum\n"
      "mouth model\n"
      "update-check off\n"
      "ask-model some-model-4\r\n");
  EXPECT_EQ(s.editorSize, 1.25);
  EXPECT_EQ(s.theme, "Comet Dust");
  EXPECT_FALSE(s.hintsShown);
  EXPECT_FALSE(s.robotDisplay);
  EXPECT_FALSE(s.ledMouth);
  EXPECT_FALSE(s.updateCheck);
  EXPECT_EQ(s.askModel, "some-model-4");
}

TEST(Settings, ThemeIsTheRestOfTheLineWithoutTrailingBlanks) {
  EXPECT_EQ(settingsFrom("theme Comet Dust  \r").theme, "Comet Dust");
  EXPECT_EQ(settingsFrom("theme    Umbra\n").theme, "Umbra");
  EXPECT_EQ(settingsFrom("theme A  B\r\r\n").theme, "A  B");
}

TEST(Settings, SwitchesAreOffOnlyForTheirExactWord) {
  struct Case {
    const char* text;
    bool hints, robot, led, update;
  };
  const Case cases[] = {
      {"hints maybe", true, true, true, true},
      {"hints off\r", false, true, true, true},
      {"hints OFF", true, true, true, true},
      {"hints", true, true, true, true},
      {"display robot", true, true, true, true},
      {"mouth models", true, true, true, true},
      {"update-check  off  ", true, true, true, false},
      {"hints off\nhints on", true, true, true, true}, // a later line wins
  };
  for (const Case& c : cases) {
    const Settings s = settingsFrom(c.text);
    EXPECT_EQ(s.hintsShown, c.hints) << c.text;
    EXPECT_EQ(s.robotDisplay, c.robot) << c.text;
    EXPECT_EQ(s.ledMouth, c.led) << c.text;
    EXPECT_EQ(s.updateCheck, c.update) << c.text;
  }
}

TEST(Settings, EditorSizeMustBeAFinitePositiveNumber) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"editor-size 1.25", 1.25},  {"editor-size 2\r", 2.0},    {"editor-size +1.5", 1.5},
      {"editor-size -1", 0.0},     {"editor-size 0", 0.0},      {"editor-size nan", 0.0},
      {"editor-size inf", 0.0},    {"editor-size 1e999", 0.0},  {"editor-size big", 0.0},
      {"editor-size", 0.0},        {"editor-size 1,25", 1.0},   // stops at the comma, as a stream does
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settingsFrom(c.text).editorSize, c.expected) << c.text;
  }
}

TEST(Settings, WritesOnlyWhatDiffersFromTheDefaults) {
  TempFolder folder;
  const auto file = folder / "Settings.txt";
  ASSERT_TRUE(writeSettings(folder.path(), Settings{}, kSettingsFileName));
  EXPECT_EQ(readText(file), "");

  Settings sized;
  sized.editorSize = 1.25;
  sized.theme = "Umbra";
  ASSERT_TRUE(writeSettings(folder.path(), sized, kSettingsFileName));
  EXPECT_EQ(readText(file), "editor-size 1.25\ntheme Umbra\n");
}

TEST(Settings, EveryFieldRoundTrips) {
  TempFolder folder;
  Settings all;
  all.editorSize = 1.0 / 3.0;
  all.theme = "Comet Dust";
  all.hintsShown = false;
  all.updateCheck = false;
  all.askModel = "some-model";
  all.robotDisplay = false;
  all.ledMouth = false;
  ASSERT_TRUE(writeSettings(folder / "new" / "folder", all, kSettingsFileName));
  EXPECT_EQ(readText(folder / "new" / "folder" / "Settings.txt"),
            "editor-size 0.333333\ntheme Comet Dust\nhints off\ndisplay spectrum\nmouth model\n"
            "update-check off\nask-model some-model\n");
  const Settings back = readSettings(folder / "new" / "folder", kSettingsFileName);
  EXPECT_EQ(back.editorSize, 0.333333);
  EXPECT_EQ(back.theme, all.theme);
  EXPECT_EQ(back.askModel, all.askModel);
  EXPECT_FALSE(back.hintsShown || back.updateCheck || back.robotDisplay || back.ledMouth);
}

TEST(Settings, NamesWithControlCharactersAreNotWritten) {
  TempFolder folder;
  Settings s;
  s.theme = "Umbra\nhints off";
  s.askModel = "model\rx";
  ASSERT_TRUE(writeSettings(folder.path(), s, kSettingsFileName));
  EXPECT_EQ(readText(folder / "Settings.txt"), "");
  s.theme = "Tab\tbed";
  s.askModel = "ok-model";
  ASSERT_TRUE(writeSettings(folder.path(), s, kSettingsFileName));
  EXPECT_EQ(readText(folder / "Settings.txt"), "ask-model ok-model\n");
}

TEST(Settings, NumbersIgnoreTheProcessLocale) {
  CommaLocale comma;
  if (!comma.available()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  TempFolder folder;
  Settings s;
  s.editorSize = 1.25;
  ASSERT_TRUE(writeSettings(folder.path(), s, kSettingsFileName));
  EXPECT_EQ(readText(folder / "Settings.txt"), "editor-size 1.25\n");
  EXPECT_EQ(readSettings(folder.path(), kSettingsFileName).editorSize, 1.25);
}

TEST(Settings, WritingFailsWithoutAFolderOrWhenTheFileCannotBeReplaced) {
  TempFolder folder;
  EXPECT_FALSE(writeSettings("", Settings{}, kSettingsFileName));
  std::filesystem::create_directories(folder / "Settings.txt" / "inside");
  EXPECT_FALSE(writeSettings(folder.path(), Settings{}, kSettingsFileName));
  writeText(folder / "blocker", "x");
  EXPECT_FALSE(writeSettings(folder / "blocker" / "sub", Settings{}, kSettingsFileName));
}
