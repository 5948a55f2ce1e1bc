// The Repeat card's strip and pills, read back from the canvas. Base theme: the strip is
// (28, 510, 392, 72), so a 4/4 bar is 98 px a beat and the slices lie on y 571, 7 tall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardPaintFixture.h"
#include "engine/ParamIds.h"

namespace {

using dorv::ui::Color;
using plimbtest::DrawList;

// Paints the Repeat strip or card into a recording canvas and checks the shapes read back from it;
// the LFO test instead asks for a modulated value directly. Tests set rows and transport, paint,
// then tell the shapes apart by size: slices by their fixed y and height, lines by their width.
// The fixture starts each test with no valid transport, so a test that needs a playhead calls
// playAt before painting. The last test sends its values through the controller and a tick instead
// of the probe.
constexpr int kRepeatTestRowOn = editor::paramRow(formant::kIdRepeat);
constexpr int kRepeatTestRowSize = editor::paramRow(formant::kIdRepeatSize);
constexpr int kRepeatTestRowPitch = editor::paramRow(formant::kIdRepeatPitch);
constexpr int kRepeatTestRowDecay = editor::paramRow(formant::kIdRepeatDecay);
constexpr int kRepeatTestRowCount = editor::paramRow(formant::kIdRepeatCount);
constexpr int kRepeatTestRowPitchMode = editor::paramRow(formant::kIdRepeatPitchMode);
constexpr float kSliceY = 571;

struct RepeatPaintFixture : plimbtest::CardPaintFixture {
  RepeatPaintFixture() {
    // Beat 0, four beats a bar, 120 BPM. The tempo counts even while the transport is not valid,
    // because slice lengths are in seconds: 0.05 s at 120 BPM is 0.1 beat, or 9.8 px.
    probe.transport() = {0, 4, 120, 0, 0};
    probe.transportValid() = false;
  }
  void playAt(double beat) {
    probe.transportValid() = true;
    probe.transport().beatPosition = beat;
  }
  // Slices and repeats left to right, then by x.
  std::vector<plimbtest::DrawnBox> slices(const DrawList& drawn) const {
    std::vector<plimbtest::DrawnBox> out;
    for (const auto& box : drawn.boxes) {
      // Exact float comparison: a slice moved or resized by a fraction of a pixel drops out of the
      // list, and the tests then fail on its size.
      if (box.rect.y == kSliceY && box.rect.height == 7) out.push_back(box);
    }
    // Tests index the result as first play, first repeat and so on, so it must not depend on the
    // order of drawing.
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.rect.x < b.rect.x; });
    return out;
  }
  // Segments of that width (grid lines 1, waveform 2.2, playhead 1.5).
  std::vector<plimbtest::DrawnSegment> lines(const DrawList& drawn, float width) const {
    std::vector<plimbtest::DrawnSegment> out;
    for (const auto& s : drawn.segments) {
      if (std::abs(s.width - width) < 1e-4f) out.push_back(s);
    }
    return out;
  }
  // The slices of the slot whose sound starts at x (one 4/4 bar: 98 px a beat).
  std::vector<plimbtest::DrawnBox> slotSlices(const DrawList& drawn, float x0, float x1) const {
    std::vector<plimbtest::DrawnBox> out;
    for (const auto& box : slices(drawn)) {
      // Only the left edge decides, and x1 is excluded: a box that starts in the slot but runs
      // past its end is still returned, while the next slot's first slice is not.
      if (box.rect.x >= x0 && box.rect.x < x1) out.push_back(box);
    }
    return out;
  }
};

TEST_F(RepeatPaintFixture, RepeatOffShowsGridWaveformAndADimPlayheadButNoSlice) {
  playAt(6);  // two beats into the second bar; 1/4 slots
  probe.peakCounter() = 133;
  probe.waveformScroll() = 133;
  // All columns hold the same peak, so the number of waveform lines depends on the columns' age
  // alone.
  for (auto& column : probe.waveformColumns()) column = {0.5f, 0};
  probe.paintRepeatStrip(freshCanvas());
  const DrawList drawn = this->drawn();
  EXPECT_TRUE(slices(drawn).empty());
  EXPECT_EQ(lines(drawn, 1).size(), 4u);     // beats 4, 5 and 2, 3 of the bar before
  // A bar is 60 columns: columns 74 to 132 are 59.5 to 1.5 columns old.
  EXPECT_EQ(lines(drawn, 2.2f).size(), 59u);
  const auto playhead = lines(drawn, 1.5f);
  ASSERT_EQ(playhead.size(), 1u);
  EXPECT_NEAR(playhead[0].colour.a, 0.45f, 1e-6f);
  EXPECT_FLOAT_EQ(playhead[0].from.x, 28 + 2 * 98);

  // Same position and waveform with Repeat on: the playhead's opacity doubles from 0.45 and slices
  // appear.
  probe.rowValue(kRepeatTestRowOn) = 1;
  probe.paintRepeatStrip(freshCanvas());
  EXPECT_NEAR(lines(this->drawn(), 1.5f)[0].colour.a, 0.9f, 1e-6f);
  EXPECT_FALSE(slices(this->drawn()).empty());
}

TEST_F(RepeatPaintFixture, WithoutATransportThereIsNoPlayheadAndTheWholeLastBarShows) {
  probe.paintRepeatStrip(freshCanvas());
  const DrawList drawn = this->drawn();
  EXPECT_TRUE(lines(drawn, 1.5f).empty());
  const auto grid = lines(drawn, 1);
  ASSERT_EQ(grid.size(), 4u);
  // Beats 0 to 3 of the bar land at x 28, 126, 224 and 322.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(grid[i].from.x, 28 + 98 * float(i));
}

TEST_F(RepeatPaintFixture, TripletWholeNotesStartEveryEightThirdsAndStopAtTheStripsEnd) {
  probe.rowValue(kRepeatTestRowOn) = 1;
  // Rate 4 is 1/1, four beats; the triplet takes two thirds of it, 8/3 beats or 261.33 px.
  probe.rowValue(editor::kRowRepeatRate) = 4;
  probe.rowValue(editor::kRowRepeatTriplet) = 1;
  playAt(3.99);
  probe.paintRepeatStrip(freshCanvas());
  const DrawList drawn = this->drawn();
  const auto grid = lines(drawn, 1);
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_FLOAT_EQ(grid[0].from.x, 28);
  EXPECT_NEAR(grid[1].from.x, 28 + 98 * 8.0f / 3, 1e-3f);
  ASSERT_FALSE(slices(drawn).empty());
  // The second slot starts at x 289.33 and would last until 550.67, so its repeats have to be cut
  // at the strip's right edge, 28 + 392 = 420.
  for (const auto& box : slices(drawn)) EXPECT_LE(box.rect.right(), 420.0f + 1e-3f);
}

TEST_F(RepeatPaintFixture, TheDecayCompoundsFromRepeatToRepeat) {
  probe.rowValue(kRepeatTestRowOn) = 1;
  probe.rowValue(kRepeatTestRowDecay) = 0.5;
  probe.paintRepeatStrip(freshCanvas());  // the bar before beat 0: first slot at x 28
  const auto slot = slotSlices(drawn(), 28, 28 + 98);
  ASSERT_GE(slot.size(), 3u);
  EXPECT_NEAR(slot[0].colour.a, 0.9f, 1e-6f);  // Chance 1: m = 1
  EXPECT_NEAR(slot[1].colour.a, 0.25f, 1e-6f);
  // Halving 0.25 would give 0.125; the expected value is a tenth lower (0.45 x 0.5 x 0.5), so the
  // second repeat dims by slightly more than the decay.
  EXPECT_NEAR(slot[2].colour.a, 0.1125f, 1e-6f);
  // Alpha is set to 1 on both sides because it was checked above; this compares the hue only.
  EXPECT_TRUE(DrawList::sameColour({slot[0].colour.r, slot[0].colour.g, slot[0].colour.b, 1},
                                   {editor::kOrange.r, editor::kOrange.g, editor::kOrange.b, 1}));
}

TEST_F(RepeatPaintFixture, TapeShortensTheRepeatsByThePitchAndStretchDoesNot) {
  probe.rowValue(kRepeatTestRowOn) = 1;
  probe.rowValue(kRepeatTestRowPitch) = 12;
  float width[2] = {};
  for (const int mode : {0, 1}) {
    probe.rowValue(kRepeatTestRowPitchMode) = mode;
    probe.paintRepeatStrip(freshCanvas());
    const auto slot = slotSlices(drawn(), 28, 28 + 98);
    ASSERT_GE(slot.size(), 2u);
    // The mode doubles as the index: 0 is Tape, 1 is Stretch. slot[1] is the first repeat, as
    // slot[0] is the unpitched first play.
    width[mode] = slot[1].rect.width + 1;  // 1 px gap
    EXPECT_NEAR(slot[0].rect.width + 1, 9.8f, 1e-3f);  // 0.05 s at 120 BPM: a tenth of a beat
  }
  // +12 semitones play twice as fast, so on Tape 9.8 px shrink to 4.9.
  EXPECT_NEAR(width[0], 4.9f, 1e-3f);
  EXPECT_NEAR(width[1], 9.8f, 1e-3f);
}

TEST_F(RepeatPaintFixture, TwoPlaysOfALongSliceGiveOneRepeatCutAtTheSlotsEnd) {
  probe.rowValue(kRepeatTestRowOn) = 1;
  probe.rowValue(editor::kRowRepeatRate) = 0;  // 1/16: 24.5 px
  // The count includes the first play, so 2 leaves a single repeat.
  probe.rowValue(kRepeatTestRowCount) = 2;
  probe.rowValue(kRepeatTestRowSize) = 0.2;
  probe.transport().tempo = 60;  // slice 0.2 s: 0.8 of the slot
  probe.paintRepeatStrip(freshCanvas());
  const auto slot = slotSlices(drawn(), 28, 28 + 24.5f);
  ASSERT_EQ(slot.size(), 2u);
  // The slice is 0.8 x 24.5 = 19.6 px, so the repeat starts at 47.6 and would end at 67.2. It is
  // cut at the slot's end, 52.5, and the box stops half a pixel before that for the gap.
  EXPECT_NEAR(slot[1].rect.right(), 28 + 24.5f - 0.5f, 1e-3f);
}

TEST_F(RepeatPaintFixture, TheLfoMovesAValueAlongItsRangeOnARisingSawtooth) {
  probe.rowValue(kRepeatTestRowSize) = 0.125;  // halfway along 0.05 .. 0.2
  probe.rowValue(editor::kRowLfoRate) = 3;      // one cycle a beat
  const int depthRow = editor::paramRow(formant::kIdRepeatSizeLfo);
  // The sawtooth runs from -1 to 1 over a beat, and depth times its value is added to the position
  // in the range. Depth 0.5 at beat 0.25 gives 0.5 + 0.5 x -0.5 = 0.25, hence 0.05 + 0.25 x 0.15 =
  // 0.0875. Depth 1 at beat 0.9 gives 1.3, which is held at the top, 0.2. An offset of 0.75 at
  // beat 0 acts like beat 0.75.
  const struct {
    double depth, beat, offset, expected;
  } cases[] = {
      {0, 0.25, 0, 0.125},       {0.5, 0.25, 0, 0.0875},  {0.5, 0.75, 0, 0.1625},
      {1, 0.9, 0, 0.2},          {1, 0.1, 0, 0.05},       {0.5, 0.0, 0.75, 0.1625},
      {0.5, 1000.25, 0, 0.0875},
  };
  for (const auto& c : cases) {
    probe.rowValue(depthRow) = c.depth;
    probe.transportValid() = true;
    probe.transport().positionOffset = c.offset;
    EXPECT_NEAR(probe.repeatValueAt(formant::kIdRepeatSize, c.beat), c.expected, 1e-9)
        << c.depth << " " << c.beat;
  }
}

TEST_F(RepeatPaintFixture, TripletRatePillsCarryATAndTheChosenOneIsLit) {
  probe.rowValue(editor::kRowRepeatTriplet) = 1;
  probe.rowValue(editor::kRowRepeatRate) = 1;
  probe.paintRepeatCard(nextFrame());
  for (const char* label : {"1/16T", "1/8T", "1/4T", "1/2T", "1/1T", "Triplet", "Reverse", "Tape",
                            "Stretch"}) {
    EXPECT_TRUE(drew(label)) << label;
  }
  // The chosen rate pill and Triplet and Stretch (the default) wear the orange face.
  Color chosen = editor::kOrange;
  chosen.a = 0.16f;
  std::size_t lit = 0;
  // Counts every box on the card, so a further pill lit by mistake fails the test too.
  for (const auto& box : drawn().boxes) lit += DrawList::sameColour(box.colour, chosen) ? 1 : 0;
  EXPECT_EQ(lit, 3u);
}

TEST_F(RepeatPaintFixture, AHugeBarFromTheHostDrawsAs1024BeatsWithTwoShapesASlot) {
  // The heaviest slots: 1/16 triplet (6144 a 1024-beat bar), 32 plays, Tape at +24.
  for (const auto& [row, value] :
       {std::pair{kRepeatTestRowOn, 1.0}, {editor::kRowRepeatRate, 0.0},
        {editor::kRowRepeatTriplet, 1.0}, {kRepeatTestRowCount, 32.0},
        {kRepeatTestRowPitch, 24.0}, {kRepeatTestRowPitchMode, 0.0}}) {
    controller.values[std::size_t(row)] = value;
  }
  controller.transportKnown = true;
  std::vector<dorv::ui::Shape> frames[2];
  const double bars[2] = {1e6, 1024};
  for (int i = 0; i < 2; ++i) {
    controller.transport = {1000.5, bars[i], 120, 0, 0};
    // The tick comes before the paint so that the editor takes up the transport just given to the
    // controller.
    editor->tick(editor::steadyClockNs());
    probe.paintRepeatStrip(freshCanvas());
    // Copied out, since the second pass paints into the same canvas.
    frames[i] = canvas.shapes();
  }
  ASSERT_EQ(frames[0].size(), frames[1].size());
  // The equal sizes asserted above keep this comparison within both buffers.
  EXPECT_EQ(std::memcmp(frames[0].data(), frames[1].data(),
                        frames[0].size() * sizeof(dorv::ui::Shape)),
            0);
  const DrawList drawn(frames[0]);
  const std::size_t slots = 6144 + 1;  // the slot at the playhead is split in two
  // At 392 / 6144 = 0.064 px a slot, drawing all 32 plays would cost nearly 200,000 shapes; the
  // bound allows one grid line and one slice for each slot, plus one slot to spare.
  EXPECT_LE(lines(drawn, 1).size() + slices(drawn).size(), 2 * (slots + 1));
  EXPECT_GE(lines(drawn, 1).size(), 6144u);
}

}  // namespace
