// Frame preparation's CPU steps (the frame plan) in the steady state: every iteration plans the
// same view again, as a frame with nothing moved does.
//   Stress/N       N instances of a 6-part model (N = 10000: 60,000 draws; N = 16667: 100,002
//                  draws, past maxDraws, so the ranking path keeps 65,536)
//   EditorScene    the editor's three models as placed per frame (1 mouth instance with its
//                  weights changing every frame, 23 knobs with 26 lights, 1 name), planned from
//                  their upload records
// Goals: 20 ms per stress plan of 60,000 draws; the editor scene (with the GPU writes and Dawn's
// work, measured by the GPU benchmark) 300 us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <vector>

#include "dorv/model/FramePlan.h"
#include "dorv/model/ModelReader.h"
#include "editor/scene/EmbeddedModels.h"
#include "tests/dorv/model/FramePlanFixtures.h"

namespace {

using namespace dorv;
using dorv::test::PlanModel;

void BM_FramePlanStress(benchmark::State& state) {
  PlanModel model;
  for (int part = 0; part < 6; ++part) model.addPart(false, part % 2 == 0);
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<ModelInstance> instances;
  instances.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    instances.push_back(dorv::test::placed(model, float(k % 100) * 0.06f - 3,
                                           float(k / 100 % 100) * 0.06f - 3, -float(k / 10000)));
  }
  FramePlanner planner({});
  const ModelView view = dorv::test::planView();
  planner.plan(view, instances, dorv::test::lookUpPlanModel);
  for (auto _ : state) {
    const FramePlan& plan = planner.plan(view, instances, dorv::test::lookUpPlanModel);
    benchmark::DoNotOptimize(plan.instances.data());
  }
  state.counters["draws"] = double(planner.current().drawCount);
}
BENCHMARK(BM_FramePlanStress)->Arg(10000)->Arg(16667)->Unit(benchmark::kMillisecond);

struct Uploaded {
  std::optional<Model> model;
  ModelUpload upload;
};

bool lookUpUpload(const GpuModel* model, FrameModel& out) {
  out = frameModelOf(reinterpret_cast<const Uploaded*>(model)->upload);
  return true;
}

void BM_FramePlanEditorScene(benchmark::State& state) {
  Uploaded models[3];
  const char* names[] = {"mouth", "knob", "name"};
  for (int k = 0; k < 3; ++k) {
    models[k].model = parseModel(editor::embeddedModel(names[k]));
    models[k].upload = prepareModelUpload(*models[k].model, false);
  }
  auto key = [&](int k) { return reinterpret_cast<const GpuModel*>(&models[k]); };
  std::vector<SceneLight> lights(26);
  for (size_t k = 3; k < lights.size(); ++k) {
    lights[k].kind = SceneLight::kPoint;
    lights[k].position = {float(k % 5) - 2, float(k / 5) - 2, 0.5f};
    lights[k].intensity = 0.08f;
    lights[k].range = 0.75f;
  }
  for (int k = 0; k < 3; ++k) {
    lights[size_t(k)].direction = {0.5f, -0.65f, -0.6f};
    lights[size_t(k)].intensity = 1;
  }
  ModelView view = dorv::test::planView();
  view.environmentStrength = 0.08f;
  std::vector<ModelInstance> knobs;
  for (int i = 0; i < 23; ++i) {
    ModelInstance knob;
    knob.model = key(1);
    knob.transform = dorv::test::translation(float(i % 5) - 2, float(i / 5) - 2, 0);
    knobs.push_back(knob);
  }
  std::vector<float> weights = models[0].upload.morphWeights;
  ModelInstance mouth;
  mouth.model = key(0);
  mouth.morphWeights = weights;
  ModelInstance name;
  name.model = key(2);
  FramePlanner planners[3] = {FramePlanner({}), FramePlanner({}), FramePlanner({})};
  float phase = 0;
  for (auto _ : state) {
    phase += 0.01f;
    for (size_t k = 0; k < weights.size(); ++k) weights[k] = 0.5f + 0.5f * std::sin(phase + k);
    view.lights = {lights.data(), 3};
    planners[0].plan(view, {&mouth, 1}, lookUpUpload);
    view.lights = lights;
    planners[1].plan(view, knobs, lookUpUpload);
    view.lights = {lights.data(), 3};
    planners[2].plan(view, {&name, 1}, lookUpUpload);
  }
}
BENCHMARK(BM_FramePlanEditorScene)->Unit(benchmark::kMicrosecond);

} // namespace
