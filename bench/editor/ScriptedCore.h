// A core without a host whose visual feeds the benchmark scripts: histories that move on every
// read, a running LFO and envelope, a transport, and new audio on request.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "plugin/core/Core.h"

namespace benchedit {

class ScriptedCore : public core::Core {
public:
  bool moving = false;    // the histories, the LFO and the envelope move
  bool newAudio = false;  // every scope read brings 960 new frames

  ScriptedCore() : noise_(2 * 7168) {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    for (float& s : noise_) s = sample(random);
  }

  void queueParamEvent(const core::ParamEvent&) override {}

  std::uint64_t peakHistory(plugin::PeakEntry* out, std::size_t count) override {
    if (moving) ++peakCounter_;
    for (std::size_t i = 0; i < count; ++i) {
      out[i].level = static_cast<float>((peakCounter_ + i) % 17) / 17.0f;
      out[i].repeatActive = 0;
    }
    return peakCounter_;
  }
  std::uint64_t gainReductionHistory(float* out, std::size_t count) override {
    if (moving) ++reductionCounter_;
    std::fill(out, out + count, moving ? 0.8f : 1.0f);
    return reductionCounter_;
  }
  double historyPositionAt(std::int64_t) override {
    return moving ? static_cast<double>(peakCounter_) + 0.5 : 0.0;
  }
  float lfoValueAt(std::int64_t timeNs) override {
    return moving ? static_cast<float>((timeNs / 1'000'000) % 1000) / 1000.0f : 0.0f;
  }
  float envelopeValueAt(std::int64_t timeNs) override { return 0.5f * lfoValueAt(timeNs); }
  std::uint64_t scopeFrames(float* in, float* out, std::size_t frames) override {
    if (newAudio) scopeCounter_ += 960;
    std::copy(noise_.begin(), noise_.begin() + static_cast<std::ptrdiff_t>(2 * frames), in);
    std::copy(noise_.begin(), noise_.begin() + static_cast<std::ptrdiff_t>(2 * frames), out);
    return scopeCounter_;
  }
  bool transportAt(std::int64_t timeNs, plugin::TransportView& view) override {
    view.beatPosition = moving ? static_cast<double>(timeNs) * 2e-9 : 0.0;
    return true;
  }

private:
  std::vector<float> noise_;
  std::uint64_t peakCounter_ = 0, reductionCounter_ = 0, scopeCounter_ = 0;
};

}  // namespace benchedit
