#include "engine/ValueTables.h"

#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace formant {

namespace {
// clampParam already rounds, limits and maps NaN to the default without any integer
// conversion, so the cast below only ever sees a small whole number.
int choiceIndex(std::uint32_t id, double value) {
  return static_cast<int>(clampParam(paramRowIndex(id), value));
}
}  // namespace

int lfoRateIndex(double value) { return choiceIndex(kIdLfoRate, value); }
int repeatRateIndex(double value) { return choiceIndex(kIdRepeatRate, value); }
int oversamplingIndex(double value) { return choiceIndex(kIdOversampling, value); }

}  // namespace formant

namespace formant {
// The choice rows and the tables they index must agree in size.
static_assert(kParams[17].id == kIdLfoRate && kParams[17].maximum + 1 == kLfoRateNames.size());
static_assert(kParams[10].id == kIdRepeatRate && kParams[10].maximum + 1 == kRepeatRateNames.size());
static_assert(kParams[47].id == kIdOversampling && kParams[47].maximum + 1 == kOversamplingNames.size());
static_assert(kParams[40].id == kIdFilterMode && kParams[40].maximum + 1 == kFilterModeNames.size());
static_assert(kVowelFormants[0][0] == kParams[4].defaultValue && kVowelFormants[0][1] == kParams[5].defaultValue &&
              kVowelFormants[0][2] == kParams[6].defaultValue);
}  // namespace formant
