#include "dorv/model/ModelInstance.h"

namespace dorv {

std::span<const Mat4> usedNodeMatrices(const ModelInstance& instance, std::span<const Mat4> rest) {
  return instance.nodeMatrices.size() == rest.size() ? instance.nodeMatrices : rest;
}

std::span<const float> usedMorphWeights(const ModelInstance& instance,
                                        std::span<const float> defaults) {
  return instance.morphWeights.size() == defaults.size() ? instance.morphWeights : defaults;
}

bool hidesNode(const ModelInstance& instance, uint32_t node) {
  return node < instance.hiddenNodes.size() && instance.hiddenNodes[node] != 0;
}

const ModelMaterial* partMaterial(const ModelInstance& instance, int32_t materialIndex,
                                  std::span<const ModelMaterial> modelMaterials) {
  if (materialIndex < 0) return nullptr;
  const auto index = static_cast<size_t>(materialIndex);
  if (index < instance.materials.size()) return &instance.materials[index];
  if (index < modelMaterials.size()) return &modelMaterials[index];
  return nullptr;
}

} // namespace dorv
