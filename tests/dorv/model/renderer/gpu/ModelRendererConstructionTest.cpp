// Construction and destruction of a model renderer on the software Vulkan driver: every object
// and pipeline is made without a validation error, and the slots the options ask for are filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelRendererGpu.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelRendererConstruction = ModelRendererGpuTest;

struct Config {
  std::string name;
  WGPUTextureFormat format = WGPUTextureFormat_RGBA8UnormSrgb;
  unsigned samples = 1;
  ModelRendererOptions options;
};

std::vector<Config> configs() {
  Config defaults{"defaults", WGPUTextureFormat_RGBA8UnormSrgb, 1, {}};
  Config everything{"every option on", WGPUTextureFormat_RGBA8Unorm, 1, {}};
  everything.options.maskedShadows = everything.options.volumes = true;
  everything.options.glow = everything.options.normals = everything.options.motion = true;
  everything.options.reversedDepth = false;
  everything.options.linearOutput = true;
  Config multisampled{"sample count 4", WGPUTextureFormat_BGRA8Unorm, 4, {}};
  multisampled.options.normals = multisampled.options.glow = true;
  multisampled.options.maskedShadows = true;
  return {defaults, everything, multisampled};
}

TEST_F(ModelRendererConstruction, MakesEveryObjectAndPipelineWithoutError) {
  for (const Config& config : configs()) {
    SCOPED_TRACE(config.name);
    const ModelRendererOptions& o = config.options;
    {
      ModelRenderer renderer(device(), config.format, config.samples, o);
      const ModelPipelines& p = renderer.pipelines();
      for (uint32_t slot = 0; slot < ModelPipelines::kRenderSlots; ++slot) {
        bool wanted = slot <= ModelPipelines::kSky;
        if (slot >= ModelPipelines::kGlow && slot < ModelPipelines::kNormals) wanted = o.glow;
        if (slot >= ModelPipelines::kNormals && slot < ModelPipelines::kOverNormals) {
          wanted = o.normals;
        }
        if (slot >= ModelPipelines::kOverNormals) wanted = o.normals && config.samples == 1;
        EXPECT_EQ(p.render[slot] != nullptr, wanted) << "slot " << slot;
      }
      EXPECT_NE(p.opaqueShadow, nullptr);
      EXPECT_NE(p.maskedShadow, nullptr);
      EXPECT_EQ(p.maskPass != nullptr, o.maskedShadows && o.normals);
      EXPECT_EQ(p.volumeMarch != nullptr, o.volumes);
      EXPECT_EQ(p.volumeComposite != nullptr, o.volumes);
      EXPECT_NE(p.pose, nullptr);
      EXPECT_EQ(p.unpack != nullptr, renderer.hasBc());
      for (WGPUComputePipeline halve : p.halve) EXPECT_NE(halve, nullptr);
      EXPECT_NE(p.skyPrefilter, nullptr);
      EXPECT_NE(p.probePrefilter, nullptr);
      EXPECT_NE(p.probeDownsample, nullptr);
      EXPECT_NE(renderer.frameBindGroup(), nullptr);
      EXPECT_EQ(renderer.reflectionSlots(), 1u);

      // Joints and weights hold two frames with motion (which needs normals).
      const uint64_t history = o.motion && o.normals ? 2 : 1;
      EXPECT_EQ(wgpuBufferGetSize(renderer.jointsBuffer()), 4096u * 64u * history);
      EXPECT_EQ(wgpuBufferGetSize(renderer.morphWeightsBuffer()), 16384u * 4u * history);

      renderer.ensureReflectionSlots(3);  // grows and rebuilds the frame bind groups
      EXPECT_EQ(renderer.reflectionSlots(), 3u);
    }
    EXPECT_EQ(validationErrors(), "");
    wgpuDevicePushErrorScope(device(), WGPUErrorFilter_Validation);
  }
}

TEST_F(ModelRendererConstruction, HooksThatFillNothingLeaveEverySlotEmpty) {
  {
    ModelRendererOptions options;
    options.normals = options.glow = options.volumes = options.maskedShadows = true;
    int calls = 0;
    options.createRenderPipeline = [&](WGPURenderPipeline&, const WGPURenderPipelineDescriptor&) {
      ++calls;
    };
    options.createComputePipeline = [&](WGPUComputePipeline&,
                                        const WGPUComputePipelineDescriptor&) { ++calls; };
    ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, std::move(options));
    EXPECT_GT(calls, 30);
    const ModelPipelines& p = renderer.pipelines();
    for (WGPURenderPipeline slot : p.render) EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(p.opaqueShadow, nullptr);
    EXPECT_EQ(p.pose, nullptr);
    EXPECT_EQ(p.skyPrefilter, nullptr);
  }
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelRendererConstruction, ABrokenModuleNamesItself) {
  WGPUShaderModule module = createShaderModule(device(), "model.wgsl", "fn broken( {");
  const std::string errors = validationErrors();
  EXPECT_NE(errors.find("model.wgsl"), std::string::npos) << errors;
  wgpuShaderModuleRelease(module);
}

}  // namespace
}  // namespace dorv::test
