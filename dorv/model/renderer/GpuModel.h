// A model's GPU resources: its vertex, index, skin, surface and morph streams, its texture arrays
// and bind groups, and the per-node, per-primitive and per-light lists that frame preparation
// reads every frame. Made by ModelRenderer::upload; owned by its caller, who destroys it before
// the renderer. The owner may overwrite `morphWeights` between frames.
//
// The thread that owns the renderer's device only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dorv/gpu/webgpu.h"
#include "dorv/model/Model.h"
#include "dorv/model/ModelMath.h"
#include "dorv/model/ModelUpload.h"
#include "dorv/model/TexturePacking.h"

namespace dorv {

struct GpuModel {
  using Part = ModelPart;
  using Packing = TexturePacking;
  using PackingJob = dorv::PackingJob;

  // The texture state the models sharing these textures hold, and the renderer's pending
  // texture work: its pending BC7 packing (in the slot's `packing`), if any, and the models
  // that use its textures. A model registers itself at upload and leaves when destroyed.
  struct Paint : PackingSlot {
    std::vector<GpuModel*> users;
  };

  GpuModel() = default;
  GpuModel(const GpuModel&) = delete;
  GpuModel& operator=(const GpuModel&) = delete;
  // Leaves the texture state's users, destroys the buffers and textures, releases the bind groups.
  ~GpuModel();

  std::vector<Mat4> nodeMatrices;
  std::vector<Part> parts;  // every non-blended part before the blended ones
  std::vector<Model::Material> materials;  // texture layers -1 when the textures are unusable
  std::vector<Box> morphBounds;            // per primitive, per morph target
  std::vector<Model::Skin> skins;
  std::vector<Box> nodeBounds;        // an empty box for a node without a mesh
  std::vector<std::int32_t> nodeSkins;
  std::vector<float> morphWeights;    // node n owns [morphRanges[n], morphRanges[n + 1])
  std::vector<std::uint32_t> morphRanges;
  std::vector<float> lightLengths;
  std::vector<float> lightRadii;
  std::vector<float> lightRims;
  std::vector<float> lightBaked;
  std::uint32_t textureEdge = 0;    // 0 when the textures are unusable
  std::uint32_t textureLayers = 0;
  std::uint32_t mipCount = 1;
  std::vector<bool> dataLayers;     // layers used as normal or metallic-roughness maps
  std::shared_ptr<Paint> paint;

  WGPUBuffer positions = nullptr;
  WGPUBuffer attributes = nullptr;
  WGPUBuffer indices = nullptr;
  WGPUBuffer skin = nullptr;
  WGPUBuffer surface = nullptr;
  WGPUBuffer morphDeltas = nullptr;
  bool hasSurfaceStream = false;
  WGPUTexture colorTexture = nullptr;
  WGPUTexture dataTexture = nullptr;  // only when some layer is both colour and data
  // Never made by this system: the model bind group binds the renderer's placeholders.
  WGPUBuffer lightmapCoordinates = nullptr;
  WGPUTexture lightmap = nullptr;
  WGPUBindGroup modelBindGroup = nullptr;  // group 2 of the scene and shadow pipelines
  WGPUBindGroup poseBindGroup = nullptr;   // group 1 of the pose pipeline
};

}  // namespace dorv
