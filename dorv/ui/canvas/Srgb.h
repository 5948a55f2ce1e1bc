// The sRGB transfer functions of the canvas colours.
//
// The constants are listed once, in DORV_SRGB_CONSTANTS: C++ reads them as floats and the canvas
// shader as WGSL `const` declarations (kSrgbWgslConstants), so both sides decode and encode alike.
#pragma once

// X(name, literal): the decode knee, the encode knee, the slope of the linear part, the offset and
// scale of the power part, and its exponent.
#define DORV_SRGB_CONSTANTS(X)     \
  X(kSrgbDecodeKnee, 0.04045)      \
  X(kSrgbEncodeKnee, 0.0031308)    \
  X(kSrgbLinearSlope, 12.92)       \
  X(kSrgbOffset, 0.055)            \
  X(kSrgbScale, 1.055)             \
  X(kSrgbGamma, 2.4)

namespace dorv::ui {

#define DORV_SRGB_FLOAT(name, literal) inline constexpr float name = static_cast<float>(literal);
DORV_SRGB_CONSTANTS(DORV_SRGB_FLOAT)
#undef DORV_SRGB_FLOAT

// The same constants as WGSL source lines ("const kSrgbDecodeKnee: f32 = 0.04045;" ...), for the
// shader's decode and encode functions.
#define DORV_SRGB_WGSL(name, literal) "const " #name ": f32 = " #literal ";\n"
inline constexpr char kSrgbWgslConstants[] = DORV_SRGB_CONSTANTS(DORV_SRGB_WGSL);
#undef DORV_SRGB_WGSL

// Encoded value to linear light; no clamping (values slightly outside 0..1 stay meaningful).
float decodeSrgb(float encoded);
// Linear light to encoded; the value is clamped to 0..1 first.
float encodeSrgb(float linear);

}  // namespace dorv::ui
