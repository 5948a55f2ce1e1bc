// The vowel sequencer's steps lane, octave knobs, Glide slider and on/off dot, read back from the
// canvas. Base theme: the steps lane is (28, 738, 650, 36).
#include <gtest/gtest.h>

#include <cstdint>

#include "editor/input/DragGeometry.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardPaintFixture.h"

namespace {

using dorv::ui::Color;
using plimbtest::DrawList;

// Checks the sequencer's lane, octave knobs and Glide slider by counting painted shapes of an
// exact colour, so the colours worked out here have to follow the painter's own mixes and
// opacities. Tests pack the step codes into one number, set the bar length and position, paint,
// and count dots, bars or screens over the lane or within one step. With the knob model ready, the
// octave knobs are read from the editor's knob instances rather than from the canvas.
constexpr Color kSequencerWhite{1, 1, 1, 1};

// Vowel Steps with every slot set to `code`, or only the given slots.
double sequencerSteps(std::initializer_list<std::pair<int, int>> slots) {
  // Three bits a slot, slot 0 lowest: code 5 in slot 2 is 5 << 6 = 320. Slots not given stay 0, an
  // empty step. The cast comes before the shift because slot 15 shifts by 45, too far for an int;
  // the 48 bits in all fit a double exactly.
  std::uint64_t word = 0;
  for (const auto& [slot, code] : slots) word |= std::uint64_t(code) << (3 * slot);
  return double(word);
}
double sequencerAllSteps(int code) {
  std::uint64_t word = 0;
  for (int slot = 0; slot < 16; ++slot) word |= std::uint64_t(code) << (3 * slot);
  return double(word);
}

Color sequencerAlpha(Color c, float a) {
  c.a = a;
  return c;
}

struct SequencerPaintFixture : plimbtest::CardPaintFixture {
  const Color unlit = Color::mix(editor::kScreenBack, kSequencerWhite, 0.049f);
  // Members are initialised in the order they are declared, so unlit has to stay above this line.
  const Color unlitCurrent = Color::mix(unlit, editor::kVioletLight, 0.14f);
  const Color bright = Color::mix(editor::kVioletLight, kSequencerWhite, 0.7f);
  const Color plain = sequencerAlpha(editor::kVioletLight, 0.75f);

  void beatsPerBar(double b) { probe.transport().beatsPerBar = b; }
  void playAt(double beat) {
    probe.transportValid() = true;
    probe.transport().beatPosition = beat;
    // Bars count from beat 0, so with four beats a bar, beat 8.3 is 0.3 into the third bar.
    probe.transport().barStart = 0;
  }
  // The step screens: boxes in kScreenBack as tall as the lane.
  std::size_t screens(const DrawList& drawn) const {
    std::size_t n = 0;
    for (const auto& box : drawn.boxes) {
      // Both height and colour must match. A bar too long for separate steps also counts as 1,
      // since its single screen has the lane's height.
      n += box.rect.height == editor::kStepsLane.height &&
                   DrawList::sameColour(box.colour, editor::kScreenBack)
               ? 1
               : 0;
    }
    return n;
  }
  // Circles of that colour inside step i's column.
  std::size_t circlesInStep(const DrawList& drawn, const Color& c, int step) {
    // Takes the bar length from the transport, so a test must set beatsPerBar before it counts,
    // and to the value it painted with.
    const dorv::ui::Rect column = editor::stepRect(step, probe.transport().beatsPerBar);
    std::size_t n = 0;
    for (const auto& circle : drawn.circles) {
      n += DrawList::sameColour(circle.colour, c) && circle.centre.x >= column.x &&
                   circle.centre.x < column.right()
               ? 1
               : 0;
    }
    return n;
  }
};

TEST_F(SequencerPaintFixture, TheLaneHasFourStepsPerBeatAndRepeatsTheSixteenStoredOnes) {
  const struct {
    double beats;
    std::size_t steps;
  } cases[] = {{4, 16}, {3, 12}, {5, 20}};
  probe.rowValue(editor::kRowVowelSteps) = sequencerSteps({{0, 1}});  // A on step 0 only
  for (const auto& c : cases) {
    beatsPerBar(c.beats);
    probe.paintVowelSteps(freshCanvas());
    const DrawList drawn = this->drawn();
    EXPECT_EQ(screens(drawn), c.steps) << c.beats;
    if (c.beats == 4) {
      // All 81 dots of step 0 are counted as well: its vowel's 18 dots are drawn in addition to
      // the unlit ones, not in their place.
      EXPECT_EQ(drawn.circlesOf(unlit), 16u * 81u);  // 9 x 9 dots a cell
    }
    // A's 18 dots on step 0, and on step 16 (slot 0 again) in a longer bar.
    EXPECT_EQ(circlesInStep(drawn, plain, 0), 18u);
    if (c.beats == 5) {
      EXPECT_EQ(circlesInStep(drawn, plain, 16), 18u);
    }
    EXPECT_EQ(drawn.circlesOf(plain), c.beats == 5 ? 36u : 18u) << c.beats;
  }
}

TEST_F(SequencerPaintFixture, SmallStepsShowBarsAndTooManyStepsOneEmptyScreen) {
  probe.rowValue(editor::kRowVowelSteps) = sequencerAllSteps(5);  // U everywhere: full bars
  // Four steps a beat in 650 px: 57 steps are 11.4 px wide and still show dots, 58 are 11.2 px and
  // show bars. 433 steps are 1.501 px wide and are still drawn singly; 434 would be 1.498 px. The
  // last case must stay last, because the lane check after the loop reads its canvas.
  const struct {
    double beats;
    bool dots;
    std::size_t screens, bars;
  } cases[] = {{14.25, true, 57, 0}, {14.5, false, 58, 58}, {108.25, false, 433, 433},
               {108.5, false, 1, 0}};
  for (const auto& c : cases) {
    beatsPerBar(c.beats);
    probe.paintVowelSteps(freshCanvas());
    const DrawList drawn = this->drawn();
    EXPECT_EQ(screens(drawn), c.screens) << c.beats;
    EXPECT_EQ(drawn.circles.empty(), !c.dots) << c.beats;
    std::size_t bars = 0;
    for (const auto& box : drawn.boxes) bars += DrawList::sameColour(box.colour, plain) ? 1 : 0;
    EXPECT_EQ(bars, c.bars) << c.beats;
  }
  // Past 433 steps the lane is one empty screen, as wide as the lane.
  const DrawList drawn = this->drawn();
  std::size_t lanes = 0;
  for (const auto& box : drawn.boxes) lanes += box.rect == editor::kStepsLane ? 1 : 0;
  EXPECT_EQ(lanes, 1u);
}

TEST_F(SequencerPaintFixture, WithoutATransportNothingIsLit) {
  probe.rowValue(editor::kRowVowelSteps) = sequencerAllSteps(2);
  // Two bits a step, step 0 lowest: 01 is an octave up and 10 an octave down, so 0x5 repeated sets
  // all 16 steps to up.
  probe.rowValue(editor::kRowVowelStepOctaves) = double(0x55555555u);  // every step an octave up
  probe.transportValid() = false;
  probe.paintVowelSteps(freshCanvas());
  const DrawList drawn = this->drawn();
  EXPECT_EQ(drawn.circlesOf(unlitCurrent), 0u);
  EXPECT_EQ(drawn.circlesOf(bright), 0u);
  EXPECT_GT(drawn.circlesOf(plain), 0u);
  // Two orange dots mark each raised step, at full strength, as nothing is bypassed.
  EXPECT_EQ(drawn.circlesOf(sequencerAlpha(editor::kOrangeLight, 0.85f)), 16u * 2u);
}

TEST_F(SequencerPaintFixture, ThePlayingEmptyStepIsTintedAndTheEarlierVowelBright) {
  probe.rowValue(editor::kRowVowelSteps) = sequencerSteps({{0, 1}});
  // 0.3 of a beat lies between 0.25 and 0.5, the second sixteenth. That step is empty, so the
  // vowel of step 0 is still the one in force.
  playAt(8.3);  // step 1 of the third bar
  probe.paintVowelSteps(freshCanvas());
  const DrawList drawn = this->drawn();
  EXPECT_EQ(circlesInStep(drawn, unlitCurrent, 1), 81u);
  EXPECT_EQ(drawn.circlesOf(unlitCurrent), 81u);
  EXPECT_EQ(circlesInStep(drawn, bright, 0), 18u);
  // Together with the count above, this shows that no other step is bright.
  EXPECT_EQ(drawn.circlesOf(bright), 18u);
  EXPECT_EQ(circlesInStep(drawn, sequencerAlpha(editor::kVioletLight, 0.3f), 1), 1u);
}

TEST_F(SequencerPaintFixture, EitherBypassHalvesTheLaneAndStopsThePlayingStep) {
  for (const int row : {editor::kRowFormantBypass, editor::kRowVowelStepsBypass}) {
    // Both are cleared first, so each pass tests one bypass alone and not the one left on by the
    // pass before.
    probe.rowValue(editor::kRowFormantBypass) = 0;
    probe.rowValue(editor::kRowVowelStepsBypass) = 0;
    probe.rowValue(row) = 1;
    probe.rowValue(editor::kRowVowelSteps) = sequencerAllSteps(3);
    probe.rowValue(editor::kRowVowelStepOctaves) = double(0xAAAAAAAAu);  // all an octave down
    // The transport is playing, within step 4, so the lack of a tint below can only come from the
    // bypass.
    playAt(1.1);
    probe.paintVowelSteps(freshCanvas());
    DrawList drawn = this->drawn();
    // Half of the usual 0.75. All 16 steps are counted, so the playing step has no brighter dots
    // either.
    EXPECT_EQ(drawn.circlesOf(sequencerAlpha(editor::kVioletLight, 0.375f)), 16u * 15u) << row;  // I has 15 dots
    EXPECT_EQ(drawn.circlesOf(sequencerAlpha(editor::kTealLight, 0.425f)), 16u * 2u) << row;
    // 0.07 is half the tint of a playing step: the tint must be gone, not merely halved with the
    // rest of the lane.
    EXPECT_EQ(drawn.circlesOf(Color::mix(unlit, editor::kVioletLight, 0.07f)), 0u) << row;

    probe.paintStepOctaves(freshCanvas());
    drawn = this->drawn();
    ASSERT_EQ(drawn.segments.size(), 16u) << row;
    EXPECT_NEAR(drawn.segments[0].colour.a, 0.5f, 1e-6f);
    // An octave down turns the pointer 50 degrees left.
    EXPECT_LT(drawn.segments[0].to.x, drawn.segments[0].from.x);
  }
}

TEST_F(SequencerPaintFixture, TheKnobModelGetsTheThreeOctaveLooksAndTheHoveredOne) {
  editor->setKnobModelReady(true);
  // Each step is then only 6 px wide; no knob is drawn on the canvas, nor handed to the model.
  beatsPerBar(27);  // 108 steps: knobs under 2.5 px
  probe.paintStepOctaves(freshCanvas());
  EXPECT_EQ(canvas.shapes().size(), 0u);
  EXPECT_FALSE(editor->knobInstances()[19].shown);

  beatsPerBar(4);
  probe.rowValue(editor::kRowVowelStepOctaves) = double(1u << 6);  // step 3 an octave up
  const dorv::ui::Rect mark = editor::octaveMarkRect(3, 4);
  // The centre of step 3's mark. The 4 passed to octaveMarkRect has to match beatsPerBar, or the
  // pointer would miss the knob.
  editor->pointer(1, mark.x + mark.width / 2, mark.y + mark.height / 2, 0);
  probe.paintStepOctaves(freshCanvas());
  const auto& knobs = editor->knobInstances();
  const float angles[] = {-50, 0, 50};
  for (int i = 0; i < 3; ++i) {
    // Instances 19, 20 and 21 are the looks for an octave down, none and up; they stay
    // unhighlighted even while a knob is hovered.
    const editor::KnobInstance& k = knobs[std::size_t(19 + i)];
    EXPECT_TRUE(k.shown);
    EXPECT_FALSE(k.highlighted);
    EXPECT_EQ(k.angle, angles[i]);
    EXPECT_EQ(k.size, 8.0f);
  }
  // Instance 22 is the hovered knob. Step 3 is an octave up, so it takes the angle and colour of
  // instance 21 and differs by its highlight.
  EXPECT_TRUE(knobs[22].shown);
  EXPECT_TRUE(knobs[22].highlighted);
  EXPECT_EQ(knobs[22].angle, 50.0f);
  EXPECT_TRUE(DrawList::sameColour(knobs[22].colour, knobs[21].colour));
}

TEST_F(SequencerPaintFixture, GlideShowsItsNameUntilHoveredThenItsPercentage) {
  probe.rowValue(editor::kRowVowelGlide) = 0.37;
  probe.paintGlideSlider(nextFrame());
  EXPECT_EQ(texts(), std::vector<std::string>{"Glide"});
  // The hover shows only in the next paint. The whole list of texts is compared, so the percentage
  // has to replace the name, not join it.
  hover(probe.cardControls().vowelGlide);
  probe.paintGlideSlider(nextFrame());
  EXPECT_EQ(texts(), std::vector<std::string>{"37%"});
}

}  // namespace
