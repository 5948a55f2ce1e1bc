// Hooks that fill the renderer's slots their own way: skipping some scene variants, and
// compiling asynchronously through the pipeline compiler as the editor does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelRendererGpu.h"
#include "dorv/gpu/PipelineCompiler.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelRendererHooks = ModelRendererGpuTest;

// Which slots hold a pipeline, in a fixed order.
std::vector<bool> filled(const ModelPipelines& p) {
  std::vector<bool> out;
  for (WGPURenderPipeline slot : p.render) out.push_back(slot != nullptr);
  for (WGPURenderPipeline slot : {p.opaqueShadow, p.maskedShadow, p.maskPass, p.volumeMarch,
                                  p.volumeComposite}) {
    out.push_back(slot != nullptr);
  }
  for (WGPUComputePipeline slot : {p.pose, p.unpack, p.halve[0], p.halve[1], p.halve[2],
                                   p.skyPrefilter, p.probePrefilter, p.probeDownsample}) {
    out.push_back(slot != nullptr);
  }
  return out;
}

TEST_F(ModelRendererHooks, SkippingSceneVariantsChangesNothingElse) {
  ModelRendererOptions options;
  options.normals = options.glow = true;
  ModelRenderer full(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);

  WGPUDevice gpu = device();
  options.createRenderPipeline = [gpu](WGPURenderPipeline& slot,
                                       const WGPURenderPipelineDescriptor& desc) {
    const std::string label(desc.label.data, desc.label.length);
    const bool skipped = label.rfind("model scene ", 0) == 0 && label != "model scene 0";
    if (!skipped) slot = wgpuDeviceCreateRenderPipeline(gpu, &desc);
  };
  ModelRenderer partial(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);

  std::vector<bool> expected = filled(full.pipelines());
  for (uint32_t v = 1; v < 8; ++v) expected[v] = false;
  EXPECT_EQ(filled(partial.pipelines()), expected);
  EXPECT_EQ(validationErrors(), "");
}

// The editor's configuration: the defaults into RGBA8UnormSrgb with one sample, every pipeline
// compiled asynchronously in one batch. The descriptors are gone by the time they compile.
TEST_F(ModelRendererHooks, AsynchronousCompilationFillsEveryRequestedSlot) {
  bool ready = false;
  std::string error;
  PipelineCompiler compiler(device(), [&] { ready = true; },
                            [&](const std::string& message) { error = message; });
  ModelRendererOptions options;
  int requested = 0;
  options.createRenderPipeline = [&](WGPURenderPipeline& slot,
                                     const WGPURenderPipelineDescriptor& desc) {
    // Like the editor, only the variants its model uses: here plain and blended.
    const std::string label(desc.label.data, desc.label.length);
    if (label.rfind("model scene ", 0) == 0 && label != "model scene 0" &&
        label != "model scene 4") {
      return;
    }
    ++requested;
    compiler.compileRender(&slot, desc);
  };
  options.createComputePipeline = [&](WGPUComputePipeline& slot,
                                      const WGPUComputePipelineDescriptor& desc) {
    ++requested;
    compiler.compileCompute(&slot, desc);
  };

  compiler.beginBatch();
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, std::move(options));
  compiler.endBatch();
  const ModelPipelines& p = renderer.pipelines();
  EXPECT_EQ(p.render[0], nullptr);  // nothing arrives before the batch is ready
  ASSERT_TRUE(gpu_->waitFor(ready)) << "pending " << compiler.pending();
  EXPECT_EQ(error, "");

  int got = 0;
  for (uint32_t slot = 0; slot < ModelPipelines::kRenderSlots; ++slot) {
    const bool wanted = slot == 0 || slot == 4 || slot == ModelPipelines::kSky;
    EXPECT_EQ(p.render[slot] != nullptr, wanted) << slot;
    got += p.render[slot] != nullptr;
  }
  for (WGPURenderPipeline slot : {p.opaqueShadow, p.maskedShadow}) got += slot != nullptr;
  for (WGPUComputePipeline slot : {p.pose, p.unpack, p.halve[0], p.halve[1], p.halve[2],
                                   p.skyPrefilter, p.probePrefilter, p.probeDownsample}) {
    got += slot != nullptr;
  }
  EXPECT_EQ(got, requested);
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
