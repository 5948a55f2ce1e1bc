#include "dorv/model/support/Bc7TestImages.h"

#include <algorithm>
#include <cmath>

namespace dorv::test {
namespace {

struct Color {
  float r, g, b;
};

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Color scale(Color c, float s) { return {c.r * s, c.g * s, c.b * s}; }

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// A hash as a float in [0, 1).
float unit(uint32_t x, uint32_t y, uint32_t seed) { return float(hash(x, y, seed) >> 8) / 16777216.0f; }

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise on a unit lattice, 0 to 1; coordinates are non-negative.
float noise(float x, float y, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const uint32_t ix = uint32_t(fx), iy = uint32_t(fy);
  const float tx = smooth(x - fx), ty = smooth(y - fy);
  const float a = unit(ix, iy, seed), b = unit(ix + 1, iy, seed);
  const float c = unit(ix, iy + 1, seed), d = unit(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal noise: octaves of halving amplitude and doubling frequency, about 0 to 1.
float fractal(float x, float y, int octaves, uint32_t seed) {
  float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    sum += noise(x, y, seed + uint32_t(i)) * amplitude;
    total += amplitude;
    x *= 2.0f;
    y *= 2.0f;
    amplitude *= 0.5f;
  }
  return sum / total;
}

uint8_t toByte(float v) { return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

// Small per-channel noise, -amount to +amount.
float grain(uint32_t x, uint32_t y, uint32_t channel, float amount) {
  return (unit(x, y, 900 + channel) * 2.0f - 1.0f) * amount;
}

Color photoTexel(float x, float y) {
  // Sky above a wavy horizon, ground below.
  const float horizon = 190.0f + 40.0f * fractal(x / 90.0f, 3.0f, 3, 10);
  Color c;
  if (y < horizon) {
    const float t = y / horizon;
    c = mix({60, 110, 200}, {205, 215, 235}, t);
    const float cloud = std::clamp(fractal(x / 70.0f, y / 30.0f, 4, 20) * 2.2f - 1.1f, 0.0f, 1.0f);
    c = mix(c, {245, 245, 250}, cloud);
  } else {
    const float field = fractal(x / 120.0f, y / 60.0f, 3, 30);
    c = mix({55, 105, 35}, {125, 95, 55}, field);
    const float detail = fractal(x / 2.5f, y / 5.0f, 3, 40) - 0.5f;
    c = scale(c, 0.75f + 1.3f * detail + 0.35f * (y - horizon) / 512.0f);
  }

  // A wood panel: warped rings.
  if (x >= 24 && x < 200 && y >= 300 && y < 488) {
    const float dx = x + 140.0f, dy = (y - 390.0f) * 3.0f;
    const float r = std::sqrt(dx * dx + dy * dy) / 9.0f + 3.0f * fractal(x / 40.0f, y / 8.0f, 3, 50);
    const float ring = r - std::floor(r);
    c = mix({165, 112, 66}, {96, 60, 32}, smooth(ring));
    c = scale(c, 0.92f + 0.16f * fractal(x / 1.5f, y / 12.0f, 2, 55));
  }

  // A shaded red ball with a highlight.
  {
    const float dx = (x - 360.0f) / 80.0f, dy = (y - 340.0f) / 80.0f;
    const float d2 = dx * dx + dy * dy;
    if (d2 < 1.0f) {
      const float nz = std::sqrt(1.0f - d2);
      const float lambert = std::max(0.0f, -0.45f * dx - 0.55f * dy + 0.70f * nz);
      float highlight = std::max(0.0f, -0.25f * dx - 0.35f * dy + 0.90f * nz);
      for (int i = 0; i < 5; ++i) highlight *= highlight;
      c = scale({205, 35, 30}, 0.15f + 0.85f * lambert);
      c = mix(c, {255, 250, 240}, highlight);
    }
  }

  // A yellow sign with blue marks.
  if (x >= 232 && x < 340 && y >= 110 && y < 196) {
    c = {238, 196, 36};
    const int col = int(x - 244) / 6, row = int(y - 124) / 14;
    if (x >= 244 && x < 328 && y >= 124 && y < 180 && (y - 124) - row * 14 < 8 &&
        hash(uint32_t(col), uint32_t(row), 60) % 3 != 0) {
      c = {30, 60, 160};
    }
  }

  // A checked cloth.
  if (x >= 420 && x < 500 && y >= 40 && y < 150) {
    const bool on = ((int(x) / 5) + (int(y) / 5)) % 2 == 0;
    c = on ? Color{225, 222, 215} : Color{45, 70, 150};
  }
  return c;
}

} // namespace

std::vector<uint8_t> makeBc7PhotoImage() {
  std::vector<uint8_t> out(std::size_t(kBc7PhotoSize) * kBc7PhotoSize * 4);
  for (uint32_t y = 0; y < kBc7PhotoSize; ++y) {
    for (uint32_t x = 0; x < kBc7PhotoSize; ++x) {
      const Color c = photoTexel(float(x), float(y));
      uint8_t* p = &out[(std::size_t(y) * kBc7PhotoSize + x) * 4];
      p[0] = toByte(c.r + grain(x, y, 0, 5.0f));
      p[1] = toByte(c.g + grain(x, y, 1, 5.0f));
      p[2] = toByte(c.b + grain(x, y, 2, 5.0f));
      p[3] = 255;
    }
  }
  return out;
}

std::vector<uint8_t> makeBc7AlphaImage() {
  std::vector<uint8_t> out(std::size_t(kBc7AlphaSize) * kBc7AlphaSize * 4);
  for (uint32_t y = 0; y < kBc7AlphaSize; ++y) {
    for (uint32_t x = 0; x < kBc7AlphaSize; ++x) {
      const float u = float(x) / 255.0f, v = float(y) / 255.0f;
      Color c = mix(mix({220, 60, 40}, {40, 90, 220}, u), {60, 200, 90}, v);
      c = scale(c, 0.8f + 0.4f * fractal(float(x) / 16.0f, float(y) / 16.0f, 4, 70));
      uint8_t* p = &out[(std::size_t(y) * kBc7AlphaSize + x) * 4];
      p[0] = toByte(c.r + grain(x, y, 0, 2.0f));
      p[1] = toByte(c.g + grain(x, y, 1, 2.0f));
      p[2] = toByte(c.b + grain(x, y, 2, 2.0f));
      p[3] = uint8_t(x);
    }
  }
  return out;
}

Bc7Block makeBc7TwoLineBlock(uint32_t partition) {
  Bc7Block block;
  for (uint32_t k = 0; k < 16; ++k) {
    const float t = float(hash(k, partition, 80) % 16);  // position along the line
    const bool one = (kBc7Partitions2[partition] >> k) & 1;
    const float rgb[3] = {one ? 230 - 12 * t : 10 + 6 * t, one ? 20 + 9 * t : 60 + 2 * t,
                          one ? 40 + 4 * t : 240 - 13 * t};
    for (int c = 0; c < 3; ++c) block.texels[k][c] = rgb[c];
    block.texels[k][3] = 255.0f;
  }
  return block;
}

} // namespace dorv::test
