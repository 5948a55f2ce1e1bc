// What the editor hands the render scene: the theme's model colours, the sonogram rows and the
// breath, stepped as the tick steps them (15 ms).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "editor/theme/BuiltinThemes.h"
#include "editor/EditorFixture.h"
#include "editor/display/SceneTheme.h"
#include "editor/theme/Theme.h"
#include "editor/scene/ModelColours.h"
#include "editor/scene/MouthShape.h"

namespace {

using plimbtest::EditorFixture;

constexpr double kSceneStep = 0.015;

void expectSceneColourNear(const dorv::ui::Color& a, const dorv::ui::Color& b, float eps,
                           const char* what) {
  EXPECT_NEAR(a.r, b.r, eps) << what;
  EXPECT_NEAR(a.g, b.g, eps) << what;
  EXPECT_NEAR(a.b, b.b, eps) << what;
  EXPECT_NEAR(a.a, b.a, eps) << what;
}

TEST_F(EditorFixture, TheDefaultThemesModelColoursAndNameHeight) {
  editor::applyTheme(editor::findTheme("Umbra"));
  const editor::ModelColours got = editor::themeModelColours();
  const editor::ModelColours want = editor::defaultModelColours();
  expectSceneColourNear(got.knobCap, want.knobCap, 1e-6f, "knobCap");
  expectSceneColourNear(got.mouthLips, want.mouthLips, 1e-6f, "mouthLips");
  expectSceneColourNear(got.mouthInside, want.mouthInside, 1e-6f, "mouthInside");
  expectSceneColourNear(got.mouthTongue, want.mouthTongue, 1e-6f, "mouthTongue");
  expectSceneColourNear(got.rimLight, want.rimLight, 1e-6f, "rimLight");
  expectSceneColourNear(got.skyLight, want.skyLight, 1e-6f, "skyLight");
  expectSceneColourNear(got.groundLight, want.groundLight, 1e-6f, "groundLight");
  expectSceneColourNear(got.nameViolet, want.nameViolet, 1e-6f, "nameViolet");
  expectSceneColourNear(got.namePink, want.namePink, 1e-6f, "namePink");
  expectSceneColourNear(got.track, want.track, 1e-6f, "track");
  EXPECT_EQ(editor::nameHeight(), 27.0f);
}

// The copy other threads draw the models with follows every way the theme changes: a switch of
// built-in theme (each one, and back) and a plain read, such as a theme file's.
TEST_F(EditorFixture, TheSharedModelThemeFollowsEveryThemeChange) {
  const auto expectShared = [](const char* after) {
    const editor::ModelTheme shared = editor::sharedModelTheme();
    const editor::ModelTheme now = editor::modelTheme();
    EXPECT_TRUE(shared.colours == now.colours) << after;
    EXPECT_EQ(shared.nameHeight, now.nameHeight) << after;
    EXPECT_EQ(shared.generation, now.generation) << after;
  };
  for (int i = 0; i < editor::kBuiltinThemeCount; ++i) {
    editor::applyTheme(i);
    expectShared(editor::themeName(i).data());
  }
  editor::readTheme("kNamePink: \"#102030\"\nkNameHeight: 31\n");
  EXPECT_EQ(editor::sharedModelTheme().nameHeight, 31.0f);
  expectShared("a read");
}

TEST_F(EditorFixture, TheSceneDataStartsAtRest) {
  std::unique_ptr<editor::Editor> e(makeEditor());
  for (const editor::KnobInstance& knob : e->knobInstances()) {
    EXPECT_EQ(knob, editor::KnobInstance{});
  }
  EXPECT_EQ(e->knobInstances().size(), 23u);
  EXPECT_EQ(e->mouthVowelPosition(), 0.0f);
  EXPECT_TRUE(e->cameraPicture().pixels.empty());
  EXPECT_EQ(e->cameraPictureGeneration(), 0u);
  EXPECT_FALSE(e->sonogram().on);
  EXPECT_EQ(e->sonogram().silentRows, 256);
  EXPECT_EQ(e->sonogram().rowCounter, 0u);
  EXPECT_FALSE(e->breath().on);
  EXPECT_EQ(e->breath().mouthX, 0.3f);
  EXPECT_EQ(e->breath().mouthY, 0.2f);
}

TEST_F(EditorFixture, TheSonogramWritesSixtyRowsASecondAndStopsAfter256SilentOnes) {
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  const editor::SonogramRing& ring = e->sonogram();
  probe.sonogramBands().fill(-20.0f);

  // Effects not ready: off, nothing written.
  probe.updateSonogram(kSceneStep);
  EXPECT_FALSE(ring.on);
  EXPECT_EQ(ring.rowCounter, 0u);

  e->setEffectsReady(true);
  for (int i = 0; i < 200; ++i) probe.updateSonogram(kSceneStep);  // 3 s
  EXPECT_TRUE(ring.on);
  EXPECT_NEAR(double(ring.rowCounter), 180.0, 1.0);
  EXPECT_TRUE(ring.moving);
  // Every band of a loud sound is lit; the last row written holds it.
  const std::size_t last = std::size_t((ring.rowCounter - 1) % 256) * 128;
  EXPECT_GT(ring.rows[last], 0);
  EXPECT_GT(ring.rows[last + 127], 0);

  // A long step writes at most one ring's worth.
  const std::uint64_t before = ring.rowCounter;
  probe.updateSonogram(10.0);
  EXPECT_EQ(ring.rowCounter - before, 256u);

  // Silence: the smoothed levels fall to 0, then 256 silent rows, then no more.
  probe.sonogramBands().fill(-120.0f);
  int steps = 0;
  while (ring.on && steps < 5000) {
    probe.updateSonogram(kSceneStep);
    ++steps;
  }
  ASSERT_FALSE(ring.on);
  EXPECT_EQ(ring.silentRows, 256);
  const std::uint64_t stopped = ring.rowCounter;
  for (int i = 0; i < 10; ++i) probe.updateSonogram(kSceneStep);
  EXPECT_EQ(ring.rowCounter, stopped);
  EXPECT_FALSE(ring.moving);

  // Sound again: on with the next row.
  probe.sonogramBands().fill(-20.0f);
  probe.updateSonogram(kSceneStep);
  probe.updateSonogram(kSceneStep);
  EXPECT_TRUE(ring.on);
  EXPECT_EQ(ring.rowCounter, stopped + 1);

  // A step that is not finite or negative writes nothing.
  const std::uint64_t now = ring.rowCounter;
  probe.updateSonogram(std::numeric_limits<double>::quiet_NaN());
  probe.updateSonogram(-1.0);
  probe.updateSonogram(std::numeric_limits<double>::infinity());
  EXPECT_EQ(ring.rowCounter, now);
}

TEST_F(EditorFixture, TheSonogramTakesALevelThatIsNotFiniteAsSilence) {
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  e->setEffectsReady(true);
  probe.sonogramBands().fill(std::numeric_limits<float>::quiet_NaN());
  probe.sonogramBands()[0] = std::numeric_limits<float>::infinity();
  probe.updateSonogram(1.0);
  // Already 256 silent rows at start: nothing is written.
  EXPECT_EQ(e->sonogram().rowCounter, 0u);
  EXPECT_FALSE(e->sonogram().on);
}

TEST_F(EditorFixture, TheBreathFollowsTheLouderOutputMeterAndLasts3Point5SecondsAfterItFalls) {
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  const editor::BreathParams& breath = e->breath();
  probe.meters() = {-60.0f, -60.0f, -6.0f, -60.0f};
  probe.updateBreath(kSceneStep);
  EXPECT_FALSE(breath.on);  // effects not ready

  e->setEffectsReady(true);
  probe.updateBreath(kSceneStep);
  EXPECT_TRUE(breath.on);
  EXPECT_FLOAT_EQ(breath.strength, 1.0f);
  probe.meters() = {0.0f, 0.0f, -60.0f, -33.0f};  // the input meters do not count
  probe.updateBreath(kSceneStep);
  EXPECT_FLOAT_EQ(breath.strength, 0.25f);
  EXPECT_NEAR(breath.time, 2 * kSceneStep, 1e-12);
  expectSceneColourNear(breath.colour,
                        {editor::kMouthLips.r, editor::kMouthLips.g, editor::kMouthLips.b, 1}, 0,
                        "colour");

  // The mouth's opening, as shares of the mouth screen's diameter.
  probe.mouthVowel() = 0.5f;
  probe.updateBreath(kSceneStep);
  const editor::MouthShape shape = editor::mouthShape(0.5f);
  EXPECT_FLOAT_EQ(breath.mouthX, (shape.spread + shape.depth + 4) / (2 * editor::kVowelRadius));
  EXPECT_FLOAT_EQ(breath.mouthY, (shape.opening + shape.depth + 9) / (2 * editor::kVowelRadius));

  // Quiet (strength 0.00396): on until 3.5 s have passed.
  probe.meters()[3] = -56.6f;
  double quiet = 0;
  while (breath.on && quiet < 10) {
    probe.updateBreath(kSceneStep);
    quiet += kSceneStep;
  }
  EXPECT_NEAR(quiet, 3.5, kSceneStep + 1e-9);
  EXPECT_EQ(breath.strength, 0.0f);
  // Still quiet: it stays off.
  probe.updateBreath(kSceneStep);
  EXPECT_FALSE(breath.on);
}

TEST_F(EditorFixture, TheBreathsSpinFollowsTheLfoAndABadStepLeavesIt) {
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  e->setEffectsReady(true);
  probe.meters()[2] = -6.0f;
  probe.smoothedLfo() = 3.0f;  // clamped to 1
  probe.updateBreath(0.4);
  EXPECT_NEAR(e->breath().spin, 1 - std::exp(-1.0), 1e-6);
  const editor::BreathParams before = e->breath();
  probe.updateBreath(std::numeric_limits<double>::quiet_NaN());
  probe.updateBreath(-0.1);
  EXPECT_EQ(e->breath().time, before.time);
  EXPECT_EQ(e->breath().spin, before.spin);
  EXPECT_TRUE(e->breath().on);
}

}  // namespace
