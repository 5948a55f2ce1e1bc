// The editor's polling and animation with explicit times and scripted feeds: what the sync takes
// from the plug-in, the gain-reduction meter, fades, pulses and reveals, the waveform and the
// transport, the ask panel's waiting texts and the caret, the shared generations, the drag cable
// and the idle editor's contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "editor/theme/BuiltinThemes.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"
#include "editor/theme/ThemeLayout.h"
#include "engine/ParamIds.h"
#include "plugin/state/FactoryPresets.h"

namespace {

using dorv::ui::Control;
using dorv::ui::Point;
using editor::Editor;
using editor::EditorProbe;

// One millisecond in the unit of the editor's clock, which counts nanoseconds.
constexpr std::int64_t kTickTestMs = 1'000'000;

std::size_t tickTestRow(std::uint32_t id) {
  return static_cast<std::size_t>(formant::kParamRowById[id]);
}

// Maps a position from 0 to 1 straight onto the parameter's range: for a range of 10 to 20,
// position 0.25 gives 12.5.
double tickTestValue(int row, double position) {
  const auto& info = formant::kParams[static_cast<std::size_t>(row)];
  return info.minimum + position * (info.maximum - info.minimum);
}

// Looks the control up by address. Tests place a sentinel of their own and take its disappearance
// as proof that the editor was laid out afresh.
bool tickTestPlaced(const dorv::ui::Context& context, const Control& control) {
  const auto& placed = context.placed();
  return std::any_of(placed.begin(), placed.end(),
                     [&](const dorv::ui::PlacedControl& p) { return p.control == &control; });
}

struct EditorTickTest : plimbtest::EditorFixture {
  // The robot face's sparkles repaint 12.5 times a second: these editors show the spectrum.
  EditorTickTest() { editor::setRobotDisplay(false); }
  // The flag is shared, so the setting is put back for the tests that run afterwards.
  ~EditorTickTest() override { editor::setRobotDisplay(true); }
  // An editor whose own clock lies behind t0, so every explicit time below comes later.
  std::unique_ptr<Editor> start() {
    std::unique_ptr<Editor> e(makeEditor());
    // One second after the editor's last tick. No tick happens here, so a test's own first tick is
    // the one that takes up its scripted state.
    t0 = EditorProbe(*e).lastTickTime() + 1000 * kTickTestMs;
    return e;
  }
  std::int64_t t0 = 0;
};

TEST_F(EditorTickTest, AValueAutomatedDuringADragReachesTheCopyButNotTheDraggedDial) {
  auto e = start();
  EditorProbe probe(*e);
  auto& dials = probe.cardControls().dials;
  e->beginGesture(editor::kDialRows[0]);  // Cutoff under the user's hand
  // A position unlike the 0.75 about to be automated, so an overwritten dial would show.
  dials[0].value = 0.3f;
  controller.values[editor::kDialRows[0]] = tickTestValue(editor::kDialRows[0], 0.75);
  // The second dial is not held. It has to follow in the same tick, which shows that the sync ran
  // and passed over just the dragged one.
  controller.values[editor::kDialRows[1]] = tickTestValue(editor::kDialRows[1], 0.25);
  e->tick(t0);
  EXPECT_EQ(probe.values()[editor::kDialRows[0]], controller.values[editor::kDialRows[0]]);
  EXPECT_EQ(dials[0].value, 0.3f);
  EXPECT_FLOAT_EQ(dials[1].value, 0.25f);

  e->endGesture();
  // The controller's value has not changed since the last tick, yet the dial has to catch up now
  // that the gesture is over.
  e->tick(t0 + 30 * kTickTestMs);
  EXPECT_FLOAT_EQ(dials[0].value, 0.75f);
}

TEST_F(EditorTickTest, ASoundMatchesTheFirstFactoryPresetEqualToItButForBypassAndOversampling) {
  const auto& preset = formant::state::kFactoryPresets[5];
  controller.values.assign(preset.values.begin(), preset.values.end());
  controller.values[tickTestRow(formant::kIdBypass)] = 1;
  // Picks an oversampling value that is sure to differ from the preset's: 1 if the preset has 2,
  // otherwise 2.
  controller.values[tickTestRow(formant::kIdOversampling)] =
      preset.values[tickTestRow(formant::kIdOversampling)] == 2 ? 1 : 2;
  controller.factoryIndex = 5;
  auto e = start();
  EditorProbe probe(*e);
  EXPECT_EQ(probe.matchedFactoryPreset(), 5);
  EXPECT_EQ(probe.chosenFactoryPreset(), 5);
  EXPECT_EQ(probe.loadedPresetName(), preset.name);
  EXPECT_FALSE(probe.modified());

  // Any other value: no match, and the factory preset shows as modified.
  controller.values[0] =
      preset.values[0] == tickTestValue(0, 0.5) ? tickTestValue(0, 0.25) : tickTestValue(0, 0.5);
  e->tick(t0);
  EXPECT_EQ(probe.matchedFactoryPreset(), -1);
  EXPECT_TRUE(probe.modified());
  EXPECT_EQ(probe.chosenFactoryPreset(), 5);  // the controller still names it

  // A loaded preset's own name and saved values decide.
  controller.hasLoadedPreset = true;
  controller.loadedPresetFile.name = "Mine";
  // The saved values are copied from the changed sound. It still equals no factory preset, but it
  // equals its own file and so counts as unmodified.
  std::copy(controller.values.begin(), controller.values.end(),
            controller.loadedPresetFile.values.begin());
  e->tick(t0 + 30 * kTickTestMs);
  EXPECT_EQ(probe.loadedPresetName(), "Mine");
  EXPECT_FALSE(probe.modified());
}

TEST_F(EditorTickTest, TheFactoryMatchTakesTheLowerOfTwoEqualPresets) {
  const formant::Sound init = formant::initSound();
  formant::Sound other = init;
  other[0] += 1;
  const std::array<formant::state::FactoryPreset, 3> table{
      {{"a", "A", "", other}, {"b", "B", "", init}, {"c", "C", "", init}}};
  // The initial sound stands at 1 and again at 2, and the lower index wins; the entry at 0 differs
  // in its first value.
  EXPECT_EQ(formant::state::firstSameSound(table, init), 1);
  EXPECT_EQ(formant::state::firstSameSound(table, other), 0);
  formant::Sound nan = init;
  // NaN compares unequal to everything, itself included, so a sound holding one matches no preset.
  nan[3] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(formant::state::firstSameSound(table, nan), -1);
}

TEST_F(EditorTickTest, TheGainReductionMeterHolds30MsThenFallsByAQuarterEvery33Ms) {
  auto e = start();
  // A linear gain: 0.5 is a reduction of 6.02 dB. The raised counter is what marks the entry as
  // new.
  controller.gainReduction = {0.5f};
  controller.gainReductionCounter = 1;
  const double peak = -20.0 * std::log10(0.5);  // 6.0206 dB
  e->tick(t0);
  EXPECT_NEAR(e->gainReductionDb(), peak, 1e-4);
  e->tick(t0 + 15 * kTickTestMs);
  EXPECT_NEAR(e->gainReductionDb(), peak, 1e-4);
  e->tick(t0 + 30 * kTickTestMs);
  // The hold delays the fall but does not shorten it: the first drop covers the full 30 ms since
  // the peak, a factor of 0.75^(30/33) = 0.77, which gives about 4.64 dB.
  EXPECT_NEAR(e->gainReductionDb(), peak * std::pow(0.75, 30.0 / 33.0), 1e-4);

  for (std::int64_t t = 45; t <= 700; t += 15) {
    e->tick(t0 + t * kTickTestMs);
    const double expected = peak * std::pow(0.75, static_cast<double>(t) / 33.0);
    // The curve is at 0.054 dB after 540 ms and would be at 0.048 after 555, where the meter has
    // to read exactly zero. Values between 0.0499 and 0.0501 are left unchecked, since rounding
    // could put them on either side.
    if (expected >= 0.0501) {
      EXPECT_NEAR(e->gainReductionDb(), expected, 1e-3) << t;
    } else if (expected < 0.0499) {
      EXPECT_EQ(e->gainReductionDb(), 0.0f) << t;  // never a sliver below 0.05 dB
    }
  }

  // A new entry that is not finite counts as no reduction; a counter that went back brings none.
  controller.gainReduction = {std::numeric_limits<float>::quiet_NaN()};
  controller.gainReductionCounter = 2;
  e->tick(t0 + 715 * kTickTestMs);
  EXPECT_EQ(e->gainReductionDb(), 0.0f);
  controller.gainReduction = {0.5f};
  // The counter drops from 2 to 0, so the 0.5 in the feed must not be read as a new entry.
  controller.gainReductionCounter = 0;
  e->tick(t0 + 730 * kTickTestMs);
  EXPECT_EQ(e->gainReductionDb(), 0.0f);
}

TEST_F(EditorTickTest, TheModelRevealLasts200MsAndEndsExactlyAtOne) {
  auto e = start();
  EditorProbe probe(*e);
  // The reveal starts when models that were pending are found ready, so both states are set before
  // the first tick.
  probe.modelsWerePending() = true;
  e->setMouthModelReady(true);
  e->tick(t0);
  EXPECT_EQ(e->modelReveal(), 0.0f);
  EXPECT_TRUE(e->isAnimating());
  e->tick(t0 + 100 * kTickTestMs);
  // Half the time gives 0.75 and not 0.5: the reveal eases out, as 1 - (1 - 0.5)^2 does.
  EXPECT_FLOAT_EQ(e->modelReveal(), 0.75f);
  e->tick(t0 + 200 * kTickTestMs);
  EXPECT_EQ(e->modelReveal(), 1.0f);
  // Clears any redraw request left by earlier ticks, so the next check sees what this tick alone
  // asks for.
  probe.needsRedraw() = false;
  EXPECT_FALSE(e->tick(t0 + 215 * kTickTestMs));
  EXPECT_FALSE(e->isAnimating());
}

TEST_F(EditorTickTest, ThePanelFadeTakes045SecondsAndReachingZeroPlacesTheFormantDialsAgain) {
  Control sentinel{Control::kButton, "sentinel"};  // outlives the editor's context
  auto e = start();
  EditorProbe probe(*e);
  e->tick(t0);
  probe.panelOpen() = true;
  // The fade is linear: 225 of 450 ms gives 0.5, and closing runs back at the same rate.
  e->tick(t0 + 225 * kTickTestMs);
  EXPECT_FLOAT_EQ(e->panelFade(), 0.5f);
  EXPECT_TRUE(e->isAnimating());
  e->tick(t0 + 450 * kTickTestMs);
  EXPECT_EQ(e->panelFade(), 1.0f);

  probe.panelOpen() = false;
  e->tick(t0 + 675 * kTickTestMs);
  EXPECT_FLOAT_EQ(e->panelFade(), 0.5f);
  probe.mutableContext().place(sentinel, {0, 0, 1, 1});
  // Calls the animation step alone, so a new layout cannot have come from the sync of a full tick.
  probe.animate(t0 + 900 * kTickTestMs);
  EXPECT_EQ(e->panelFade(), 0.0f);
  EXPECT_FALSE(tickTestPlaced(probe.context(), sentinel));  // laid out within the same step
  EXPECT_TRUE(tickTestPlaced(probe.context(), probe.cardControls().dials[3]));
}

TEST_F(EditorTickTest, TheBypassPulseFollowsA16SecondCycle) {
  controller.values[tickTestRow(formant::kIdBypass)] = 1;
  auto e = start();
  const std::int64_t cycle = 1600 * kTickTestMs;
  // Rounds up to the next whole cycle, because the pulse is read from the clock itself and not
  // from when bypass began. With t0 at 5000 ms the base is (3 + 1) * 1600 = 6400 ms.
  const std::int64_t base = (t0 / cycle + 1) * cycle;
  struct Case {
    std::int64_t into;
    float pulse;
  };
  for (const Case c : {Case{400 * kTickTestMs, 0.5f}, Case{800 * kTickTestMs, 1.0f},
                       Case{1200 * kTickTestMs, 0.5f},
                       Case{0, 0.0f}}) {
    e->tick(base + cycle + c.into);
    EXPECT_NEAR(e->bypassPulse(), c.pulse, 1e-6) << c.into;
  }
  EXPECT_TRUE(e->isAnimating());
  controller.values[tickTestRow(formant::kIdBypass)] = 0;
  // A quarter into a cycle, where the pulse would be 0.5 if bypass were still on.
  e->tick(base + 3 * cycle + 400 * kTickTestMs);
  EXPECT_EQ(e->bypassPulse(), 0.0f);
  EXPECT_FALSE(e->isAnimating());
}

TEST_F(EditorTickTest, AFlatWaveformHistoryNeverScrollsNorKeepsTheEditorAnimating) {
  controller.peaks.assign(133, {0.25f, 0});
  auto e = start();
  EditorProbe probe(*e);
  for (int k = 0; k < 20; ++k) {
    // The counter and the position both advance as they do during playback, so the equal columns
    // are the one reason for standing still.
    controller.peakCounter = static_cast<std::uint64_t>(100 + k);
    controller.historyPosition = 100.0 + k;
    probe.needsRedraw() = false;
    e->tick(t0 + k * 15 * kTickTestMs);
    EXPECT_FALSE(e->isAnimating()) << k;
    // The first tick is left out because it takes up the history for the first time and may ask
    // for a redraw.
    if (k > 0) {
      EXPECT_FALSE(probe.needsRedraw()) << k;
    }
  }
  // One column that differs: the history scrolls, within the newest 12 columns.
  controller.peaks[60].level = 0.9f;
  controller.peakCounter = 200;
  controller.historyPosition = 150.0;
  e->tick(t0 + 300 * kTickTestMs);
  EXPECT_TRUE(e->isAnimating());
  // Position 150 trails the counter by 50 columns and is pulled up to 200 - 12 = 188.
  EXPECT_EQ(e->waveformScroll(), 188.0);
  // A position that is not a number counts as none: the counter.
  controller.historyPosition = std::numeric_limits<double>::quiet_NaN();
  e->tick(t0 + 315 * kTickTestMs);
  EXPECT_EQ(e->waveformScroll(), 200.0);
}

TEST_F(EditorTickTest, TheTransportMovesOnlyWithAFiniteBeatWhileRepeatIsOn) {
  controller.values[tickTestRow(formant::kIdRepeat)] = 1;
  controller.transportKnown = true;
  auto e = start();
  // The first beat gives the next one something to be compared with; movement shows once 1.1
  // follows 1.0.
  controller.transport.beatPosition = 1.0;
  e->tick(t0);
  controller.transport.beatPosition = 1.1;
  e->tick(t0 + 15 * kTickTestMs);
  EXPECT_TRUE(e->isAnimating());
  EXPECT_TRUE(e->transportValid());
  controller.transport.beatPosition = std::numeric_limits<double>::quiet_NaN();
  e->tick(t0 + 30 * kTickTestMs);
  EXPECT_FALSE(e->transportValid());
  // The animation is checked one tick after the beat was lost, and the last finite beat, 1.1, is
  // kept instead of the NaN.
  e->tick(t0 + 45 * kTickTestMs);
  EXPECT_FALSE(e->isAnimating());
  EXPECT_EQ(e->transport().beatPosition, 1.1);
}

TEST_F(EditorTickTest, RepeatSliceSecondsIsTheShortestOfItsThreeLimits) {
  struct Case {
    double size, interval, tempo, seconds;
  };
  // Size and interval are in beats. At 120 a beat lasts 0.5 s, so size 0.25 gives 0.125 s. An
  // interval of 0.25 lasts 0.125 s, and four fifths of that is 0.1. The upper limit is 0.6 s, and
  // a result as short as 0.005 is raised to 0.05. A tempo that is zero, negative or NaN gives 0.6.
  for (const Case c : {Case{0.25, 1.0, 120.0, 0.125}, Case{0.01, 1.0, 120.0, 0.05},
                       Case{1.0, 0.25, 120.0, 0.1}, Case{4.0, 4.0, 60.0, 0.6},
                       Case{1.0, 1.0, 0.0, 0.6}, Case{1.0, 1.0, -120.0, 0.6},
                       Case{1.0, 1.0, std::numeric_limits<double>::quiet_NaN(), 0.6}}) {
    EXPECT_DOUBLE_EQ(editor::repeatSliceSeconds(c.size, c.interval, c.tempo), c.seconds)
        << c.size << " " << c.interval << " " << c.tempo;
  }
}

TEST_F(EditorTickTest, WaitingTextsMoveOnEvery3SecondsWhileAsking) {
  auto e = start();
  EditorProbe probe(*e);
  controller.askStatusAnswer.code = 3;
  // The editor's copy already equals the controller's answer, so the sync sees no change of status
  // and a redraw can be put down to the text alone.
  probe.askStatus().code = 3;
  struct Case {
    std::int64_t at;
    int phase;
  };
  // The phase is the number of whole 3 second spans, modulo 10: 9000 ms gives 3 and 30000 ms is
  // back at 0.
  for (const Case c : {Case{0, 0}, Case{2999, 0}, Case{3000, 1}, Case{9000, 3}, Case{30000, 0},
                       Case{32999, 0}, Case{33000, 1}}) {
    probe.needsRedraw() = false;
    const int before = probe.waitingPhase();
    e->tick(t0 + c.at * kTickTestMs);
    EXPECT_EQ(probe.waitingPhase(), c.phase) << c.at;
    EXPECT_EQ(probe.needsRedraw(), c.phase != before) << c.at;
  }
}

TEST_F(EditorTickTest, TheCaretBlinksEvery500MsAndShowsAtOnceAfterAnEdit) {
  auto e = start();
  EditorProbe probe(*e);
  Control field{Control::kTextField, "Field"};
  field.text = "abc";
  field.caret = field.anchor = 3;
  struct Case {
    std::int64_t at;
    const char* text;
    bool shown;
  };
  // The longer text at 1200 ms restarts the count, so the caret is still shown 499 ms later, at
  // 1699, and goes out at 1700.
  for (const Case c : {Case{0, "abc", true}, Case{499, "abc", true}, Case{500, "abc", false},
                       Case{1000, "abc", true}, Case{1200, "abcd", true}, Case{1699, "abcd", true},
                       Case{1700, "abcd", false}}) {
    field.text = c.text;
    field.caret = field.anchor = static_cast<std::uint32_t>(field.text.size());
    probe.updateCaretBlink(t0 + c.at * kTickTestMs, field);
    EXPECT_EQ(probe.caretShown(), c.shown) << c.at;
  }
  // A caret moved without an edit shows at once too.
  field.caret = 1;
  // The caret was hidden at 1700 ms and nothing in the text has changed, so the move from 4 to 1
  // is what brings it back.
  probe.updateCaretBlink(t0 + 1750 * kTickTestMs, field);
  EXPECT_TRUE(probe.caretShown());
}

TEST_F(EditorTickTest, GenerationsOfOtherEditorsAreTakenUpAtTheNextTick) {
  Control sentinel{Control::kButton, "sentinel"};
  auto e = start();
  std::unique_ptr<Editor> other(makeEditor());
  EditorProbe probe(*e);
  // The hot reload needs a path to follow before it schedules checks; this one need not exist.
  probe.themeFilePathToFollow() = "no such folder/theme.yaml";
  e->tick(t0);
  EXPECT_EQ(probe.nextThemeCheck(), t0 + 250 * kTickTestMs);

  struct Case {
    const char* what;
    std::function<void()> change;
    bool relayout;
  };
  // The last column says whether the change needs a new layout. The hints flag calls for a redraw
  // but leaves the placed controls alone, so the sentinel has to survive it.
  const Case cases[] = {
      {"theme", [&] { other->setTheme((editor::currentThemeIndex() + 1) % 6); }, true},
      {"hints", [] { editor::setHintsShown(!editor::hintsShown()); }, false},
      {"display", [] { editor::setRobotDisplay(!editor::robotDisplay()); }, true},
  };
  std::int64_t now = t0;
  for (const Case& c : cases) {
    e->tick(now += 30 * kTickTestMs);
    probe.needsRedraw() = false;
    probe.mutableContext().place(sentinel, {0, 0, 1, 1});
    c.change();
    EXPECT_TRUE(e->needsRedrawAt(now + 5 * kTickTestMs)) << c.what;  // inside the 25 ms gate
    // The last tick time has moved although just 5 ms have passed, so a changed generation gets
    // past the gate.
    EXPECT_EQ(probe.lastTickTime(), now + 5 * kTickTestMs) << c.what;
    EXPECT_EQ(!tickTestPlaced(probe.context(), sentinel), c.relayout) << c.what;
  }
  // The theme change made the hot reload check the files at once, not 250 ms after the last.
  e->tick(now += 30 * kTickTestMs);
  probe.needsRedraw() = false;
  other->setTheme((editor::currentThemeIndex() + 1) % 6);
  e->needsRedrawAt(now + 5 * kTickTestMs);
  // The next check counts from this very tick, which shows that the theme change brought the check
  // forward.
  EXPECT_EQ(probe.nextThemeCheck(), now + 5 * kTickTestMs + 250 * kTickTestMs);
}

TEST_F(EditorTickTest, AOneSecondStepAdvancesTheCableSpring24StepsNot240) {
  auto e = start();
  EditorProbe probe(*e);
  probe.tileDragSource() = 0;
  probe.tilePointer() = {300, 400};
  probe.stepCable(0);  // starts: the control point at its target, at rest
  EXPECT_TRUE(e->cableStarted());
  const Point start = probe.cableControl();
  probe.tilePointer() = {500, 600};
  const Point target = probe.cableTarget();
  // The reference spring at 240 steps a second, with stiffness 256 and damping 32, which is
  // critical because 2 * sqrt(256) = 32. Velocity is updated before position, and the comparison
  // is exact, so the order of the arithmetic has to match the editor's.
  const auto spring = [&](int steps) {
    Point point = start, velocity{0, 0};
    for (int i = 0; i < steps; ++i) {
      velocity.x += ((target.x - point.x) * 256.0f - velocity.x * 32.0f) / 240.0f;
      velocity.y += ((target.y - point.y) * 256.0f - velocity.y * 32.0f) / 240.0f;
      point.x += velocity.x / 240.0f;
      point.y += velocity.y / 240.0f;
    }
    return point;
  };
  probe.stepCable(1.0);
  // A full second would be 240 steps. The step is capped at 0.1 s, hence 24, so a long pause
  // between ticks does not cost a long catch-up.
  EXPECT_EQ(probe.cableControl(), spring(24));
  EXPECT_FALSE(probe.cableControl() == spring(240));
  const auto& points = e->cablePoints();
  // The cable runs from a fixed spot in the source tile to the pointer, its first and last points.
  EXPECT_EQ(points[0], (Point{editor::kLfoTile.right() - 14.0f, editor::kLfoTile.y + 18.0f}));
  EXPECT_EQ(points[23], (Point{500, 600}));

  probe.tileDragSource() = -1;
  probe.stepCable(0.015);
  EXPECT_FALSE(e->cableStarted());
}

TEST_F(EditorTickTest, TheCameraRunsWhileChosenRunningAndNotCoveredByAPanel) {
  auto e = start();
  EditorProbe probe(*e);
  probe.cameraOn() = true;  // chosen, but no camera yet
  e->tick(t0);
  EXPECT_TRUE(controller.logged("setCameraRunning").empty());
  controller.camera.state = 3;
  controller.cameraFrameReady = true;
  e->tick(t0 + 30 * kTickTestMs);
  // The log holds one call, because the controller is told when the wish changes.
  EXPECT_EQ(controller.logged("setCameraRunning"),
            std::vector<std::string>{"setCameraRunning true"});
  EXPECT_EQ(controller.reads["takeCameraFrame"], 1);
  // A panel that has faded in past half stops it at the next sync.
  probe.panelOpen() = true;
  // From 30 to 300 ms the fade reaches 270 / 450 = 0.6, but the sync at the start of the tick
  // still sees 0 and takes one more frame. The stop follows at 330 ms.
  e->tick(t0 + 300 * kTickTestMs);  // the fade passes half after this tick's sync
  EXPECT_EQ(controller.reads["takeCameraFrame"], 2);
  e->tick(t0 + 330 * kTickTestMs);
  EXPECT_EQ(controller.logged("setCameraRunning"),
            (std::vector<std::string>{"setCameraRunning true", "setCameraRunning false"}));
  e->tick(t0 + 360 * kTickTestMs);
  EXPECT_EQ(controller.reads["takeCameraFrame"], 2);
  probe.cameraOn() = false;
}

TEST_F(EditorTickTest, AnIdleEditorTicksEvery25MsOnlyAndOnlyReads) {
  auto e = start();
  EditorProbe probe(*e);
  e->tick(t0);
  probe.needsRedraw() = false;
  // Drops what construction and the first tick recorded, so the counts below belong to the loop.
  controller.log.clear();
  controller.reads.clear();
  int ticks = 0;
  for (int k = 1; k <= 100; ++k) {
    const std::int64_t before = probe.lastTickTime();
    EXPECT_FALSE(e->needsRedrawAt(t0 + k * 15 * kTickTestMs)) << k;
    const bool ticked = probe.lastTickTime() != before;
    // Polls come every 15 ms and the gate is 25: the first after a tick is too early, the second,
    // at 30 ms, ticks. That makes 50 ticks for 100 polls.
    EXPECT_EQ(ticked, k % 2 == 0) << k;
    ticks += ticked ? 1 : 0;
    EXPECT_FALSE(e->isAnimating()) << k;
  }
  EXPECT_EQ(ticks, 50);
  // Each tick reads 74 parameter values, and the polls in between read none.
  EXPECT_EQ(controller.reads["getParameter"], 50 * 74);
  for (const std::string& line : controller.log) {
    // rfind with position 0 can match at the start alone, so this is a test for the prefix.
    EXPECT_EQ(line.rfind("askStatus false", 0), 0u) << line;  // reading the ask state only
  }
}

}  // namespace
