// The dial menu (its rows, place, keys and what its rows do), stepping through the presets and
// the file link's load of a user preset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"
#include "editor/input/EditorKeys.h"

namespace {

using dorv::ui::Rect;
using editor::DialMenuRow;
using editor::Editor;
using editor::EditorProbe;
using HostItem = editor::EditorController::HostMenuItem;
using Lines = std::vector<std::string>;

using namespace plimbtest::keys;

// Each test opens a dial menu on an editor built against the fake controller, then compares the
// menu's rows, rectangles and key row, or the controller's log. The members are built in order:
// the probe refers to the editor and the cards come from the probe. A test that replaces the
// editor must therefore make a new probe and leave the fixture's probe, cards and open() alone.
struct EditorMenusTest : plimbtest::EditorFixture {
  // These are the row numbers passed to the controller, as in "beginEdit 70". The display has no
  // parameter control, so its row goes with a null control.
  static constexpr int kCutoffRow = 0, kVowelRow = 27, kStepsRow = 70, kOctavesRow = 73,
                       kDisplayRow = 74;

  std::unique_ptr<Editor> e{makeEditor()};
  EditorProbe probe{*e};
  editor::EditorCardControls& cards = probe.cardControls();
  // Clearing here keeps calls made while the editor is built out of the logs that the tests
  // compare whole.
  EditorMenusTest() { controller.log.clear(); }

  // A window position of -1 means that there is none to pop the host's menu up at, so no "Host
  // Menu…" row appears even when the controller allows a popup.
  void open(int row, std::vector<HostItem> items = {}, int windowX = -1, int windowY = -1,
            dorv::ui::Point at = {300, 300}) {
    // Only the display, Vowel Steps and Vowel rows have their own case; another row number would
    // be paired with the first dial.
    dorv::ui::Control* control = row == kDisplayRow ? nullptr
                                 : row == kStepsRow ? &cards.vowelSteps
                                                    : &cards.dials[row == kVowelRow ? 4 : 0];
    probe.openDialMenu({control, row}, at, windowX, windowY, items);
  }
  // Each row as "label" with "[x]" or "[ ]" for check items and "--" for separators.
  Lines rows() {
    Lines out;
    for (const DialMenuRow& row : probe.dialMenuRows()) {
      if (row.kind == DialMenuRow::kSeparator) {
        out.push_back("--");
      } else {
        const char* check =
            row.kind == DialMenuRow::kCheckItem ? (row.checked ? "[x] " : "[ ] ") : "";
        out.push_back(check + row.label);
      }
    }
    return out;
  }
  // This returns a copy for comparing. A test that has to set the key row writes through the
  // probe's reference instead.
  int keyRow() { return probe.dialMenuKeyRow(); }
  // The checked flag is left at its default, so a check item made here is listed with "[ ]".
  static HostItem item(int kind, const std::string& label, bool enabled = true,
                       std::uint32_t id = 0, int depth = 0) {
    HostItem made;
    made.kind = kind;
    made.label = label;
    made.enabled = enabled;
    made.actionId = id;
    made.depth = depth;
    return made;
  }
};

TEST_F(EditorMenusTest, RowsFollowTheDialTheHostAndTheCamera) {
  // The display flags belong to no editor object and outlast a test, so both are set before the
  // check marks are compared.
  editor::setRobotDisplay(true);
  editor::setLedMouth(false);
  struct Case {
    const char* name;
    int row;
    std::vector<HostItem> items;
    int windowX;
    bool canPopup;
    int camera;
    Lines rows;
  };
  // Kind 1 becomes a check row, hence "[ ] Automate", while kind 3 is listed without a mark.
  const std::vector<HostItem> two = {item(1, "Automate"), item(3, "MIDI")};
  // Host items take the place of the "Host Menu…" row: the case with two items allows a popup and
  // has a position, yet lists just the items. Without items, both the popup and the position are
  // needed.
  const Case cases[] = {
      {"display", kDisplayRow, {}, 10, true, 0, {"[ ] Show Spectrum", "[x] Show Robot"}},
      {"Cutoff alone", kCutoffRow, {}, -1, true, 0, {"Type Value\u2026", "Reset to Default"}},
      {"Cutoff without a popup", kCutoffRow, {}, 10, false, 0,
       {"Type Value\u2026", "Reset to Default"}},
      {"two host items", kCutoffRow, two, 10, true, 0,
       {"Type Value\u2026", "Reset to Default", "--", "[ ] Automate", "MIDI"}},
      {"a popup only", kCutoffRow, {}, 10, true, 0,
       {"Type Value\u2026", "Reset to Default", "--", "Host Menu\u2026"}},
      {"Vowel", kVowelRow, {}, -1, false, 0,
       {"Reset to Default", "--", "[x] Show Mouth", "[ ] Show LED Mouth"}},
      {"Vowel with the camera running", kVowelRow, {}, -1, false, 3,
       {"Reset to Default", "--", "[x] Show Mouth", "[ ] Show LED Mouth", "[ ] Show Camera"}},
      {"Vowel Steps", kStepsRow, {}, -1, false, 0, {"Reset to Default"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The popup answer and the camera state must be set before open(), because the rows are built
    // when the menu opens.
    controller.canPopupAnswer = c.canPopup;
    probe.cameraStatus().state = c.camera;
    open(c.row, c.items, c.windowX, c.windowX);
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(probe.dialMenuRow(), c.row);
  }
  EXPECT_EQ(probe.dialMenuRows()[3].kind, 1);  // host kinds kept
  EXPECT_EQ(probe.dialMenuRows()[4].kind, 1);
}

TEST_F(EditorMenusTest, TheMenuStaysOnTheCanvasAndScrollsWhenLong) {
  // The menu is 160 x 52: two rows of 22 px and 4 px of padding on each side. It would start at
  // 702, 802, 2 px from the pointer, and pass the 4 px margin of the 706 x 830 canvas. So its
  // right edge moves to 702, and its bottom goes to 798, 2 px above the pointer.
  open(kDisplayRow, {}, -1, -1, {700, 800});
  EXPECT_EQ(probe.dialMenuRect(), (Rect{542, 746, 160, 52}));  // flipped above, moved left
  EXPECT_EQ(probe.dialMenuRows()[0].rect, (Rect{546, 750, 152, 22}));
  open(kDisplayRow, {}, -1, -1, {10, 10});
  EXPECT_EQ(probe.dialMenuRect(), (Rect{12, 12, 160, 52}));
  open(kDisplayRow, {}, -1, -1, {std::nanf(""), std::numeric_limits<float>::infinity()});
  EXPECT_EQ(probe.dialMenuRect(), (Rect{4, 2, 160, 52}));  // as at the top left corner

  std::vector<HostItem> forty;
  for (int i = 0; i < 40; ++i) forty.push_back(item(0, "Item " + std::to_string(i)));
  // The two own rows and the forty items make 42 rows of 22 px, 924 px in all, and the separator
  // adds 9. With the padding that is more than the 822 px between the margins, so the menu takes
  // the full height and scrolls.
  open(kCutoffRow, forty, 5, 5, {10, 10});
  EXPECT_EQ(probe.dialMenuContentHeight(), 933.0f);  // 941 with the padding
  EXPECT_EQ(probe.dialMenuRect(), (Rect{12, 4, 168, 822}));
  EXPECT_EQ(probe.dialMenuRows()[0].rect.width, 152.0f);  // the scroll bar's 8 px aside
  // The scroll stops where the content ends: 933 px less the 814 px visible inside the padding
  // leaves 119.
  probe.setDialMenuScroll(1000);
  EXPECT_EQ(probe.dialMenuScroll(), 119.0f);
  // Row rectangles already include the scroll. Unscrolled, the first row is at 8: the menu's top
  // at 4 and 4 px of padding.
  EXPECT_EQ(probe.dialMenuRows()[0].rect.y, 8.0f - 119.0f);
  probe.setDialMenuScroll(-5);
  EXPECT_EQ(probe.dialMenuScroll(), 0.0f);
}

TEST_F(EditorMenusTest, TheWheelScrollsALongMenuAndTheRowUnderThePointerLights) {
  std::vector<HostItem> forty;
  for (int i = 0; i < 40; ++i) forty.push_back(item(0, "Item " + std::to_string(i)));
  open(kCutoffRow, forty, 5, 5, {10, 10});  // 12, 4, 168 x 822; scrolls up to 119 px
  const dorv::ui::Point at{100, 400};
  // The row that the UI context shows hovered, and the row whose rectangle holds the pointer.
  auto hovered = [&] {
    const std::vector<DialMenuRow>& all = probe.dialMenuRows();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if ((probe.context().stateOf(all[i].control) & dorv::ui::Context::kHovered) != 0) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  // The right and bottom edges are left out, so a point on the border of two rows belongs to the
  // lower one alone.
  auto under = [&] {
    const std::vector<DialMenuRow>& all = probe.dialMenuRows();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Rect& r = all[i].rect;
      if (at.x >= r.x && at.x < r.right() && at.y >= r.y && at.y < r.bottom()) {
        return static_cast<int>(i);
      }
    }
    return -1;
  };
  // The pointer has to be over the menu before the first notch, so that the context has a row to
  // light.
  e->pointer(1, at.x, at.y, 0);
  ASSERT_EQ(hovered(), under());
  struct Notch {
    float delta;
    float scroll;
  };
  // Towards the user scrolls down, 22 px a notch, until the end; then back to the top.
  const Notch notches[] = {{-10, 22},  {-10, 44}, {-10, 66}, {-10, 88}, {-10, 110}, {-10, 119},
                           {-10, 119}, {10, 97},  {10, 75},  {-5, 86},  {10, 64},   {10, 42},
                           {10, 20},   {10, 0},   {10, 0}};
  for (const Notch& n : notches) {
    SCOPED_TRACE(testing::Message() << "scroll " << n.scroll);
    // A key row is set before each notch to show that the wheel clears it, even when the menu is
    // already at its end and does not move.
    probe.dialMenuKeyRow() = 4;
    EXPECT_TRUE(e->wheel(at.x, at.y, n.delta, 0));
    EXPECT_EQ(probe.dialMenuScroll(), n.scroll);
    EXPECT_EQ(probe.dialMenuRows()[0].rect.y, 8.0f - n.scroll);
    EXPECT_EQ(keyRow(), -1);
    // The rows move under a pointer that stays still, so the hovered row must be worked out again
    // without a pointer event.
    EXPECT_EQ(hovered(), under());
    // Without this, the comparison above would also hold if both lambdas found no row.
    EXPECT_NE(hovered(), -1);
  }
  // Outside the menu, or a delta that is not a number: nothing moves.
  EXPECT_TRUE(e->wheel(400, 400, -10, 0));
  EXPECT_TRUE(e->wheel(at.x, at.y, std::nanf(""), 0));
  EXPECT_TRUE(e->wheel(at.x, at.y, std::numeric_limits<float>::infinity(), 0));
  EXPECT_EQ(probe.dialMenuScroll(), 0.0f);
  EXPECT_EQ(probe.dialMenuRow(), kCutoffRow);
  // While the menu is open it takes the wheel, inside and outside its rectangle, so no dial behind
  // it starts an edit.
  EXPECT_TRUE(controller.logged("beginEdit").empty());
}

TEST_F(EditorMenusTest, HostileHostItemsKeepTheMenuInItsBounds) {
  plimbtest::useBuiltInEditorFonts();  // the labels are measured
  // The fonts are chosen before this editor is made, so that it has one to measure with. The
  // fixture's probe still refers to the editor destroyed here, hence the second probe.
  e.reset(makeEditor());
  EditorProbe fonts(*e);
  ASSERT_TRUE(fonts.editorFont());
  struct Case {
    const char* name;
    std::vector<HostItem> items;
  };
  std::vector<HostItem> many, disabled;
  for (int i = 0; i < 10'000; ++i) many.push_back(item(0, "Item"));
  // The disabled rows go through the kinds 0 to 3 in turn, so separators and titles are among
  // them.
  for (int i = 0; i < 50; ++i) disabled.push_back(item(i % 4, "Off", false));
  const Case cases[] = {
      {"10,000 items", many},
      {"a 1 MB label", {item(0, std::string(1'000'000, 'W'))}},
      {"depth 10^6", {item(0, "Deep", true, 1, 1'000'000)}},
      {"all disabled", disabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fonts.openDialMenu({&fonts.cardControls().dials[4], kVowelRow}, {300, 300}, 5, 5, c.items);
    const Rect menu = fonts.dialMenuRect();
    // The width has a limit of its own, whatever the label or the depth asks for. The other limits
    // are the canvas of 706 x 830 less a margin of 4 px, which leaves 822 px of height.
    EXPECT_LE(menu.width, 300.0f);
    EXPECT_LE(menu.height, 822.0f);
    EXPECT_GE(menu.x, 4.0f);
    EXPECT_LE(menu.right(), 702.0f);
    EXPECT_GE(menu.y, 4.0f);
    EXPECT_LE(menu.bottom(), 826.0f);
  }
  // Only disabled host rows after the last selectable one: Down from it changes nothing.
  EXPECT_TRUE(e->key(kEnd, true, 0));
  // The menu of the last case is still open, so "all disabled" must stay last in the list. End
  // passes over its fifty host rows and lands on the Vowel dial's own last row.
  const int last = fonts.dialMenuKeyRow();
  EXPECT_EQ(fonts.dialMenuRows()[static_cast<std::size_t>(last)].label, "Show LED Mouth");
  EXPECT_TRUE(e->key(kDown, true, 0));
  EXPECT_EQ(fonts.dialMenuKeyRow(), last);
}

TEST_F(EditorMenusTest, KeysSkipWhatCannotBeChosen) {
  open(kCutoffRow,
       {item(3, "Title"), item(0, "First", true, 7), item(2, ""), item(0, "Off", false),
        item(1, "Last", true, 9), item(0, "Gone", false)},
       5, 5);
  // 0 Type Value, 1 Reset, 2 --, 3 Title, 4 First, 5 --, 6 Off, 7 Last, 8 Gone
  EXPECT_TRUE(e->key(kUp, true, 0));
  // With no key row yet, Up starts from the end: row 8 is disabled, so it lands on 7.
  EXPECT_EQ(keyRow(), 7);
  EXPECT_TRUE(e->key(kUp, true, 0));
  // Row 6 is disabled and row 5 is a separator, so one press goes from 7 to 4.
  EXPECT_EQ(keyRow(), 4);
  EXPECT_TRUE(e->key(kUp, true, 0));
  // The title at 3 and the separator at 2 are passed over in the same way.
  EXPECT_EQ(keyRow(), 1);
  EXPECT_TRUE(e->key(kHome, true, 0));
  EXPECT_EQ(keyRow(), 0);
  EXPECT_TRUE(e->key(kUp, true, 0));
  EXPECT_EQ(keyRow(), 0);  // nothing before it
  keyRow();
  probe.dialMenuKeyRow() = -1;
  EXPECT_FALSE(e->key(kEnter, true, 0));  // no keyboard row: not taken
  EXPECT_TRUE(e->key(kDown, true, 0));
  // With no key row, Down starts from the top, as Up starts from the bottom.
  EXPECT_EQ(keyRow(), 0);
  probe.dialMenuKeyRow() = 1;
  EXPECT_TRUE(e->key(kDown, true, 0));
  EXPECT_EQ(keyRow(), 4);
  EXPECT_TRUE(e->key(kEnter, true, 0));
  // The call carries the parameter's row, 0, and then the action id given to "First", 7, not the
  // item's place in the menu.
  EXPECT_EQ(controller.logged("performHostMenuItem"), (Lines{"performHostMenuItem 0 7"}));
  EXPECT_EQ(probe.dialMenuRow(), -1);  // performing closes it

  open(kCutoffRow);
  EXPECT_TRUE(e->key(kEscape, true, 0));
  EXPECT_EQ(probe.dialMenuRow(), -1);
}

TEST_F(EditorMenusTest, RowsDoWhatTheySay) {
  // Resetting the steps clears their octaves too, in one more complete edit.
  controller.values[kStepsRow] = 9;
  controller.values[kOctavesRow] = 5;
  // The editor works from its own copy of the values, so those written to the controller count
  // only after this call. The log is cleared after it, to leave just what the menu row sends.
  e->syncFromController();
  controller.log.clear();
  open(kStepsRow);
  probe.activateMenuRow(0);
  // The octave edit lies inside the steps' edit: row 70 is closed only after row 73.
  EXPECT_EQ(controller.log, (Lines{"beginEdit 70", "performEdit 70 0", "beginEdit 73",
                                   "performEdit 73 0", "endEdit 73", "endEdit 70"}));
  controller.values[kStepsRow] = 9;
  e->syncFromController();
  controller.log.clear();
  open(kStepsRow);
  probe.activateMenuRow(0);
  // The first reset left the octaves at 0, so there is nothing to clear and the second edit is
  // left out.
  EXPECT_EQ(controller.log, (Lines{"beginEdit 70", "performEdit 70 0", "endEdit 70"}));

  // Reset of a knob: its control shows the default too.
  controller.values[kCutoffRow] = 0.25;
  e->syncFromController();
  controller.log.clear();
  open(kCutoffRow);
  // Cutoff has "Type Value…" at 0, so its reset is row 1; Vowel Steps has no such row and resets
  // at 0.
  probe.activateMenuRow(1);
  EXPECT_EQ(controller.log, (Lines{"beginEdit 0", "performEdit 0 1", "endEdit 0"}));
  EXPECT_FLOAT_EQ(cards.dials[0].value, 1.0f);

  // The LED mouth: the flag, its generation and the stored choice.
  editor::setLedMouth(false);
  // The generation is read after the flag is set up, so that only the menu row's change is
  // counted.
  const int generation = editor::displayGeneration();
  controller.log.clear();
  open(kVowelRow);
  probe.activateMenuRow(3);  // Show LED Mouth
  EXPECT_TRUE(editor::ledMouth());
  EXPECT_EQ(editor::displayGeneration(), generation + 1);
  EXPECT_EQ(controller.logged("storeLedMouth"), (Lines{"storeLedMouth true"}));

  open(kDisplayRow);
  probe.activateMenuRow(0);  // Show Spectrum
  // The spectrum and the robot are the two sides of one flag, so choosing the spectrum stores
  // "show robot" as false.
  EXPECT_FALSE(editor::robotDisplay());
  EXPECT_EQ(controller.logged("storeShowRobot"), (Lines{"storeShowRobot false"}));

  controller.canPopupAnswer = true;
  open(kCutoffRow, {}, 40, 50);
  probe.activateMenuRow(3);  // Host Menu…
  // The popup gets the window position given at opening, 40, 50, and not the canvas point of the
  // menu.
  EXPECT_EQ(controller.logged("popupHostMenu"), (Lines{"popupHostMenu 0 40 50"}));

  open(kCutoffRow, {}, -1, -1, {700, 820});
  probe.activateMenuRow(0);  // Type Value…
  EXPECT_EQ(probe.textFieldMode(), editor::kFieldValue);
  // The 96 x 26 field keeps to the same 4 px margin: its right edge is at 702 and its bottom at
  // 826, though the pointer was at 700, 820.
  EXPECT_EQ(probe.textFieldRect(), (Rect{606, 800, 96, 26}));

  probe.closeTextField(false);
  open(kCutoffRow, {item(0, "Never", false)}, 5, 5);
  controller.log.clear();
  // Index 3 is the disabled host item, 2 the separator and 99 is past the end. None of them may
  // send a call or close the menu.
  probe.activateMenuRow(3);  // disabled
  probe.activateMenuRow(2);  // the separator
  probe.activateMenuRow(99);
  EXPECT_TRUE(controller.log.empty());
  EXPECT_EQ(probe.dialMenuRow(), kCutoffRow);  // still open
}

TEST_F(EditorMenusTest, TypeValueFromTheHostOpensOnlyForTheRightClickedRow) {
  EXPECT_FALSE(e->openTypeValue(kCutoffRow));  // nothing right-clicked
  probe.setRightClicked({&cards.dials[0], kCutoffRow}, {0, 0});
  // The row asked for must be the one that was right-clicked: here 0 was clicked and 1 is asked
  // for.
  EXPECT_FALSE(e->openTypeValue(1));
  probe.setRightClicked({&cards.dials[4], kVowelRow}, {0, 0});
  // The rows match here, but Vowel has no typed value, just as its menu has no "Type Value…" row.
  EXPECT_FALSE(e->openTypeValue(kVowelRow));
  probe.setRightClicked({&cards.dials[0], kCutoffRow}, {0, 0});
  // The menu is opened so that the next lines can show that opening the field closes it.
  open(kCutoffRow);
  EXPECT_TRUE(e->openTypeValue(kCutoffRow));
  EXPECT_EQ(probe.dialMenuRow(), -1);
  // The field opens at the right-clicked point, 0, 0, moved in to the 4 px margin.
  EXPECT_EQ(probe.textFieldRect(), (Rect{4, 4, 96, 26}));
}

TEST_F(EditorMenusTest, StepPresetWrapsAndPassesOverFailingUserPresets) {
  struct Case {
    const char* name;
    std::vector<std::string> users;
    std::string current;
    int direction;
    Lines loads;
  };
  // The presets form a ring: factory presets 0 to 33, then the user presets in list order. With no
  // current preset, next starts at the first and previous at the last. A user preset that fails to
  // load is tried once, and the step goes on in the same direction.
  const Case cases[] = {
      {"next from nothing", {}, "", 1, {"loadFactoryPreset 0"}},
      {"previous from nothing", {}, "", -1, {"loadFactoryPreset 33"}},
      {"previous from nothing: the last user preset", {"a", "b"}, "", -1, {"loadUserPreset b"}},
      {"next from the last user preset", {"a", "b"}, "b", 1, {"loadFactoryPreset 0"}},
      {"a failing one is passed over", {"a", "bad"}, "", -1,
       {"loadUserPreset bad", "loadUserPreset a"}},
      {"on into the factory presets", {"bad"}, "", -1,
       {"loadUserPreset bad", "loadFactoryPreset 33"}},
  };
  controller.failingLoads = {"bad"};
  controller.values[kCutoffRow] = 0.123;  // no factory sound, so no factory preset is shown
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each case keeps the preset chosen in one from being the start of the next.
    e.reset(makeEditor());
    EditorProbe fresh(*e);
    controller.userPresets = c.users;
    // The controller and the editor each hold the current name, so both are set to the same one.
    controller.currentUserPresetName = c.current;
    fresh.currentUserPreset() = c.current;
    controller.log.clear();
    fresh.stepPreset(c.direction);
    // The short name picks up factory and user loads together, in the order they were tried.
    Lines loads = controller.logged("load");
    EXPECT_EQ(loads, c.loads);
  }
  // The last case ended on factory preset 33, and the editor keeps it as the chosen one.
  EXPECT_EQ(EditorProbe(*e).chosenFactoryPreset(), 33);
}

TEST_F(EditorMenusTest, TheLinksLoadEndsTheDragAndClosesTheFieldAndMenus) {
  controller.userPresets = {"a"};
  cards.dials[0].pointerHandler({0, 0}, true);  // a knob press opens its gesture
  e->loadUserPreset("a");
  // The knob's edit is closed before the load, so no gesture stays open while the preset replaces
  // the values.
  EXPECT_EQ(controller.log, (Lines{"beginEdit 0", "endEdit 0", "loadUserPreset a"}));

  probe.presetMenuOpen() = true;
  // The list is read before the rename field opens, so that index 0 stands for preset "a".
  probe.readUserPresets();
  probe.openRenameField(0);
  e->text("b");
  open(kCutoffRow);
  controller.log.clear();
  EXPECT_TRUE(e->loadUserPreset("a"));
  // The typed "b" is dropped: closing the field for a load does not carry out the rename.
  EXPECT_TRUE(controller.logged("renameUserPreset").empty());
  EXPECT_FALSE(e->isEditingText());
  EXPECT_EQ(probe.dialMenuRow(), -1);
  EXPECT_FALSE(probe.presetMenuOpen());
  EXPECT_FALSE(e->loadUserPreset("missing"));
}

}  // namespace
