#include "dorv/model/SkyEnvironment.h"

#include <algorithm>
#include <cmath>

namespace dorv {

SkyInputs skyInputs(const Frame& frame) {
  return {frame.zenith, frame.horizon, frame.nadir, frame.sun, frame.sunColor};
}

SkyRecord skyRecord(const SkyInputs& sky, uint32_t mip) {
  const float size = float(kSkyEdge >> std::min(mip, kSkyMips - 1));
  const float samples = mip == 0 ? 1.0f : 128.0f;
  return {sky, {float(mip) / float(kSkyMips - 1), size, samples, 0}};
}

Vec3 skyColour(const SkyInputs& sky, const Vec3& d) {
  Vec3 colour{};
  if (d[1] >= 0) {
    const float t = std::sqrt(std::min(d[1], 1.0f));
    for (int c = 0; c < 3; ++c) colour[c] = sky.horizon[c] + (sky.zenith[c] - sky.horizon[c]) * t;
  } else {
    const float x = std::clamp(-d[1] / 0.3f, 0.0f, 1.0f);
    const float t = x * x * (3 - 2 * x);
    for (int c = 0; c < 3; ++c) colour[c] = sky.horizon[c] + (sky.nadir[c] - sky.horizon[c]) * t;
  }
  if (sky.sun[3] > 0) {
    const float facing = std::max(d[0] * sky.sun[0] + d[1] * sky.sun[1] + d[2] * sky.sun[2], 0.0f);
    const float glow = sky.horizon[3] * std::pow(facing, 16.0f);
    for (int c = 0; c < 3; ++c) colour[c] += sky.sunColor[c] * glow;
  }
  return colour;
}

Vec3 cubeFaceDirection(uint32_t face, float u, float v) {
  switch (face) {
    case 0: return {1, -v, -u};
    case 1: return {-1, -v, u};
    case 2: return {u, 1, v};
    case 3: return {u, -1, -v};
    case 4: return {u, -v, 1};
    default: return {-u, -v, -1};
  }
}

}  // namespace dorv
