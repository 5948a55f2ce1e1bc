// The model renderer's per-frame light work on the CPU: light clusters for the editor's knob view
// (3 directional lights and one point light per knob) and for 256 point lights; light slots,
// Light records and shadow views for 256 lights of which 16 cast shadows; and the irradiance of a
// 1024-texel reflection probe.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dorv/model/FrameLights.h"
#include "dorv/model/LightClusters.h"
#include "dorv/model/ReflectionSlots.h"
#include "dorv/model/ShadowViews.h"
#include "dorv/model/UploadRoutines.h"

namespace {

using namespace dorv;

// The knob view: an orthographic camera 12 m across looking down -z, reversed depth: world z 10 at
// depth 1, -10 at 0.
ModelView knobView() {
  ModelView view;
  view.eye = {0, 0, 1000};
  Mat4 projection{};
  projection[0] = projection[5] = 1.0f / 6;
  projection[10] = 0.05f;
  projection[14] = 50.5f;
  projection[15] = 1;
  view.viewProjection = multiply(projection, lookAt(view.eye, {0, 0, 0}, {0, 1, 0}));
  return view;
}

// `points` point lights spread over the view, after three directional ones when `directional`;
// the first `shadowed` of them are spot lights that cast shadows (one view each).
std::vector<SceneLight> sceneLights(uint32_t points, bool directional, uint32_t shadowed = 0) {
  std::vector<SceneLight> lights;
  if (directional) {
    for (const Vec3& d : {Vec3{-0.4f, -0.6f, -0.7f}, Vec3{0.6f, -0.2f, -0.7f},
                          Vec3{0.1f, -0.55f, 0.83f}}) {
      lights.push_back({.kind = SceneLight::kDirectional, .direction = d, .intensity = 1});
    }
  }
  for (uint32_t i = 0; i < points; ++i) {
    const float x = float(i % 5) * 2.4f - 4.8f + float(i / 25) * 0.3f;
    const float y = 4.8f - float((i / 5) % 5) * 2.4f;
    lights.push_back({.kind = i < shadowed ? SceneLight::kSpot : SceneLight::kPoint,
                      .position = {x, y, 0.5f}, .direction = {0, -1, 0}, .intensity = 0.2f,
                      .range = 1.2f, .outerCone = 0.6f, .castsShadows = i < shadowed});
  }
  return lights;
}

void BM_LightClustersBuild(benchmark::State& state) {
  const auto count = uint32_t(state.range(0));
  const std::vector<SceneLight> lights = sceneLights(count - 3, true);
  ModelView view = knobView();
  view.lights = lights;
  std::vector<ClusterLight> clustered;
  for (const SceneLight& light : lights) clustered.push_back(clusterLight(makeLight(light, view)));
  const ClusterView along = clusterViewOf(view.viewProjection, view.eye, true);
  LightClusters clusters;
  for (auto _ : state) {
    clusters.build(view.viewProjection, view.eye, along.direction, along.near, along.far,
                   clustered);
    benchmark::DoNotOptimize(clusters.clusters().data());
  }
}
BENCHMARK(BM_LightClustersBuild)->Arg(26)->Arg(256)->Unit(benchmark::kMicrosecond);

// Slots, Light records, the Frame's light fields, shadow views and mask channels.
void BM_LightsAndShadowViews(benchmark::State& state) {
  const std::vector<SceneLight> lights = sceneLights(256, false, 16);
  ModelView view = knobView();
  view.lights = lights;
  const Box scene{{-6, -6, -1}, {6, 6, 1}};
  Frame frame{};
  LightSlots slots{};
  std::vector<Light> records(Frame::kMaxLights);
  uint32_t views = 0;
  for (auto _ : state) {
    const uint32_t count = lightSlots(view.lights, slots);
    for (uint32_t s = 0; s < count; ++s) records[s] = makeLight(view.lights[slots[s]], view);
    fillFrameLights(frame, view, {slots.data(), count});
    views = fillShadowViews(frame, {records.data(), count}, {slots.data(), count},
                                           view, scene, {});
    fillMaskChannels(frame, {records.data(), count});
    benchmark::DoNotOptimize(views);
    benchmark::DoNotOptimize(frame);
  }
  state.counters["shadow_views"] = views;
}
BENCHMARK(BM_LightsAndShadowViews)->Unit(benchmark::kMicrosecond);

void BM_ProbeIrradiance(benchmark::State& state) {
  ReflectionProbe probe;
  probe.edge = 1024;
  probe.radiance.resize(size_t{probe.edge} * probe.edge * 6 * 4);
  for (size_t i = 0; i < probe.radiance.size(); ++i) {
    probe.radiance[i] = toHalf(float(i % 977) / 977.0f);
  }
  for (auto _ : state) {
    const SlotIrradiance sh = probeIrradiance(probe);
    benchmark::DoNotOptimize(sh);
  }
}
BENCHMARK(BM_ProbeIrradiance)->Unit(benchmark::kMillisecond);

}  // namespace
