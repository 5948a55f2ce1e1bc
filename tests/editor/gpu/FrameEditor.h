// The editor in the repeatable state its reference frames show: a sound that matches no factory
// preset, the example generator seeded, ticks every 15 ms up to 1 s (the face's eyes open).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "editor/theme/BuiltinThemes.h"
#include "editor/Editor.h"
#include "editor/EditorProbe.h"
#include "editor/FakeController.h"
#include "editor/theme/Theme.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace plimbtest {

inline constexpr int kUmbraTheme = 5;

struct FrameEditor {
  static constexpr std::int64_t kMs = 1'000'000;

  FakeController controller;
  std::unique_ptr<editor::Editor> editor;

  explicit FrameEditor(int theme, const std::function<void(FakeController&)>& before = {}) {
    controller.values[std::size_t(formant::kParamRowById[formant::kIdCutoff])] += 0.125;
    if (before) before(controller);
    editor = std::make_unique<editor::Editor>(controller);
    editor::EditorProbe(*editor).exampleGenerator().seed(55);
    editor->setTheme(theme);
    ticks(0);
  }
  ~FrameEditor() { editor::applyTheme(kUmbraTheme); }
  // Ticks every 15 ms from `from` up to 1 s.
  void ticks(std::int64_t from) {
    for (std::int64_t now = from; now < 1000 * kMs; now += 15 * kMs) editor->tick(now);
    editor->tick(1000 * kMs);
  }
};

}  // namespace plimbtest
