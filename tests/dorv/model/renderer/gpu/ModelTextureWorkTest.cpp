// A model renderer's texture work on the software Vulkan driver: the mip queue's three halve
// variants against CPU means, and the progressive BC7 packing's swap to BC7 textures, checked
// against the test-side decode of the encoder's blocks and through the unpack shader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "ComputeReadback.h"
#include "ModelRendererGpu.h"
#include "TexturedModel.h"
#include "dorv/model/Bc7Encoder.h"
#include "dorv/model/ModelUpload.h"
#include "dorv/model/UploadRoutines.h"
#include "dorv/model/renderer/GpuModel.h"
#include "dorv/model/renderer/ModelRenderer.h"
#include "dorv/model/renderer/ModelTextureWork.h"
#include "dorv/model/support/Bc7Decoder.h"

namespace dorv::test {
namespace {

using ModelTextureWorkGpu = ModelRendererGpuTest;

constexpr uint32_t kTextureEdge = kTexturedEdge;

float linearOf(uint8_t c) {
  const double s = c / 255.0;
  return static_cast<float>(s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
}

uint8_t encodedOf(double v) {
  v = std::max(v, 0.0);
  const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255.0));
}

// The coverage variant's next level: sRGB colour weighted by alpha in linear light, plain alpha.
std::vector<uint8_t> coverageHalve(const std::vector<uint8_t>& image, uint32_t edge) {
  const uint32_t half = std::max(edge / 2, 1u);
  std::vector<uint8_t> out(std::size_t{half} * half * 4);
  for (uint32_t y = 0; y < half; ++y) {
    for (uint32_t x = 0; x < half; ++x) {
      double rgb[3] = {0, 0, 0}, weighted[3] = {0, 0, 0}, alpha = 0;
      for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t sx = std::min(x * 2 + (k & 1), edge - 1);
        const uint32_t sy = std::min(y * 2 + (k >> 1), edge - 1);
        const uint8_t* texel = &image[(std::size_t{sy} * edge + sx) * 4];
        const double a = texel[3] / 255.0;
        for (int c = 0; c < 3; ++c) {
          rgb[c] += linearOf(texel[c]);
          weighted[c] += linearOf(texel[c]) * a;
        }
        alpha += a;
      }
      uint8_t* target = &out[(std::size_t{y} * half + x) * 4];
      for (int c = 0; c < 3; ++c) {
        target[c] = encodedOf(alpha > 0 ? weighted[c] / alpha : rgb[c] / 4);
      }
      target[3] = static_cast<uint8_t>(std::lround(alpha / 4 * 255.0));
    }
  }
  return out;
}

// Every pair of bytes differs by at most `most`.
void expectNear(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int most) {
  ASSERT_EQ(a.size(), b.size());
  int worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  EXPECT_LE(worst, most);
}

TEST_F(ModelTextureWorkGpu, HalveVariantsRebuildALayersLevelsLikeTheCpu) {
  ModelRendererOptions options;
  options.bc7Budget = 0;  // the RGBA8 textures stay
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
  std::unique_ptr<GpuModel> gpu = renderer.upload(texturedModel(), nullptr);
  ASSERT_TRUE(gpu);
  const uint32_t mips = gpu->mipCount;
  ASSERT_EQ(mips, 9u);
  const std::vector<uint8_t> level0 =
      readLevel(*gpu_, gpu->colorTexture, WGPUTextureFormat_RGBA8Unorm, 0, 1);

  struct Variant {
    const char* name;
    bool colour, coverage;
  };
  for (const Variant v : {Variant{"plain", false, false}, Variant{"colour", true, false},
                          Variant{"coverage", true, true}}) {
    SCOPED_TRACE(v.name);
    renderer.textureWork().queueMips(
        {gpu->colorTexture, 1, kTextureEdge, mips, v.colour, v.coverage, gpu->paint});
    renderer.updatePaintedLayers();
    EXPECT_EQ(renderer.textureWork().mipJobsQueued(), 0u);
    // Each level against the CPU's halving of the level the GPU made before it.
    std::vector<uint8_t> larger = level0;
    for (uint32_t level = 1, edge = kTextureEdge; level < mips; ++level, edge /= 2) {
      SCOPED_TRACE("level " + std::to_string(level));
      const std::vector<uint8_t> smaller =
          readLevel(*gpu_, gpu->colorTexture, WGPUTextureFormat_RGBA8Unorm, level, 1);
      expectNear(smaller, v.coverage ? coverageHalve(larger, edge) : halve(larger, edge, v.colour),
                 1);
      if (level == 1) {
        EXPECT_TRUE(saveCapture("model-halve-" + std::string(v.name),
                                {true, 1, edge / 2, edge / 2, smaller}));
      }
      larger = smaller;
    }
    EXPECT_EQ(readLevel(*gpu_, gpu->colorTexture, WGPUTextureFormat_RGBA8Unorm, 0, 1), level0);
  }

  // A job whose owner is gone is skipped, and the queue is emptied all the same.
  const std::vector<uint8_t> before =
      readLevel(*gpu_, gpu->colorTexture, WGPUTextureFormat_RGBA8Unorm, 1, 1);
  renderer.textureWork().queueMips({gpu->colorTexture, 1, kTextureEdge, mips, false, false,
                                    std::make_shared<int>(0)});
  renderer.updatePaintedLayers();
  EXPECT_EQ(renderer.textureWork().mipJobsQueued(), 0u);
  EXPECT_EQ(readLevel(*gpu_, gpu->colorTexture, WGPUTextureFormat_RGBA8Unorm, 1, 1), before);
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelTextureWorkGpu, FinishedPackingSwapsInBc7TexturesThatDecodeLikeTheEncodersBlocks) {
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, {});
  ASSERT_TRUE(renderer.hasBc()) << "the adapter lacks BC texture compression";
  const Model model = texturedModel();
  const ModelUpload up = prepareModelUpload(model, true);
  ASSERT_TRUE(up.packs);
  std::unique_ptr<GpuModel> gpu = renderer.upload(model, nullptr);
  ASSERT_TRUE(gpu);
  ASSERT_TRUE(gpu->paint->packing);
  EXPECT_TRUE(renderer.packingPending());
  EXPECT_EQ(wgpuTextureGetFormat(gpu->colorTexture), WGPUTextureFormat_RGBA8Unorm);

  WGPUBindGroup before = gpu->modelBindGroup;
  wgpuBindGroupAddRef(before);  // kept alive, so a rebuilt group cannot reuse its address
  int frames = 0;
  while (renderer.packTextures(1024)) ++frames;
  EXPECT_GT(frames, 0);
  EXPECT_FALSE(gpu->paint->packing);
  EXPECT_FALSE(renderer.packTextures(1024));
  EXPECT_FALSE(renderer.packingPending());
  ASSERT_EQ(wgpuTextureGetFormat(gpu->colorTexture), WGPUTextureFormat_BC7RGBAUnorm);
  ASSERT_EQ(wgpuTextureGetFormat(gpu->dataTexture), WGPUTextureFormat_BC7RGBAUnorm);
  EXPECT_EQ(wgpuTextureGetMipLevelCount(gpu->colorTexture), gpu->mipCount);
  EXPECT_NE(gpu->modelBindGroup, nullptr);
  EXPECT_NE(gpu->modelBindGroup, before);
  wgpuBindGroupRelease(before);

  // The unpack pipeline writes a level's decoded texels into an RGBA8 storage array.
  ASSERT_NE(renderer.pipelines().unpack, nullptr);
  WGPUBindGroupLayout unpackLayout =
      wgpuComputePipelineGetBindGroupLayout(renderer.pipelines().unpack, 0);
  auto unpack = [&](WGPUTexture packed, uint32_t level, uint32_t edge) {
    WGPUTextureDescriptor desc{};
    desc.usage = WGPUTextureUsage_StorageBinding | WGPUTextureUsage_TextureBinding;
    desc.size = {edge, edge, 2};
    desc.format = WGPUTextureFormat_RGBA8Unorm;
    WGPUTexture target = wgpuDeviceCreateTexture(device(), &desc);
    WGPUTextureViewDescriptor packedDesc{};
    packedDesc.format = WGPUTextureFormat_BC7RGBAUnorm;
    packedDesc.dimension = WGPUTextureViewDimension_2DArray;
    packedDesc.baseMipLevel = level;
    packedDesc.mipLevelCount = 1;
    WGPUTextureViewDescriptor targetDesc{};
    targetDesc.dimension = WGPUTextureViewDimension_2DArray;
    WGPUBindGroupEntry entries[2]{};
    entries[0].binding = 0;
    entries[0].textureView = wgpuTextureCreateView(packed, &packedDesc);
    entries[1].binding = 1;
    entries[1].textureView = wgpuTextureCreateView(target, &targetDesc);
    WGPUBindGroupDescriptor groupDesc{};
    groupDesc.layout = unpackLayout;
    groupDesc.entryCount = 2;
    groupDesc.entries = entries;
    WGPUBindGroup group = wgpuDeviceCreateBindGroup(device(), &groupDesc);
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(device(), nullptr);
    WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, nullptr);
    wgpuComputePassEncoderSetPipeline(pass, renderer.pipelines().unpack);
    wgpuComputePassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
    wgpuComputePassEncoderDispatchWorkgroups(pass, (edge + 7) / 8, (edge + 7) / 8, 2);
    wgpuComputePassEncoderEnd(pass);
    wgpuComputePassEncoderRelease(pass);
    WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
    wgpuQueueSubmit(gpu_->queue, 1, &commands);
    wgpuCommandBufferRelease(commands);
    wgpuCommandEncoderRelease(encoder);
    wgpuBindGroupRelease(group);
    for (const WGPUBindGroupEntry& entry : entries) wgpuTextureViewRelease(entry.textureView);
    return target;
  };

  for (const PackingJob& level : up.levels) {
    SCOPED_TRACE("texture " + std::to_string(level.texture) + " layer " +
                 std::to_string(level.layer) + " level " + std::to_string(level.level));
    std::vector<uint8_t> expected;
    ASSERT_TRUE(decodeBc7(encodeBc7(level.source, level.edge, level.edge), level.edge, level.edge,
                          expected));
    WGPUTexture texture = level.texture == 1 ? gpu->dataTexture : gpu->colorTexture;
    EXPECT_EQ(readLevel(*gpu_, texture, WGPUTextureFormat_BC7RGBAUnorm, level.level, level.layer),
              expected);
    WGPUTexture unpacked = unpack(texture, level.level, level.edge);
    const std::vector<uint8_t> rgba =
        readLevel(*gpu_, unpacked, WGPUTextureFormat_RGBA8Unorm, 0, level.layer);
    EXPECT_EQ(rgba, expected);
    if (level.level == 0) {
      EXPECT_TRUE(saveCapture("model-bc7-texture" + std::to_string(level.texture) + "-layer" +
                                  std::to_string(level.layer),
                              {true, 1, level.edge, level.edge, rgba}));
    }
    wgpuTextureDestroy(unpacked);
    wgpuTextureRelease(unpacked);
  }
  wgpuBindGroupLayoutRelease(unpackLayout);
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
