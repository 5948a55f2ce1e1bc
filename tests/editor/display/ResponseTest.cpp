// The response curve's numbers and the vowel sequencer's state at the song position.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>

#include "editor/controls/DialGeometry.h"
#include "editor/input/ParamRows.h"
#include "editor/PointerFixture.h"
#include "editor/display/Response.h"

namespace {

struct ResponseTest : plimbtest::PointerFixture {
  void atBeat(double beat, double beatsPerBar) {
    probe.transportValid() = true;
    probe.transport() = {beat, beatsPerBar, 120.0, 0.0, 0.0};
  }
};

TEST_F(ResponseTest, WithEverythingBypassedTheResponseIsFlat) {
  setValues({{editor::kRowFilterBypass, 1},
             {editor::kRowMix, 1},
             {editor::kRowFormantBypass, 1},
             {editor::kRowSub, 0}});
  const editor::DisplayResponse r = e->displayResponse();
  for (double hz = 20.0; hz <= 20000.0; hz *= 1.1) {
    EXPECT_NEAR(std::abs(editor::responseAt(r, hz)), 1.0, 1e-9) << hz;
  }
}

TEST_F(ResponseTest, WithSubOnTheLowBandPassesTheLowpassUntouched) {
  // A low-pass at 20 Hz would take the sub band away; the split keeps it out of the filter.
  setValues({{editor::kRowCutoff, 0.0}, {editor::kRowSub, 1}, {editor::kRowFormantBypass, 1}});
  const editor::DisplayResponse r = e->displayResponse();
  const double hz = 30.0, rate = r.sampleRate;
  const double s = std::tan(std::numbers::pi * hz / rate) / std::tan(std::numbers::pi * 110 / rate);
  const double lowBandDb =
      20.0 * std::log10(std::norm(1.0 / std::complex<double>(1 - s * s, std::numbers::sqrt2 * s)));
  EXPECT_NEAR(editor::responseDb(r, hz), lowBandDb, 0.5);
}

TEST_F(ResponseTest, PeakHandlesPickWithinTenPixelsTheLaterOnATie) {
  showSpectrum();
  const editor::DisplayResponse apart = e->displayResponse();
  const dorv::ui::Point first = editor::peakHandlePoint(apart, 0);
  EXPECT_EQ(e->peakHandleAt({first.x, first.y + 10}), 0);
  EXPECT_EQ(e->peakHandleAt({first.x, first.y + 11}), -1);

  // At 2 kHz every peak shifted an octave up stops at 0.45 of the rate: one point for all three.
  controller.rate = 2000.0;
  setValues({{editor::kRowFormantShift, 12.0}});
  const editor::DisplayResponse together = e->displayResponse();
  const dorv::ui::Point same = editor::peakHandlePoint(together, 0);
  ASSERT_EQ(editor::peakHandlePoint(together, 2), same);
  EXPECT_EQ(e->peakHandleAt(same), 2);
}

TEST_F(ResponseTest, ARateTheHostHasNotGivenIsDrawnAt48kHz) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const double rate : {0.0, -44100.0, std::nan(""), inf}) {
    controller.rate = rate;
    const editor::DisplayResponse r = e->displayResponse();
    EXPECT_EQ(r.sampleRate, 48000.0) << rate;
    EXPECT_TRUE(std::isfinite(editor::responseDb(r, 1000.0)));
  }
  controller.rate = 96000.0;
  EXPECT_EQ(e->displayResponse().sampleRate, 96000.0);
}

TEST_F(ResponseTest, TheSequencerStateFollowsTheBar) {
  using State = editor::VowelStepState;
  constexpr int A = 1, E = 2, U = 5;
  EXPECT_EQ(e->vowelStepState(), (State{0, 0, 1.0, 0, 0})) << "nothing sequenced";

  // A vowel only in step 12: a 3/4 bar has 12 steps and never reaches it.
  setValues({{editor::kRowVowelSteps, static_cast<double>(std::uint64_t{E} << 36)}});
  atBeat(0.0, 3.0);
  EXPECT_FALSE(e->vowelSequencerActive());
  atBeat(0.0, 4.0);
  EXPECT_TRUE(e->vowelSequencerActive());
  EXPECT_EQ(e->vowelStepState().currentVowel, E);  // step 0 sounds the last filled step

  // A 5/4 bar's step 16 plays step 0, gliding from step 15.
  double pattern = vowelSteps({E});
  pattern += static_cast<double>(std::uint64_t{U} << 45);
  setValues({{editor::kRowVowelSteps, pattern}, {editor::kRowVowelGlide, 1.0}});
  atBeat(4.0, 5.0);
  const State fifth = e->vowelStepState();
  EXPECT_EQ(fifth.currentVowel, E);
  EXPECT_EQ(fifth.previousVowel, U);
  EXPECT_EQ(fifth.glideFraction, 0.0);

  // Equal neighbours do not glide; an octave apart they do.
  setValues({{editor::kRowVowelSteps, vowelSteps({A, A})}, {editor::kRowVowelStepOctaves, 0.0}});
  atBeat(0.25, 4.0);
  EXPECT_EQ(e->vowelStepState(), (State{A, A, 1.0, 0, 0}));
  setValues({{editor::kRowVowelStepOctaves, 4.0}});  // step 1 one octave up
  EXPECT_LT(e->vowelStepState().glideFraction, 1.0);

  setValues({{editor::kRowVowelStepsBypass, 1.0}});
  EXPECT_FALSE(e->vowelSequencerActive());
  EXPECT_EQ(e->vowelStepState(), (State{0, 0, 1.0, 0, 0}));
}

TEST_F(ResponseTest, ASongPositionFarFromTheStartStaysWithinTheBar) {
  setValues({{editor::kRowVowelSteps, vowelSteps({1, 2, 3, 4, 5})}});
  const double inf = std::numeric_limits<double>::infinity();
  for (const double beat : {1e300, -1e300, inf, std::nan(""), 1e17 + 0.5}) {
    atBeat(beat, 7.0);
    const editor::VowelStepState state = e->vowelStepState();
    EXPECT_GE(state.currentVowel, 1) << beat;
    EXPECT_GE(state.glideFraction, 0.0);
    EXPECT_LE(state.glideFraction, 1.0);
  }
}

}  // namespace
