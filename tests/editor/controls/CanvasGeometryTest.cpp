// The canvas in its window, the window sizes it takes, and the fixed rectangles of the header,
// the header menu, the ask panel and the preset menu with the base theme and no fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editor/controls/CanvasGeometry.h"
#include "editor/ThemeSnapshot.h"

namespace {

using dorv::ui::Rect;
using editor::EditorFit;
using editor::WindowSize;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The theme is process-wide. restore is built before SetUp reads the base theme, so it holds the
// index that was current until then, and its destructor applies that one again. An empty result
// from readTheme counts as success; otherwise the fatal failure in SetUp keeps the test body from
// running with another theme's sizes.
struct CanvasGeometryTest : ::testing::Test {
  plimbtest::ThemeRestore restore;
  void SetUp() override { ASSERT_TRUE(editor::readTheme(editor::baseThemeText()).empty()); }
};

// The scale is the smaller of width / 706 and height / 830, and each offset is half of what that
// scale leaves over. For 1000 x 996 the height decides: 996 / 830 = 1.2 against 1000 / 706 =
// 1.416. A side that is zero, negative, not finite or vanishingly small must give the default
// EditorFit.
TEST_F(CanvasGeometryTest, TheCanvasIsFittedAndCentred) {
  struct Case {
    float width, height;
    EditorFit fit;
  };
  const Case cases[] = {
      {847,
       996,
       {847.0f / 706.0f, 0, 0.11756f}},  // the width is tighter: (996 - 830 x 1.19972) / 2
      {1000, 996, {1.2f, 76.4f, 0}},     // (1000 - 847.2) / 2
      {0, 996, {}},
      {847, kNaN, {}},
      {-5, 996, {}},
      {kInf, 996, {}},
      {1e-45f, 1e-45f, {}},  // a denormal box: its scale would be 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const EditorFit fit = editor::fitEditor(c.width, c.height);
    // The scale gets the tighter tolerance because it multiplies lengths of up to 830 px, where
    // 1e-5 already amounts to 0.0083 px.
    EXPECT_NEAR(fit.scale, c.fit.scale, 1e-5);
    EXPECT_NEAR(fit.offsetX, c.fit.offsetX, 1e-3);
    EXPECT_NEAR(fit.offsetY, c.fit.offsetY, 1e-3);
  }
}

TEST_F(CanvasGeometryTest, WindowPointsMapToTheCanvasAndStayFinite) {
  // A 1000 x 996 window has the scale 1.2 and the offsets 76.4 and 0, so the window point (196.4,
  // 240) goes back to (196.4 - 76.4) / 1.2 = 100 and 240 / 1.2 = 200.
  const dorv::ui::Point p = editor::windowToEditor(1000, 996, 76.4f + 1.2f * 100, 1.2f * 200);
  EXPECT_NEAR(p.x, 100.0f, 1e-3);
  EXPECT_NEAR(p.y, 200.0f, 1e-3);
  const float sizes[] = {0, -1, kNaN, kInf, -kInf, 1e30f, 1e-45f};
  for (float size : sizes) {
    // 3e38 lies just under the largest float, about 3.4e38, so dividing it by a scale below about
    // 0.88 would overflow to infinity.
    for (float x : {0.0f, 500.0f, 3e38f}) {
      const dorv::ui::Point q = editor::windowToEditor(size, size, x, x);
      EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << size << " " << x;
    }
  }
  // A NaN coordinate comes out as exactly -1, a point left of the canvas; NaN itself would fail
  // every ordered comparison in a later hit test.
  EXPECT_EQ(editor::windowToEditor(847, 996, kNaN, 10).x, -1.0f);
}

TEST_F(CanvasGeometryTest, WindowSizesKeepTheShapeAndTheScaleRange) {
  struct Case {
    float width, height, oldWidth, oldHeight;
    WindowSize size;
  };
  // windowSizeForScale through a scale: the old size 0 stands for "no old size".
  EXPECT_EQ(editor::windowSizeForScale(kNaN), (WindowSize{847, 996}));
  // Finite scales are held between 544 x 640 and 1694 x 1992, the latter being 2.4 x 706 = 1694.4
  // and 2.4 x 830 = 1992, rounded. NaN and infinity do not go to a limit but give the size at
  // scale 1.2.
  EXPECT_EQ(editor::windowSizeForScale(kInf), (WindowSize{847, 996}));
  EXPECT_EQ(editor::windowSizeForScale(0.5f), (WindowSize{544, 640}));
  EXPECT_EQ(editor::windowSizeForScale(3), (WindowSize{1694, 1992}));
  EXPECT_EQ(editor::windowSizeForScale(-1e30f), (WindowSize{544, 640}));
  // With an old size, the side with the greater relative change sets the scale and the other
  // follows: 1000 / 706 x 830 = 1175.6 becomes 1176. Without one the shape must fit inside the
  // box. Finite boxes beyond the range end at its limits, while a NaN or infinite side gives 847 x
  // 996.
  const Case cases[] = {
      {1000, 996, 847, 996, {1000, 1176}},  // the width changed 18 %, the height 0 %
      {847, 1100, 847, 996, {936, 1100}},   // the height changed more: 1100 / 830 x 706
      {847.4f, 996.3f, 0, 0, {847, 996}},   // fits within half a pixel: kept, rounded
      {544, 640, 0, 0, {544, 640}},         // the smallest exact fit
      {1000, 996, 0, 0, {847, 996}},        // no old size: the tighter side
      {kNaN, 996, 847, 996, {847, 996}},
      {847, kNaN, 0, 0, {847, 996}},
      {0, 0, 847, 996, {544, 640}},
      {-100, -100, kNaN, kInf, {544, 640}},
      {1e30f, 1e30f, 847, 996, {1694, 1992}},
      {kInf, kInf, 847, 996, {847, 996}},
      {1000, 996, 1e-45f, 1e-45f, {1000, 1176}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " from " +
                 std::to_string(c.oldWidth) + " x " + std::to_string(c.oldHeight));
    const WindowSize size = editor::snapWindowSize(c.width, c.height, c.oldWidth, c.oldHeight);
    EXPECT_EQ(size, c.size);
    // The limits are checked apart from the expected size, so a new row whose expected size is
    // itself out of range fails too.
    EXPECT_GE(size.width, 544.0f);
    EXPECT_LE(size.width, 1694.0f);
    EXPECT_GE(size.height, 640.0f);
    EXPECT_LE(size.height, 1992.0f);
  }
}

TEST_F(CanvasGeometryTest, FixedRectanglesLandWhereTheBaseThemeDesignsThem) {
  using namespace editor;
  // The undo group and the ask button are placed from this edge, so it is measured once, without a
  // font, and passed to each of their rows.
  const float label = bypassLabelLeft(nullptr);
  struct Case {
    const char* name;
    Rect actual, expected;
  };
  // Preset rows count through 17 per factory column, 22 px apart: row 17 starts the second column,
  // row 33 ends it at 52 + 16 x 22 = 404, and row 34 is the first user preset. presetRowButtonRect
  // and deleteConfirmButtonRect count from the first user row instead, so -34 is factory row 0,
  // -16 is row 18, and -35 is no row at all.
  const Case cases[] = {
      {"name button", nameButtonRect(nullptr), {20, 12, 90.25f, 38}},  // 2.75 x 27 + 16
      {"theme slot 0", headerThemeSlotRect(0), {24, 84, 142, 22}},
      {"theme slot 5", headerThemeSlotRect(5), {24, 194, 142, 22}},
      {"Umbra first", headerThemeSlotRect(headerThemeSlot(5)), {24, 84, 142, 22}},
      {"Nebula second", headerThemeSlotRect(headerThemeSlot(0)), {24, 106, 142, 22}},
      {"Eclipse last", headerThemeSlotRect(headerThemeSlot(4)), {24, 194, 142, 22}},
      {"Show hints", headerHintsRowRect(), {24, 225, 142, 22}},
      {"pill 0", oversamplingPillRect(0), {34, 280, 38, 22}},
      {"pill 2", oversamplingPillRect(2), {118, 280, 38, 22}},
      {"About", headerAboutRowRect(), {24, 317, 142, 22}},
      {"Update", headerUpdateRowRect(), {24, 339, 142, 22}},
      {"Camera", headerCameraRowRect(false), {24, 348, 142, 22}},
      {"Camera under Update", headerCameraRowRect(true), {24, 370, 142, 22}},
      // round(510.5) = 511 without the ask button, round(493.5) = 494 with it.
      {"Undo", undoRedoRect(0, false, label), {511, 17, 26, 26}},
      {"Redo", undoRedoRect(1, false, label), {541, 17, 26, 26}},
      {"ask button", askButtonRect(label), {494, 17, 26, 26}},
      {"Undo after ask", undoRedoRect(0, true, label), {528, 17, 26, 26}},
      {"Redo after ask", undoRedoRect(1, true, label), {558, 17, 26, 26}},
      {"key field", askKeyRect(), {200, 298, 306, 28}},  // T = round(28 + 190 - 44) = 174
      {"Generate alone", generateButtonRect(false), {293, 402, 120, 30}},
      {"Generate of a pair", generateButtonRect(true), {227, 402, 120, 30}},
      {"Get a key", keyLinkButtonRect(), {359, 402, 120, 30}},  // 12 px after Generate
      {"API key", keyButtonRect(), {184, 196, 26, 26}},
      {"close cross", askCloseCrossRect(), {496, 196, 26, 26}},
      {"Clear", askClearButtonRect(), {481, 301, 22, 22}},
      {"factory 0, narrow", presetRowRect(0, 0), {177, 52, 172, 22}},
      {"factory 0, wide", presetRowRect(0, 7), {87, 52, 172, 22}},
      {"factory 17, wide", presetRowRect(17, 7), {267, 52, 172, 22}},
      {"factory 33, wide", presetRowRect(33, 7), {267, 404, 172, 22}},
      {"user column row 34", presetRowRect(34, 7), {447, 74, 172, 22}},
      {"no row -1", presetRowRect(-1, 7), {}},
      {"user row 0", presetUserRowRect(0), {447, 74, 172, 22}},
      {"user row 6", presetUserRowRect(6), {447, 206, 172, 22}},
      {"rename", presetRowButtonRect(0, 0, false), {576, 75, 20, 20}},
      {"delete", presetRowButtonRect(6, 1, false), {598, 207, 20, 20}},
      {"rename by the bar", presetRowButtonRect(0, 0, true), {568, 75, 20, 20}},
      {"delete by the bar", presetRowButtonRect(0, 1, true), {590, 75, 20, 20}},
      {"factory row 0's delete", presetRowButtonRect(-34, 1, false), {328, 53, 20, 20}},
      {"factory row 18's rename", presetRowButtonRect(-16, 0, false), {486, 75, 20, 20}},
      {"below the factory rows", presetRowButtonRect(-35, 0, false), {}},
      {"confirm delete", deleteConfirmButtonRect(0, 0), {273, 98, 78, 22}},
      {"confirm cancel", deleteConfirmButtonRect(0, 1), {355, 98, 78, 22}},
      {"confirm on factory 1", deleteConfirmButtonRect(-33, 0), {273, 98, 78, 22}},
      {"Save As, wide", saveAsRect(true), {87, 435, 172, 22}},
      {"Import, wide", importRect(true), {267, 435, 172, 22}},
      {"Save As, narrow", saveAsRect(false), {177, 435, 172, 22}},
  };
  for (const Case& c : cases) {
    // The comparison is exact: the expected numbers are whole or, like 90.25, quarters, which a
    // float holds without rounding.
    EXPECT_EQ(c.actual, c.expected) << c.name << ": " << c.actual.x << ", " << c.actual.y << ", "
                                    << c.actual.width << ", " << c.actual.height;
  }
  // The key field's top, 298, is 124 px below this top, and the chips start 10 px below the
  // field's bottom, 298 + 28 = 326.
  EXPECT_EQ(askPanelTop(), 174.0f);
  EXPECT_EQ(exampleChipsTop(), 336.0f);
}

}  // namespace
