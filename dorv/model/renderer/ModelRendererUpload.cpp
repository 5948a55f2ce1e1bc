// ModelRenderer's model upload and its texture work: a Model becomes a GpuModel from the record
// the CPU side prepares (ModelUpload.h); the BC7 packing and the mip queue live in
// ModelTextureWork.
#include <cstring>
#include <span>
#include <utility>

#include "dorv/model/ModelUpload.h"
#include "dorv/model/renderer/GpuModel.h"
#include "dorv/model/renderer/GpuUploadRoutines.h"
#include "dorv/model/renderer/ModelRenderer.h"
#include "dorv/model/renderer/ModelTextureWork.h"

namespace dorv {

namespace {

static_assert(sizeof(Model::SkinVertex) == 24);
static_assert(sizeof(Model::SurfaceVertex) == 32);
static_assert(sizeof(Model::MorphDelta) == 24);

// A buffer of at least `least` bytes holding `data`; empty data is not written.
template <typename T>
WGPUBuffer streamBuffer(WGPUDevice device, WGPUQueue queue, std::span<const T> data,
                        WGPUBufferUsage usage, std::uint64_t least, std::uint64_t& written) {
  const std::uint64_t bytes = data.size_bytes();
  WGPUBuffer buffer = makeBuffer(device, bytes > least ? bytes : least, usage);
  if (bytes > 0) {
    wgpuQueueWriteBuffer(queue, buffer, 0, data.data(), bytes);
    written += bytes;
  }
  return buffer;
}

WGPUTexture createLevels(WGPUDevice device, const char* label, std::uint32_t edge,
                         std::uint32_t layers, std::uint32_t mips) {
  const WGPUTextureFormat srgb = WGPUTextureFormat_RGBA8UnormSrgb;
  WGPUTextureDescriptor desc{};
  desc.label = {label, WGPU_STRLEN};
  desc.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
  desc.size = {edge, edge, layers};
  desc.format = WGPUTextureFormat_RGBA8Unorm;
  desc.mipLevelCount = mips;
  desc.viewFormatCount = 1;
  desc.viewFormats = &srgb;
  return wgpuDeviceCreateTexture(device, &desc);
}

}  // namespace

std::unique_ptr<GpuModel> ModelRenderer::upload(const Model& model, uint64_t* uploadedBytes) {
  // More layers than one texture array of the device holds.
  if (model.textureLayers > limits_.textureLayerLimit) return nullptr;
  ModelUpload up = prepareModelUpload(model, limits_.packBc7);
  auto gpu = std::make_unique<GpuModel>();
  gpu->paint = std::make_shared<GpuModel::Paint>();
  std::uint64_t written = 0;

  constexpr WGPUBufferUsage kVertexStorage = WGPUBufferUsage_Vertex | WGPUBufferUsage_Storage;
  gpu->positions = streamBuffer(device_, queue_, std::span<const float>(up.positions),
                                kVertexStorage, 0, written);
  gpu->attributes = streamBuffer(device_, queue_, std::span<const uint32_t>(up.attributes),
                                 kVertexStorage, 0, written);
  gpu->indices = streamBuffer(device_, queue_, std::span<const uint32_t>(model.indices),
                              WGPUBufferUsage_Index, 0, written);
  gpu->skin = streamBuffer(device_, queue_, std::span<const Model::SkinVertex>(model.skinVertices),
                           WGPUBufferUsage_Storage, 24, written);
  gpu->surface = streamBuffer(device_, queue_, std::span<const Model::SurfaceVertex>(up.surface),
                              WGPUBufferUsage_Storage, 32, written);
  gpu->morphDeltas =
      streamBuffer(device_, queue_, std::span<const Model::MorphDelta>(model.morphDeltas),
                   WGPUBufferUsage_Storage, 24, written);
  gpu->hasSurfaceStream = up.hasSurfaceStream;
  gpu->materials = std::move(up.materials);
  gpu->skins = std::move(up.skins);

  // Unusable textures: one white texel in a 1 x 1 colour texture of one layer and one mip.
  const std::uint32_t edge = up.texturesUsable ? up.textureEdge : 1;
  const std::uint32_t layers = up.texturesUsable ? up.textureLayers : 1;
  gpu->colorTexture = createLevels(device_, "model colour", edge, layers, up.mipCount);
  if (up.hasDataTexture) {
    gpu->dataTexture = createLevels(device_, "model data", edge, layers, up.mipCount);
  }
  gpu->textureEdge = up.textureEdge;
  gpu->textureLayers = up.textureLayers;
  gpu->mipCount = up.mipCount;
  gpu->dataLayers = std::move(up.dataLayers);
  for (const PackingJob& level : up.levels) {
    writeLevel(queue_, level.texture == 1 ? gpu->dataTexture : gpu->colorTexture, level.layer,
               level.level, level.source, level.edge, &written);
  }
  gpu->paint->users.push_back(gpu.get());
  if (up.packs) {
    auto packing = std::make_shared<GpuModel::Packing>();
    packing->owner = this;
    packing->jobs = std::move(up.levels);
    gpu->paint->packing = std::move(packing);
    textureWork_->addPacking(gpu->paint);
  }
  makeModelBindGroups(*this, *gpu);

  gpu->nodeMatrices = std::move(up.nodeMatrices);
  gpu->nodeBounds = std::move(up.nodeBounds);
  gpu->nodeSkins = std::move(up.nodeSkins);
  gpu->morphWeights = std::move(up.morphWeights);
  gpu->morphRanges = std::move(up.morphRanges);
  gpu->lightLengths = std::move(up.lightLengths);
  gpu->lightRadii = std::move(up.lightRadii);
  gpu->lightRims = std::move(up.lightRims);
  gpu->lightBaked = std::move(up.lightBaked);
  gpu->morphBounds = std::move(up.morphBounds);
  gpu->parts = std::move(up.parts);
  if (uploadedBytes) *uploadedBytes += written;
  return gpu;
}

bool ModelRenderer::packTextures(uint32_t budget) { return textureWork_->pack(budget); }

bool ModelRenderer::packingPending() const { return textureWork_->packingPending(); }

void ModelRenderer::updatePaintedLayers() { textureWork_->updatePaintedLayers(); }

}  // namespace dorv
