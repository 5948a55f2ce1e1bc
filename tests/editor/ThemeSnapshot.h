// Every value of the process-wide theme, copied, so a test can tell what a read changed, and a
// fixture that puts the built-in theme in force back after each test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "editor/theme/BuiltinThemes.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"

namespace plimbtest {

struct ThemeSnapshot {
  std::vector<dorv::ui::Color> colours;
  std::vector<float> numbers;  // design sizes, effective sizes, layout numbers, the three singles
  std::vector<editor::ThemeList> lists;
  std::vector<dorv::ui::Rect> rects;  // part of the derived layout

  static ThemeSnapshot take() {
    using namespace editor;
    ThemeSnapshot s;
    for (const auto& key : kThemeColourKeys) s.colours.push_back(*key.colour);
    for (const ThemeTextSize* size : kThemeTextSizes) {
      s.numbers.push_back(size->designSize);
      s.numbers.push_back(size->size);
    }
    for (const auto& key : kThemeNumberKeys) s.numbers.push_back(*key.value);
    s.numbers.insert(s.numbers.end(), {kTextScale, kTitleSpacing, kStarOpacity});
    for (const auto& key : kThemeListKeys) s.lists.push_back(*key.list);
    s.rects = {kBezel, kFilterCard, kFormantCard, kOutputCard, kRepeatCard, kModCard, kStepsCard,
               kRepeatStrip};
    return s;
  }
  bool operator==(const ThemeSnapshot&) const = default;
};

// Puts the theme that was current when the test began back, values and index.
struct ThemeRestore {
  int index = editor::currentThemeIndex();
  ~ThemeRestore() { editor::applyTheme(index); }
};

}  // namespace plimbtest
