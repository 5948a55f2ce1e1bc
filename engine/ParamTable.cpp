/*
 * Finds rows by id and limits values to them; paramRow relies on paramRowIndex for the id check,
 * and patternWord on clampParam.
 */
#include "engine/ParamTable.h"

#include <cmath>

namespace formant {

const ParamInfo* paramRow(std::uint32_t id) {
  const int row = paramRowIndex(id);
  return row < 0 ? nullptr : &kParams[static_cast<std::size_t>(row)];
}

int paramRowIndex(std::uint32_t id) {
  return id < kParamRowById.size() ? kParamRowById[id] : -1;
}

double clampParam(int row, double value) {
  if (row < 0 || row >= static_cast<int>(kParamCount)) return value;
  const ParamInfo& p = kParams[static_cast<std::size_t>(row)];
  // NaN must be caught first: both comparisons below are false for it, so it would pass through
  // unchanged.
  if (std::isnan(value)) return p.defaultValue;
  double v = value < p.minimum ? p.minimum : (value > p.maximum ? p.maximum : value);
  // std::round works on the double itself, so 48-bit patterns stay exact.
  if (p.stepped) v = std::round(v);
  return v;
}

std::uint64_t patternWord(int row, double value) {
  if (row < 0 || row >= static_cast<int>(kParamCount)) return 0;
  const double v = clampParam(row, value);
  // Converting a negative double to unsigned is undefined, hence the test.
  return v > 0 ? static_cast<std::uint64_t>(v) : 0;
}

}  // namespace formant
