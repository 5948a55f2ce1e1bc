// What every editor test starts from: a FakeController, no theme file, editor fonts that fail to
// load (empty bytes: the editor's geometry then needs no font metrics), and afterwards the theme,
// the display flags and the fonts as they were.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "editor/theme/BuiltinThemes.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/theme/EditorFonts.h"
#include "editor/EditorProbe.h"
#include "editor/FakeController.h"

namespace plimbtest {

// Sets PLIMB_THEME (nullopt: removes it) for one scope and puts the old value back. UTF-8 text;
// Windows gets it as UTF-16.
class ScopedThemeVariable {
public:
  explicit ScopedThemeVariable(const std::optional<std::string>& value) {
#ifdef _WIN32
    if (const wchar_t* old = _wgetenv(L"PLIMB_THEME")) old_ = old;
    _wputenv_s(L"PLIMB_THEME", value ? wide(*value).c_str() : L"");
#else
    if (const char* old = std::getenv("PLIMB_THEME")) old_ = old;
    value ? setenv("PLIMB_THEME", value->c_str(), 1) : unsetenv("PLIMB_THEME");
#endif
  }
  ~ScopedThemeVariable() {
#ifdef _WIN32
    _wputenv_s(L"PLIMB_THEME", old_ ? old_->c_str() : L"");
#else
    old_ ? setenv("PLIMB_THEME", old_->c_str(), 1) : unsetenv("PLIMB_THEME");
#endif
  }
  ScopedThemeVariable(const ScopedThemeVariable&) = delete;
  ScopedThemeVariable& operator=(const ScopedThemeVariable&) = delete;

private:
#ifdef _WIN32
  static std::wstring wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
  }
  std::optional<std::wstring> old_;
#else
  std::optional<std::string> old_;
#endif
};

// Every editor font slot reads empty bytes until sources are restored.
inline void useNoEditorFonts() {
  static const std::uint8_t none = 0;
  for (const auto slot : {editor::EditorFontSlot::Editor, editor::EditorFontSlot::Title,
                          editor::EditorFontSlot::Logo}) {
    editor::setEditorFontSource(slot, std::span<const std::uint8_t>(&none, 0));
  }
}

inline void useBuiltInEditorFonts() {
  for (const auto slot : {editor::EditorFontSlot::Editor, editor::EditorFontSlot::Title,
                          editor::EditorFontSlot::Logo}) {
    editor::setEditorFontSource(slot, std::nullopt);
  }
}

struct EditorFixture : ::testing::Test {
  EditorFixture() {
    editor::releaseEditorFonts();
    useNoEditorFonts();
  }
  ~EditorFixture() override {
    editor::releaseEditorFonts();
    useBuiltInEditorFonts();
    editor::setHintsShown(hints);
    editor::setRobotDisplay(robot);
    editor::setLedMouth(led);
    editor::applyTheme(theme);  // also undoes values a test set by hand
  }

  // Builds an editor on the controller; the font failures it prints are kept out of the output.
  editor::Editor* makeEditor() {
    ::testing::internal::CaptureStderr();
    auto* made = new editor::Editor(controller);
    ::testing::internal::GetCapturedStderr();
    return made;
  }

  const int theme = editor::currentThemeIndex();
  const bool hints = editor::hintsShown(), robot = editor::robotDisplay(),
             led = editor::ledMouth();
  ScopedThemeVariable noThemeFile{std::nullopt};
  FakeController controller;
};

}  // namespace plimbtest
