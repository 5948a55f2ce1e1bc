#include <algorithm>

#include "dorv/model/renderer/ModelRendererOptions.h"

namespace dorv {

namespace {

constexpr uint64_t kDefaultStorageBinding = 134217728;  // 128 MiB when the device says 0
constexpr uint64_t kMaxPosedVertices = uint64_t{1} << 31;

uint32_t clampCount(uint32_t value, uint64_t limit) {
  return static_cast<uint32_t>(std::clamp<uint64_t>(value, 1, std::max<uint64_t>(limit, 1)));
}

}  // namespace

ModelRendererLimits deriveModelRendererLimits(const ModelRendererOptions& options,
                                              const WGPULimits& limits, bool limitsRead,
                                              bool hasBc) {
  ModelRendererLimits out;
  const uint64_t buffer = limits.maxBufferSize == 0 ? UINT64_MAX : limits.maxBufferSize;
  const uint64_t binding = limits.maxStorageBufferBindingSize == 0
                               ? kDefaultStorageBinding
                               : limits.maxStorageBufferBindingSize;
  out.storageLimit = std::min(buffer, binding);
  out.textureLayerLimit =
      limitsRead && limits.maxTextureArrayLayers != 0 ? limits.maxTextureArrayLayers : 256;
  out.edgeLimit2D = limits.maxTextureDimension2D != 0 ? limits.maxTextureDimension2D : 8192;
  out.posedVertexLimit = std::min(out.storageLimit / 64, kMaxPosedVertices);

  out.shadowMapSize = clampCount(options.shadowMapSize, out.edgeLimit2D);
  out.maxDraws = clampCount(options.maxDraws, out.storageLimit / 480);
  out.packBc7 = options.bc7Budget > 0 && hasBc;
  out.motion = options.motion && options.normals;
  out.maxJoints = clampCount(options.maxJoints, out.storageLimit / (out.motion ? 128 : 64));
  out.maxMorphWeights =
      clampCount(options.maxMorphWeights, out.storageLimit / (out.motion ? 8 : 4));

  uint32_t size = std::clamp<uint32_t>(options.reflectionSize, 16, 1024);
  uint32_t log2 = 0;
  while ((2u << log2) <= size) ++log2;
  out.reflectionSize = 1u << log2;
  out.probeMips = log2 - 1;
  return out;
}

}  // namespace dorv
