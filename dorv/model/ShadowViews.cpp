#include "dorv/model/ShadowViews.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorv {
namespace {

constexpr float kCubeHalfAngle = std::numbers::pi_v<float> / 4 + 0.03f;  // faces overlap

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 scale(const Vec3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float length(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 xyz(const Vec4& v) { return {v[0], v[1], v[2]}; }

Vec3 boxCorner(const Box& box, int i) {
  return {(i & 1) ? box.max[0] : box.min[0], (i & 2) ? box.max[1] : box.min[1],
          (i & 4) ? box.max[2] : box.min[2]};
}

// Row r of a column-major matrix.
Vec4 row(const Mat4& m, int r) { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }

// The matrix whose rows are the given ones.
Mat4 fromRows(const Vec4& r0, const Vec4& r1, const Vec4& r2, const Vec4& r3) {
  Mat4 m{};
  const Vec4* rows[4] = {&r0, &r1, &r2, &r3};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m[c * 4 + r] = (*rows[r])[c];
  }
  return m;
}

// The up vector of a light view looking along `direction`.
Vec3 lightUp(const Vec3& direction) {
  return std::fabs(direction[1]) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
}

float brightest(const Light& light) {
  return std::max({light.color[0], light.color[1], light.color[2]});
}

float lightReach(const Light& light) {
  return light.position[3] > 0 ? length(xyz(light.extent)) + light.position[3] : 0.0f;
}

// A sphere wholly outside one of the view's six clip planes.
bool sphereOutside(const Mat4& viewProjection, const Vec3& centre, float radius) {
  const Vec4 x = row(viewProjection, 0), y = row(viewProjection, 1), z = row(viewProjection, 2),
             w = row(viewProjection, 3);
  const Vec4 planes[6] = {
      {w[0] + x[0], w[1] + x[1], w[2] + x[2], w[3] + x[3]},
      {w[0] - x[0], w[1] - x[1], w[2] - x[2], w[3] - x[3]},
      {w[0] + y[0], w[1] + y[1], w[2] + y[2], w[3] + y[3]},
      {w[0] - y[0], w[1] - y[1], w[2] - y[2], w[3] - y[3]},
      z,
      {w[0] - z[0], w[1] - z[1], w[2] - z[2], w[3] - z[3]},
  };
  for (const Vec4& plane : planes) {
    const float normal = length(xyz(plane));
    if (normal > 0 && dot(xyz(plane), centre) + plane[3] < -radius * normal) return true;
  }
  return false;
}

Vec4 perspectiveParams(float tangent, uint32_t mapSize) {
  return {1.5f * (2.0f / float(mapSize)) * tangent, 1, tangent, 0};
}

// The point on frustum edge i at view depth t.
Vec3 edgePoint(const CascadeFrustum& frustum, int i, float t) {
  const Vec3& a = frustum.nearCorners[i];
  const Vec3& b = frustum.farCorners[i];
  const float da = dot(sub(a, frustum.eye), frustum.direction);
  const float db = dot(sub(b, frustum.eye), frustum.direction);
  if (!(std::fabs(db - da) > 0)) return a;
  return add(a, scale(sub(b, a), (t - da) / (db - da)));
}

}  // namespace

void cascadeSplits(float near, float far, uint32_t count, std::span<float> splits) {
  for (uint32_t k = 1; k <= count && k <= splits.size(); ++k) {
    const float share = float(k) / float(count);
    const float linear = near + (far - near) * share;
    const float logarithmic = near > 0 ? near * std::pow(far / near, share) : linear;
    splits[k - 1] = 0.9f * logarithmic + 0.1f * linear;
  }
}

CascadeFrustum cascadeFrustum(const ModelView& view, const Box& sceneBounds,
                              const ShadowSettings& settings) {
  CascadeFrustum frustum;
  frustum.eye = view.eye;
  frustum.count = std::clamp(settings.cascades, 1u, 4u);
  Mat4 inverted;
  if (!inverse(view.viewProjection, inverted)) return frustum;
  const float nearDepth = settings.reversedDepth ? 1.0f : 0.0f;
  const float farDepth = settings.reversedDepth ? 0.0f : 1.0f;
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  Vec3 nearCentre{}, farCentre{};
  for (int i = 0; i < 4; ++i) {
    const Vec4 a = transform(inverted, {corners[i][0], corners[i][1], nearDepth});
    const Vec4 b = transform(inverted, {corners[i][0], corners[i][1], farDepth});
    const Vec3 nearCorner = scale(xyz(a), 1.0f / a[3]);
    Vec3 farCorner = scale(xyz(b), 1.0f / b[3]);
    if (!(std::fabs(b[3]) > 1e-20f) || !std::isfinite(dot(farCorner, farCorner))) {
      // A far plane at infinity: a point far along the edge's direction stands in for it.
      Vec3 along = normalize(xyz(b));
      if (dot(along, sub(nearCorner, view.eye)) < 0) along = scale(along, -1);
      farCorner = add(nearCorner, scale(along, 1e7f));
    }
    frustum.nearCorners[i] = nearCorner;
    frustum.farCorners[i] = farCorner;
    nearCentre = add(nearCentre, scale(nearCorner, 0.25f));
    farCentre = add(farCentre, scale(farCorner, 0.25f));
  }
  frustum.direction = normalize(sub(farCentre, nearCentre));
  frustum.near = dot(frustum.direction, sub(nearCentre, view.eye));
  const float frustumFar = dot(frustum.direction, sub(farCentre, view.eye));
  float far = view.shadowDistance;
  if (!(far > 0)) {
    far = 0;
    if (!isEmpty(sceneBounds)) {
      for (int i = 0; i < 8; ++i) {
        far = std::max(far, dot(sub(boxCorner(sceneBounds, i), view.eye), frustum.direction));
      }
    }
  }
  frustum.far = std::min(far, frustumFar);
  frustum.valid = frustum.near < frustum.far;
  if (frustum.valid) cascadeSplits(frustum.near, frustum.far, frustum.count, frustum.splits);
  return frustum;
}

Mat4 shadowPerspective(float tangent, float near, float far) {
  Mat4 m{};
  m[0] = 1 / tangent;
  m[5] = 1 / tangent;
  m[11] = -1;
  if (std::isfinite(far)) {
    m[10] = far / (near - far);
    m[14] = near * far / (near - far);
  } else {
    m[10] = -1;
    m[14] = -near;
  }
  return m;
}

ShadowViewRecord cascadeView(const CascadeFrustum& frustum, const Box& sceneBounds,
                             const Vec3& direction, uint32_t cascade, uint32_t mapSize) {
  // Each cascade overlaps the last fifth of the one before (cascade 1 counts from 0).
  float start = frustum.near;
  float previousStart = 0;
  for (uint32_t c = 1; c <= cascade; ++c) {
    const float previous = frustum.splits[c - 1];
    const float next = previous - 0.2f * (previous - previousStart);
    previousStart = next;
    start = next;
  }
  const float end = frustum.splits[cascade];
  Vec3 points[8];
  Vec3 centre{};
  for (int i = 0; i < 4; ++i) {
    points[i] = edgePoint(frustum, i, start);
    points[4 + i] = edgePoint(frustum, i, end);
  }
  for (const Vec3& p : points) centre = add(centre, scale(p, 0.125f));
  float radius = 0;
  for (const Vec3& p : points) radius = std::max(radius, length(sub(p, centre)));
  radius = std::ceil(radius * 16) / 16;
  radius = std::max(radius, 1.0f / 16);  // a degenerate slice still gets a map
  const float texel = 2 * radius / float(mapSize);
  const Vec3 travel = normalize(direction);
  float back = radius;
  if (!isEmpty(sceneBounds)) {
    for (int i = 0; i < 8; ++i) {
      back = std::max(back, -dot(sub(boxCorner(sceneBounds, i), centre), travel));
    }
  }
  back += 0.1f * radius;

  const Mat4 lightView = lookAt({0, 0, 0}, travel, lightUp(travel));
  const Vec3 across = xyz(row(lightView, 0)), up = xyz(row(lightView, 1));
  const float cx = dot(centre, across), cy = dot(centre, up);
  centre = add(centre, add(scale(across, std::floor(cx / texel) * texel - cx),
                           scale(up, std::floor(cy / texel) * texel - cy)));
  const Vec3 origin = sub(centre, scale(travel, back));  // back metres toward the light
  const float depthRange = back + radius;
  ShadowViewRecord out;
  out.matrix = fromRows(withW(scale(across, 1 / radius), -dot(across, centre) / radius),
                        withW(scale(up, 1 / radius), -dot(up, centre) / radius),
                        withW(scale(travel, 1 / depthRange), -dot(travel, origin) / depthRange),
                        {0, 0, 0, 1});
  out.params = {1.5f * texel, 0, depthRange, 2 * radius};
  return out;
}

uint32_t fillShadowViews(Frame& frame, std::span<Light> lights, std::span<const uint32_t> slots,
                         const ModelView& view, const Box& sceneBounds,
                         const ShadowSettings& settings) {
  std::fill(std::begin(frame.shadowMatrices), std::end(frame.shadowMatrices), Mat4{});
  std::fill(std::begin(frame.shadowParams), std::end(frame.shadowParams), Vec4{});
  frame.cascadeSplits = {};
  const CascadeFrustum frustum = cascadeFrustum(view, sceneBounds, settings);
  if (frustum.valid) {
    for (uint32_t k = 0; k < frustum.count; ++k) frame.cascadeSplits[k] = frustum.splits[k];
  }
  const size_t count = std::min({lights.size(), slots.size(), size_t{Frame::kMaxLights}});
  for (size_t slot = 0; slot < count; ++slot) lights[slot].shadow = {-1, 0, 0, 0};
  if (isEmpty(sceneBounds)) return 0;

  struct Candidate {
    float priority;
    uint32_t slot;
  };
  std::array<Candidate, Frame::kMaxLights> candidates;
  uint32_t candidateCount = 0;
  for (uint32_t slot = 0; slot < count; ++slot) {
    const Light& light = lights[slot];
    const SceneLight& scene = view.lights[slots[slot]];
    if (!scene.castsShadows || !(brightest(light) > 0)) continue;
    float priority = 1;
    if (scene.kind == SceneLight::kDirectional) {
      if (!frustum.valid) continue;
      priority = 2;
    } else {
      const float reach = lightReach(light);
      const Vec3 position = xyz(light.position);
      if (reach > 0) {
        if (sphereOutside(view.viewProjection, position, reach)) continue;
        const Vec3 toEye = sub(position, view.eye);
        priority = reach * reach / std::max(reach * reach, dot(toEye, toEye));
      }
    }
    candidates[candidateCount++] = {priority, slot};
  }
  // Highest priority first, ties in slot order (a stable sort without allocation).
  std::sort(candidates.begin(), candidates.begin() + candidateCount,
            [](const Candidate& a, const Candidate& b) {
              return a.priority != b.priority ? a.priority > b.priority : a.slot < b.slot;
            });

  const uint32_t mapSize = std::max(settings.mapSize, 1u);
  uint32_t used = 0;
  const auto place = [&](const Mat4& matrix, const Vec4& params) {
    frame.shadowMatrices[used] = matrix;
    frame.shadowParams[used] = params;
    ++used;
  };
  for (uint32_t c = 0; c < candidateCount; ++c) {
    Light& light = lights[candidates[c].slot];
    const SceneLight& scene = view.lights[slots[candidates[c].slot]];
    const bool cube = scene.kind == SceneLight::kPoint ||
                      (scene.kind == SceneLight::kSpot && 2 * scene.outerCone + 0.1f > 3);
    const uint32_t needed = scene.kind == SceneLight::kDirectional ? frustum.count
                            : cube                                 ? 6
                                                                   : 1;
    if (used + needed > Frame::kMaxShadowViews) continue;
    const uint32_t first = used;
    const Vec3 travel = xyz(light.direction);
    if (scene.kind == SceneLight::kDirectional) {
      for (uint32_t k = 0; k < frustum.count; ++k) {
        const ShadowViewRecord record = cascadeView(frustum, sceneBounds, travel, k, mapSize);
        place(record.matrix, record.params);
      }
      light.shadow = {float(first), float(frustum.count), 0, 0};
      continue;
    }
    const Vec3 position = xyz(light.position);
    const float reach = lightReach(light);
    const float far = reach > 0 ? reach : farthestCornerDistance(sceneBounds, position) + 0.1f;
    const float near = std::max(0.0001f * far, 0.02f);
    if (cube) {
      static const Vec3 kAxes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                    {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
      const float tangent = std::tan(kCubeHalfAngle);
      const Mat4 projection = shadowPerspective(tangent, near, far);
      for (int face = 0; face < 6; ++face) {
        const Vec3 up = face == 2 || face == 3 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        const Mat4 faceView = lookAt(position, add(position, kAxes[face]), up);
        place(multiply(projection, faceView), perspectiveParams(tangent, mapSize));
      }
      light.shadow = {float(first), 6, near, far};
    } else {
      const float tangent = std::tan(scene.outerCone + 0.05f);
      const Mat4 spotView = lookAt(position, add(position, travel), lightUp(travel));
      place(multiply(shadowPerspective(tangent, near, far), spotView),
            perspectiveParams(tangent, mapSize));
      light.shadow = {float(first), 0, near, far};
    }
  }
  return used;
}

}  // namespace dorv
