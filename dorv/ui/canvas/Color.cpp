/*
 * Turns hex and HSL input into linear-light colours and blends two colours, doing the arithmetic
 * on encoded values and decoding each channel last; alpha never passes through the sRGB curve.
 */
#include "dorv/ui/canvas/Color.h"

#include <algorithm>
#include <cmath>

#include "dorv/ui/canvas/Srgb.h"

namespace dorv::ui {

Color Color::fromHex(std::uint32_t rgb, float alpha) {
  const auto channel = [rgb](int shift) {
    return decodeSrgb(static_cast<float>((rgb >> shift) & 0xFFu) / 255.0f);
  };
  return {channel(16), channel(8), channel(0), clamp01(alpha)};
}

Color Color::fromHsl(float hue, float saturation, float lightness, float alpha) {
  const float h = hue - 360.0f * std::floor(hue / 360.0f);
  const float s = clamp01(saturation / 100.0f);
  const float l = clamp01(lightness / 100.0f);
  // This is 0 at lightness 0 or 1, so black and white ignore hue and saturation.
  const float a = s * std::min(l, 1.0f - l);
  const auto channel = [&](float n) {
    const float k = std::fmod(n + h / 30.0f, 12.0f);
    return decodeSrgb(l - a * std::max(-1.0f, std::min({k - 3.0f, 9.0f - k, 1.0f})));
  };
  return {channel(0.0f), channel(8.0f), channel(4.0f), clamp01(alpha)};
}

Color Color::mix(const Color& from, const Color& to, float t) {
  t = clamp01(t);
  const float alpha = from.a + (to.a - from.a) * t;
  if (!(alpha > 0.0f)) return {};
  const auto channel = [&](float c0, float c1) {
    const float e0 = encodeSrgb(c0) * from.a;
    const float e1 = encodeSrgb(c1) * to.a;
    // Dividing by alpha restores straight colour: opaque white halfway to transparent black gives
    // 0.5 / 0.5 = 1, still white at alpha 0.5.
    return decodeSrgb((e0 + (e1 - e0) * t) / alpha);
  };
  return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), alpha};
}

}  // namespace dorv::ui
