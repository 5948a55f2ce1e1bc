// One drawn copy of a model in a frame, as handed to the model renderer's prepare, and the rules
// by which prepare reads its optional spans.
//
// A plain aggregate; fill it by field name. Spans are borrowed until prepare returns.
#pragma once

#include <cstdint>
#include <span>

#include "dorv/model/ModelMaterial.h"
#include "dorv/model/ModelMath.h"

namespace dorv {

struct GpuModel;

struct ModelInstance {
  const GpuModel* model = nullptr;   // null: the instance is skipped
  Mat4 transform = kIdentity4;       // model to world
  // Node world matrices in model space; used when there is one per node of the model, else the
  // model's rest matrices.
  std::span<const Mat4> nodeMatrices{};
  // Used when there is one per morph weight of the model, else the model's default weights.
  std::span<const float> morphWeights{};
  // Overrides by material index, for the parts whose material index is below the span's size.
  std::span<const ModelMaterial> materials{};
  uint64_t motionKey = 0;            // identifies the instance from frame to frame; 0 none
  // A part whose node index is below the size and whose byte is not 0 is not drawn.
  std::span<const uint8_t> hiddenNodes{};
};

// The node matrices prepare poses the instance with: its own when their count matches.
std::span<const Mat4> usedNodeMatrices(const ModelInstance& instance, std::span<const Mat4> rest);
// The morph weights prepare uses: the instance's when their count matches the model's.
std::span<const float> usedMorphWeights(const ModelInstance& instance,
                                        std::span<const float> defaults);
// Whether the instance hides the parts of this node.
bool hidesNode(const ModelInstance& instance, uint32_t node);
// The material a part with this material index is drawn with: the instance's override, else the
// model's own, else null for the neutral material (a default ModelMaterial).
const ModelMaterial* partMaterial(const ModelInstance& instance, int32_t materialIndex,
                                  std::span<const ModelMaterial> modelMaterials);

} // namespace dorv
