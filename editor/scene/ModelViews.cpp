#include "editor/scene/ModelViews.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace editor {

using dorv::Box;
using dorv::Mat4;
using dorv::Model;
using dorv::ModelMaterial;
using dorv::SceneLight;
using dorv::Vec3;

namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 4;

Vec3 rgb(const dorv::ui::Color& c) { return {c.r, c.g, c.b}; }

void setRgb(float (&target)[4], const Vec3& value) {
  target[0] = value[0];
  target[1] = value[1];
  target[2] = value[2];
}

Box emptyBox() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {{inf, inf, inf}, {-inf, -inf, -inf}};
}

void grow(Box& box, float x, float y, float z) {
  const float p[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    box.min[axis] = std::min(box.min[axis], p[axis]);
    box.max[axis] = std::max(box.max[axis], p[axis]);
  }
}

Vec3 centre(const Box& box) {
  return {(box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2,
          (box.min[2] + box.max[2]) / 2};
}

// The vertical field of view that shows the box in an area of this aspect from `distance`.
float fieldOfView(const Box& box, float aspect, float margin, float distance) {
  const float half = std::max((box.max[0] - box.min[0]) / 2 / aspect,
                              (box.max[1] - box.min[1]) / 2);
  return 2 * std::atan(margin * half / distance);
}

// Calls f(vertex) for every vertex of the primitives drawn with `material`.
template <typename F>
void forMaterialVertices(const Model& model, int material, F f) {
  if (material < 0) return;
  for (const Model::Primitive& primitive : model.primitives) {
    if (primitive.material != material) continue;
    for (uint32_t v = 0; v < primitive.vertexCount; ++v) f(primitive.firstVertex + v);
  }
}

} // namespace

AreaRect modelImageMouthRect() { return {0, 0, 120, 64}; }
AreaRect modelImageNameRect(float h) { return {120, 0, 3 * h, h}; }
AreaRect modelImageLargeNameRect(float h) { return {0, 304, 4.8f * h, 1.6f * h}; }
AreaRect modelImageKnobArea() { return {0, 64, 240, 240}; }
AreaRect modelImageKnobRect(int index) {
  return {48.0f * float(index % 5), 64.0f + 48.0f * float(index / 5), 48, 48};
}

TargetRect supersampledRect(const AreaRect& area, float ratio) {
  // Rounded to the nearest whole number, halves away from zero.
  const long x0 = std::lround(area.x * ratio);
  const long y0 = std::lround(area.y * ratio);
  const long x1 = std::lround((area.x + area.width) * ratio);
  const long y1 = std::lround((area.y + area.height) * ratio);
  return {int(3 * x0), int(3 * y0), int(3 * (x1 - x0)), int(3 * (y1 - y0))};
}

std::array<SceneLight, 3> editorLights(const ModelColours& colours, float rimIntensity,
                                       float rimStrength) {
  const auto directional = [](Vec3 direction, Vec3 colour, float intensity, float rim) {
    const Vec3 unit = dorv::normalize(direction);  // a zero length keeps the given values
    return SceneLight{.kind = SceneLight::kDirectional,
                      .position = {0, 0, 0},
                      .direction = unit,
                      .color = colour,
                      .intensity = intensity,
                      .range = 0,
                      .innerCone = 0,
                      .outerCone = kQuarterTurn,
                      .castsShadows = false,
                      .extent = {0, 0, 0},
                      .radius = 0.08f,
                      .rim = rim,
                      .contactReach = 0,
                      .bakedId = 0,
                      .haze = 0};
  };
  return {directional({0.5f, -0.65f, -0.6f}, {1.0f, 0.97f, 0.95f}, 3.2f, 0),
          directional({-0.8f, 0.25f, -0.55f}, {0.7f, 0.68f, 1.0f}, 0.9f, 0),
          directional({0.1f, -0.55f, 0.83f}, rgb(colours.rimLight), rimIntensity, rimStrength)};
}

dorv::ModelView defaultModelView(std::span<const SceneLight> lights, const ModelColours& colours) {
  return dorv::ModelView{.time = 0,
                         .mipBias = 0,
                         .sky = rgb(colours.skyLight),
                         .ground = rgb(colours.groundLight),
                         .environmentStrength = 0.08f,
                         .lightScale = 1,
                         .exposure = 1,
                         .lightCutoff = 0.0001f,
                         .lights = lights,
                         .zenith = {0.08f, 0.14f, 0.32f},
                         .horizon = {0.45f, 0.5f, 0.62f},
                         .nadir = {0.1f, 0.1f, 0.12f},
                         .sunHalo = 0.5f,
                         .sunDisc = 0.02f,
                         .fogDensity = 0,
                         .fogHeight = 0,
                         .fogFalloff = 0,
                         .fogMaximum = 1,
                         .occlusionMap = nullptr,
                         .indirectMap = nullptr,
                         .indirectGeometry = nullptr,
                         .bounceStrength = 1,
                         .surfaces = nullptr,
                         .bakedOcclusion = 0.5f,
                         .reflectStrength = 0,
                         .reflectDistance = 6,
                         .reflectThickness = 0.3f,
                         .reflectSteps = 24,
                         .hazeDensity = 0,
                         .hazePhase = 0.5f,
                         .volumeDistance = 24,
                         .volumeStart = 0,
                         .volumeSteps = 24};
}

Mat4 perspective(float fovY, float aspect, float near, float far) {
  const float f = 1.0f / std::tan(fovY / 2);
  Mat4 m{};
  m[0] = f / aspect;
  m[5] = f;
  m[11] = -1;  // w = -view z
  if (std::isinf(far)) {
    m[10] = 0;
    m[14] = near;
  } else {
    m[10] = near / (far - near);
    m[14] = near * far / (far - near);
  }
  return m;
}

ModelCamera mouthCamera(const Box& bounds, float aspect) {
  const Vec3 c = centre(bounds);
  ModelCamera camera;
  camera.eye = {c[0], c[1] + 1.2f, 16};
  const Mat4 view = dorv::lookAt(camera.eye, {c[0], c[1], 0}, {0, 1, 0});
  const Mat4 projection = perspective(fieldOfView(bounds, aspect, 1.04f, 16), aspect, 8, 32);
  camera.viewProjection = dorv::multiply(projection, view);
  return camera;
}

ModelCamera nameCamera(const Box& bounds, float aspect) {
  const Vec3 c = centre(bounds);
  ModelCamera camera;
  camera.eye = {c[0], c[1] - 1.2f, c[2] + 12};
  const Mat4 view = dorv::lookAt(camera.eye, c, {0, 1, 0});
  const Mat4 projection = perspective(fieldOfView(bounds, aspect, 1.03f, 12), aspect, 6, 24);
  camera.viewProjection = dorv::multiply(projection, view);
  return camera;
}

ModelCamera knobCamera() {
  ModelCamera camera;
  camera.eye = {0, 0, 1000};
  Mat4 projection{};
  projection[0] = projection[5] = 1.0f / 6;
  projection[10] = 0.05f;  // depth = 0.05 view z + 50.5
  projection[14] = 50.5f;
  projection[15] = 1;
  camera.viewProjection =
      dorv::multiply(projection, dorv::lookAt(camera.eye, {0, 0, 0}, {0, 1, 0}));
  return camera;
}

Box modelBounds(const Model& model) {
  Box box = emptyBox();
  for (const Model::Vertex& v : model.vertices) {
    grow(box, v.position[0], v.position[1], v.position[2]);
  }
  return box;
}

Box boundsWithMorphs(const Model& model) {
  Box box = modelBounds(model);
  for (const Model::Primitive& primitive : model.primitives) {
    for (uint32_t t = 0; t < primitive.morphTargetCount; ++t) {
      for (uint32_t k = 0; k < primitive.vertexCount; ++k) {
        const size_t delta =
            size_t{primitive.firstMorphDelta} + size_t{t} * primitive.vertexCount + k;
        if (delta >= model.morphDeltas.size()) break;
        const float* p = model.vertices[primitive.firstVertex + k].position;
        const float* d = model.morphDeltas[delta].position;
        grow(box, p[0] + d[0], p[1] + d[1], p[2] + d[2]);
      }
    }
  }
  return box;
}

std::array<float, 2> materialRangeX(const Model& model, int material) {
  std::array<float, 2> range = {std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()};
  forMaterialVertices(model, material, [&](uint32_t v) {
    range[0] = std::min(range[0], model.vertices[v].position[0]);
    range[1] = std::max(range[1], model.vertices[v].position[0]);
  });
  return range;
}

Vec3 pointerCentre(const Model& model, int pointerMaterial) {
  Box box = emptyBox();
  forMaterialVertices(model, pointerMaterial, [&](uint32_t v) {
    const float* p = model.vertices[v].position;
    grow(box, p[0], p[1], p[2]);
  });
  if (box.min[0] > box.max[0]) return {0, 0, 0.09f};
  return {(box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, box.max[2] + 0.09f};
}

void colourName(Model& model, int lettersMaterial, float minX, float maxX,
                const dorv::ui::Color& violet, const dorv::ui::Color& pink) {
  const float span = std::max(0.000001f, maxX - minX);
  forMaterialVertices(model, lettersMaterial, [&](uint32_t v) {
    Model::Vertex& vertex = model.vertices[v];
    const float t = std::clamp((vertex.position[0] - minX) / span, 0.0f, 1.0f);
    const dorv::ui::Color c = dorv::ui::Color::mix(violet, pink, t);
    vertex.color[0] = c.r;
    vertex.color[1] = c.g;
    vertex.color[2] = c.b;
    vertex.color[3] = c.a;
  });
}

std::vector<ModelMaterial> mouthMaterials(std::span<const ModelMaterial> materials, int lips,
                                          int inside, int tongue, const ModelColours& colours) {
  std::vector<ModelMaterial> out(materials.begin(), materials.end());
  const std::pair<int, Vec3> overrides[] = {{lips, rgb(colours.mouthLips)},
                                            {inside, rgb(colours.mouthInside)},
                                            {tongue, rgb(colours.mouthTongue)}};
  for (const auto& [index, colour] : overrides) {
    if (index >= 0 && size_t(index) < out.size()) setRgb(out[index].baseColor, colour);
  }
  return out;
}

std::vector<ModelMaterial> nameMaterials(std::span<const ModelMaterial> materials, int letters,
                                         int edge, const ModelColours& colours) {
  std::vector<ModelMaterial> out(materials.begin(), materials.end());
  if (letters >= 0 && size_t(letters) < out.size()) {
    setRgb(out[letters].baseColor, {1.3f, 1.3f, 1.3f});
  }
  if (edge >= 0 && size_t(edge) < out.size()) setRgb(out[edge].baseColor, rgb(colours.track));
  return out;
}

void knobMaterials(std::vector<ModelMaterial>& out, std::span<const ModelMaterial> materials,
                   int cap, int pointer, const KnobInstance& knob, const ModelColours& colours) {
  out.assign(materials.begin(), materials.end());
  if (cap >= 0 && size_t(cap) < out.size()) {
    const float lift = knob.highlighted ? 1.45f : 1.0f;
    const Vec3 c = rgb(colours.knobCap);
    setRgb(out[cap].baseColor, {c[0] * lift, c[1] * lift, c[2] * lift});
  }
  if (pointer >= 0 && size_t(pointer) < out.size()) {
    const Vec3 c = rgb(knob.colour);
    setRgb(out[pointer].baseColor, c);
    out[pointer].emissive[0] = 0.8f * c[0];
    out[pointer].emissive[1] = 0.8f * c[1];
    out[pointer].emissive[2] = 0.8f * c[2];
  }
}

KnobPlacement placeKnob(const KnobInstance& knob, int index, const Vec3& pointer) {
  const AreaRect cell = modelImageKnobRect(index);
  const float x = (cell.x + cell.width / 2) / 20 - 6;
  const float y = 6 - (cell.y + cell.height / 2 - 64) / 20;
  KnobPlacement placement;
  placement.scale = knob.size > 0 ? knob.size / 20 : knob.large ? 1.0f : 0.625f;
  // Turned about z by minus the angle, then tilted about x by 14 degrees.
  const float turn = -knob.angle * std::numbers::pi_v<float> / 180;
  const float tilt = 2 * -0.12217305f;
  const Mat4 spin = {std::cos(turn), std::sin(turn), 0, 0, -std::sin(turn), std::cos(turn), 0, 0,
                     0, 0, 1, 0, 0, 0, 0, 1};
  const Mat4 lean = {1, 0, 0, 0, 0, std::cos(tilt), std::sin(tilt), 0,
                     0, -std::sin(tilt), std::cos(tilt), 0, 0, 0, 0, 1};
  Mat4 transform = dorv::multiply(lean, spin);
  for (int i = 0; i < 12; ++i) transform[i] *= placement.scale;
  transform[12] = x;
  transform[13] = y;
  transform[14] = 0;
  placement.transform = transform;

  const Mat4& m = transform;
  const Vec3 at = {m[0] * pointer[0] + m[4] * pointer[1] + m[8] * pointer[2] + m[12],
                   m[1] * pointer[0] + m[5] * pointer[1] + m[9] * pointer[2] + m[13],
                   m[2] * pointer[0] + m[6] * pointer[1] + m[10] * pointer[2] + m[14]};
  const float t = placement.scale;
  placement.pointerLight = SceneLight{.kind = SceneLight::kPoint,
                                      .position = at,
                                      .direction = {0, -1, 0},
                                      .color = rgb(knob.colour),
                                      .intensity = 0.2f * t * t,
                                      .range = 1.2f * t,
                                      .outerCone = kQuarterTurn,
                                      .castsShadows = false};
  return placement;
}

} // namespace editor
