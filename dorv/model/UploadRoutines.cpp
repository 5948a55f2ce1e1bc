#include "dorv/model/UploadRoutines.h"

#include "dorv/json/JsonFind.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace dorv {

namespace {

// lround(clamp(x, lo, 1) x scale), computed exactly in double.
long quantise(float x, float lo, double scale) {
  const double clamped = std::clamp(static_cast<double>(x), static_cast<double>(lo), 1.0);
  return std::lround(clamped * scale);
}

std::uint32_t unorm8(float x) { return static_cast<std::uint32_t>(quantise(x, 0.0f, 255.0)); }

std::uint32_t snorm16(float x) {
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(quantise(x, -1.0f, 32767.0)));
}

std::uint32_t halves(float low, float high) {
  return std::uint32_t{toHalf(low)} | (std::uint32_t{toHalf(high)} << 16);
}

// Linear light of each sRGB byte.
const std::array<float, 256>& srgbToLinear() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const double s = c / 255.0;
      t[c] = static_cast<float>(s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
    }
    return t;
  }();
  return table;
}

constexpr int kEncodeEntries = 16384;

// sRGB bytes of linear values, indexed by floor(clamp(v, 0, 1) x 16383 + 0.5).
const std::array<std::uint8_t, kEncodeEntries>& linearToSrgb() {
  static const std::array<std::uint8_t, kEncodeEntries> table = [] {
    std::array<std::uint8_t, kEncodeEntries> t{};
    for (int i = 0; i < kEncodeEntries; ++i) {
      const double v = i / static_cast<double>(kEncodeEntries - 1);
      const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
      t[i] = static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255.0));
    }
    return t;
  }();
  return table;
}

std::uint8_t encodeSrgb(float v) {
  const float index = std::floor(std::clamp(v, 0.0f, 1.0f) * (kEncodeEntries - 1) + 0.5f);
  return linearToSrgb()[static_cast<std::size_t>(index)];
}

// The source texels under each destination texel along one axis, with their overlap weights:
// source texels are `smaller` units wide, destination texels `edge` units.
struct AxisTap {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  float weights[3] = {};
};

std::vector<AxisTap> axisTaps(std::uint32_t edge, std::uint32_t smaller) {
  std::vector<AxisTap> taps(smaller);
  for (std::uint32_t d = 0; d < smaller; ++d) {
    const std::uint64_t lo = std::uint64_t{d} * edge;
    const std::uint64_t hi = lo + edge;
    AxisTap& tap = taps[d];
    tap.first = static_cast<std::uint32_t>(lo / smaller);
    for (std::uint64_t s = tap.first; s * smaller < hi && s < edge; ++s) {
      const std::uint64_t overlap = std::min(hi, (s + 1) * smaller) - std::max(lo, s * smaller);
      tap.weights[tap.count++] = static_cast<float>(static_cast<double>(overlap) / edge);
    }
  }
  return taps;
}

// An even edge: every destination texel is the plain mean of the 2 x 2 texels under it.
void halveEven(const std::uint8_t* image, std::uint32_t edge, bool srgb, std::uint8_t* out) {
  const std::array<float, 256>& linear = srgbToLinear();
  const std::uint32_t smaller = edge / 2;
  const std::size_t rowBytes = std::size_t{edge} * 4;
  for (std::uint32_t dy = 0; dy < smaller; ++dy) {
    const std::uint8_t* top = image + std::size_t{dy} * 2 * rowBytes;
    const std::uint8_t* bottom = top + rowBytes;
    for (std::uint32_t dx = 0; dx < smaller; ++dx, top += 8, bottom += 8, out += 4) {
      for (int c = 0; c < 3; ++c) {
        if (srgb) {
          const float sum = linear[top[c]] + linear[top[c + 4]] + linear[bottom[c]] +
                            linear[bottom[c + 4]];
          out[c] = encodeSrgb(sum * 0.25f);
        } else {
          const unsigned sum = top[c] + top[c + 4] + bottom[c] + bottom[c + 4];
          out[c] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
      }
      const unsigned alpha = top[3] + top[7] + bottom[3] + bottom[7];
      out[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
    }
  }
}

} // namespace

std::uint16_t toHalf(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  const float magnitude = std::fabs(x);
  if (std::isnan(magnitude)) {
    return sign | 0x7E00u;
  }
  if (magnitude > 65504.0f) {
    return sign | 0x7BFFu;
  }
  if (magnitude < 0x1p-14f) {
    return sign | static_cast<std::uint16_t>(std::lround(magnitude * 0x1p24f));
  }
  const std::uint32_t exponent = ((bits >> 23) & 0xFFu) - 127u + 15u;
  const std::uint32_t mantissa = bits & 0x7FFFFFu;
  const std::uint32_t rounded = ((exponent << 10) | (mantissa >> 13)) + ((mantissa >> 12) & 1u);
  return sign | static_cast<std::uint16_t>(rounded);
}

float fromHalf(std::uint16_t bits) {
  const std::uint32_t sign = std::uint32_t(bits & 0x8000u) << 16;
  const std::uint32_t exponent = (bits >> 10) & 0x1Fu;
  const std::uint32_t mantissa = bits & 0x3FFu;
  if (exponent == 0) {  // zero or subnormal: mantissa x 2^-24
    const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    return sign ? -magnitude : magnitude;
  }
  const std::uint32_t out = exponent == 0x1Fu ? sign | 0x7F800000u | (mantissa << 13)
                                              : sign | ((exponent + 112u) << 23) | (mantissa << 13);
  return std::bit_cast<float>(out);
}

std::uint32_t packUnorm16x2(float a, float b) {
  return static_cast<std::uint32_t>(quantise(a, 0.0f, 65535.0)) |
         (static_cast<std::uint32_t>(quantise(b, 0.0f, 65535.0)) << 16);
}

std::array<std::uint32_t, 8> packAttributes(const Model::Vertex& v, bool texturesUsable) {
  const float x = v.normal[0];
  const float y = v.normal[1];
  const float z = v.normal[2];
  const float s = std::fabs(x) + std::fabs(y) + std::fabs(z);
  float u = s > 0 ? x / s : 0.0f;
  float w = s > 0 ? y / s : 0.0f;
  if (z < 0) {
    const float folded = (u >= 0 ? 1.0f : -1.0f) * (1.0f - std::fabs(w));
    w = (w >= 0 ? 1.0f : -1.0f) * (1.0f - std::fabs(u));
    u = folded;
  }
  return {
      snorm16(u) | (snorm16(w) << 16),
      packUnorm16x2(v.color[0], v.color[1]),
      packUnorm16x2(v.color[2], v.color[3]),
      std::bit_cast<std::uint32_t>(v.uv[0]),
      std::bit_cast<std::uint32_t>(v.uv[1]),
      halves(v.emissive[0], v.emissive[1]),
      halves(v.emissive[2], texturesUsable ? v.layer : -1.0f),
      unorm8(v.roughness) | (unorm8(v.metalness) << 8),
  };
}

std::vector<float> lightExtra(const Model& model, std::string_view key) {
  std::vector<float> values;
  values.reserve(model.lights.size());
  for (const Model::Light& light : model.lights) {
    float value = 0;
    if (light.node < model.nodes.size()) {
      const std::optional<double> found = findJsonNumber(model.nodes[light.node].extras, key);
      if (found && *found > 0) {
        value = static_cast<float>(*found);
      }
    }
    values.push_back(value);
  }
  return values;
}

std::uint32_t mipCountOf(std::uint32_t edge) {
  return edge == 0 ? 1u : static_cast<std::uint32_t>(std::bit_width(edge));
}

std::vector<std::uint8_t> halve(std::span<const std::uint8_t> image, std::uint32_t edge, bool srgb) {
  const std::uint32_t smaller = std::max(edge / 2, 1u);
  if (edge == 0 || image.size() < std::size_t{edge} * edge * 4) {
    return {};
  }
  std::vector<std::uint8_t> out(std::size_t{smaller} * smaller * 4);
  if (edge % 2 == 0) {
    halveEven(image.data(), edge, srgb, out.data());
    return out;
  }
  const std::vector<AxisTap> taps = axisTaps(edge, smaller);
  const std::array<float, 256>& linear = srgbToLinear();
  for (std::uint32_t dy = 0; dy < smaller; ++dy) {
    const AxisTap& ty = taps[dy];
    for (std::uint32_t dx = 0; dx < smaller; ++dx) {
      const AxisTap& tx = taps[dx];
      float sum[4] = {};
      for (std::uint32_t j = 0; j < ty.count; ++j) {
        const std::uint8_t* row = image.data() + (std::size_t{ty.first + j} * edge + tx.first) * 4;
        for (std::uint32_t i = 0; i < tx.count; ++i) {
          const float weight = ty.weights[j] * tx.weights[i];
          const std::uint8_t* texel = row + std::size_t{i} * 4;
          for (int c = 0; c < 3; ++c) {
            sum[c] += weight * (srgb ? linear[texel[c]] : static_cast<float>(texel[c]));
          }
          sum[3] += weight * static_cast<float>(texel[3]);
        }
      }
      std::uint8_t* target = out.data() + (std::size_t{dy} * smaller + dx) * 4;
      for (int c = 0; c < 4; ++c) {
        target[c] = srgb && c < 3
                        ? encodeSrgb(sum[c])
                        : static_cast<std::uint8_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
      }
    }
  }
  return out;
}

std::vector<std::vector<std::uint8_t>> mipChain(std::span<const std::uint8_t> image,
                                                std::uint32_t edge, std::uint32_t mipCount,
                                                bool srgb) {
  std::vector<std::vector<std::uint8_t>> levels;
  levels.reserve(mipCount);
  levels.emplace_back(image.begin(), image.end());
  for (std::uint32_t level = 1; level < mipCount; ++level) {
    levels.push_back(halve(levels.back(), edge, srgb));
    edge = edge > 3 ? edge / 2 : 1;
  }
  return levels;
}

} // namespace dorv
