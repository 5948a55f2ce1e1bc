// The hint line: what each place under the pointer is called and how to use it, on an editor laid
// out with the base theme.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"
#include "editor/theme/ThemeLayout.h"
#include "engine/ParamIds.h"

namespace {

using dorv::ui::Control;
using dorv::ui::Point;
using editor::Editor;
using editor::EditorProbe;

// A point where the context finds this control on top, if there is one.
std::optional<Point> hintPointOver(const EditorProbe& probe, const Control& control) {
  // Steps through the pixel centres of the control's rectangle row by row and keeps the first one
  // that controlAt gives back to this very control. Parts hidden under another control are passed
  // over, and a control that is not placed, or is covered everywhere, yields no point.
  for (const auto& placed : probe.context().placed()) {
    if (placed.control != &control) continue;
    const dorv::ui::Rect& r = placed.rect;
    for (float y = r.y + 0.5f; y < r.bottom(); y += 1.0f) {
      for (float x = r.x + 0.5f; x < r.right(); x += 1.0f) {
        if (probe.context().controlAt(x, y) == &control) return Point{x, y};
      }
    }
  }
  return std::nullopt;
}

// A point on the display where the peak handle is found.
std::optional<Point> hintPointOnPeak(const Editor& e, int peak) {
  // Tries whole-pixel steps in reading order, so the result is the first pixel that hits the
  // handle and not its centre. It asks the live editor, so it has to run after the peaks are in
  // place.
  const dorv::ui::Rect& d = editor::kDisplay;
  for (float y = d.y; y < d.bottom(); y += 1.0f) {
    for (float x = d.x; x < d.right(); x += 1.0f) {
      if (e.peakHandleAt({x, y}) == peak) return Point{x, y};
    }
  }
  return std::nullopt;
}

// The bytes C2 B7 are the middle dot in UTF-8. The space after each one also ends the hex escape,
// which would otherwise take in following hex digits.
const std::string kShared = "Shift: fine \xC2\xB7 Double-click: reset \xC2\xB7 Right-click: type";

using EditorHintsTest = plimbtest::EditorFixture;

TEST_F(EditorHintsTest, EachPlaceUnderThePointerHasItsHint) {
  const auto row = [](std::uint32_t id) {
    return static_cast<std::size_t>(formant::kParamRowById[id]);
  };
  // One row of the table. The loop runs `before`, builds the editor, points at what `over`
  // returns, runs `then` and compares the hint last.
  struct Case {
    const char* what;
    // Before the editor is made: the plug-in and the shared flags.
    std::function<void(plimbtest::FakeController&)> before;
    // The control under the pointer (null: the point is set by `then`).
    std::function<const Control*(EditorProbe&)> over;
    // After pointing: more state.
    std::function<void(Editor&, EditorProbe&)> then;
    // The expected hint; both strings empty means that no hint is shown.
    std::string title, detail;
  };
  const auto none = [](plimbtest::FakeController&) {};
  const auto nothing = [](Editor&, EditorProbe&) {};
  const auto cutoff = [](EditorProbe& p) -> const Control* { return &p.cardControls().dials[0]; };
  const Case cases[] = {
      {"a dial", none, cutoff, nothing, "Cutoff: filter frequency", kShared},
      {"hints off", [](auto&) { editor::setHintsShown(false); }, cutoff, nothing, "", ""},
      {"hints off in a tile drag", [](auto&) { editor::setHintsShown(false); }, cutoff,
       [](Editor&, EditorProbe& p) { p.tileDragSource() = 0; }, "", ""},
      {"a tile drag", none, cutoff, [](Editor&, EditorProbe& p) { p.tileDragSource() = 1; },
       "Envelope", "Drop on a control"},
      {"the grip", none, cutoff, [](Editor&, EditorProbe& p) { p.gripHovered() = true; }, "Size",
       "Double-click: 100%"},
      {"a press on Cutoff, then off it", none, cutoff,
       [](Editor& e, EditorProbe& p) {
         // Presses where the loop has already put the pointer, on Cutoff, then moves to (5, 5)
         // with the press still held. The hint has to stay with the pressed dial and not follow
         // the pointer.
         e.pointer(0, p.pointer().x, p.pointer().y, 0);
         e.pointer(1, 5, 5, 0);
       },
       "Cutoff: filter frequency", kShared},
      {"the robot face over the display", [](auto&) { editor::setRobotDisplay(true); }, nullptr,
       [](Editor&, EditorProbe& p) {
         p.pointer() = {editor::kDisplay.x + editor::kDisplay.width / 2,
                        editor::kDisplay.y + editor::kDisplay.height / 2};
       },
       "", ""},
      {"a peak on the spectrum", [](auto&) { editor::setRobotDisplay(false); }, nullptr,
       [](Editor& e, EditorProbe& p) {
         // The handle can only be looked up here, once the editor exists. A failed ASSERT leaves
         // just this lambda, and the loop still goes on to compare the hint.
         const auto at = hintPointOnPeak(e, 0);
         ASSERT_TRUE(at);
         p.pointer() = *at;
       },
       "Peak 1: low formant",
       "Drag: frequency, gain \xC2\xB7 Wheel: Q \xC2\xB7 Double-click: reset"},
      {"Undo with nothing to undo", none, [](EditorProbe& p) -> const Control* {
         return &p.headerControls().undo;
       }, nothing, "Undo", "Nothing to undo"},
      {"Undo", [](auto& c) { c.canUndoAnswer = true; }, [](EditorProbe& p) -> const Control* {
         return &p.headerControls().undo;
       }, nothing, "Undo", "Ctrl-Z"},
      {"Save preset over the current file",
       [](auto& c) {
         // The preset name is the same in the next case, so this answer alone decides between
         // saving over the file and saving a new one.
         c.presetFileIsCurrentAnswer = true;
         c.currentUserPresetName = "Warm";
       },
       [](EditorProbe& p) -> const Control* { return &p.presetControls().savePreset; }, nothing,
       "Save over Warm", ""},
      {"Save preset", [](auto& c) { c.currentUserPresetName = "Warm"; },
       [](EditorProbe& p) -> const Control* { return &p.presetControls().savePreset; }, nothing,
       "Save preset file", ""},
      {"the name button", [&](auto& c) { c.values[row(formant::kIdOversampling)] = 2; },
       [](EditorProbe& p) -> const Control* { return &p.headerControls().chooseTheme; }, nothing,
       "Settings", "Oversampling 4x"},
      {"Vowel's LFO pill",
       [](auto& c) { c.values[static_cast<std::size_t>(editor::lfoDepthRow(4))] = 0.5; },
       [](EditorProbe& p) -> const Control* { return &p.cardControls().lfoDepthPills[4]; },
       nothing, "LFO depth on Vowel", "Click: remove"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both flags are shared by all editors and outlive a case, so they are set again before
    // `before` may override them.
    editor::setHintsShown(true);
    editor::setRobotDisplay(true);
    plimbtest::FakeController fake;
    c.before(fake);
    ::testing::internal::CaptureStderr();
    // Whatever the constructor writes to stderr is captured and dropped. The editor is declared
    // after the fake it was given, so it is destroyed first.
    std::unique_ptr<Editor> e(new Editor(fake));
    ::testing::internal::GetCapturedStderr();
    EditorProbe probe(*e);
    e->tick(probe.lastTickTime() + 1);  // the shared flags' generations
    // A null `over` makes an empty std::function, which tests false here.
    if (c.over) {
      const auto at = hintPointOver(probe, *c.over(probe));
      ASSERT_TRUE(at);
      probe.pointer() = *at;
    }
    c.then(*e, probe);
    const editor::Hint hint = e->hintFor();
    EXPECT_EQ(hint.title, c.title);
    EXPECT_EQ(hint.detail, c.detail);
    e->pointer(3, -1, -1, 0);  // a press ends
    // Puts the drag source back to none before the editor goes.
    probe.tileDragSource() = -1;
  }
}

}  // namespace
