// A steady frame of the dials and the Filter, Modulation and Formant cards allocates nothing once
// the editor is warm, with the built-in fonts loaded.
#include <gtest/gtest.h>

#include <memory>

#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"
#include "support/AudioThreadWatch.h"

namespace {

using DialCardsAllocationTest = plimbtest::EditorFixture;

// Warm-up and measurement are done once per mouth display: each pass paints one frame, starts a
// new watch and then paints ten more, which must not allocate. The fonts are loaded before the
// editor is made, and the assertion confirms that it has them.
TEST_F(DialCardsAllocationTest, ASteadyFrameOfTheCardsAllocatesNothing) {
  plimbtest::useBuiltInEditorFonts();
  const std::unique_ptr<editor::Editor> e{makeEditor()};
  editor::EditorProbe probe{*e};
  ASSERT_TRUE(probe.editorFont().has_value());
  // Both depths are non-zero for each modulated dial, so that the measured frames include
  // modulation marks.
  for (int dial = 0; dial < editor::kModulatedDialCount; ++dial) {
    probe.paintedValues()[std::size_t(editor::lfoDepthRow(dial))] = 0.3;
    probe.paintedValues()[std::size_t(editor::envDepthRow(dial))] = -0.2;
  }
  probe.paintedValues()[std::size_t(editor::kDialRows[4])] = 0.1;
  dorv::ui::Canvas canvas;
  const auto frame = [&](bool led) {
    editor::setLedMouth(led);
    canvas.begin(editor::kCanvasWidth, editor::kCanvasHeight);
    probe.paintFilterControls(canvas);
    probe.paintModulationCard(canvas);
    probe.paintFormantCard(canvas);
    for (const int dial : {0, 1, 2, 17}) probe.paintKnob(canvas, dial);
    for (int dial = 11; dial <= 16; ++dial) probe.paintSliderDial(canvas, dial);
  };
  for (const bool led : {true, false}) {
    SCOPED_TRACE(led);
    frame(led);
    // Made inside the loop and after the first frame, so that what a mode sets up on its first use
    // is not counted.
    plimbtest::AudioThreadWatch watch;
    for (int i = 0; i < 10; ++i) frame(led);
    EXPECT_EQ(watch.counts().allocations, 0u);
  }
}

}  // namespace
