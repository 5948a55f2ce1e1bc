// Color: a canvas colour, linear light with straight (not premultiplied) alpha, nominally 0 to 1.
// Colours the user sees are written sRGB-encoded and decoded on entry (fromHex, fromHsl); the GPU
// side premultiplies. A plain value type: any thread.
#pragma once

#include <cstdint>

namespace dorv::ui {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  // 0xRRGGBB, each byte sRGB-encoded; alpha clamped to 0..1.
  static Color fromHex(std::uint32_t rgb, float alpha);
  // CSS hsl(): hue in degrees (any value, taken modulo 360), saturation and lightness in percent
  // (clamped to 0..100); alpha clamped to 0..1.
  static Color fromHsl(float hue, float saturation, float lightness, float alpha);
  // `from` towards `to` by t (clamped to 0..1), interpolated premultiplied in sRGB-encoded space,
  // so a transparent end fades the alpha without darkening the colour.
  static Color mix(const Color& from, const Color& to, float t);

  bool operator==(const Color&) const = default;
};

// x clamped to 0..1; NaN gives 0.
inline float clamp01(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

}  // namespace dorv::ui
