// Random sounds: which rows change, how depths and the Cutoff are drawn, and the core's
// randomize action as one undoable change.
#include "plugin/core/Randomize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/ModTargets.h"
#include "engine/ParamIds.h"
#include "plugin/PresetWindowCore.h"

using formant::kParamRowById;
using formant::kParams;
using namespace plimbtest;

namespace {

constexpr std::uint32_t kNever[] = {10, 15, 16, 28, 43, 44, 45, 49, 56, 69, 70, 71, 72, 73, 74, 75,
                                    23, 24, 25, 36, 37, 38};
// Repeat rows and the depths of Repeat Pitch, Size, Count, Decay and Chance.
const std::set<std::uint32_t> kRepeatOnly{11, 12, 13, 50, 51, 52, 53, 54, 55,
                                          57, 58, 59, 60, 61, 63, 64, 65, 66, 67};

double at(const formant::Sound& sound, std::uint32_t id) { return sound[kParamRowById[id]]; }

// A sound far from the defaults, so an unchanged row cannot pass by drawing its default.
formant::Sound unusualStartSound() {
  formant::Sound sound = formant::initSound();
  for (std::size_t r = 0; r < formant::kParamCount; ++r)
    sound[r] = formant::clampParam(static_cast<int>(r), kParams[r].minimum + 0.37 *
                                                            (kParams[r].maximum - kParams[r].minimum));
  return sound;
}

struct DepthInfo {
  bool env;
  std::uint32_t target;
};

std::optional<DepthInfo> depthInfo(std::uint32_t id) {
  for (std::size_t t = 0; t < formant::kModTargetCount; ++t) {
    if (formant::kLfoDepthIds[t] == id) return DepthInfo{false, formant::kModTargetIds[t]};
    if (formant::kEnvDepthIds[t] == id) return DepthInfo{true, formant::kModTargetIds[t]};
  }
  return std::nullopt;
}

TEST(Randomize, SelectsEveryRowButTheNeverListOrOnlyTheRepeatPart) {
  for (const formant::ParamInfo& info : kParams) {
    const bool never = std::find(std::begin(kNever), std::end(kNever), info.id) != std::end(kNever);
    EXPECT_EQ(core::isRandomized(false, info.id), !never) << info.name;
    EXPECT_EQ(core::isRandomized(true, info.id), kRepeatOnly.count(info.id) == 1) << info.name;
  }
  EXPECT_FALSE(core::isRandomized(false, 18));
  EXPECT_FALSE(core::isRandomized(false, 76));
}

TEST(Randomize, RowsNotSelectedKeepTheirValuesAndDrawnValuesStayInRange) {
  const formant::Sound base = unusualStartSound();
  std::mt19937 generator(7);
  for (bool repeatOnly : {false, true}) {
    for (int draw = 0; draw < 200; ++draw) {
      const formant::Sound sound = core::makeRandomSound(base, generator, repeatOnly);
      for (std::size_t r = 0; r < formant::kParamCount; ++r) {
        const formant::ParamInfo& info = kParams[r];
        if (!core::isRandomized(repeatOnly, info.id)) {
          EXPECT_EQ(sound[r], base[r]) << info.name;
          continue;
        }
        EXPECT_GE(sound[r], info.minimum) << info.name;
        EXPECT_LE(sound[r], info.maximum) << info.name;
        if (info.stepped) {
          EXPECT_EQ(sound[r], std::round(sound[r])) << info.name;
        }
      }
      if (!repeatOnly) {
        EXPECT_GE(at(sound, formant::kIdFormantQ), 1);
        EXPECT_LE(at(sound, formant::kIdFormantQ), 7);
        EXPECT_GE(at(sound, formant::kIdFormantGain), -3);
        EXPECT_LE(at(sound, formant::kIdFormantGain), 3);
      }
    }
  }
}

TEST(Randomize, OneDepthInFiveIsOnInItsRangeAndEnvelopeSignsSplitEvenly) {
  std::mt19937 generator(12345);
  const formant::Sound base = formant::initSound();
  int depths = 0, on = 0, envOn = 0, envNegative = 0;
  for (int draw = 0; draw < 10000; ++draw) {
    const formant::Sound sound = core::makeRandomSound(base, generator, false);
    for (const formant::ParamInfo& info : kParams) {
      const std::optional<DepthInfo> depth = depthInfo(info.id);
      if (!depth || !core::isRandomized(false, info.id)) continue;
      const double value = at(sound, info.id);
      ++depths;
      if (value == 0) continue;
      ++on;
      // The widest range is 0.05..0.5 for LFO and 0.1..0.5 for envelope depths.
      EXPECT_GE(std::abs(value), depth->env ? 0.1 : 0.05) << info.name;
      EXPECT_LE(std::abs(value), 0.5) << info.name;
      if (depth->env) {
        ++envOn;
        envNegative += value < 0;
      } else {
        EXPECT_GT(value, 0) << info.name;
      }
    }
  }
  EXPECT_NEAR(static_cast<double>(on) / depths, 0.20, 0.01);
  EXPECT_NEAR(static_cast<double>(envNegative) / envOn, 0.5, 0.02);
}

TEST(Randomize, TheCutoffLeavesRoomForItsModulationInsideTheModesRange) {
  // Cutoff ranges by Filter Mode in hertz, as shares of the 20 Hz .. 20 kHz scale.
  const double hz[3][2] = {{400, 16000}, {40, 2000}, {200, 2000}};
  const auto share = [](double f) { return std::log(f / 20) / std::log(1000.0); };
  std::mt19937 generator(99);
  int modes[3] = {0, 0, 0};
  for (int draw = 0; draw < 5000; ++draw) {
    const formant::Sound sound = core::makeRandomSound(formant::initSound(), generator, false);
    const int mode = static_cast<int>(at(sound, formant::kIdFilterMode));
    ++modes[mode];
    const double cutoff = at(sound, formant::kIdCutoff);
    const double v = at(sound, formant::kIdCutoffLfo);
    const double c = at(sound, formant::kIdCutoffEnv);
    EXPECT_GE(cutoff - v - std::max(-c, 0.0), share(hz[mode][0]) - 1e-12);
    EXPECT_LE(cutoff + v + std::max(c, 0.0), share(hz[mode][1]) + 1e-12);
    if (v == 0 && c == 0 && mode == 0) {
      EXPECT_GE(cutoff, std::log(20.0) / std::log(1000.0));
      EXPECT_LE(cutoff, std::log(800.0) / std::log(1000.0));
    }
  }
  for (int count : modes) EXPECT_GT(count, 1000);
}

TEST(Randomize, DrawsFollowTheRowsFromAFixedSeed) {
  std::mt19937 generator(2024);
  std::mt19937 reference(2024);
  const formant::Sound first = core::makeRandomSound(formant::initSound(), generator, false);
  // Resonance is the first row drawn (Cutoff comes last): one output over its 0..1 range.
  EXPECT_EQ(at(first, formant::kIdResonance), reference() * 0x1p-32);

  std::mt19937 again(2024);
  EXPECT_EQ(core::makeRandomSound(formant::initSound(), again, false), first);
}

TEST(CoreRandomize, IsOneUndoableChangeThatKeepsThePresetState) {
  PresetWindowCore core;
  core.loadFactoryPreset(1);
  const formant::Sound before = core.currentSound();
  const std::size_t records = core.undoStack().size();
  core.seedRandomizer(5);
  core.forgetNotices();

  core.randomize(false);
  std::mt19937 reference(5);
  EXPECT_EQ(core.currentSound(), core::makeRandomSound(before, reference, false));
  EXPECT_NE(core.currentSound(), before);
  EXPECT_EQ(core.factoryPresetIndex(), 1);
  EXPECT_EQ(core.undoStack().size(), records + 1);
  EXPECT_TRUE(core.undoStack().back().wholeSound);
  EXPECT_EQ(core.activityNotes, 1);
  EXPECT_EQ(core.allValuesNotices, 1);

  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.currentSound(), before);
  EXPECT_EQ(core.undoStack().size(), records);
}

TEST(CoreRandomize, RepeatOnlyChangesOnlyTheRepeatPart) {
  PresetWindowCore core;
  core.loadFactoryPreset(13);
  core.seedRandomizer(77);
  const formant::Sound before = core.currentSound();
  for (int i = 0; i < 20; ++i) core.randomize(true);
  const formant::Sound after = core.currentSound();
  for (std::size_t r = 0; r < formant::kParamCount; ++r) {
    if (kRepeatOnly.count(kParams[r].id) == 0) {
      EXPECT_EQ(after[r], before[r]) << kParams[r].name;
    }
  }
  EXPECT_NE(after, before);
}

}  // namespace
