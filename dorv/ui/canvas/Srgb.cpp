/*
 * Converts single channels between sRGB encoding and linear light, with a straight part near zero
 * and a power curve above it.
 */
#include "dorv/ui/canvas/Srgb.h"

#include <cmath>

namespace dorv::ui {

float decodeSrgb(float c) {
  // Negative input takes this branch too, so pow never gets a negative base.
  if (c <= kSrgbDecodeKnee) return c / kSrgbLinearSlope;
  return std::pow((c + kSrgbOffset) / kSrgbScale, kSrgbGamma);
}

float encodeSrgb(float v) {
  v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;  // NaN clamps to 0
  if (v <= kSrgbEncodeKnee) return kSrgbLinearSlope * v;
  return kSrgbScale * std::pow(v, 1.0f / kSrgbGamma) - kSrgbOffset;
}

}  // namespace dorv::ui
