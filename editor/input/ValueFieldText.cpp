/*
 * Formats a parameter's value in two steps: the row's id selects a TypedUnit, and the unit selects
 * both the conversion from the stored value and the printf format. The row is checked before it
 * indexes kParams, and the value is clamped before any conversion sees it. Each branch writes into
 * one local buffer, whose decimal separator is corrected once at the end.
 */
#include "editor/input/ValueFieldText.h"

#include <cmath>
#include <cstdio>

#include "engine/NumberText.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "engine/ParamText.h"

namespace editor {

namespace {

enum class TypedUnit { Whole, Tenth, Named, Thousandth, Integer, Hertz, Milliseconds, Percent };

TypedUnit typedUnitOf(std::uint32_t id) {
  using namespace formant;
  switch (id) {
    case kIdCutoff:
      return TypedUnit::Hertz;
    case kIdFormant1:
    case kIdFormant2:
    case kIdFormant3:
    case kIdRepeatPattern:
    case kIdVowelSteps:
    case kIdVowelStepOctaves:
      return TypedUnit::Whole;
    case kIdFormantQ:
    case kIdFormantGain:
    case kIdLimiterCeiling:
    case kIdFormantShift:
    case kIdOutputLevel:
      return TypedUnit::Tenth;
    case kIdRepeatRate:
    case kIdLfoRate:
    case kIdVowel:
    case kIdFilterMode:
    case kIdOversampling:
    case kIdRepeatPitchMode:
      return TypedUnit::Named;
    case kIdRepeatSize:
      return TypedUnit::Thousandth;
    case kIdRepeatPitch:
    case kIdRepeatCount:
      return TypedUnit::Integer;
    case kIdEnvRelease:
      return TypedUnit::Milliseconds;
    default:
      // Ids without a case land here, and Percent multiplies by 100, so a new parameter that is
      // not stored as a share needs its own case above.
      return isSwitchParam(id) ? TypedUnit::Named : TypedUnit::Percent;
  }
}

}  // namespace

std::string valueFieldText(int row, double value, bool triplet) {
  if (row < 0 || row >= static_cast<int>(formant::kParamCount)) return {};
  const std::uint32_t id = formant::kParams[static_cast<std::size_t>(row)].id;
  const double v = formant::clampParam(row, value);
  // The largest text is a 48-bit pattern's 15 digits or a value name.
  char text[64] = {};
  switch (typedUnitOf(id)) {
    case TypedUnit::Hertz:
      // Undoes a logarithmic scale: v = 0 gives 20, 0.5 gives 632 and 1 gives 20000.
      std::snprintf(text, sizeof(text), "%.0f", 20.0 * std::pow(1000.0, v));
      break;
    case TypedUnit::Whole:
      std::snprintf(text, sizeof(text), "%.0f", v);
      break;
    case TypedUnit::Tenth:
      // Adding 0 turns a minus zero (-0.04 rounds to it) into 0.
      std::snprintf(text, sizeof(text), "%.1f", std::round(v * 10.0) / 10.0 + 0.0);
      break;
    case TypedUnit::Named:
      formant::paramValueText(id, v, text, sizeof(text), triplet);
      break;
    case TypedUnit::Thousandth:
      std::snprintf(text, sizeof(text), "%.3f", v);
      break;
    case TypedUnit::Integer:
      // llround gives an integer, which has no minus zero: -0.4 prints "0" where "%.0f" would
      // print "-0".
      std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(std::llround(v)));
      break;
    case TypedUnit::Milliseconds:
      // Logarithmic as well: v = 0 gives 10, 0.5 gives 100 and 1 gives 1000.
      std::snprintf(text, sizeof(text), "%.0f", 10.0 * std::pow(100.0, v));
      break;
    case TypedUnit::Percent:
      std::snprintf(text, sizeof(text), "%.0f", v * 100.0);
      break;
  }
  formant::useDotDecimal(text);
  return text;
}

}  // namespace editor
