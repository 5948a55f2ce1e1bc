#include "plugin/core/Randomize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/ModTargets.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace core {
namespace {

using formant::kParamRowById;

constexpr std::uint32_t kNeverRandomized[] = {
    formant::kIdRepeat,       formant::kIdLimiter,          formant::kIdLimiterCeiling,
    formant::kIdMix,          formant::kIdBypass,           formant::kIdFilterBypass,
    formant::kIdFormantBypass, formant::kIdOversampling,    formant::kIdOutputLevel,
    formant::kIdRepeatPattern, formant::kIdFilterBite,      formant::kIdSub,
    formant::kIdVowelSteps,   formant::kIdVowelGlide,       formant::kIdVowelStepsBypass,
    formant::kIdVowelStepOctaves, formant::kIdFormant1Lfo,  formant::kIdFormant2Lfo,
    formant::kIdFormant3Lfo,  formant::kIdFormant1Env,      formant::kIdFormant2Env,
    formant::kIdFormant3Env};

struct Range {
  double lo;
  double hi;
};

enum class DepthKind { kLfo, kEnv };

struct Depth {
  DepthKind kind;
  std::uint32_t target;  // the modulated parameter's id
};

std::optional<Depth> depthOf(std::uint32_t id) {
  for (std::size_t t = 0; t < formant::kModTargetCount; ++t) {
    if (formant::kLfoDepthIds[t] == id) return Depth{DepthKind::kLfo, formant::kModTargetIds[t]};
    if (formant::kEnvDepthIds[t] == id) return Depth{DepthKind::kEnv, formant::kModTargetIds[t]};
  }
  return std::nullopt;
}

// Narrow depths where a wide swing sounds broken: the filter sweeps, the formant peaks' width
// and level.
Range depthRange(const Depth& depth) {
  const bool lfo = depth.kind == DepthKind::kLfo;
  switch (depth.target) {
    case formant::kIdCutoff: return lfo ? Range{0.05, 0.2} : Range{0.1, 0.4};
    case formant::kIdFormantQ: return lfo ? Range{0.05, 0.1} : Range{0.1, 0.2};
    case formant::kIdFormantGain: return lfo ? Range{0.05, 0.125} : Range{0.1, 0.25};
    default: return lfo ? Range{0.05, 0.5} : Range{0.1, 0.5};
  }
}

// The drawn range of a plain parameter: narrower than the table's for the formant peaks' width
// and level, which sound harsh at their extremes.
Range valueRange(std::uint32_t id, const formant::ParamInfo& info) {
  if (id == formant::kIdFormantQ) return {1, 7};
  if (id == formant::kIdFormantGain) return {-3, 3};
  return {info.minimum, info.maximum};
}

// Cutoff ranges in hertz by Filter Mode: lowpass, highpass, bandpass.
constexpr Range kCutoffHz[] = {{400, 16000}, {40, 2000}, {200, 2000}};

// A uniform number in [0, 1) from one 32-bit output.
double uniform(std::mt19937& generator) { return static_cast<double>(generator()) * 0x1p-32; }

// Where the Cutoff value x sits on its scale, 20 * 1000^x Hz.
double cutoffShare(double hz) { return std::log(hz / 20.0) / std::log(1000.0); }

void placeCutoff(formant::Sound& sound, std::mt19937& generator) {
  const int modeRow = kParamRowById[formant::kIdFilterMode];
  const int lfoRow = kParamRowById[formant::kIdCutoffLfo];
  const int envRow = kParamRowById[formant::kIdCutoffEnv];
  const int mode = static_cast<int>(std::clamp(std::round(sound[modeRow]), 0.0, 2.0));
  const double low = cutoffShare(kCutoffHz[mode].lo);
  const double high = cutoffShare(kCutoffHz[mode].hi);
  const double span = high - low;

  double v = sound[lfoRow];
  double c = sound[envRow];
  const double need = 2 * v + std::abs(c);
  if (need > span) {
    // Shrink both depths towards their smallest drawn values until they fit the span. The
    // smallest sum (0.2) is below every span (0.33 at least), so the divisor is never 0 here.
    const double g = v > 0 ? 0.05 : 0.0;
    const double f = std::abs(c) > 0 ? 0.1 : 0.0;
    const double k = (span - (2 * g + f)) / (need - (2 * g + f));
    v = (v - g) * k + g;
    c = std::copysign((std::abs(c) - f) * k + f, c);
    sound[lfoRow] = v;
    sound[envRow] = c;
  }
  // The LFO swings v each way, the envelope c in its direction: leave room for both.
  const double below = std::max(-c, 0.0) + v;
  const double free = span - below - (std::max(c, 0.0) + v);
  sound[kParamRowById[formant::kIdCutoff]] =
      std::clamp(free * uniform(generator) + (below + low), 0.0, 1.0);
}

}  // namespace

bool isRandomized(bool repeatOnly, std::uint32_t id) {
  if (formant::paramRow(id) == nullptr) return false;
  for (std::uint32_t never : kNeverRandomized)
    if (never == id) return false;
  if (!repeatOnly) return true;
  const std::optional<Depth> depth = depthOf(id);
  const std::uint32_t target = depth ? depth->target : id;
  if (target == formant::kIdRepeatMix) return false;
  return std::strcmp(formant::paramRow(target)->section, "Repeat") == 0;
}

formant::Sound makeRandomSound(const formant::Sound& values, std::mt19937& generator,
                               bool repeatOnly) {
  formant::Sound sound = values;
  for (std::size_t row = 0; row < formant::kParamCount; ++row) {
    const formant::ParamInfo& info = formant::kParams[row];
    if (info.id == formant::kIdCutoff || !isRandomized(repeatOnly, info.id)) continue;
    if (const std::optional<Depth> depth = depthOf(info.id)) {
      // Four depths in five stay off.
      if (generator() % 5 != 0) {
        sound[row] = 0;
        continue;
      }
      const Range range = depthRange(*depth);
      double value = range.lo + uniform(generator) * (range.hi - range.lo);
      if (depth->kind == DepthKind::kEnv && (generator() & 1u) != 0) value = -value;
      sound[row] = value;
      continue;
    }
    const Range range = valueRange(info.id, info);
    const double u = uniform(generator);
    const double value = info.stepped ? range.lo + std::floor(u * (range.hi - range.lo + 1))
                                      : range.lo + u * (range.hi - range.lo);
    sound[row] = formant::clampParam(static_cast<int>(row), value);
  }
  if (isRandomized(repeatOnly, formant::kIdCutoff)) placeCutoff(sound, generator);
  return sound;
}

}  // namespace core
