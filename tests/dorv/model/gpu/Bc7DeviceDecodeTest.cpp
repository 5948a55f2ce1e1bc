// The encoder's BC7 blocks as the GPU decodes them: uploaded to a BC7RGBAUnorm texture on the
// software Vulkan driver, read back texel by texel with textureLoad, and compared byte for byte
// with the test-side decoder. This proves the partition, anchor and bit-layout tables that both
// share.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ComputeReadback.h"
#include "GpuTestDevice.h"
#include "dorv/model/Bc7Encoder.h"
#include "dorv/model/support/Bc7Decoder.h"
#include "dorv/model/support/Bc7Png.h"
#include "dorv/model/support/Bc7TestImages.h"

namespace dorv::test {
namespace {

// Uploads `blocks` as a width x height BC7 texture and reads its texels back as RGBA8 rows.
bool decodeOnDevice(GpuTestDevice& gpu, const std::vector<uint8_t>& blocks, uint32_t width,
                    uint32_t height, std::vector<uint8_t>& rgba) {
  WGPUTextureDescriptor textureDesc{};
  textureDesc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
  textureDesc.size = {width, height, 1};
  textureDesc.format = WGPUTextureFormat_BC7RGBAUnorm;
  textureDesc.mipLevelCount = 1;
  textureDesc.sampleCount = 1;
  textureDesc.dimension = WGPUTextureDimension_2D;
  WGPUTexture texture = wgpuDeviceCreateTexture(gpu.device, &textureDesc);
  WGPUTexelCopyTextureInfo destination{};
  destination.texture = texture;
  WGPUTexelCopyBufferLayout layout{};
  layout.bytesPerRow = (width + 3) / 4 * 16;
  layout.rowsPerImage = (height + 3) / 4;
  WGPUExtent3D extent{width, height, 1};
  wgpuQueueWriteTexture(gpu.queue, &destination, blocks.data(), blocks.size(), &layout, &extent);
  rgba = readLevel(gpu, texture, WGPUTextureFormat_BC7RGBAUnorm, 0, 0);
  wgpuTextureDestroy(texture);
  wgpuTextureRelease(texture);
  return rgba.size() == std::size_t{width} * height * 4;
}

// One mode-1 block per partition, 8 x 8 blocks.
std::vector<uint8_t> partitionBlocks() {
  std::vector<uint8_t> blocks(64 * 16);
  for (uint32_t p = 0; p < 64; ++p) encodeBc7Block(makeBc7TwoLineBlock(p), &blocks[p * 16]);
  return blocks;
}

void capture(const std::string& name, const std::vector<uint8_t>& rgba, uint32_t width,
             uint32_t height) {
  if (const char* folder = std::getenv("PLIMB_CAPTURE_DIR")) {
    EXPECT_TRUE(writePngRgba(std::string(folder) + "/" + name, rgba, width, height));
  }
}

TEST(Bc7DeviceDecode, GpuDecodesTheEncodersBlocksLikeTheTestDecoder) {
  GpuTestDevice gpu;
  gpu.requiredFeatures = {WGPUFeatureName_TextureCompressionBC};
  ASSERT_TRUE(gpu.open()) << gpu.error;
  // The Null backend decodes nothing; only a real Vulkan adapter counts.
  ASSERT_EQ(gpu.backend, WGPUBackendType_Vulkan) << gpu.adapterName;
  ASSERT_TRUE(wgpuDeviceHasFeature(gpu.device, WGPUFeatureName_TextureCompressionBC));

  struct Case {
    const char* name;
    std::vector<uint8_t> blocks;
    uint32_t width, height;
  };
  const std::vector<uint8_t> photo = makeBc7PhotoImage();
  const Case cases[] = {
      {"bc7-photo-device.png", encodeBc7(photo, kBc7PhotoSize, kBc7PhotoSize), kBc7PhotoSize,
       kBc7PhotoSize},
      {"bc7-partitions-device.png", partitionBlocks(), 32, 32},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> expected, decoded;
    ASSERT_TRUE(decodeBc7(c.blocks, c.width, c.height, expected)) << c.name;
    ASSERT_TRUE(decodeOnDevice(gpu, c.blocks, c.width, c.height, decoded)) << c.name;
    capture(c.name, decoded, c.width, c.height);
    ASSERT_EQ(decoded.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < decoded.size(); i += 4) {
      if (std::memcmp(&decoded[i], &expected[i], 4) != 0 && differing++ < 5) {
        ADD_FAILURE() << c.name << ": texel " << (i / 4) % c.width << "," << (i / 4) / c.width
                      << " is " << int(decoded[i]) << " " << int(decoded[i + 1]) << " "
                      << int(decoded[i + 2]) << " " << int(decoded[i + 3]) << " on the device, "
                      << int(expected[i]) << " " << int(expected[i + 1]) << " "
                      << int(expected[i + 2]) << " " << int(expected[i + 3]) << " here";
      }
    }
    EXPECT_EQ(differing, 0u) << c.name;
  }

  // Each partition block really is a mode-1 block of its own partition.
  const std::vector<uint8_t> partitions = partitionBlocks();
  for (uint32_t p = 0; p < 64; ++p) {
    Bc7DecodedBlock block;
    ASSERT_TRUE(decodeBc7Block(&partitions[p * 16], block));
    EXPECT_EQ(block.mode, 1u) << p;
    EXPECT_EQ(block.partition, p);
  }
  EXPECT_TRUE(gpu.uncapturedErrors.empty()) << gpu.uncapturedErrors.front();
}

TEST(Bc7DeviceDecode, CommittedTestImagesMatchTheirGenerator) {
  struct Case {
    const char* file;
    std::vector<uint8_t> rgba;
    uint32_t size;
  };
  const Case cases[] = {{"bc7-photo.png", makeBc7PhotoImage(), kBc7PhotoSize},
                        {"bc7-alpha.png", makeBc7AlphaImage(), kBc7AlphaSize}};
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(readPngRgba(std::string(PLIMB_BC7_DATA_DIR) + "/" + c.file, rgba, width, height))
        << c.file;
    EXPECT_EQ(width, c.size);
    EXPECT_EQ(height, c.size);
    EXPECT_TRUE(rgba == c.rgba) << c.file << " differs from the generator's image";
  }
}

} // namespace
} // namespace dorv::test
