#include "engine/Sound.h"

#include "engine/ParamIds.h"

namespace formant {

namespace {
void writeChanges(Sound& sound, std::span<const ParamChange> changes) {
  for (const ParamChange& c : changes) {
    const int row = paramRowIndex(c.id);
    if (row >= 0) sound[static_cast<std::size_t>(row)] = c.value;
  }
}
}  // namespace

void initSound(Sound& out, std::span<const ParamChange> overrides) {
  for (std::size_t r = 0; r < kParamCount; ++r) out[r] = kParams[r].defaultValue;
  writeChanges(out, overrides);
}

Sound initSound(std::span<const ParamChange> overrides) {
  Sound s;
  initSound(s, overrides);
  return s;
}

Sound initSound() { return initSound(std::span<const ParamChange>{}); }

Sound applySettings(std::span<const ParamChange> changes, bool rateGiven, bool rateTriplet,
                    std::optional<double> tripletSet, const Sound& base) {
  Sound result = base;
  writeChanges(result, changes);
  if (rateGiven) {
    double& triplet = result[static_cast<std::size_t>(paramRowIndex(kIdRepeatTriplet))];
    if (rateTriplet) triplet = 1.0;
    else triplet = tripletSet.value_or(0.0);
  }
  return result;
}

Sound applySettings(const Sound& base, const AppliedSettings& settings) {
  // An explicit Repeat Triplet keeps the value its (last) change wrote.
  std::optional<double> tripletSet;
  if (settings.explicitTriplet) {
    tripletSet = base[static_cast<std::size_t>(paramRowIndex(kIdRepeatTriplet))];
    for (const ParamChange& c : settings.changes)
      if (c.id == kIdRepeatTriplet) tripletSet = c.value;
  }
  return applySettings(settings.changes, settings.rateGiven, settings.rateTriplet.value_or(false),
                       tripletSet, base);
}

}  // namespace formant
