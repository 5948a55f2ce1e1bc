// The display's response curve against the sound engine itself: sines through the engine at a
// plain low-pass setting come out with the gain the curve shows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "editor/EditorFixture.h"
#include "engine/Engine.h"
#include "engine/ParamIds.h"

namespace {

using editor::Editor;

// The engine's steady gain in dB for a -20 dBFS sine at hz, over the last quarter of a second.
double engineGainDb(const std::vector<double>& values, double hz) {
  constexpr double kRate = 48000.0;
  constexpr int kFrames = 48000, kMeasured = 12000, kBlock = 512;
  formant::Engine engine;
  for (std::size_t row = 0; row < values.size(); ++row) {
    engine.setParameter(formant::kParams[row].id, values[row]);
  }
  engine.prepare(kRate);
  std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
  const float* input[2] = {left.data(), right.data()};
  float* output[2] = {outLeft.data(), outRight.data()};
  double in = 0, out = 0;
  for (int start = 0; start < kFrames; start += kBlock) {
    for (int i = 0; i < kBlock; ++i) {
      left[i] = right[i] =
          static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * hz * (start + i) / kRate));
    }
    engine.render(input, output, 0, kBlock);
    if (start >= kFrames - kMeasured) {
      for (int i = 0; i < kBlock; ++i) {
        in += static_cast<double>(left[i]) * left[i];
        out += static_cast<double>(outLeft[i]) * outLeft[i];
      }
    }
  }
  return 10.0 * std::log10(out / in);
}

using ResponseEngineTest = plimbtest::EditorFixture;

TEST_F(ResponseEngineTest, TheCurveShowsTheEnginesSteadyGainOfALowPass) {
  const auto set = [this](std::uint32_t id, double value) {
    controller.values[static_cast<std::size_t>(formant::kParamRowById[id])] = value;
  };
  set(formant::kIdOversampling, 0);
  set(formant::kIdFormantBypass, 1);
  set(formant::kIdFilterMode, 0);
  set(formant::kIdCutoff, 0.5);  // 632 Hz
  set(formant::kIdResonance, 0.15);
  set(formant::kIdDrive, 0);
  set(formant::kIdMix, 1);
  set(formant::kIdSub, 0);
  set(formant::kIdLimiter, 0);
  set(formant::kIdRepeat, 0);
  std::unique_ptr<Editor> e(makeEditor());
  const editor::DisplayResponse response = e->displayResponse();

  for (const double hz : {50.0, 100.0, 200.0, 400.0, 632.0, 1000.0, 2000.0, 4000.0, 8000.0,
                          16000.0}) {
    const double curve = editor::responseDb(response, hz);
    const double engine = engineGainDb(controller.values, hz);
    EXPECT_NEAR(engine, curve, curve > -30.0 ? 0.5 : 2.0) << hz << " Hz";
  }
}

}  // namespace
