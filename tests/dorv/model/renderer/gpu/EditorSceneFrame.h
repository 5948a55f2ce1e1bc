// The editor's three models (mouth, knob, name) with their renderers, prepared and drawn as the
// editor's model layer places them each frame: the mouth with its vowel weights, 23 knobs with a
// light each beside the three editor lights, the name. Theme colours are stand-ins.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "GpuTestDevice.h"
#include "dorv/model/ModelReader.h"
#include "dorv/model/renderer/GpuModel.h"
#include "dorv/model/renderer/ModelRenderer.h"
#include "editor/scene/EmbeddedModels.h"

namespace dorv::test::editor_scene {

constexpr uint32_t kWidth = 240;
constexpr uint32_t kHeight = 368;
constexpr float kNameHeight = 40;

// Stand-ins for the theme's colours.
constexpr Vec3 kSkyLight{0.55f, 0.6f, 0.7f};
constexpr Vec3 kGroundLight{0.2f, 0.18f, 0.16f};
constexpr Vec3 kRimLight{0.6f, 0.7f, 1.0f};
constexpr Vec3 kKnobCap{0.3f, 0.3f, 0.34f};
constexpr Vec3 kTrack{0.25f, 0.25f, 0.3f};

// Depth 1 at the near plane, 0 at the far plane.
inline Mat4 perspective(float fovY, float aspect, float nearZ, float farZ) {
  const float f = 1.0f / std::tan(fovY / 2);
  return {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, nearZ / (farZ - nearZ), -1,
          0, 0, nearZ * farZ / (farZ - nearZ), 0};
}

inline std::vector<SceneLight> editorLights(float rimIntensity, float rimStrength) {
  struct Row {
    Vec3 direction, colour;
    float intensity, rim;
  };
  const Row rows[] = {{{0.5f, -0.65f, -0.6f}, {1.0f, 0.97f, 0.95f}, 3.2f, 0},
                      {{-0.8f, 0.25f, -0.55f}, {0.7f, 0.68f, 1.0f}, 0.9f, 0},
                      {{0.1f, -0.55f, 0.83f}, kRimLight, rimIntensity, rimStrength}};
  std::vector<SceneLight> lights;
  for (const Row& row : rows) {
    SceneLight light;
    light.direction = normalize(row.direction);
    light.color = row.colour;
    light.intensity = row.intensity;
    light.rim = row.rim;
    lights.push_back(light);
  }
  return lights;
}

inline ModelView defaultModelView(std::span<const SceneLight> lights) {
  ModelView view;
  view.sky = kSkyLight;
  view.ground = kGroundLight;
  view.environmentStrength = 0.08f;
  view.lights = lights;
  return view;
}

struct Bounds {
  Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
  void add(const float* p) {
    for (int k = 0; k < 3; ++k) {
      min[k] = std::min(min[k], p[k]);
      max[k] = std::max(max[k], p[k]);
    }
  }
  Vec3 centre() const {
    return {(min[0] + max[0]) / 2, (min[1] + max[1]) / 2, (min[2] + max[2]) / 2};
  }
};

// A camera framing the bounds from in front, as the layer frames the mouth and the name.
inline ModelView framed(const Bounds& b, float aspect, float rise, float distance, float margin,
                 float nearZ, float farZ, std::span<const SceneLight> lights) {
  const Vec3 c = b.centre();
  ModelView view = defaultModelView(lights);
  view.eye = {c[0], c[1] + rise, c[2] + distance};
  const float half = std::max((b.max[0] - b.min[0]) / 2 / aspect, (b.max[1] - b.min[1]) / 2);
  const float fov = 2 * std::atan(margin * half / distance);
  view.viewProjection =
      multiply(perspective(fov, aspect, nearZ, farZ), lookAt(view.eye, c, {0, 1, 0}));
  return view;
}

struct Slot {
  std::optional<Model> model;
  std::unique_ptr<ModelRenderer> renderer;
  std::unique_ptr<GpuModel> gpu;
};

inline Slot load(WGPUDevice device, const char* name, const ModelRendererOptions& options) {
  Slot slot;
  slot.model = parseModel(editor::embeddedModel(name));
  if (!slot.model) return slot;
  slot.renderer = std::make_unique<ModelRenderer>(device, WGPUTextureFormat_RGBA8UnormSrgb, 1,
                                                  options);
  slot.gpu = slot.renderer->upload(*slot.model, nullptr);
  return slot;
}

inline void setBase(std::vector<ModelMaterial>& materials, int index, const Vec3& rgb) {
  if (index < 0) return;
  std::copy_n(rgb.begin(), 3, materials[size_t(index)].baseColor);
}

// Prepares the three models as the editor's layer places them and draws them into their areas.
struct EditorFrame {
  Slot mouth, knob, name;
  std::vector<float> mouthWeights;
  std::vector<ModelMaterial> mouthMaterials, nameMaterials;
  std::vector<std::vector<ModelMaterial>> knobMaterials;
  std::vector<ModelInstance> knobInstances;
  std::vector<SceneLight> mouthLights, knobLights, nameLights;
  std::optional<Bounds> mouthBounds, nameBounds;
  float vowelMix = 0.6f;

  explicit EditorFrame(WGPUDevice device, const ModelRendererOptions& options = {})
      : mouth(load(device, "mouth", options)),
        knob(load(device, "knob", options)),
        name(load(device, "name", options)) {}

  bool loaded() const { return mouth.gpu && knob.gpu && name.gpu; }

  // Bounds of every vowel shape of the mouth.
  static Bounds vowelBounds(const Model& m) {
    Bounds b;
    const Model::Mesh& mesh = m.meshes[0];
    for (uint32_t p = mesh.firstPrimitive; p < mesh.firstPrimitive + mesh.primitiveCount; ++p) {
      const Model::Primitive& primitive = m.primitives[p];
      for (uint32_t v = 0; v < primitive.vertexCount; ++v) {
        const float* rest = m.vertices[primitive.firstVertex + v].position;
        b.add(rest);
        for (uint32_t t = 0; t < primitive.morphTargetCount; ++t) {
          const float* delta =
              m.morphDeltas[primitive.firstMorphDelta + t * primitive.vertexCount + v].position;
          const float moved[3] = {rest[0] + delta[0], rest[1] + delta[1], rest[2] + delta[2]};
          b.add(moved);
        }
      }
    }
    return b;
  }

  void placeMouth(float aspect) {
    const Model& m = *mouth.model;
    uint32_t node = 0;
    while (m.nodes[node].mesh != 0) ++node;
    mouthWeights.assign(mouth.gpu->morphWeights.size(), 0.0f);
    const uint32_t first = mouth.gpu->morphRanges[node];
    mouthWeights[first] = vowelMix;  // between A
    mouthWeights[first + 1] = 1 - vowelMix;  // and E
    if (!mouthBounds) mouthBounds = vowelBounds(m);
    const Bounds& b = *mouthBounds;
    mouthLights = editorLights(2.4f, 0.6f);
    const ModelView view = framed(b, aspect, 1.2f, 16, 1.04f, 8, 32, mouthLights);
    mouthMaterials = m.materials;
    setBase(mouthMaterials, m.findMaterial("Mouth Lips"), {0.8f, 0.2f, 0.3f});
    setBase(mouthMaterials, m.findMaterial("Mouth Inside"), {0.2f, 0.05f, 0.08f});
    setBase(mouthMaterials, m.findMaterial("Mouth Tongue"), {0.9f, 0.4f, 0.45f});
    ModelInstance instance;
    instance.model = mouth.gpu.get();
    instance.morphWeights = mouthWeights;
    instance.materials = mouthMaterials;
    mouth.renderer->prepare(view, {&instance, 1});
  }

  void placeKnobs() {
    const Model& m = *knob.model;
    const int cap = m.findMaterial("Knob Cap");
    const int pointer = m.findMaterial("Knob Pointer");
    Bounds pointerBounds;
    for (const Model::Primitive& primitive : m.primitives) {
      if (primitive.material != pointer) continue;
      for (uint32_t v = 0; v < primitive.vertexCount; ++v) {
        pointerBounds.add(m.vertices[primitive.firstVertex + v].position);
      }
    }
    const Vec3 pointerCentre{pointerBounds.centre()[0], pointerBounds.centre()[1],
                             pointerBounds.max[2] + 0.09f};
    knobLights = editorLights(0.6f, 0.1f);
    knobInstances.clear();
    knobMaterials.assign(23, m.materials);
    for (uint32_t i = 0; i < 23; ++i) {
      const float cx = 48.0f * float(i % 5) + 24, cy = 64 + 48.0f * float(i / 5) + 24;
      const Vec3 centre{cx / 20 - 6, 6 - (cy - 64) / 20, 0};
      const float angle = (-135.0f + 270.0f * float(i) / 22.0f) * std::numbers::pi_v<float> / 180;
      const float tilt = -14.0f * std::numbers::pi_v<float> / 180;
      const Vec3 rgb{0.2f + 0.03f * float(i), 0.8f - 0.02f * float(i), 0.5f};
      const float t = 0.625f;
      const Mat4 turn = {std::cos(-angle), std::sin(-angle), 0, 0, -std::sin(-angle),
                         std::cos(-angle), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      const Mat4 lean = {1, 0, 0, 0, 0, std::cos(tilt), std::sin(tilt), 0,
                         0, -std::sin(tilt), std::cos(tilt), 0, 0, 0, 0, 1};
      const Mat4 scale = {t, 0, 0, 0, 0, t, 0, 0, 0, 0, t, 0, centre[0], centre[1], 0, 1};
      const Mat4 transform = multiply(scale, multiply(lean, turn));
      std::vector<ModelMaterial>& materials = knobMaterials[i];
      setBase(materials, cap, kKnobCap);
      setBase(materials, pointer, rgb);
      if (pointer >= 0) {
        for (int k = 0; k < 3; ++k) materials[size_t(pointer)].emissive[k] = 0.8f * rgb[k];
      }
      ModelInstance instance;
      instance.model = knob.gpu.get();
      instance.transform = transform;
      instance.materials = materials;
      knobInstances.push_back(instance);
      SceneLight light;
      light.kind = SceneLight::kPoint;
      for (int r = 0; r < 3; ++r) {
        light.position[r] = transform[r] * pointerCentre[0] + transform[4 + r] * pointerCentre[1] +
                            transform[8 + r] * pointerCentre[2] + transform[12 + r];
      }
      light.direction = {0, -1, 0};
      light.color = rgb;
      light.intensity = 0.2f * t * t;
      light.range = 1.2f * t;
      knobLights.push_back(light);
    }
    ModelView view = defaultModelView(knobLights);
    view.eye = {0, 0, 1000};
    const Mat4 orthographic = {1.0f / 6, 0, 0, 0, 0, 1.0f / 6, 0, 0, 0, 0, 0.05f, 0,
                               0, 0, 50.5f, 1};
    view.viewProjection = multiply(orthographic, lookAt(view.eye, {0, 0, 0}, {0, 1, 0}));
    knob.renderer->prepare(view, knobInstances);
  }

  void placeName(float aspect) {
    const Model& m = *name.model;
    if (!nameBounds) {
      nameBounds.emplace();
      for (const Model::Vertex& vertex : m.vertices) nameBounds->add(vertex.position);
    }
    const Bounds& b = *nameBounds;
    const Vec3 c = b.centre();
    nameLights = editorLights(1.6f, 0.4f);
    ModelView view = defaultModelView(nameLights);
    view.eye = {c[0], c[1] - 1.2f, c[2] + 12};
    const float half = std::max((b.max[0] - b.min[0]) / 2 / aspect, (b.max[1] - b.min[1]) / 2);
    view.viewProjection = multiply(perspective(2 * std::atan(1.03f * half / 12), aspect, 6, 24),
                                   lookAt(view.eye, c, {0, 1, 0}));
    nameMaterials = m.materials;
    setBase(nameMaterials, m.findMaterial("Name Letters"), {1.3f, 1.3f, 1.3f});
    setBase(nameMaterials, m.findMaterial("Name Edge"), kTrack);
    ModelInstance instance;
    instance.model = name.gpu.get();
    instance.materials = nameMaterials;
    name.renderer->prepare(view, {&instance, 1});
  }

  // The three prepare calls.
  void place() {
    placeMouth(120.0f / 64.0f);
    placeKnobs();
    placeName(3.0f);
  }

  // Prepares everything, encodes the shadow passes and submits them.
  void prepare(GpuTestDevice& gpu) {
    place();
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
    for (Slot* slot : {&mouth, &knob, &name}) slot->renderer->drawShadows(encoder, {});
    WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
    wgpuQueueSubmit(gpu.queue, 1, &commands);
    wgpuCommandBufferRelease(commands);
    wgpuCommandEncoderRelease(encoder);
  }

  // The scene pass: each model in its area of the picture, the name twice.
  void draw(WGPURenderPassEncoder pass) {
    struct Area {
      Slot* slot;
      float x, y, w, h;
    };
    const Area areas[] = {{&mouth, 0, 0, 120, 64},
                          {&knob, 0, 64, 240, 240},
                          {&name, 120, 0, 3 * kNameHeight, kNameHeight},
                          {&name, 0, 304, 4.8f * kNameHeight, 1.6f * kNameHeight}};
    for (const Area& area : areas) {
      wgpuRenderPassEncoderSetViewport(pass, area.x, area.y, area.w, area.h, 0, 1);
      wgpuRenderPassEncoderSetScissorRect(pass, uint32_t(area.x), uint32_t(area.y),
                                          uint32_t(area.w), uint32_t(area.h));
      area.slot->renderer->draw(pass);
    }
  }
};

}  // namespace dorv::test::editor_scene
