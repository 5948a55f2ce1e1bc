// Reflection probes captured on the software Vulkan driver: the source mip chain is the mean of
// each 2 x 2, level 0 samples it at the mip of its size, a constant probe stays constant through
// every prefiltered level, and the slots grow and stay empty as the renderer decides.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ModelRendererGpu.h"
#include "TextureReadback.h"
#include "dorv/model/UploadRoutines.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelReflectionProbes = ModelRendererGpuTest;

// A probe whose texel (face, row, column) has a colour of its own.
ReflectionProbe patternProbe(uint32_t edge) {
  ReflectionProbe probe;
  probe.edge = edge;
  probe.low[0] = probe.low[1] = probe.low[2] = -1;
  probe.high[0] = probe.high[1] = probe.high[2] = 1;
  probe.radiance.resize(size_t{edge} * edge * 6 * 4);
  for (uint32_t face = 0; face < 6; ++face) {
    for (uint32_t row = 0; row < edge; ++row) {
      for (uint32_t column = 0; column < edge; ++column) {
        uint16_t* texel = &probe.radiance[((size_t{face} * edge + row) * edge + column) * 4];
        texel[0] = toHalf(float(column % 7) / 7 + 0.1f * float(face));
        texel[1] = toHalf(float(row % 5) / 5);
        texel[2] = toHalf(float((row * 3 + column) % 11) / 11);
        texel[3] = toHalf(0.5f);  // not read: the levels store alpha 1
      }
    }
  }
  return probe;
}

ReflectionProbe constantProbe(uint32_t edge, float r, float g, float b) {
  ReflectionProbe probe;
  probe.edge = edge;
  probe.radiance.resize(size_t{edge} * edge * 6 * 4);
  for (size_t i = 0; i < probe.radiance.size(); i += 4) {
    probe.radiance[i] = toHalf(r);
    probe.radiance[i + 1] = toHalf(g);
    probe.radiance[i + 2] = toHalf(b);
    probe.radiance[i + 3] = toHalf(1);
  }
  return probe;
}

// The mean of the block of `block` x `block` source texels under level texel (x, y).
float blockMean(const ReflectionProbe& probe, uint32_t face, uint32_t x, uint32_t y,
                uint32_t block, int channel) {
  float sum = 0;
  for (uint32_t row = y * block; row < (y + 1) * block; ++row) {
    for (uint32_t column = x * block; column < (x + 1) * block; ++column) {
      sum += fromHalf(
          probe.radiance[((size_t{face} * probe.edge + row) * probe.edge + column) * 4 + channel]);
    }
  }
  return sum / float(block * block);
}

TEST_F(ModelReflectionProbes, LevelZeroIsTheSourceMipOfItsSize) {
  struct Case {
    const char* name;
    uint32_t edge;
    uint32_t reflectionSize;
  };
  // 512 into 256: source mip 1 (one downsample); 64 into 16: source mip 2 (two).
  for (const Case& c : {Case{"model-probe-512-into-256", 512, 256},
                        Case{"model-probe-64-into-16", 64, 16}}) {
    SCOPED_TRACE(c.name);
    ModelRendererOptions options;
    options.reflectionSize = c.reflectionSize;
    ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
    ProbeSet set;
    set.identity = 1;
    set.reflections.push_back(patternProbe(c.edge));
    const PlacedProbeSet placed[] = {{&set, {10, 0, 0}}};
    ModelView view;
    view.probeVolumes = placed;
    renderer.updateReflectionProbes(view);
    ASSERT_EQ(renderer.reflectionRecords().size(), 1u);
    EXPECT_EQ(renderer.reflectionRecords()[0].slot, 0);
    EXPECT_EQ(renderer.reflectionRecords()[0].low, (Vec3{9, -1, -1}));

    const uint32_t size = c.reflectionSize;
    std::vector<float> level;
    ASSERT_TRUE(readTexture(*gpu_, renderer.reflectionCubes(), 0, size, 0, 6, level))
        << gpu_->error;
    EXPECT_TRUE(saveTexels(c.name, level, size, 6));
    const uint32_t block = c.edge / size;
    int wrong = 0;
    for (uint32_t face = 0; face < 6; ++face) {
      for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
          const float* texel = &level[((size_t{face} * size + y) * size + x) * 4];
          for (int channel = 0; channel < 3; ++channel) {
            const float expected =
                blockMean(set.reflections[0], face, x, y, block, channel);
            if (!(std::fabs(texel[channel] - expected) <= 2e-3f) && wrong++ < 5) {
              ADD_FAILURE() << "face " << face << " texel " << x << ", " << y << " channel "
                            << channel << ": " << texel[channel] << ", expected " << expected;
            }
          }
          if (texel[3] != 1.0f && wrong++ < 5) ADD_FAILURE() << "alpha " << texel[3];
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelReflectionProbes, AConstantProbeStaysConstantThroughEveryLevel) {
  ModelRendererOptions options;
  options.reflectionSize = 16;  // three levels: 16, 8 and 4 texels
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
  ASSERT_EQ(renderer.limits().probeMips, 3u);
  ASSERT_TRUE(renderer.captureReflectionProbe(0, constantProbe(32, 0.25f, 0.5f, 2.0f)));
  for (uint32_t mip = 0; mip < 3; ++mip) {
    SCOPED_TRACE(mip);
    std::vector<float> level;
    ASSERT_TRUE(readTexture(*gpu_, renderer.reflectionCubes(), mip, 16 >> mip, 0, 6, level));
    for (size_t i = 0; i < level.size(); i += 4) {
      ASSERT_NEAR(level[i], 0.25f, 1e-3);
      ASSERT_NEAR(level[i + 1], 0.5f, 1e-3);
      ASSERT_NEAR(level[i + 2], 2.0f, 2e-3);
      ASSERT_EQ(level[i + 3], 1.0f);
    }
  }
  // A slot beyond the cubes and a probe shorter than its edge are refused.
  EXPECT_FALSE(renderer.captureReflectionProbe(1, constantProbe(32, 1, 1, 1)));
  ReflectionProbe cut = constantProbe(32, 1, 1, 1);
  cut.radiance.resize(100);
  EXPECT_FALSE(renderer.captureReflectionProbe(0, cut));
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelReflectionProbes, WithoutProbePipelinesNothingIsCapturedOrRecorded) {
  ModelRendererOptions options;
  options.reflectionSize = 16;
  // A hook that skips the probe pipelines and makes every other one.
  options.createComputePipeline = [this](WGPUComputePipeline& slot,
                                         const WGPUComputePipelineDescriptor& desc) {
    if (str(desc.label).rfind("probes.wgsl", 0) == 0) return;
    slot = wgpuDeviceCreateComputePipeline(device(), &desc);
  };
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
  ASSERT_EQ(renderer.pipelines().probePrefilter, nullptr);
  ASSERT_NE(renderer.pipelines().skyPrefilter, nullptr);
  ProbeSet set;
  set.reflections.push_back(constantProbe(16, 1, 1, 1));
  const PlacedProbeSet placed[] = {{&set, {}}};
  ModelView view;
  view.probeVolumes = placed;
  renderer.updateReflectionProbes(view);
  EXPECT_TRUE(renderer.reflectionRecords().empty());
  std::vector<float> level;
  ASSERT_TRUE(readTexture(*gpu_, renderer.reflectionCubes(), 0, 16, 0, 6, level));
  for (float value : level) ASSERT_EQ(value, 0.0f);
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelReflectionProbes, GrowingTheSlotsRebuildsTheFrameBindGroupAndCapturesAgain) {
  ModelRendererOptions options;
  options.reflectionSize = 16;
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
  ASSERT_EQ(renderer.reflectionSlots(), 1u);
  const WGPUBindGroup before = renderer.frameBindGroup();
  ProbeSet set;
  set.identity = 42;
  const float colours[3] = {0.25f, 0.5f, 0.75f};
  for (float colour : colours) set.reflections.push_back(constantProbe(16, colour, 0, 0));
  const PlacedProbeSet placed[] = {{&set, {}}};
  ModelView view;
  view.probeVolumes = placed;
  renderer.updateReflectionProbes(view);
  EXPECT_EQ(renderer.reflectionSlots(), 4u);
  EXPECT_NE(renderer.frameBindGroup(), nullptr);
  EXPECT_NE(renderer.frameBindGroup(), before);
  ASSERT_EQ(renderer.reflectionRecords().size(), 3u);
  std::vector<float> level;
  ASSERT_TRUE(readTexture(*gpu_, renderer.reflectionCubes(), 2, 4, 0, 24, level));
  for (uint32_t probe = 0; probe < 3; ++probe) {
    const int32_t slot = renderer.reflectionRecords()[probe].slot;
    EXPECT_NEAR(level[size_t(slot) * 6 * 16 * 4], colours[probe], 1e-3) << probe;
    EXPECT_NEAR(renderer.reflectionIrradiance()[slot][0][0], colours[probe], 1e-3) << probe;
  }
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
