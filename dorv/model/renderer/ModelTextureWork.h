// A model renderer's pending texture work: the progressive BC7 packing of uploaded models (one
// model at a time, in upload order; when a model's last level is packed its users get the BC7
// textures and new bind groups), and the mip queue that rebuilds the smaller levels of RGBA8
// layers on the GPU with the halve pipelines, through one scratch texture per edge met.
//
// The thread that owns the renderer's device only. Destroyed before the renderer's objects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "dorv/gpu/webgpu.h"
#include "dorv/model/TexturePacking.h"

namespace dorv {

class ModelRenderer;
struct GpuModel;

// One layer whose levels 1 and up are rebuilt from its level 0.
struct ModelMipJob {
  WGPUTexture texture = nullptr;  // the queue takes its own reference
  std::uint32_t layer = 0;
  std::uint32_t edge = 0;         // of level 0
  std::uint32_t mips = 0;         // levels of the layer, level 0 included
  bool colour = false;            // sRGB texels, averaged in linear light
  bool coverage = false;          // with colour: rgb weighted by alpha
  std::weak_ptr<const void> owner;  // a job whose owner is gone is skipped
};

class ModelTextureWork {
public:
  explicit ModelTextureWork(const ModelRenderer& renderer);
  ModelTextureWork(const ModelTextureWork&) = delete;
  ModelTextureWork& operator=(const ModelTextureWork&) = delete;
  ~ModelTextureWork();

  // Queues a model's texture state behind those already packing.
  void addPacking(std::weak_ptr<PackingSlot> paint) { packer_.add(std::move(paint)); }
  bool packingPending() const { return !packer_.empty(); }
  // At most `budget` blocks (the first strip always); true when it stopped for lack of budget.
  bool pack(std::uint32_t budget) { return packer_.pack(budget); }

  void queueMips(ModelMipJob job);
  std::size_t mipJobsQueued() const { return mipQueue_.size(); }
  // Works off the mip queue in one submission; waits while a halve pipeline is missing.
  void updatePaintedLayers();

private:
  void finishPacking(PackingSlot& slot, TexturePacking& packing);
  WGPUTexture scratchTexture(std::uint32_t edge);

  const ModelRenderer& renderer_;
  TexturePacker packer_;
  std::vector<ModelMipJob> mipQueue_;
  std::map<std::uint32_t, WGPUTexture> scratch_;  // by edge, kept until the renderer goes
};

}  // namespace dorv
