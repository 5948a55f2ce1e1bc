// Made-up models for frame plan tests: a model's CPU lists held by the test, handed to the planner
// as if uploaded (the GpuModel pointer is the test model's address, never dereferenced).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "dorv/model/FramePlan.h"

namespace dorv::test {

struct PlanModel {
  std::vector<ModelPart> parts;
  std::vector<Mat4> nodes;
  std::vector<Box> bounds;
  std::vector<Model::Skin> skins;
  std::vector<float> weights;
  std::vector<uint32_t> ranges{0};
  std::vector<Box> morphBounds;
  std::vector<ModelMaterial> materials;
  bool surfaceStream = false;

  const GpuModel* key() const { return reinterpret_cast<const GpuModel*>(this); }

  // A node at rest with a unit box about the origin; returns its index.
  uint32_t addNode(uint32_t weightCount = 0) {
    nodes.push_back(kIdentity4);
    bounds.push_back({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}});
    for (uint32_t k = 0; k < weightCount; ++k) weights.push_back(0);
    ranges.push_back(uint32_t(weights.size()));
    return uint32_t(nodes.size() - 1);
  }
  // A part of 3 vertices on a new node; returns the part.
  ModelPart& addPart(bool blended = false, bool doubleSided = true, float cutoff = -1,
                     uint32_t targets = 0) {
    ModelPart part;
    part.node = addNode(targets);
    part.firstIndex = uint32_t(parts.size()) * 3;
    part.indexCount = 3;
    part.firstVertex = uint32_t(parts.size()) * 3;
    part.vertexCount = 3;
    part.blended = blended;
    part.doubleSided = doubleSided;
    part.alphaCutoff = cutoff;
    part.bounds = bounds.back();
    part.morphTargetCount = targets;
    part.firstMorphBound = uint32_t(morphBounds.size());
    part.firstMorphDelta = 1000;
    for (uint32_t t = 0; t < targets; ++t) morphBounds.push_back({{0, 0, 0}, {0, 1, 0}});
    parts.push_back(part);
    return parts.back();
  }
};

inline bool lookUpPlanModel(const GpuModel* model, FrameModel& out) {
  const PlanModel& m = *reinterpret_cast<const PlanModel*>(model);
  out = {};
  out.parts = m.parts;
  out.nodeMatrices = m.nodes;
  out.nodeBounds = m.bounds;
  out.skins = m.skins;
  out.morphWeights = m.weights;
  out.morphRanges = m.ranges;
  out.morphBounds = m.morphBounds;
  out.materials = m.materials;
  out.surfaceStream = m.surfaceStream;
  return true;
}

inline Mat4 translation(float x, float y, float z) {
  Mat4 m = kIdentity4;
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// A reverse-depth view from (0, 0, 10) toward the origin: depth along the view is 10 - z.
inline ModelView planView() {
  ModelView view;
  const float f = 1.0f / std::tan(0.5f);
  Mat4 projection{};
  projection[0] = f;
  projection[5] = f;
  projection[10] = 1.0f / (100.0f - 1.0f);
  projection[11] = -1;
  projection[14] = 100.0f / (100.0f - 1.0f);
  view.eye = {0, 0, 10};
  view.viewProjection = multiply(projection, lookAt(view.eye, {0, 0, 0}, {0, 1, 0}));
  return view;
}

inline ModelInstance placed(const PlanModel& model, float x, float y, float z) {
  ModelInstance instance;
  instance.model = model.key();
  instance.transform = translation(x, y, z);
  return instance;
}

} // namespace dorv::test
