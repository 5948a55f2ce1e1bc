// The preset bar, the preset menu with its keyboard row and delete confirmation, the header menu
// and the dial menu, painted on their own and read back.
#include <gtest/gtest.h>

#include <string>

#include "editor/theme/BuiltinThemes.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/input/DialMenuRow.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/LabelReader.h"
#include "editor/paint/PaintPieces.h"

namespace {

using plimbtest::DrawList;
using plimbtest::labelColour;
using plimbtest::labelRect;

using MenuPaint = plimbtest::FontPaintFixture;

using plimbtest::boxesAt;
using plimbtest::sameColour;

// Each test writes menu state straight into the editor through the probe, runs one painter on a
// fresh canvas and reads the frame back. Shapes come from a DrawList copied off the canvas, label
// places from the inspector records, and label colours from the glyphs inside a record's
// rectangle. The fixture has one canvas, so references such as canvas and hot name the same
// object, and a frame must be read before freshCanvas() empties it and the records. Rectangles are
// written out as panel coordinates so that a shifted layout fails.
bool hotBackdropAt(const DrawList& list, const dorv::ui::Rect& r) {
  for (const auto& box : boxesAt(list, r)) {
    if (DrawList::sameColour(box.colour, editor::kMenuRowHot)) return true;
  }
  return false;
}

// Fills the controller's list first and has the editor read it afterwards, since the painter works
// from what the editor holds. The first shown row goes back to 0 so that "Mine 0" is at the top
// again when one test calls this with several counts.
void setUserPresets(plimbtest::FontPaintFixture& f, int count) {
  f.controller.userPresets.clear();
  for (int i = 0; i < count; ++i) f.controller.userPresets.push_back("Mine " + std::to_string(i));
  f.probe.firstUserPresetRow() = 0;
  f.probe.readUserPresets();
}

TEST_F(MenuPaint, ThePresetBarKeepsTheModifiedMarkAndSaysCustomOtherwise) {
  // Sixty wide letters put the modified mark at risk: shortening the name must leave the " *"
  // behind it.
  probe.currentUserPreset() = std::string(60, 'n');
  probe.presetModified() = true;
  probe.paintPresetBar(freshCanvas());
  bool marked = false;
  for (const auto& [rect, text] : probe.inspectorRecords()) {
    // Records keep their surrounding quotes, so a marked name ends in space, star, quote. The size
    // check comes first because size() - 3 would wrap around for a shorter text.
    if (rect.x == 293 && text.size() > 3) marked = text.compare(text.size() - 3, 3, " *\"") == 0;
  }
  EXPECT_TRUE(marked);

  probe.currentUserPreset().clear();
  // With no user preset name and -1 for the factory preset, neither kind of preset is current and
  // the bar falls back to "Custom".
  probe.shownFactoryPreset() = -1;
  dorv::ui::Canvas& canvas = freshCanvas();
  probe.paintPresetBar(canvas);
  EXPECT_TRUE(sameColour(labelColour(probe, canvas, "Custom"), editor::kDimText));
  editor->pointer(1, 350, 30, 0);  // over the bar
  dorv::ui::Canvas& hot = freshCanvas();
  probe.paintPresetBar(hot);
  EXPECT_TRUE(sameColour(labelColour(probe, hot, "Custom"), editor::kText));
}

TEST_F(MenuPaint, ThePresetMenuWidensAndScrollsWithTheUserPresets) {
  // Columns are 180 wide: two make 360 without user presets, three make 540 with them. The menu
  // stays centred on the 706 panel, so left is (706 - 360) / 2 = 173 or (706 - 540) / 2 = 83.
  // Sixteen user rows fit and the seventeenth brings the scroll bar, hence the pair 16 and 17.
  const struct {
    int users;
    float left, width;
    int columnLines;  // vertical separators
    bool heading, scrollBar;
  } cases[] = {
      {0, 173, 360, 1, false, false},
      {7, 83, 540, 2, true, false},
      {16, 83, 540, 2, true, false},
      {17, 83, 540, 2, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.users);
    setUserPresets(*this, c.users);
    probe.presetMenuOpen() = true;
    dorv::ui::Canvas& canvas = freshCanvas();
    probe.paintPresetMenu(canvas);
    const DrawList list(canvas);
    EXPECT_EQ(boxesAt(list, {c.left, 48, c.width, 413}).size(), 1u);
    int columns = 0;
    bool track = false;
    for (const auto& s : list.segments) {
      // The exact end points pick out the full-height separators and leave other vertical lines,
      // such as the scroll track, uncounted.
      if (s.from.x == s.to.x && s.from.y == 58 && s.to.y == 430.5f) {
        ++columns;
        EXPECT_TRUE(s.from.x == c.left + 180 || s.from.x == c.left + 360);
      }
      // The track stands 9 px inside the menu's right edge: 83 + 540 - 9 = 614.
      if (s.from.x == 614 && s.from.y == 76) {
        track = true;
        EXPECT_EQ(s.to.y, 424);
      }
    }
    EXPECT_EQ(columns, c.columnLines);
    EXPECT_EQ(bool(labelRect(probe, "Your presets")), c.heading);
    EXPECT_EQ(track, c.scrollBar);
    if (c.users == 0) continue;
    // Hovering the first user row shows its icons; its text room makes way for them and, with a
    // scroll bar, for the bar's inset.
    editor->pointer(1, 500, 85, 0);
    dorv::ui::Canvas& hovered = freshCanvas();
    probe.paintPresetMenu(hovered);
    const float inset = c.scrollBar ? 8.0f : 0.0f;
    // The third column starts at 83 + 360 = 443; a 4 px margin on both sides gives x 447 and width
    // 180 - 8 = 172. With the scroll bar the backdrop is 8 narrower, 164.
    EXPECT_TRUE(hotBackdropAt(DrawList(hovered), {447, 74, 172 - inset, 22}));
    const auto row = labelRect(probe, "Mine 0");
    ASSERT_TRUE(row);
    const float renameX = editor::presetRowButtonRect(0, 0, c.scrollBar).x;
    // The row's right edge is 447 + 172 = 619. Taking away the padding and everything from the
    // rename button to that edge cancels the inset, leaving renameX - 467; the scroll bar
    // therefore acts on the text only by moving the button.
    EXPECT_FLOAT_EQ(row->width, 172 - 20 - inset - (619 - inset - renameX));
    // Takes the pointer off the panel so that the next case's first frame has no hovered row.
    editor->pointer(1, -1, -1, 0);
  }
}

TEST_F(MenuPaint, TheKeyboardRowIsHotAndHoverAloneIsNot) {
  setUserPresets(*this, 3);
  probe.presetMenuOpen() = true;
  editor->layoutControls();
  const dorv::ui::Rect row2 = editor::presetRowRect(2, 3);
  editor->pointer(1, row2.x + 20, row2.y + 10, 0);
  // The pointer is still on row 2, so this checks that the keyboard row takes the highlight away
  // from a hovered one.
  probe.highlightPresetRow(5);
  dorv::ui::Canvas& canvas = freshCanvas();
  probe.paintPresetMenu(canvas);
  const DrawList list(canvas);
  EXPECT_TRUE(hotBackdropAt(list, editor::presetRowRect(5, 3)));
  EXPECT_FALSE(hotBackdropAt(list, row2));
  EXPECT_TRUE(sameColour(labelColour(probe, canvas, editor::factoryRowText(5)), editor::kText));

  // Menu rows count through both lists: factory presets are 0 to 33, so 35 - 34 = 1 is "Mine 1",
  // one 22 px row below the first at y 74.
  probe.presetMenuKeyRow() = 35;  // the second user preset
  dorv::ui::Canvas& user = freshCanvas();
  probe.paintPresetMenu(user);
  EXPECT_TRUE(hotBackdropAt(DrawList(user), {447, 96, 172, 22}));
}

TEST_F(MenuPaint, RowTextsAndTheDeleteQuestion) {
  EXPECT_EQ(editor::factoryRowText(0).substr(0, 5), "01 - ");
  EXPECT_EQ(editor::factoryRowText(33).substr(0, 5), "34 - ");
  // Row 34 is just past the last factory preset and gives an empty text.
  EXPECT_EQ(editor::factoryRowText(34), "");
  setUserPresets(*this, 2);
  probe.presetMenuOpen() = true;
  // This index counts user presets alone, without the 34 factory rows that presetMenuKeyRow()
  // includes.
  probe.deleteConfirmRow() = 1;
  editor->layoutControls();
  probe.paintPresetMenu(freshCanvas());
  EXPECT_TRUE(labelRect(probe, "Delete \u201CMine 1\u201D?"));
  EXPECT_TRUE(labelRect(probe, "Cancel"));
}

TEST_F(MenuPaint, CameraTexts) {
  // In state 3 the second field decides between the readings and "No face in view", even when
  // readings are present; these are shares shown as whole percent, 0.42 as 42. States outside the
  // known ones, here 9 and -1, give no text.
  const struct {
    plugin::CameraStatus status;
    const char* text;
  } cases[] = {
      {{1, 0, 0, 0}, "Vowel follows your mouth"},
      {{3, 0, 0.42f, 0.57f}, "No face in view"},
      {{3, 1, 0.42f, 0.57f}, "Open 42  Wide 57"},
      {{6, 0, 0, 0}, "Stopped. Turn off and on"},
      {{9, 1, 0, 0}, ""},
      {{-1, 0, 0, 0}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(editor::cameraStatusText(c.status), c.text);
}

TEST_F(MenuPaint, TheHeaderMenuGrowsWithItsRowsAndShowsEachTheme) {
  const float x0 = editor::kTitleX - 8, y0 = editor::kHeaderMiddle + 27;
  // An update adds one 22 px row and a camera state other than 0 adds 46: 291 + 22 + 46 = 359 with
  // both.
  const struct {
    bool update;
    int camera;
    float height;
  } cases[] = {{false, 0, 291}, {true, 0, 313}, {false, 1, 337}, {true, 3, 359}};
  for (const auto& c : cases) {
    probe.availableUpdate() = c.update ? "1.1" : "";
    probe.cameraStatus() = {c.camera, 0, 0, 0};
    dorv::ui::Canvas& canvas = freshCanvas();
    probe.paintHeaderMenu(canvas);
    EXPECT_EQ(boxesAt(DrawList(canvas), {x0, y0, 150, c.height}).size(), 1u) << c.height;
  }
  const auto first = labelRect(probe, "Umbra");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->y, y0 + 26);

  // The loop's reference is out of scope, so canvas is the fixture's own member, still holding the
  // last case's frame.
  const DrawList list(canvas);
  const int current = editor::currentThemeIndex();
  // Rows are placed by slot, not by theme index, so the index has to go through headerThemeSlot()
  // before it is multiplied by the row height.
  const dorv::ui::Rect currentRow{x0 + 4, y0 + 26 + 22.0f * float(editor::headerThemeSlot(current)),
                                  142, 22};
  bool currentBackdrop = false;
  for (const auto& box : boxesAt(list, currentRow)) {
    currentBackdrop |= DrawList::sameColour(box.colour, editor::kButtonHot);
  }
  EXPECT_TRUE(currentBackdrop);
  // Each chip is the theme's own card colour from its text.
  for (int theme = 0; theme < editor::kBuiltinThemeCount; ++theme) {
    dorv::ui::Color card = editor::kCard;
    editor::themeValueOf(editor::baseThemeText(), "kCard", card);
    const auto& t = editor::builtinThemes[std::size_t(theme)];
    // The overlay is looked up after the base text so that a theme's own card colour replaces the
    // shared one; a theme without an overlay keeps the base colour.
    if (t.overlay) editor::themeValueOf({t.overlay, t.overlayLength}, "kCard", card);
    const float y = y0 + 26 + 22.0f * float(editor::headerThemeSlot(theme));
    const auto chips = boxesAt(list, {x0 + 14, y + 5, 22, 12});
    ASSERT_EQ(chips.size(), 1u) << theme;
    EXPECT_TRUE(DrawList::sameColour(chips[0].colour, card)) << theme;
  }
}

TEST_F(MenuPaint, TheChosenOversamplingPill) {
  // Values beyond the choices light the nearest end: 3.7 shows the same pill as 2, and -1 shows
  // "Off".
  const struct {
    double value;
    const char* chosen;
  } cases[] = {{2, "4x"}, {3.7, "4x"}, {-1, "Off"}, {1, "2x"}};
  for (const auto& c : cases) {
    probe.mutableValues()[std::size_t(editor::paramRow(formant::kIdOversampling))] = c.value;
    dorv::ui::Canvas& canvas = freshCanvas();
    probe.paintHeaderMenu(canvas);
    EXPECT_TRUE(sameColour(labelColour(probe, canvas, c.chosen), editor::kOversamplingLight)) << c.value;
  }
}

TEST_F(MenuPaint, TheDialMenuMarksItsKeyboardRowChecksAndScrollEnd) {
  const dorv::ui::Rect m{100, 100, 200, 100};
  probe.dialMenuRow() = 0;
  probe.dialMenuRect() = m;
  probe.dialMenuChecks() = true;
  auto& rows = probe.dialMenuRows();
  rows.clear();
  for (int i = 0; i < 12; ++i) {
    editor::DialMenuRow row;
    row.kind = i == 2 ? editor::DialMenuRow::kCheckItem : editor::DialMenuRow::kItem;
    row.checked = i == 2;
    row.label = "Row " + std::to_string(i);
    // The rectangles are handed over already shifted, here by 60, which puts row 3 at y 104 + 66 -
    // 60 = 110, inside the menu. The painter is expected to use them as they are, whatever the
    // scroll offset below says.
    row.rect = {m.x + 4, m.y + 4 + 22.0f * float(i) - 60, m.width - 8, 22};
    rows.push_back(row);
  }
  probe.dialMenuKeyRow() = 3;
  probe.dialMenuContent() = 264;
  // Twelve rows of 22 make 264, and the menu shows 100 - 2 * 4 = 92 of them, so 172 is the
  // furthest scroll.
  probe.dialMenuScrollOffset() = 264 - 92;
  dorv::ui::Canvas& canvas = freshCanvas();
  probe.paintDialMenu(canvas);
  const DrawList list(canvas);
  EXPECT_TRUE(hotBackdropAt(list, rows[3].rect));
  // For row 2, at x 104 and y 88, this gives t = 130 and c = 99; the mark's first stroke then runs
  // from (116, 99) to (119.5, 102.5).
  const float t = rows[2].rect.x + 10 + 16, c = rows[2].rect.y + 11;
  bool mark = false, thumbEnd = false;
  for (const auto& s : list.segments) {
    mark |= s.from.x == t - 14 && s.from.y == c && s.to.x == t - 10.5f && s.to.y == c + 3.5f;
    if (s.from.x == m.right() - 7 && DrawList::sameColour(s.colour, editor::kPillEdgeHot)) {
      // At the furthest scroll the thumb must reach the end of the view: 100 + 4 + 92 - 1.5 =
      // 194.5. Its colour tells it from other segments at the same x.
      thumbEnd = std::abs(s.to.y - (m.y + 4 + 92 - 1.5f)) < 1e-3f;
    }
  }
  EXPECT_TRUE(mark);
  EXPECT_TRUE(thumbEnd);
}

}  // namespace

namespace {

TEST_F(MenuPaint, HugeAndBrokenNamesAreFitted) {
  // The second name is 10000 UTF-8 continuation bytes without a lead byte, so fitting must cope
  // with text that has no valid character to cut at.
  for (const std::string& name : {std::string(10000, 'W'), std::string(10000, '\x80')}) {
    probe.currentUserPreset() = name;
    probe.presetModified() = true;
    probe.paintPresetBar(freshCanvas());
    bool fitted = false;
    for (const auto& [rect, text] : probe.inspectorRecords()) {
      if (rect.x == 293) fitted = text.size() < 200 && text.compare(text.size() - 3, 3, " *\"") == 0;
    }
    EXPECT_TRUE(fitted);
  }
}

}  // namespace
