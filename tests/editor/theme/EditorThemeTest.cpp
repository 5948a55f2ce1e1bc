// Switching built-in themes from the header menu, and following the theme files named by
// PLIMB_THEME.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "editor/theme/Theme.h"
#include "plugin/TempFolder.h"

namespace {

using editor::Editor;
using editor::EditorProbe;
namespace fs = std::filesystem;

using EditorThemeTest = plimbtest::EditorFixture;

dorv::ui::Color builtinOverlayCard(int index) {
  dorv::ui::Color card;
  editor::themeValueOf(editor::baseThemeText(), "kCard", card);
  const auto& theme = editor::builtinThemes[static_cast<std::size_t>(index)];
  if (theme.overlay != nullptr) {
    editor::themeValueOf({theme.overlay, theme.overlayLength}, "kCard", card);
  }
  return card;
}

TEST_F(EditorThemeTest, ChoosingAThemeReadsItOnceAndAlwaysStoresItsName) {
  editor::applyTheme(0);
  std::unique_ptr<Editor> e(makeEditor());
  EditorProbe probe(*e);
  controller.log.clear();

  const int generation = editor::themeGeneration();
  probe.headerMenuOpen() = true;
  probe.needsRedraw() = false;
  e->setTheme(5);
  EXPECT_EQ(editor::currentThemeIndex(), 5);
  EXPECT_EQ(editor::kCard, builtinOverlayCard(5));
  EXPECT_EQ(editor::themeGeneration(), generation + 1);
  EXPECT_FALSE(probe.headerMenuOpen());
  EXPECT_TRUE(probe.needsRedraw());

  // The current theme again: no re-read (a colour set by hand stays), same generation.
  editor::kCard = {0.5f, 0, 0, 1};
  e->setTheme(5);
  EXPECT_EQ(editor::kCard, (dorv::ui::Color{0.5f, 0, 0, 1}));
  EXPECT_EQ(editor::themeGeneration(), generation + 1);

  e->setTheme(-1);  // outside 0..5: Nebula
  EXPECT_EQ(editor::currentThemeIndex(), 0);
  EXPECT_EQ(editor::kCard, builtinOverlayCard(0));
  e->setTheme(6);
  EXPECT_EQ(editor::themeGeneration(), generation + 2);
  EXPECT_EQ(controller.log, (std::vector<std::string>{"storeThemeName Umbra",
                                                      "storeThemeName Umbra",
                                                      "storeThemeName Nebula",
                                                      "storeThemeName Nebula"}));
}

TEST_F(EditorThemeTest, ApplyThemeAlwaysReadsAndCounts) {
  const int generation = editor::themeGeneration();
  editor::applyTheme(2);
  editor::kCard = {};
  editor::applyTheme(2);
  EXPECT_EQ(editor::kCard, builtinOverlayCard(2));
  editor::applyTheme(-3);
  EXPECT_EQ(editor::currentThemeIndex(), 0);
  EXPECT_EQ(editor::themeGeneration(), generation + 3);
}

// The theme files of one test: theme.yaml and themes/ beside it, with write times the test sets.
struct ThemeFiles {
  plimbtest::TempFolder folder;
  fs::path theme = folder / "theme.yaml";
  fs::path overlay = folder / "themes" / "umbra.yaml";
  fs::file_time_type stamp = fs::file_time_type::clock::now();

  ThemeFiles() { fs::create_directories(folder / "themes"); }
  // Writes the file with a write time one second later than any before.
  void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    stamp += std::chrono::seconds(1);
    fs::last_write_time(path, stamp);
  }
  std::string pathText(const fs::path& path) const {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }
};

// The lines printedBy while f runs.
template <typename F>
std::vector<std::string> printedBy(F f) {
  ::testing::internal::CaptureStderr();
  f();
  const std::string text = ::testing::internal::GetCapturedStderr();
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

constexpr std::int64_t kThemeTestMs = 1'000'000;

TEST_F(EditorThemeTest, TheThemeFileIsFollowedEvery250Ms) {
  editor::applyTheme(0);
  ThemeFiles files;
  files.write(files.theme, "kMargin: 20\nkNothing: 1\n");
  plimbtest::ScopedThemeVariable variable(files.pathText(files.theme));
  std::unique_ptr<Editor> e(makeEditor());
  EditorProbe probe(*e);
  probe.forgetThemeFiles();  // the constructor's tick read them at the clock's time
  const int generation = editor::themeGeneration();

  const std::string prefix = "Plimb theme, " + files.pathText(files.theme) + ": ";
  probe.relayout() = false;
  auto lines = printedBy([&] { e->reloadThemeFiles(1000 * kThemeTestMs); });
  EXPECT_EQ(editor::kMargin, 20.0f);
  ASSERT_EQ(lines.size(), 1u + 159u);  // the unknown key, and every key but kMargin
  EXPECT_EQ(lines[0], prefix + "line 2: nothing in the theme is called kNothing");
  EXPECT_EQ(lines[1], prefix + "kBackground has no line, so stays as it was");
  EXPECT_TRUE(probe.relayout());
  EXPECT_TRUE(probe.needsRedraw());

  // Unchanged files are not read again.
  EXPECT_TRUE(printedBy([&] { e->reloadThemeFiles(1300 * kThemeTestMs); }).empty());
  files.write(files.theme, "kMargin: 22\n");
  e->reloadThemeFiles(1400 * kThemeTestMs);  // 100 ms after the last check: not looked at yet
  EXPECT_EQ(editor::kMargin, 20.0f);
  printedBy([&] { e->reloadThemeFiles(1550 * kThemeTestMs); });  // 250 ms after it
  EXPECT_EQ(editor::kMargin, 22.0f);

  // A file that cannot be read reads as empty; a missing one stops the reload quietly.
  fs::remove(files.theme);
  fs::create_directory(files.theme);  // a new write time, now: the files changed
  lines = printedBy([&] { e->reloadThemeFiles(1800 * kThemeTestMs); });
  ASSERT_EQ(lines.size(), 160u);
  EXPECT_EQ(editor::kMargin, 22.0f);
  fs::remove(files.theme);
  EXPECT_TRUE(printedBy([&] { e->reloadThemeFiles(2100 * kThemeTestMs); }).empty());
  EXPECT_EQ(editor::themeGeneration(), generation);
}

TEST_F(EditorThemeTest, TheOverlayFileBesideTheThemeFileReplacesTheBuiltInOverlay) {
  ThemeFiles files;
  files.write(files.theme, editor::baseThemeText().data() + std::string("\nkMargin: 18\n"));
  plimbtest::ScopedThemeVariable variable(files.pathText(files.theme));
  std::unique_ptr<Editor> e(makeEditor());
  EditorProbe(*e).forgetThemeFiles();
  e->setTheme(5);
  const int generation = editor::themeGeneration();

  // No overlay file yet: the theme file, then Umbra's built-in overlay.
  EXPECT_TRUE(printedBy([&] { e->reloadThemeFiles(1000 * kThemeTestMs); }).empty());
  EXPECT_EQ(editor::kMargin, 18.0f);
  EXPECT_EQ(editor::kCard, builtinOverlayCard(5));

  files.write(files.overlay, "kCard: \"#102030\"\nkWhat: 1\n");
  const auto lines = printedBy([&] { e->reloadThemeFiles(1250 * kThemeTestMs); });
  EXPECT_EQ(lines, std::vector<std::string>{"Plimb theme, " + files.pathText(files.overlay) +
                                            ": line 2: nothing in the theme is called kWhat"});
  EXPECT_EQ(editor::kCard, dorv::ui::Color::fromHex(0x102030, 1));

  fs::remove(files.overlay);
  EXPECT_TRUE(printedBy([&] { e->reloadThemeFiles(1500 * kThemeTestMs); }).empty());
  EXPECT_EQ(editor::kCard, builtinOverlayCard(5));
  EXPECT_EQ(editor::kMargin, 18.0f);
  EXPECT_EQ(editor::themeGeneration(), generation);
}

}  // namespace
