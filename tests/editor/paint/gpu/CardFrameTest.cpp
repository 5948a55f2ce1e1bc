// The Repeat, Output and Sequencer cards and the undo/redo buttons drawn on the GPU in a few
// representative states: the frames come out whole, and are saved for a look when asked.
#include <gtest/gtest.h>

#include <string>

#include "CanvasGpu.h"
#include "CapturePng.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardPaintFixture.h"
#include "editor/paint/Recipes.h"
#include "engine/ParamIds.h"

namespace {

struct CardFrameTest : plimbtest::CardPaintFixture {
  CardFrameTest() : CardPaintFixture(true) {}

  // The cards' faces, then every painter of this set.
  void paintFrame() {
    freshCanvas();
    canvas.fillRect({0, 0, editor::kCanvasWidth, editor::kCanvasHeight}, editor::kBackground);
    for (const auto& card : {editor::kOutputCard, editor::kRepeatCard, editor::kStepsCard}) {
      editor::paintCardFace(canvas, card);
    }
    paintCards();
  }
  void render(const std::string& name) {
    dorv::test::CanvasGpu gpu;
    if (!gpu.open(false)) GTEST_SKIP() << "no GPU: " << gpu.error;
    dorv::test::CanvasFrame frame;
    ASSERT_TRUE(gpu.render(canvas, frame)) << gpu.error;
    // The Repeat card's face is drawn: its middle is not the backdrop.
    const std::uint8_t* middle = frame.at(std::uint32_t(editor::kRepeatCard.x + 5),
                                          std::uint32_t(editor::kRepeatCard.bottom() - 5));
    const std::uint8_t* corner = frame.at(1, 1);
    EXPECT_NE(std::vector<std::uint8_t>(middle, middle + 3),
              std::vector<std::uint8_t>(corner, corner + 3));
    dorv::test::CapturedFrame captured;
    captured.width = frame.width;
    captured.height = frame.height;
    captured.pixels = frame.pixels;
    EXPECT_TRUE(dorv::test::saveCapture(name, captured));
  }
};

TEST_F(CardFrameTest, PlayingWithEverythingOn) {
  using formant::kParamRowById;
  probe.rowValue(kParamRowById[formant::kIdRepeat]) = 1;
  probe.rowValue(kParamRowById[formant::kIdRepeatDecay]) = 0.3;
  probe.rowValue(editor::kRowVowelSteps) = double(0x29CB4E5A5A5ull);
  probe.rowValue(editor::kRowVowelStepOctaves) = double(0x99);
  probe.transportValid() = true;
  probe.transport() = {13.7, 4, 120, 0, 0};
  probe.peakCounter() = 133;
  probe.waveformScroll() = 133;
  for (std::size_t i = 0; i < probe.waveformColumns().size(); ++i) {
    probe.waveformColumns()[i] = {float(i % 11) / 10.0f, std::uint8_t(i % 3 == 0)};
  }
  probe.meters() = {-6, -9, -0.05f, -20};
  probe.peakHolds() = {-3.4f, 0.2f};
  probe.gainReductionDb() = 4;
  probe.cardHoverFades()[4] = 1;
  probe.canUndo() = true;
  paintFrame();
  render("cards-playing");
}

TEST_F(CardFrameTest, IdleWithSmallSteps) {
  probe.transport().beatsPerBar = 15;
  probe.rowValue(editor::kRowVowelSteps) = double(0x29CB4E5A5A5ull);
  probe.rowValue(editor::paramRow(formant::kIdLimiter)) = 0;
  paintFrame();
  render("cards-idle-15-beats");
}

}  // namespace
