// The helpers every painter shares: labels with their inspector records, and pixel snapping.
#include <gtest/gtest.h>

#include <cmath>

#include "dorv/ui/Affine.h"
#include "editor/EditorFonts.h"
#include "editor/paint/PaintFixture.h"

namespace {

using RootPaintFixture = plimbtest::PaintFixture;

TEST_F(RootPaintFixture, TheInspectorRecordsEachLabelOnceInQuotesButNotItsOwn) {
  dorv::ui::Canvas& canvas = freshCanvas();
  probe.drawLabel(canvas, {1, 2, 3, 4}, "Cutoff");  // inspector off: no record
  EXPECT_TRUE(probe.inspectorRecords().empty());
  editor->setLayoutInspector(true);
  probe.drawLabel(canvas, {10, 20, 100, 20}, "Cutoff");
  probe.drawLabel(canvas, {10, 40, 100, 20}, "");
  probe.inspectorSuspended() = true;  // the inspector's own texts
  probe.drawLabel(canvas, {0, 0, 50, 10}, "706 x 830");
  probe.inspectorSuspended() = false;
  const auto records = probe.inspectorRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].second, "\"Cutoff\"");
  EXPECT_EQ(records[0].first.y, 20.0f);
  EXPECT_EQ(records[1].second, "\"\"");
  // Without the editor font nothing is drawn; the record is still made.
  EXPECT_TRUE(canvas.shapes().empty());
}

using RootLabelFixture = plimbtest::EditorFixture;

TEST_F(RootLabelFixture, ALabelIsDrawnInTheEditorFont) {
  plimbtest::useBuiltInEditorFonts();
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  dorv::ui::Canvas canvas;
  canvas.begin(706, 830);
  probe.drawLabel(canvas, {10, 20, 100, 20}, "Cutoff");
  EXPECT_FALSE(canvas.glyphQuads().empty());
}

TEST_F(RootPaintFixture, RectanglesSnapToDevicePixelsOnlyUnderATranslation) {
  dorv::ui::Canvas& canvas = freshCanvas();
  const dorv::ui::Rect rect{10.3f, 20.7f, 33.3f, 12.1f};
  canvas.pushTransform(dorv::ui::Affine::translation(147, 83.25f));
  const dorv::ui::Rect snapped = probe.snapToPixels(canvas, rect);
  EXPECT_NEAR((147 + snapped.x) * kRatio, std::round((147 + snapped.x) * kRatio), 1e-3f);
  EXPECT_NEAR((83.25f + snapped.y) * kRatio, std::round((83.25f + snapped.y) * kRatio), 1e-3f);
  EXPECT_LE(std::abs(snapped.x - rect.x), 0.5f / kRatio + 1e-5f);
  EXPECT_EQ(snapped.width, rect.width);
  EXPECT_EQ(snapped.height, rect.height);
  // The panel flip scales: nothing moves.
  canvas.pushTransform(dorv::ui::Affine::scaleAbout(0.97f, 0.5f, {300, 400}));
  const dorv::ui::Rect flipped = probe.snapToPixels(canvas, rect);
  EXPECT_EQ(flipped.x, rect.x);
  EXPECT_EQ(flipped.y, rect.y);
  canvas.popTransform();
  canvas.popTransform();
}

}  // namespace
