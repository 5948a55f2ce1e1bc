// The backdrop's blur chain on a real device: its sizing, its refusals, texture reuse, and the
// 13-tap downsample checked against the same filter computed on the CPU.
#include "dorv/gpu/Backdrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "CanvasGpu.h"

namespace dorv::test {
namespace {

constexpr WGPUTextureFormat kFormat = WGPUTextureFormat_RGBA8Unorm;

struct Image {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> texels;  // RGBA8 rows
  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const { return &texels[(y * width + x) * 4]; }
};

class BackdropChain : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gpu.open(true)) << gpu.error;
    ASSERT_EQ(gpu.gpu->backend, WGPUBackendType_Vulkan);
    WGPUDevice device = gpu.gpu->device;
    backdrop = std::make_unique<Backdrop>(device, kFormat, [device](const WGPURenderPipelineDescriptor& desc) {
      return wgpuDeviceCreateRenderPipeline(device, &desc);
    });
  }

  WGPUTexture target(std::uint32_t width, std::uint32_t height, WGPUTextureFormat format = kFormat,
                     WGPUTextureUsage usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc |
                                              WGPUTextureUsage_CopyDst) {
    WGPUTextureDescriptor desc{};
    desc.usage = usage;
    desc.size = {width, height, 1};
    desc.format = format;
    WGPUTexture texture = wgpuDeviceCreateTexture(gpu.gpu->device, &desc);
    gpu.textures.push_back(texture);
    return texture;
  }

  void write(WGPUTexture texture, const Image& image) {
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = texture;
    WGPUTexelCopyBufferLayout layout{};
    layout.bytesPerRow = image.width * 4;
    layout.rowsPerImage = image.height;
    WGPUExtent3D size{image.width, image.height, 1};
    wgpuQueueWriteTexture(gpu.gpu->queue, &destination, image.texels.data(), image.texels.size(), &layout, &size);
  }

  // Captures and runs the commands; the capture's result.
  bool capture(WGPUTexture texture) {
    wgpuDevicePushErrorScope(gpu.gpu->device, WGPUErrorFilter_Validation);
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.gpu->device, nullptr);
    const bool captured = backdrop->capture(encoder, texture);
    EXPECT_TRUE(gpu.finish(encoder));
    wgpuCommandEncoderRelease(encoder);
    GpuTestDevice::PoppedError popped = gpu.gpu->popErrorScope();
    EXPECT_EQ(popped.type, WGPUErrorType_NoError) << popped.message;
    return captured;
  }

  // Reads one level of the chain back.
  Image level(std::uint32_t mip) {
    Image image;
    image.width = std::max(backdrop->chain().width >> mip, 1u);
    image.height = std::max(backdrop->chain().height >> mip, 1u);
    const std::uint32_t pitch = (image.width * 4 + 255) / 256 * 256;
    WGPUBufferDescriptor readDesc{};
    readDesc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
    readDesc.size = std::uint64_t{pitch} * image.height;
    WGPUBuffer read = wgpuDeviceCreateBuffer(gpu.gpu->device, &readDesc);
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.gpu->device, nullptr);
    WGPUTexelCopyTextureInfo source{};
    source.texture = backdrop->chainTexture();
    source.mipLevel = mip;
    WGPUTexelCopyBufferInfo destination{};
    destination.buffer = read;
    destination.layout.bytesPerRow = pitch;
    destination.layout.rowsPerImage = image.height;
    WGPUExtent3D size{image.width, image.height, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &size);
    EXPECT_TRUE(gpu.finish(encoder));
    wgpuCommandEncoderRelease(encoder);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(gpu.gpu->readBuffer(read, readDesc.size, bytes)) << gpu.gpu->error;
    image.texels.assign(std::size_t{image.width} * image.height * 4, 0);
    for (std::uint32_t y = 0; y < image.height && !bytes.empty(); ++y) {
      std::copy_n(&bytes[std::size_t{y} * pitch], image.width * 4, &image.texels[std::size_t{y} * image.width * 4]);
    }
    wgpuBufferDestroy(read);
    wgpuBufferRelease(read);
    return image;
  }

  CanvasGpu gpu;
  std::unique_ptr<Backdrop> backdrop;
};

TEST(BackdropSizing, HalvesTheTargetAndStopsAtTwoOrThreeTexelsOrSixLevels) {
  struct Case {
    std::uint32_t width, height, chainWidth, chainHeight, levels;
  };
  const Case cases[] = {
      {1000, 800, 500, 400, 6}, {16, 16, 8, 8, 3},  {4, 4, 2, 2, 1},   {4, 100, 2, 50, 1},
      {12, 12, 6, 6, 2},        {847, 996, 423, 498, 6}, {3, 100, 0, 0, 0}, {100, 3, 0, 0, 0},
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Backdrop::Chain chain = Backdrop::chainFor(c.width, c.height);
    EXPECT_EQ(chain.width, c.chainWidth) << c.width << " x " << c.height;
    EXPECT_EQ(chain.height, c.chainHeight) << c.width << " x " << c.height;
    EXPECT_EQ(chain.levels, c.levels) << c.width << " x " << c.height;
  }
}

TEST_F(BackdropChain, MakesTheChainForTheTargetSize) {
  for (auto [width, height, levels] : {std::array<std::uint32_t, 3>{1000, 800, 6}, {16, 16, 3}}) {
    ASSERT_TRUE(capture(target(width, height)));
    WGPUTexture chain = backdrop->chainTexture();
    ASSERT_TRUE(chain);
    EXPECT_EQ(wgpuTextureGetWidth(chain), width / 2);
    EXPECT_EQ(wgpuTextureGetHeight(chain), height / 2);
    EXPECT_EQ(wgpuTextureGetMipLevelCount(chain), levels);
    EXPECT_EQ(wgpuTextureGetFormat(chain), kFormat);
    EXPECT_TRUE(backdrop->chainView());
  }
  EXPECT_FALSE(backdrop->srgbTarget());
}

TEST_F(BackdropChain, RefusesTargetsItCannotCopy) {
  ASSERT_TRUE(capture(target(16, 16)));
  // Too small: refused, and the set of the previous size is gone.
  EXPECT_FALSE(capture(target(3, 100)));
  EXPECT_FALSE(backdrop->chainTexture());
  EXPECT_FALSE(backdrop->chainView());
  EXPECT_FALSE(capture(target(16, 16, WGPUTextureFormat_BGRA8Unorm)));
  EXPECT_FALSE(capture(target(16, 16, kFormat, WGPUTextureUsage_RenderAttachment)));
  EXPECT_FALSE(capture(nullptr));
  EXPECT_FALSE(backdrop->chainTexture());
}

TEST_F(BackdropChain, ASecondCaptureAtTheSameSizeReusesTheTextures) {
  ASSERT_TRUE(capture(target(64, 32)));
  WGPUTexture chain = backdrop->chainTexture();
  WGPUTextureView view = backdrop->chainView();
  ASSERT_TRUE(capture(target(64, 32)));
  EXPECT_EQ(backdrop->chainTexture(), chain);
  EXPECT_EQ(backdrop->chainView(), view);
  backdrop->suspend();
  EXPECT_FALSE(backdrop->chainTexture());
  EXPECT_EQ(backdrop->chain().levels, 0u);
  ASSERT_TRUE(capture(target(64, 32)));
  EXPECT_EQ(backdrop->chain().levels, 4u);
}

TEST_F(BackdropChain, AUniformImageStaysUniformAtEveryLevel) {
  Image image{200, 120, {}};
  for (std::uint32_t i = 0; i < image.width * image.height; ++i) {
    image.texels.insert(image.texels.end(), {37, 140, 222, 255});
  }
  WGPUTexture texture = target(image.width, image.height);
  write(texture, image);
  ASSERT_TRUE(capture(texture));
  ASSERT_EQ(backdrop->chain().levels, 5u);  // 60 >> 5 = 1
  for (std::uint32_t mip = 0; mip < backdrop->chain().levels; ++mip) {
    const Image got = level(mip);
    int worst = 0;
    for (std::size_t i = 0; i < got.texels.size(); i += 4) {
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(got.texels[i + c] - image.texels[c]));
    }
    EXPECT_LE(worst, 1) << "level " << mip;
  }
}

// Bilinear sample of an RGBA8 image with clamp to edge, channel c, at uv.
float bilinear(const Image& image, float u, float v, int c) {
  const float x = u * float(image.width) - 0.5f;
  const float y = v * float(image.height) - 0.5f;
  const float x0 = std::floor(x), y0 = std::floor(y);
  const float fx = x - x0, fy = y - y0;
  auto texel = [&](float tx, float ty) {
    const auto cx = std::uint32_t(std::clamp(tx, 0.0f, float(image.width - 1)));
    const auto cy = std::uint32_t(std::clamp(ty, 0.0f, float(image.height - 1)));
    return float(image.at(cx, cy)[c]);
  };
  return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
         (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
}

TEST_F(BackdropChain, LevelZeroIsTheThirteenTapAverageOfTheTarget) {
  Image image{96, 64, {}};
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const bool check = ((x / 5) + (y / 3)) % 2 == 0;
      image.texels.insert(image.texels.end(),
                          {std::uint8_t(x * 5 + y * 3), std::uint8_t(check ? 40 : 220),
                           std::uint8_t((x ^ y) * 4), 255});
    }
  }
  WGPUTexture texture = target(image.width, image.height);
  write(texture, image);
  ASSERT_TRUE(capture(texture));
  const Image got = level(0);
  ASSERT_EQ(got.width, 48u);

  const float tx = 1.0f / float(image.width), ty = 1.0f / float(image.height);
  float worst = 0;
  for (std::uint32_t y = 0; y < got.height; ++y) {
    for (std::uint32_t x = 0; x < got.width; ++x) {
      const float u = (float(x) + 0.5f) / float(got.width), v = (float(y) + 0.5f) / float(got.height);
      for (int c = 0; c < 3; ++c) {
        float sum = 0.125f * bilinear(image, u, v, c);
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const float w = dx == 0 || dy == 0 ? 0.0625f : 0.03125f;
            sum += w * bilinear(image, u + float(dx) * 2 * tx, v + float(dy) * 2 * ty, c);
          }
        }
        for (int dy : {-1, 1}) {
          for (int dx : {-1, 1}) sum += 0.125f * bilinear(image, u + float(dx) * tx, v + float(dy) * ty, c);
        }
        worst = std::max(worst, std::abs(sum - float(got.at(x, y)[c])));
      }
    }
  }
  EXPECT_LE(worst, 2.0f) << "the largest difference from the filter computed on the CPU";
}

}  // namespace
}  // namespace dorv::test
