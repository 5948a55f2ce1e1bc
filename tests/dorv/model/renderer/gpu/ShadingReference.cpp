#include "ShadingReference.h"

#include <algorithm>
#include <cmath>

namespace dorv::test {
namespace {

constexpr double kPi = 3.14159265;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 v3(const Vec3& v) { return {v[0], v[1], v[2]}; }
V3 v3(const Vec4& v) { return {v[0], v[1], v[2]}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
V3 operator+(V3 a, double s) { return {a.x + s, a.y + s, a.z + s}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(V3 a) { return std::sqrt(dot(a, a)); }
V3 unit(V3 a) { return a * (1.0 / len(a)); }
V3 mix(V3 a, V3 b, double t) { return a + (b - a) * t; }
V3 splat(double s) { return {s, s, s}; }
double saturate(double x) { return std::clamp(x, 0.0, 1.0); }
double smoothstep(double e0, double e1, double x) {
  const double t = saturate((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

V3 sh(const Vec4* c, V3 n) {
  V3 value = v3(c[0]) + v3(c[1]) * n.x + v3(c[2]) * n.y + v3(c[3]) * n.z +
             v3(c[4]) * (n.x * n.y) + v3(c[5]) * (n.y * n.z) + v3(c[6]) * (n.x * n.z) +
             v3(c[7]) * (3 * n.y * n.y - 1) + v3(c[8]) * (n.x * n.x - n.z * n.z);
  return {std::max(value.x, 0.0), std::max(value.y, 0.0), std::max(value.z, 0.0)};
}

double ggx(double nh, double a) {
  const double d = nh * nh * (a * a - 1) + 1;
  return a * a / (kPi * d * d);
}

double visibility(double nv, double nl, double a) {
  const double a2 = a * a;
  return 0.5 / (nl * std::sqrt(nv * nv * (1 - a2) + a2) + nv * std::sqrt(nl * nl * (1 - a2) + a2));
}

double sizedCosine(double nl, double size) {
  const double s = std::min(size / (1 + size), 0.9999);
  double e = kPi * s * std::max(nl, 0.0);
  if (nl * nl <= s) {
    const double sine = std::sqrt(std::max(1 - nl * nl, 1e-6));
    const double x = std::sqrt(1 / s - 1);
    const double y = std::clamp(-x * nl / sine, -1.0, 1.0);
    const double edge = sine * std::sqrt(1 - y * y);
    e = (nl * std::acos(y) - x * edge) * s + std::atan(edge / x);
  }
  return std::max(e, 0.0) / (kPi * size);
}

// The highlight of a sphere or a directional light with a disc (no tubes here).
V3 highlight(const Light& light, V3 l, V3 world, V3 n, V3 v, V3 r, double nv, double alpha,
             V3 f0) {
  const uint32_t kind = static_cast<uint32_t>(std::lround(light.direction[3]));
  const double radius = light.cones[2];
  V3 direction = l;
  double sphere = 0;
  if (kind != 0 && radius > 0) {
    V3 toLight = v3(light.position) - world;
    sphere = saturate(radius / std::sqrt(std::max(dot(toLight, toLight), 1e-8)));
    const V3 offset = r * dot(toLight, r) - toLight;
    toLight = toLight + offset * saturate(radius / std::sqrt(std::max(dot(offset, offset), 1e-8)));
    direction = toLight * (1 / std::sqrt(std::max(dot(toLight, toLight), 1e-8)));
  } else if (kind == 0 && radius > 0) {
    sphere = radius;
    const double c = std::sqrt(1 - radius * radius);
    if (dot(l, r) >= c) {
      direction = r;
    } else {
      const V3 part = r - l * dot(l, r);
      direction = l * c + part * (radius / len(part));
    }
  }
  const double nl = dot(n, direction);
  if (nl <= 0) return {};
  const V3 h = unit(v + direction);
  const double vh = std::max(dot(v, h), 0.0);
  const double covering = alpha * alpha + 0.25 * sphere * (3 * alpha + sphere) / (vh + 0.001);
  const double scale = alpha * alpha / covering;
  const V3 fresnel = f0 + (splat(1) - f0) * std::pow(1 - vh, 5);
  return fresnel * (ggx(std::max(dot(n, h), 0.0), alpha) * visibility(nv, nl, alpha) * nl * scale);
}

}  // namespace

Vec3 neutralReference(const Vec3& colour) {
  V3 c = v3(colour);
  const double low = std::min({c.x, c.y, c.z});
  const double offset = low < 0.08 ? low - 6.25 * low * low : 0.04;
  c = c + -offset;
  const double peak = std::max({c.x, c.y, c.z});
  if (peak >= 0.76) {
    const double d = 0.24;
    const double compressed = 1 - d * d / (peak + d - 0.76);
    c = c * (compressed / peak);
    const double g = 1 - 1 / (0.15 * (peak - compressed) + 1);
    c = mix(c, splat(compressed), g);
  }
  return {float(c.x), float(c.y), float(c.z)};
}

Vec3 shadeReference(const Frame& frame, const std::vector<Light>& lights,
                    const ShadingPoint& point, bool toneMap) {
  const V3 world = v3(point.world);
  const V3 n = v3(point.normal);
  const V3 v = unit(v3(frame.eye) - world);
  const double roughness = std::clamp<double>(point.roughness, 0.04, 1);  // flat: no widening
  const double alpha = roughness * roughness;
  const double metal = saturate(point.metalness);
  const V3 albedo = v3(point.albedo);
  const V3 f0 = mix(splat(0.04), albedo, metal);
  const V3 diffuse = albedo * (1 - metal);
  const double nv = std::max(dot(n, v), 0.0001);
  const V3 r = n * (2 * dot(n, v)) - v;

  const double c[4] = {roughness * -1 + 1, roughness * -0.0275 + 0.0425,
                       roughness * -0.572 + 1.04, roughness * 0.022 - 0.04};
  const double fit = std::min(c[0] * c[0], std::exp2(-9.28 * nv)) * c[0] + c[1];
  const double scale = -1.04 * fit + c[2];
  const double bias = 1.04 * fit + c[3];
  const V3 compensation = splat(1) + f0 * (1 / (scale + bias) - 1);

  V3 hemisphere = mix(v3(frame.ground), v3(frame.sky), n.y * 0.5 + 0.5);
  V3 reflected = mix(v3(frame.ground), v3(frame.sky), r.y * 0.5 + 0.5);
  if (frame.environment[0] > 0) {
    hemisphere = mix(hemisphere, sh(frame.irradiance, n), frame.environment[0]);
    reflected = mix(reflected, v3(point.environment), frame.environment[0]);
  }
  const double horizon = saturate(1 + 1.3 * dot(r, n));
  const V3 specular = f0 * scale + bias;
  V3 colour = diffuse * (splat(1) - specular) * hemisphere +
              specular * compensation * reflected * (horizon * horizon);

  for (const Light& light : lights) {
    const uint32_t kind = static_cast<uint32_t>(std::lround(light.direction[3]));
    V3 l;
    V3 energy;
    double size = 0;
    if (kind == 0) {
      l = v3(light.direction) * -1;
      energy = v3(light.color);
    } else {
      const V3 toLight = v3(light.position) - world;
      const double d2 = std::max(dot(toLight, toLight), 1e-4);
      l = toLight * (1 / std::sqrt(d2));
      energy = v3(light.color) * (1 / d2);
      size = light.cones[2] * light.cones[2] / d2;
      if (light.position[3] > 0) {
        const double ratio = d2 / (light.position[3] * light.position[3]);
        const double window = saturate(1 - ratio * ratio);
        energy = energy * (window * window);
      }
      if (kind == 2) {
        const double cosine = -dot(l, v3(light.direction));
        energy = energy * (light.cones[0] > light.cones[1]
                               ? smoothstep(light.cones[1], light.cones[0], cosine)
                               : (cosine >= light.cones[1] ? 1.0 : 0.0));
      }
    }
    if (light.extent[3] > 0) {
      colour = colour + (diffuse + 0.15) * energy *
                            (light.extent[3] * std::pow(1 - nv, 4) * saturate(-dot(v, l)));
    }
    const double nl = dot(n, l);
    const double cosine = size > 1e-4 ? sizedCosine(nl, size) : std::max(nl, 0.0);
    if (cosine <= 0) continue;
    const V3 fresnel = f0 + (splat(1) - f0) * std::pow(1 - dot(v, unit(l + v)), 5);
    const V3 lit = (splat(1) - fresnel) * diffuse * (cosine / kPi) +
                   highlight(light, l, world, n, v, r, nv, alpha, f0) * compensation;
    colour = colour + lit * energy;
  }

  colour = (colour + v3(point.emissive)) * frame.eye[3];
  const Vec3 exposed = {float(colour.x), float(colour.y), float(colour.z)};
  if (toneMap) return neutralReference(exposed);
  return {std::min(exposed[0], 60000.0f), std::min(exposed[1], 60000.0f),
          std::min(exposed[2], 60000.0f)};
}

}  // namespace dorv::test
