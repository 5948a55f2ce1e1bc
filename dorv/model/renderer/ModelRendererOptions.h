// The options of a model renderer and the limits it derives from them and from the device.
// `deriveModelRendererLimits` is pure: the renderer's constructor calls it with what the device
// reported, tests call it with made-up devices.
#pragma once

#include <cstdint>
#include <functional>

#include "dorv/gpu/webgpu.h"

namespace dorv {

struct ModelRendererOptions {
  // Makes, now or later, the pipeline for a slot. The descriptor and everything it points to
  // are valid only during the call; a hook that creates later must start the creation (which
  // takes its own references) before it returns. An empty hook creates at once.
  using RenderPipelineFunction =
      std::function<void(WGPURenderPipeline& slot, const WGPURenderPipelineDescriptor&)>;
  using ComputePipelineFunction =
      std::function<void(WGPUComputePipeline& slot, const WGPUComputePipelineDescriptor&)>;

  uint32_t shadowMapSize = 1024;   // edge of every shadow map layer, 1 .. the 2D edge limit
  float shadowBlur = 1.0f;         // shadow filter radius in texels
  bool maskedShadows = false;      // with `normals`: shadows drawn over the normals pass come
                                   // from the shadow mask
  uint32_t cascades = 3;           // cascades of a directional light's shadow
  uint32_t maxDraws = 65536;       // draw records per frame
  uint32_t maxJoints = 4096;       // joint matrices per frame
  uint32_t maxMorphWeights = 16384;  // morph weights per frame
  uint32_t bc7Budget = 1024;       // 4x4 blocks packed per frame; 0 packs none
  uint32_t reflectionSize = 256;   // edge of each reflection probe's cube, 16 .. 1024, a power of 2
  bool volumes = false;            // haze volume pipelines
  bool glow = false;               // glow pipelines and the glow frame uniform
  bool normals = false;            // normals pipelines and the ones drawn over the normals pass
  bool motion = false;             // the normals pass also writes motion (needs `normals`)
  bool reversedDepth = true;       // depth tests Greater instead of Less, far depth 0
  bool linearOutput = false;       // the colour stays linear and exposed for a later pass
  RenderPipelineFunction createRenderPipeline;
  ComputePipelineFunction createComputePipeline;
};

// What a renderer keeps after clamping its options against the device.
struct ModelRendererLimits {
  uint64_t storageLimit = 0;        // bytes one storage binding (and buffer) may hold
  uint32_t textureLayerLimit = 0;   // layers of one texture array
  uint32_t edgeLimit2D = 0;         // edge of a 2D texture
  uint64_t posedVertexLimit = 0;    // 64-byte posed vertices in one binding
  uint32_t shadowMapSize = 0;
  uint32_t maxDraws = 0;
  uint32_t maxJoints = 0;
  uint32_t maxMorphWeights = 0;
  uint32_t reflectionSize = 0;
  uint32_t probeMips = 0;           // mips of a reflection cube; the smallest is 4 texels
  bool motion = false;              // motion, cleared without normals
  bool packBc7 = false;             // BC7 packing runs: a budget and a device with BC
  bool operator==(const ModelRendererLimits&) const = default;
};

// `limits` is what the device's limits call left (every value undefined when it failed);
// `limitsRead` whether that call succeeded; `hasBc` whether the device has BC compression.
ModelRendererLimits deriveModelRendererLimits(const ModelRendererOptions& options,
                                              const WGPULimits& limits, bool limitsRead,
                                              bool hasBc);

}  // namespace dorv
