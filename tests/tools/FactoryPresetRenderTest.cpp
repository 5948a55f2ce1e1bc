// Every factory preset rendered through plimb.clap by plimb-render over the demo signal (pulses
// and a chord at 120 bpm): the output is finite, never above the limiter's ceiling while the
// limiter is on, the input delayed by the reported latency in Bypass, and it sounds as the
// preset's fingerprint in FactoryPresetFingerprints.h says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ParamIds.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/TempFolder.h"
#include "plugin/clap/Clap.h"
#include "tools/FactoryPresetFingerprints.h"
#include "tools/plimb-render/ClapModule.h"
#include "tools/plimb-render/Render.h"
#include "tools/plimb-signal/DemoSignal.h"

namespace {

using formant::state::kFactoryPresets;
using render::StereoAudio;

constexpr int kPresetRenderRate = 48000;
constexpr double kSeconds = 4.0;

double valueOf(const formant::state::FactoryPreset& preset, std::uint32_t id) {
  return preset.values[static_cast<std::size_t>(formant::paramRowIndex(id))];
}

// The latency plimb.clap reports once active at the rate, as a host reads it.
std::uint32_t reportedLatency(const std::string& path, double rate) {
  std::string error;
  auto module = render::ClapModule::open(path, error);
  if (!module || !module->entry().init(path.c_str())) return 0;
  const auto* factory = static_cast<const clap_plugin_factory_t*>(module->entry().get_factory(CLAP_PLUGIN_FACTORY_ID));
  static const clap_host_t host = {CLAP_VERSION, nullptr, "latency probe", "Plimb", "", "1.0.12",
                                   [](const clap_host_t*, const char*) -> const void* { return nullptr; },
                                   [](const clap_host_t*) {}, [](const clap_host_t*) {}, [](const clap_host_t*) {}};
  const clap_plugin_t* plugin = factory->create_plugin(factory, &host, factory->get_plugin_descriptor(factory, 0)->id);
  std::uint32_t latency = 0;
  if (plugin && plugin->init(plugin) && plugin->activate(plugin, rate, 1, 512)) {
    const auto* ext = static_cast<const clap_plugin_latency_t*>(plugin->get_extension(plugin, CLAP_EXT_LATENCY));
    if (ext) latency = ext->get(plugin);
    plugin->deactivate(plugin);
  }
  if (plugin) plugin->destroy(plugin);
  module->entry().deinit();
  return latency;
}

// RMS level and peak in dBFS, the RMS frequency (the square root of the spectrum's second
// moment: sqrt(power of the first difference / power) * rate / 2 pi), and the same one step up
// (second difference over first), which weighs the upper harmonics that drive adds; both channels.
PresetFingerprint fingerprintOf(const char* key, const StereoAudio& a) {
  double power = 0.0, diffPower = 0.0, diff2Power = 0.0, peak = 0.0;
  for (const auto* channel : {&a.left, &a.right}) {
    for (std::size_t i = 0; i < channel->size(); ++i) {
      const double x = (*channel)[i];
      power += x * x;
      peak = std::max(peak, std::abs(x));
      if (i > 0) diffPower += (x - (*channel)[i - 1]) * (x - (*channel)[i - 1]);
      if (i > 1) {
        const double d2 = x - 2.0 * (*channel)[i - 1] + (*channel)[i - 2];
        diff2Power += d2 * d2;
      }
    }
  }
  const double frames = 2.0 * static_cast<double>(a.left.size());
  const auto db = [](double v) { return 20.0 * std::log10(std::max(v, 1e-9)); };
  const double rmsHz = power > 0 ? std::sqrt(diffPower / power) * a.sampleRate / (2.0 * std::numbers::pi) : 0.0;
  const double upperHz = diffPower > 0 ? std::sqrt(diff2Power / diffPower) * a.sampleRate / (2.0 * std::numbers::pi) : 0.0;
  return {key, db(std::sqrt(power / frames)), db(peak), rmsHz, upperHz};
}

class FactoryPresetRender : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    temp_ = new plimbtest::TempFolder;
    input_ = new StereoAudio(render::demoSignal(kPresetRenderRate, kSeconds));
    std::string error;
    ASSERT_TRUE(render::writeWav((temp_->path() / "in.wav").string(), *input_, error)) << error;
  }
  static void TearDownTestSuite() {
    delete input_;
    input_ = nullptr;
    delete temp_;
    temp_ = nullptr;
  }

  // The preset rendered at 120 bpm with the extra arguments; empty on failure.
  StereoAudio renderPreset(const char* key, std::vector<std::string> extra = {}) {
    const std::string out = (temp_->path() / (std::string(key) + ".wav")).string();
    std::vector<std::string> args = {PLIMB_CLAP_PATH, (temp_->path() / "in.wav").string(), out,
                                     "--preset", key, "--tempo", "120"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream o, e;
    EXPECT_EQ(render::plimbRenderMain(args, o, e), 0) << key << ": " << e.str();
    std::string error;
    auto audio = render::readWav(out, error);
    EXPECT_TRUE(audio.has_value()) << error;
    return audio.value_or(StereoAudio{});
  }

  static inline plimbtest::TempFolder* temp_ = nullptr;  // lives for the suite
  static inline StereoAudio* input_ = nullptr;
};

TEST_F(FactoryPresetRender, EveryPresetIsFiniteUnderItsCeilingAndSoundsAsItsFingerprint) {
  // PLIMB_PRINT_FINGERPRINTS=1 prints the table's rows for the current presets, for a deliberate
  // change of a preset's sound.
  const bool print = std::getenv("PLIMB_PRINT_FINGERPRINTS") != nullptr;
  ASSERT_EQ(kPresetFingerprints.size(), kFactoryPresets.size());
  for (std::size_t i = 0; i < kFactoryPresets.size(); ++i) {
    const auto& preset = kFactoryPresets[i];
    SCOPED_TRACE(preset.loadKey);
    const StereoAudio out = renderPreset(preset.loadKey);
    ASSERT_EQ(out.left.size(), input_->left.size());
    for (std::size_t f = 0; f < out.left.size(); ++f)
      ASSERT_TRUE(std::isfinite(out.left[f]) && std::isfinite(out.right[f])) << "frame " << f;

    if (valueOf(preset, formant::kIdLimiter) >= 0.5) {
      // The ceiling, then Output Level (at most 0 dB) after it; float rounding allowed.
      const double ceiling = std::pow(10.0, (valueOf(preset, formant::kIdLimiterCeiling) +
                                             valueOf(preset, formant::kIdOutputLevel)) / 20.0);
      for (std::size_t f = 0; f < out.left.size(); ++f)
        ASSERT_LE(std::max(std::abs(out.left[f]), std::abs(out.right[f])), ceiling * (1.0 + 1e-6)) << "frame " << f;
    }

    const PresetFingerprint got = fingerprintOf(preset.loadKey, out);
    if (print) {
      std::printf("    {\"%s\", %.3f, %.3f, %.1f, %.1f},\n", got.key, got.rmsDb, got.peakDb, got.rmsHz, got.upperHz);
      continue;
    }
    const PresetFingerprint& want = kPresetFingerprints[i];
    ASSERT_STREQ(want.key, preset.loadKey);
    EXPECT_NEAR(got.rmsDb, want.rmsDb, kFingerprintDbTolerance);
    EXPECT_NEAR(got.peakDb, want.peakDb, kFingerprintDbTolerance);
    EXPECT_NEAR(got.rmsHz, want.rmsHz, want.rmsHz * kFingerprintHzShare);
    EXPECT_NEAR(got.upperHz, want.upperHz, want.upperHz * kFingerprintHzShare);
  }
}

TEST_F(FactoryPresetRender, BypassDelaysTheInputByTheReportedLatencyUnderEveryPreset) {
  const std::uint32_t latency = reportedLatency(PLIMB_CLAP_PATH, kPresetRenderRate);
  ASSERT_GT(latency, 0u);
  // Bypass fades in over its first milliseconds: compare from a tenth of a second on.
  const std::size_t from = kPresetRenderRate / 10;
  for (const auto& preset : kFactoryPresets) {
    SCOPED_TRACE(preset.loadKey);
    const StereoAudio out = renderPreset(preset.loadKey, {"--set", "Bypass=1"});
    ASSERT_EQ(out.left.size(), input_->left.size());
    for (std::size_t f = from; f < out.left.size(); ++f) {
      ASSERT_NEAR(out.left[f], input_->left[f - latency], 1e-6) << "frame " << f;
      ASSERT_NEAR(out.right[f], input_->right[f - latency], 1e-6) << "frame " << f;
    }
  }
}

// The fingerprint must tell a changed preset: one value moved a little is caught.
TEST_F(FactoryPresetRender, AFingerprintCatchesASmallChangeOfAPreset) {
  struct Case {
    const char* key;
    const char* change;
  };
  for (const Case c : {Case{"talk", "Cutoff=0.82"}, Case{"chant", "Formant Q=5.5"}, Case{"growl", "Drive=0.8"}, Case{"growl", "Formant Shift=-4.5"}, Case{"growl", "Resonance=0.5"},
                       Case{"growl", "Mix=0.8"}, Case{"z029-robot-clap", "Cutoff=0.9"}}) {
    SCOPED_TRACE(c.change);
    const int index = formant::state::findFactoryPreset(c.key);
    ASSERT_GE(index, 0);
    const PresetFingerprint got = fingerprintOf(c.key, renderPreset(c.key, {"--set", c.change}));
    const PresetFingerprint& want = kPresetFingerprints[static_cast<std::size_t>(index)];
    const bool same = std::abs(got.rmsDb - want.rmsDb) <= kFingerprintDbTolerance &&
                      std::abs(got.peakDb - want.peakDb) <= kFingerprintDbTolerance &&
                      std::abs(got.rmsHz - want.rmsHz) <= want.rmsHz * kFingerprintHzShare &&
                      std::abs(got.upperHz - want.upperHz) <= want.upperHz * kFingerprintHzShare;
    EXPECT_FALSE(same) << got.rmsDb << " dB, " << got.peakDb << " dB peak, " << got.rmsHz << " Hz, " << got.upperHz << " Hz";
  }
}

}  // namespace
