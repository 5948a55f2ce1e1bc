// An editor with its controls placed for the base theme and no fonts, the fake's log cleared, and
// pointer helpers: clicks, drags in steps, and the values the fake holds by row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"

namespace plimbtest {

struct PointerFixture : EditorFixture {
  using Lines = std::vector<std::string>;
  static constexpr int kDown = 0, kMove = 1, kUp = 2, kCancel = 3;
  static constexpr int kShift = 1, kCtrl = 2;

  std::unique_ptr<editor::Editor> e{makeEditor()};
  editor::EditorProbe probe{*e};

  PointerFixture() { controller.log.clear(); }

  // Sets rows in the fake and reads them into the editor and into the dials' and depth pills'
  // controls, placing the controls again.
  void setValues(std::initializer_list<std::pair<int, double>> rows) {
    for (const auto& [row, value] : rows) controller.values[static_cast<std::size_t>(row)] = value;
    e->syncFromController();
    editor::EditorCardControls& c = probe.cardControls();
    for (int dial = 0; dial < editor::kDialCount; ++dial) {
      const auto& info = formant::kParams[static_cast<std::size_t>(editor::kDialRows[dial])];
      c.dials[static_cast<std::size_t>(dial)].value = static_cast<float>(
          (this->value(editor::kDialRows[dial]) - info.minimum) / (info.maximum - info.minimum));
    }
    for (int dial = 0; dial < editor::kModulatedDialCount; ++dial) {
      const std::size_t i = static_cast<std::size_t>(dial);
      c.lfoDepthPills[i].value = static_cast<float>(this->value(editor::lfoDepthRow(dial)));
      c.envDepthPills[i].value = static_cast<float>(this->value(editor::envDepthRow(dial)));
    }
    e->layoutControls();
    controller.log.clear();
  }
  // The display shows the spectrum, with the formant peaks' control placed.
  void showSpectrum() {
    editor::setRobotDisplay(false);
    e->layoutControls();
  }
  double value(int row) const { return controller.values[static_cast<std::size_t>(row)]; }
  // Vowel Steps with the vowel codes of steps 0, 1, 2, ...
  static double vowelSteps(std::initializer_list<int> codes) {
    std::uint64_t pattern = 0;
    int step = 0;
    for (const int code : codes) pattern |= static_cast<std::uint64_t>(code) << (3 * step++);
    return static_cast<double>(pattern);
  }

  void click(float x, float y, int modifiers = 0) {
    e->pointer(kDown, x, y, modifiers);
    e->pointer(kUp, x, y, modifiers);
  }
  // Press at from, move in `steps` equal steps to to, release there.
  void drag(dorv::ui::Point from, dorv::ui::Point to, int steps = 1, int modifiers = 0) {
    e->pointer(kDown, from.x, from.y, modifiers);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      e->pointer(kMove, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, modifiers);
    }
    e->pointer(kUp, to.x, to.y, modifiers);
  }
};

}  // namespace plimbtest
