#include "dorv/model/LightClusters.h"

#include <algorithm>
#include <cmath>

namespace dorv {
namespace {

// floor(value) clamped to 0..last, in float first so that huge values stay defined; NaN gives 0.
int clampedFloor(float value, int last) {
  if (!(value > 0)) return 0;
  return int(std::floor(std::min(value, float(last))));
}

int cell(float ndc, int count) { return clampedFloor((ndc * 0.5f + 0.5f) * float(count), count - 1); }

template <size_t N>
void setBits(std::array<std::array<uint32_t, LightClusters::words>, N>& masks, int first,
             int last, uint32_t light) {
  for (int i = first; i <= last; ++i) masks[i][light / 32] |= 1u << (light % 32);
}

}  // namespace

ClusterLight clusterLight(const Light& light) {
  const bool ranged = light.direction[3] != float(0) && light.position[3] > 0;
  if (!ranged) return {{light.position[0], light.position[1], light.position[2]}, 0};
  const float extent = std::sqrt(light.extent[0] * light.extent[0] +
                                 light.extent[1] * light.extent[1] +
                                 light.extent[2] * light.extent[2]);
  return {{light.position[0], light.position[1], light.position[2]},
          extent + light.position[3]};
}

ClusterView clusterViewOf(const Mat4& viewProjection, const Vec3& eye, bool reversedDepth) {
  Mat4 inverted;
  if (!inverse(viewProjection, inverted)) return {};
  const Vec4 a = transform(inverted, {0, 0, reversedDepth ? 1.0f : 0.0f});
  const Vec4 b = transform(inverted, {0, 0, reversedDepth ? 0.0f : 1.0f});
  const Vec3 nearPoint{a[0] / a[3], a[1] / a[3], a[2] / a[3]};
  const Vec3 farPoint{b[0] / b[3], b[1] / b[3], b[2] / b[3]};
  ClusterView out;
  out.direction = normalize({farPoint[0] - nearPoint[0], farPoint[1] - nearPoint[1],
                             farPoint[2] - nearPoint[2]});
  out.near = dot({nearPoint[0] - eye[0], nearPoint[1] - eye[1], nearPoint[2] - eye[2]},
                 out.direction);
  out.far = dot({farPoint[0] - eye[0], farPoint[1] - eye[1], farPoint[2] - eye[2]},
                out.direction);
  if (!std::isfinite(out.far)) out.far = 1e30f;  // a far plane at infinity
  return out;
}

LightClusters::LightClusters() : clusters_(size_t{kClusterCount} * words) {}

void LightClusters::build(const Mat4& viewProjection, const Vec3& eye, const Vec3& direction,
                          float near, float far, std::span<const ClusterLight> lights) {
  direction_ = direction;
  near_ = std::max(near, 0.001f);
  slicesPerFold_ = float(kClusterSlices) / std::log(std::max(far, 1.001f * near_) / near_);
  for (Mask& mask : columns_) mask = {};
  for (Mask& mask : rows_) mask = {};
  for (Mask& mask : slices_) mask = {};

  const uint32_t count = uint32_t(std::min<size_t>(lights.size(), Frame::kMaxLights));
  const int lastSlice = int(kClusterSlices) - 1;
  const auto slice = [&](float distance) {
    return clampedFloor(std::log(std::max(near_, distance) / near_) * slicesPerFold_, lastSlice);
  };
  for (uint32_t i = 0; i < count; ++i) {
    const ClusterLight& light = lights[i];
    if (!(light.reach > 0)) {
      setBits(columns_, 0, kClusterColumns - 1, i);
      setBits(rows_, 0, kClusterRows - 1, i);
      setBits(slices_, 0, lastSlice, i);
      continue;
    }
    const float t = 1.02f * light.reach + 0.01f;
    float low[2] = {-1, -1}, high[2] = {1, 1};
    bool wholeScreen = false;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int corner = 0; corner < 8 && !wholeScreen; ++corner) {
      const Vec3 p{light.position[0] + ((corner & 1) ? t : -t),
                   light.position[1] + ((corner & 2) ? t : -t),
                   light.position[2] + ((corner & 4) ? t : -t)};
      const Vec4 clip = transform(viewProjection, p);
      if (!(clip[3] > 0.0001f)) {
        wholeScreen = true;
        break;
      }
      minX = std::min(minX, clip[0] / clip[3]);
      maxX = std::max(maxX, clip[0] / clip[3]);
      minY = std::min(minY, clip[1] / clip[3]);
      maxY = std::max(maxY, clip[1] / clip[3]);
    }
    if (!wholeScreen) {
      if (maxX < -1 || minX > 1 || maxY < -1 || minY > 1) continue;  // off screen
      low[0] = minX;
      low[1] = minY;
      high[0] = maxX;
      high[1] = maxY;
    }
    setBits(columns_, cell(low[0] - 0.02f, kClusterColumns), cell(high[0] + 0.02f,
                                                                   kClusterColumns), i);
    setBits(rows_, cell(low[1] - 0.02f, kClusterRows), cell(high[1] + 0.02f, kClusterRows), i);
    const float d = dot({light.position[0] - eye[0], light.position[1] - eye[1],
                         light.position[2] - eye[2]},
                        direction);
    setBits(slices_, slice(d - t), slice(d + t), i);
  }

  // Only the words that hold lights are combined; the rest are zero.
  const uint32_t used = clusterWords(count);
  uint32_t* out = clusters_.data();
  for (uint32_t s = 0; s < kClusterSlices; ++s) {
    for (uint32_t r = 0; r < kClusterRows; ++r) {
      for (uint32_t c = 0; c < kClusterColumns; ++c) {
        uint32_t w = 0;
        for (; w < used; ++w) *out++ = columns_[c][w] & rows_[r][w] & slices_[s][w];
        for (; w < words; ++w) *out++ = 0;
      }
    }
  }
}

LightClusters::Grid LightClusters::grid() const {
  return {withW(direction_, near_),
          {slicesPerFold_, float(kClusterColumns), float(kClusterRows), float(kClusterSlices)}};
}

std::span<const uint32_t, LightClusters::words> LightClusters::cluster(uint32_t column,
                                                                       uint32_t row,
                                                                       uint32_t slice) const {
  return std::span<const uint32_t, words>(
      clusters_.data() + size_t(clusterWordIndex(column, row, slice, words)), words);
}

}  // namespace dorv
