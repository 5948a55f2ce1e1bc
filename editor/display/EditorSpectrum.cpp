// The display's spectrum bars and the level meters, from the newest audio of the plug-in.
#include <algorithm>
#include <cmath>

#include "editor/Editor.h"

namespace editor {

namespace {

constexpr std::size_t kScopeFrames = 7168;
// Raw bars hold twice the arrival interval of the audio, within these bounds.
constexpr std::int64_t kSpectrumHoldMinNs = 150'000'000;
constexpr std::int64_t kSpectrumHoldMaxNs = 750'000'000;
// A peak hold keeps its value this long before it follows the meter down.
constexpr std::int64_t kPeakHoldNs = 1'000'000'000;
// The shown bars lie between these, tilted by 4.5 dB per octave about 1 kHz.
constexpr float kShownFloorDb = -78.0f, kShownCeilingDb = 24.0f;
constexpr float kMeterFloorDb = -60.0f, kMeterCeilingDb = 6.0f;
constexpr float kMeterFallDbPerSecond = 30.0f;

const std::array<float, kShownBandCount>& spectrumTilts() {
  static const std::array<float, kShownBandCount> tilts = [] {
    std::array<float, kShownBandCount> t{};
    for (int i = 0; i < kShownBandCount; ++i) {
      t[static_cast<std::size_t>(i)] =
          static_cast<float>(4.5 * std::log2(bandCentreHz(i, kShownBandCount) / 1000.0));
    }
    return t;
  }();
  return tilts;
}

// Moves the shown bars towards the tilted raw levels: up at once, down smoothly by a.
bool followRawBands(std::array<float, kShownBandCount>& shown,
                    const std::array<float, kShownBandCount>& raw, float a) {
  const auto& tilts = spectrumTilts();
  bool changed = false;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    float target = raw[i] + tilts[i];
    target = std::isfinite(target) ? std::clamp(target, kShownFloorDb, kShownCeilingDb)
                                   : kShownFloorDb;
    float next = target;
    if (target < shown[i]) {
      next = shown[i] + (target - shown[i]) * a;
      if (!std::isfinite(next) || std::fabs(next - target) < 0.05f) next = target;
    }
    if (next != shown[i]) {
      shown[i] = next;
      changed = true;
    }
  }
  return changed;
}

// The largest finite absolute sample of each channel over the last n frames.
void scopePeaks(const std::vector<float>& scope, std::size_t n, float& left, float& right) {
  left = right = 0.0f;
  for (std::size_t f = kScopeFrames - n; f < kScopeFrames; ++f) {
    const float l = std::fabs(scope[2 * f]), r = std::fabs(scope[2 * f + 1]);
    if (std::isfinite(l)) left = std::max(left, l);
    if (std::isfinite(r)) right = std::max(right, r);
  }
}

}  // namespace

void Editor::updateSpectrum(std::int64_t now, double dt) {
  // 1. The newest audio; nothing counts as new on the first read.
  const std::uint64_t counter =
      controller_.scopeFrames(inputScope_.data(), outputScope_.data(), kScopeFrames);
  std::size_t fresh = 0;
  if (scopeCounter_ != ~0ull) {
    fresh = static_cast<std::size_t>(
        std::min<std::uint64_t>(counter - std::min(scopeCounter_, counter), kScopeFrames));
  }
  scopeCounter_ = counter;

  std::array<float, 4> peaks{};
  if (fresh > 0) {
    audioArrivalInterval_ = lastAudioArrival_ == 0 ? 0 : now - lastAudioArrival_;
    lastAudioArrival_ = now;
    const double rate = controller_.sampleRate();
    const std::size_t last4096 = 2 * (kScopeFrames - kSpectrumSize);
    analyseSpectrum(spectrum_, inputScope_.data() + last4096, rate, rawInputBands_.data());
    analyseSpectrum(spectrum_, outputScope_.data() + last4096, rate, rawOutputBands_.data(),
                    sonogramBands_.data());
    scopePeaks(inputScope_, fresh, peaks[0], peaks[1]);
    scopePeaks(outputScope_, fresh, peaks[2], peaks[3]);
  } else {
    // The bars fall away when the host stops sending audio.
    const std::int64_t hold =
        std::clamp(2 * audioArrivalInterval_, kSpectrumHoldMinNs, kSpectrumHoldMaxNs);
    if (now - lastAudioArrival_ >= hold) {
      rawInputBands_.fill(kSpectrumFloorDb);
      rawOutputBands_.fill(kSpectrumFloorDb);
      sonogramBands_.fill(kSpectrumFloorDb);
    }
  }

  // The shown bars.
  const auto a = static_cast<float>(1.0 - std::exp(-4.0 * dt));
  bool moved = followRawBands(inputBands_, rawInputBands_, a);
  moved = followRawBands(outputBands_, rawOutputBands_, a) || moved;

  // The meters jump up and fall 30 dB per second.
  for (std::size_t m = 0; m < meters_.size(); ++m) {
    const float p = peaks[m];
    const float level =
        p > 0 ? std::clamp(20.0f * std::log10(p), kMeterFloorDb, kMeterCeilingDb) : kMeterFloorDb;
    const float next = std::max({meters_[m] - kMeterFallDbPerSecond * static_cast<float>(dt),
                                 kMeterFloorDb, level});
    if (next != meters_[m]) {
      meters_[m] = next;
      moved = true;
    }
  }
  // Each hold keeps the larger meter of its signal for 1 s, then follows it.
  for (std::size_t h = 0; h < peakHolds_.size(); ++h) {
    const float current = std::max(meters_[2 * h], meters_[2 * h + 1]);
    float next = peakHolds_[h];
    if (current > peakHolds_[h]) {
      next = current;
      peakHoldTimes_[h] = now;
    } else if (now - peakHoldTimes_[h] >= kPeakHoldNs) {
      next = current;
    }
    if (next != peakHolds_[h]) {
      peakHolds_[h] = next;
      moved = true;
    }
  }
  metersMoving_ = moved;
  if (moved) needsRedraw_ = true;
}

}  // namespace editor
