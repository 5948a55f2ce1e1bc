// Model upload on the software Vulkan driver: the editor's embedded models become GpuModels whose
// streams hold the CPU side's words, the texture-layer limit holds, and a writer-made textured
// model gets every level of both its texture arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ComputeReadback.h"
#include "ModelRendererGpu.h"
#include "TexturedModel.h"
#include "dorv/model/ModelReader.h"
#include "dorv/model/ModelUpload.h"
#include "dorv/model/UploadRoutines.h"
#include "dorv/model/renderer/GpuModel.h"
#include "dorv/model/renderer/ModelRenderer.h"
#include "editor/scene/EmbeddedModels.h"

namespace dorv::test {
namespace {

using GpuModelUpload = ModelRendererGpuTest;

template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T>& values) {
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// What upload writes, counted from the model itself: six streams and every texture level.
uint64_t expectedBytes(const Model& m, bool dataTexture) {
  uint64_t bytes = m.vertices.size() * (12 + 32) + m.indices.size() * 4 +
                   m.skinVertices.size() * 24 + m.surfaceVertices.size() * 32 +
                   m.morphDeltas.size() * 24;
  if (m.textureLayers == 0) return bytes + 4;  // one white texel
  uint64_t chain = 0;
  for (uint32_t edge = m.textureSize;; edge = edge > 3 ? edge / 2 : 1) {
    chain += uint64_t{edge} * edge * 4;
    if (edge == 1) break;
  }
  return bytes + chain * m.textureLayers * (dataTexture ? 2 : 1);
}

TEST_F(GpuModelUpload, EachEmbeddedModelUploadsItsStreams) {
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, {});
  for (const char* name : {"mouth", "knob", "name"}) {
    SCOPED_TRACE(name);
    std::string error;
    const std::optional<Model> model = parseModel(editor::embeddedModel(name), &error);
    ASSERT_TRUE(model) << error;
    const ModelUpload up = prepareModelUpload(*model, renderer.limits().packBc7);

    uint64_t uploaded = 0;
    std::unique_ptr<GpuModel> gpu = renderer.upload(*model, &uploaded);
    ASSERT_TRUE(gpu);
    EXPECT_EQ(uploaded, expectedBytes(*model, up.hasDataTexture));
    EXPECT_EQ(readStorage(*gpu_, gpu->positions, up.positions.size() * 4), bytesOf(up.positions));
    EXPECT_EQ(readStorage(*gpu_, gpu->attributes, up.attributes.size() * 4),
              bytesOf(up.attributes));
    EXPECT_EQ(gpu->parts.size(), up.parts.size());
    EXPECT_EQ(gpu->morphRanges, up.morphRanges);
    EXPECT_NE(gpu->modelBindGroup, nullptr);
    EXPECT_NE(gpu->poseBindGroup, nullptr);
    ASSERT_EQ(gpu->paint->users, std::vector<GpuModel*>{gpu.get()});
    if (model->textureLayers == 0) {
      // Untextured: one white texel of one layer and one mip.
      EXPECT_EQ(wgpuTextureGetWidth(gpu->colorTexture), 1u);
      EXPECT_EQ(wgpuTextureGetMipLevelCount(gpu->colorTexture), 1u);
      EXPECT_EQ(readLevel(*gpu_, gpu->colorTexture, WGPUTextureFormat_RGBA8Unorm, 0, 0),
                std::vector<uint8_t>(4, 255));
    }
    const std::shared_ptr<GpuModel::Paint> paint = gpu->paint;
    gpu.reset();
    EXPECT_TRUE(paint->users.empty());
  }
  EXPECT_EQ(validationErrors(), "");
}

// One triangle with `layers` layers of 4 x 4 texels.
Model layeredTriangle(uint32_t layers) {
  Model m;
  m.vertices.resize(3);
  m.vertices[1].position[0] = 1;
  m.vertices[2].position[1] = 1;
  m.indices = {0, 1, 2};
  m.textureSize = 4;
  m.textureLayers = layers;
  m.texels.assign(std::size_t{layers} * 4 * 4 * 4, 128);
  return m;
}

TEST_F(GpuModelUpload, AModelWithOneLayerMoreThanTheDeviceHoldsIsRefused) {
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, {});
  const uint32_t limit = renderer.limits().textureLayerLimit;
  ASSERT_GT(limit, 0u);
  uint64_t uploaded = 0;
  std::unique_ptr<GpuModel> atLimit = renderer.upload(layeredTriangle(limit), &uploaded);
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(wgpuTextureGetDepthOrArrayLayers(atLimit->colorTexture), limit);
  EXPECT_EQ(atLimit->textureLayers, limit);
  atLimit.reset();
  while (renderer.packTextures(1u << 30)) {}  // the packing of a destroyed model is dropped

  uploaded = 0;
  EXPECT_FALSE(renderer.upload(layeredTriangle(limit + 1), &uploaded));
  EXPECT_EQ(uploaded, 0u);
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(GpuModelUpload, EveryLevelOfBothTextureArraysIsTheCpuChain) {
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, {});
  const Model model = texturedModel();
  const ModelUpload up = prepareModelUpload(model, false);
  ASSERT_TRUE(up.hasDataTexture);
  uint64_t uploaded = 0;
  std::unique_ptr<GpuModel> gpu = renderer.upload(model, &uploaded);
  ASSERT_TRUE(gpu);
  ASSERT_NE(gpu->dataTexture, nullptr);
  EXPECT_EQ(gpu->mipCount, 9u);
  EXPECT_EQ(uploaded, expectedBytes(model, true));
  ASSERT_EQ(up.levels.size(), 2u * 2u * 9u);
  for (const PackingJob& level : up.levels) {
    SCOPED_TRACE("texture " + std::to_string(level.texture) + " layer " +
                 std::to_string(level.layer) + " level " + std::to_string(level.level));
    WGPUTexture texture = level.texture == 1 ? gpu->dataTexture : gpu->colorTexture;
    EXPECT_EQ(readLevel(*gpu_, texture, WGPUTextureFormat_RGBA8Unorm, level.level, level.layer),
              level.source);
  }
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
