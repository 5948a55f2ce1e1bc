// The auxiliary passes of the model shader with every option on: their pipelines validate, the
// frame bind group's three variants exist, and each entry point draws once into its own targets
// (normals, motion, glow, the scene over the normals pass, the shadow mask, the haze march and
// its composite) without a validation error.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "ModelRendererGpu.h"
#include "OffscreenPass.h"
#include "ScenePlane.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelAuxiliaryPasses = ModelRendererGpuTest;

ModelRendererOptions everyOption() {
  ModelRendererOptions options;
  options.normals = options.motion = options.glow = options.volumes = options.maskedShadows = true;
  return options;
}

struct Target {
  WGPUTexture texture = nullptr;
  WGPUTextureView view = nullptr;
};

Target makeTarget(WGPUDevice device, WGPUTextureFormat format, WGPUTextureUsage usage) {
  WGPUTextureDescriptor desc{};
  desc.usage = usage;
  desc.size = {kEdge, kEdge, 1};
  desc.format = format;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  desc.dimension = WGPUTextureDimension_2D;
  Target target;
  target.texture = wgpuDeviceCreateTexture(device, &desc);
  target.view = wgpuTextureCreateView(target.texture, nullptr);
  return target;
}

void release(Target& target) {
  wgpuTextureViewRelease(target.view);
  wgpuTextureRelease(target.texture);
}

// Encodes one pass into `colours` (and `depth` when given), then submits it.
void runPass(GpuTestDevice& gpu, const std::vector<WGPUTextureView>& colours,
             WGPUTextureView depth, const std::function<void(WGPURenderPassEncoder)>& draw) {
  std::vector<WGPURenderPassColorAttachment> attachments(colours.size());
  for (size_t i = 0; i < colours.size(); ++i) {
    attachments[i].view = colours[i];
    attachments[i].depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachments[i].loadOp = WGPULoadOp_Clear;
    attachments[i].storeOp = WGPUStoreOp_Store;
  }
  WGPURenderPassDepthStencilAttachment depthAttachment{};
  depthAttachment.view = depth;
  depthAttachment.depthLoadOp = WGPULoadOp_Clear;
  depthAttachment.depthStoreOp = WGPUStoreOp_Store;
  depthAttachment.depthClearValue = 0;
  WGPURenderPassDescriptor desc{};
  desc.colorAttachmentCount = attachments.size();
  desc.colorAttachments = attachments.data();
  if (depth) desc.depthStencilAttachment = &depthAttachment;
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &desc);
  draw(pass);
  wgpuRenderPassEncoderEnd(pass);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu.queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuRenderPassEncoderRelease(pass);
  wgpuCommandEncoderRelease(encoder);
}

// A group over an empty layout of a pipeline (the full-screen passes leave groups 1 and 2 empty).
WGPUBindGroup emptyGroup(WGPUDevice device, WGPURenderPipeline pipeline, uint32_t index) {
  WGPUBindGroupLayout layout = wgpuRenderPipelineGetBindGroupLayout(pipeline, index);
  WGPUBindGroupDescriptor desc{};
  desc.layout = layout;
  WGPUBindGroup group = wgpuDeviceCreateBindGroup(device, &desc);
  wgpuBindGroupLayoutRelease(layout);
  return group;
}

WGPUBindGroup textureGroup(WGPUDevice device, WGPURenderPipeline pipeline,
                           const std::vector<WGPUTextureView>& views) {
  WGPUBindGroupLayout layout = wgpuRenderPipelineGetBindGroupLayout(pipeline, 3);
  std::vector<WGPUBindGroupEntry> entries(views.size());
  for (size_t i = 0; i < views.size(); ++i) {
    entries[i].binding = uint32_t(i);
    entries[i].textureView = views[i];
  }
  WGPUBindGroupDescriptor desc{};
  desc.layout = layout;
  desc.entryCount = entries.size();
  desc.entries = entries.data();
  WGPUBindGroup group = wgpuDeviceCreateBindGroup(device, &desc);
  wgpuBindGroupLayoutRelease(layout);
  return group;
}

// A frame with one hazy point light that also holds shadow-mask channel 0.
Frame hazyFrame() {
  Frame frame{};
  frame.viewProjection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1};
  frame.inverseViewProjection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -0.5f, 1};
  frame.previousViewProjection = frame.viewProjection;
  frame.eye = {0, 0, 2, 1};
  frame.sky = {0.3f, 0.3f, 0.3f, 1};
  frame.temporal = {0, 0, 1, 0};
  frame.clusterView = {0, 0, -1, 0.1f};
  frame.clusterGrid = {3.5f, 16, 16, 24};
  frame.occlusion = {0, 0, 1, 0.5f};  // surfaces given
  frame.haze = {0.2f, 0, 0.1f, 0.5f};
  frame.volume = {24, 8, 1, 0};
  frame.volumeLights[0] = 0;
  frame.maskLights[0] = 1;
  frame.shadowSlots[0] = 1;  // slot 0: channel 0
  return frame;
}

Light hazyLight() {
  Light light{};
  light.position = {0.2f, 0.3f, 0.5f, 3};
  light.direction = {0, 0, -1, 2};  // a spot
  light.color = {2, 2, 2, 0.5f};    // contact reach 0.5
  light.cones = {0.9f, 0.6f, 0.05f, 1};
  light.shadow = {-1, 0, 0, 0};
  return light;
}

TEST_F(ModelAuxiliaryPasses, EveryPipelineAndFrameVariantExists) {
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, everyOption());
  const ModelPipelines& pipelines = renderer.pipelines();
  for (uint32_t v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    EXPECT_NE(pipelines.render[ModelPipelines::kGlow + v], nullptr);
    EXPECT_NE(pipelines.render[ModelPipelines::kNormals + v], nullptr);
    EXPECT_NE(pipelines.render[ModelPipelines::kOverNormals + v], nullptr);
  }
  EXPECT_NE(pipelines.maskPass, nullptr);
  EXPECT_NE(pipelines.volumeMarch, nullptr);
  EXPECT_NE(pipelines.volumeComposite, nullptr);
  EXPECT_NE(renderer.frameBindGroupWithoutSurfaces(), nullptr);
  EXPECT_NE(renderer.frameBindGroupWithoutMask(), nullptr);
  EXPECT_NE(renderer.glowFrameBindGroup(), nullptr);

  // Without the options there are no mask and glow variants.
  ModelRenderer plain(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, {});
  EXPECT_NE(plain.frameBindGroupWithoutSurfaces(), nullptr);
  EXPECT_EQ(plain.frameBindGroupWithoutMask(), nullptr);
  EXPECT_EQ(plain.glowFrameBindGroup(), nullptr);
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelAuxiliaryPasses, EachEntryPointDrawsIntoItsTargets) {
  WGPUDevice gpu = device();
  WGPUQueue queue = gpu_->queue;
  ModelRenderer renderer(gpu, WGPUTextureFormat_RGBA8UnormSrgb, 1, everyOption());
  const WGPUTextureUsage targetUsage =
      WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding;
  Target surfaces = makeTarget(gpu, WGPUTextureFormat_RGBA16Float, targetUsage);
  Target motion = makeTarget(gpu, WGPUTextureFormat_RG16Float, targetUsage);
  Target depth = makeTarget(gpu, WGPUTextureFormat_Depth32Float, targetUsage);
  Target scene = makeTarget(gpu, WGPUTextureFormat_RGBA8UnormSrgb, targetUsage);
  Target glow = makeTarget(gpu, WGPUTextureFormat_RGBA16Float, targetUsage);
  Target mask = makeTarget(gpu, WGPUTextureFormat_RGBA8Unorm, targetUsage);
  Target light = makeTarget(gpu, WGPUTextureFormat_RGBA16Float, targetUsage);
  Target distance = makeTarget(gpu, WGPUTextureFormat_R16Float, targetUsage);
  Target composite = makeTarget(gpu, WGPUTextureFormat_RGBA16Float, targetUsage);
  renderer.setFrameTextures({.surfaces = surfaces.view});

  const Frame frame = hazyFrame();
  const Light hazy = hazyLight();
  wgpuQueueWriteBuffer(queue, renderer.frameBuffer(), 0, &frame, sizeof(frame));
  wgpuQueueWriteBuffer(queue, renderer.glowFrameBuffer(), 0, &frame, sizeof(frame));
  wgpuQueueWriteBuffer(queue, renderer.lightsBuffer(), 0, &hazy, sizeof(hazy));
  const std::vector<uint32_t> everyLight(kClusterCount, 1u);
  wgpuQueueWriteBuffer(queue, renderer.clustersBuffer(), 0, everyLight.data(),
                       everyLight.size() * 4);
  Draw record = plainDraw({0.8f, 0.7f, 0.6f, 1}, 0.4f, 0);
  record.emissive = {0.5f, 0.25f, 0.125f, 0};
  wgpuQueueWriteBuffer(queue, renderer.drawsBuffer(), 0, &record, sizeof(record));
  const uint32_t slot = 0;
  wgpuQueueWriteBuffer(queue, renderer.instancesBuffer(), 0, &slot, 4);
  PackedAttributes vertex = plainVertex({0, 0, 1});
  for (uint16_t& channel : vertex.emissive) channel = 0x3C00;  // emissive 1, layer 1 (absent)
  vertex.emissive[3] = 0xBC00;
  const TestMesh square(gpu, queue, squarePositions(), std::vector<PackedAttributes>(4, vertex),
                        squareIndices());
  const TestModelGroup model(gpu, queue, renderer.modelLayout());
  const ModelPipelines& pipelines = renderer.pipelines();
  const WGPUBindGroup noSurfaces = renderer.frameBindGroupWithoutSurfaces();

  for (uint32_t v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    // The normals (and motion) pass writes the surfaces: it reads the variant without them.
    runPass(*gpu_, {surfaces.view, motion.view}, depth.view, [&](WGPURenderPassEncoder pass) {
      drawTestMesh(pass, renderer, pipelines.render[ModelPipelines::kNormals + v], model, square,
                   noSurfaces);
    });
    runPass(*gpu_, {glow.view}, depth.view, [&](WGPURenderPassEncoder pass) {
      drawTestMesh(pass, renderer, pipelines.render[ModelPipelines::kGlow + v], model, square,
                   renderer.glowFrameBindGroup());
    });
  }
  // The scene over the finished normals pass reads the surfaces and the mask.
  runPass(*gpu_, {mask.view}, nullptr, [&](WGPURenderPassEncoder pass) {
    wgpuRenderPassEncoderSetPipeline(pass, pipelines.maskPass);
    wgpuRenderPassEncoderSetBindGroup(pass, 0, renderer.frameBindGroupWithoutMask(), 0, nullptr);
    WGPUBindGroup empty1 = emptyGroup(gpu, pipelines.maskPass, 1);
    WGPUBindGroup empty2 = emptyGroup(gpu, pipelines.maskPass, 2);
    WGPUBindGroup depthGroup = textureGroup(gpu, pipelines.maskPass, {depth.view});
    wgpuRenderPassEncoderSetBindGroup(pass, 1, empty1, 0, nullptr);
    wgpuRenderPassEncoderSetBindGroup(pass, 2, empty2, 0, nullptr);
    wgpuRenderPassEncoderSetBindGroup(pass, 3, depthGroup, 0, nullptr);
    wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
    for (WGPUBindGroup group : {empty1, empty2, depthGroup}) wgpuBindGroupRelease(group);
  });
  for (uint32_t v = 0; v < 4; ++v) {
    runPass(*gpu_, {scene.view}, depth.view, [&](WGPURenderPassEncoder pass) {
      drawTestMesh(pass, renderer, pipelines.render[ModelPipelines::kOverNormals + v], model,
                   square);
    });
  }
  // The haze: the march into its two targets, then the composite over the picture.
  Target marchedLight = makeTarget(gpu, WGPUTextureFormat_RGBA16Float, targetUsage);
  Target marchedDistance = makeTarget(gpu, WGPUTextureFormat_R16Float, targetUsage);
  for (const auto& [pipeline, targets, inputs] :
       {std::tuple{pipelines.volumeMarch, std::vector{light.view, distance.view},
                   std::vector{depth.view, marchedLight.view, marchedDistance.view}},
        std::tuple{pipelines.volumeComposite, std::vector{composite.view},
                   std::vector{depth.view, light.view, distance.view}}}) {
    runPass(*gpu_, targets, nullptr, [&](WGPURenderPassEncoder pass) {
      wgpuRenderPassEncoderSetPipeline(pass, pipeline);
      wgpuRenderPassEncoderSetBindGroup(pass, 0, renderer.frameBindGroup(), 0, nullptr);
      WGPUBindGroup empty1 = emptyGroup(gpu, pipeline, 1);
      WGPUBindGroup empty2 = emptyGroup(gpu, pipeline, 2);
      WGPUBindGroup group3 = textureGroup(gpu, pipeline, inputs);
      wgpuRenderPassEncoderSetBindGroup(pass, 1, empty1, 0, nullptr);
      wgpuRenderPassEncoderSetBindGroup(pass, 2, empty2, 0, nullptr);
      wgpuRenderPassEncoderSetBindGroup(pass, 3, group3, 0, nullptr);
      wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
      for (WGPUBindGroup group : {empty1, empty2, group3}) wgpuBindGroupRelease(group);
    });
  }
  EXPECT_EQ(validationErrors(), "");

  // Writing the surfaces while the ordinary frame group binds them is refused: the reason for
  // the variant without them.
  wgpuDevicePushErrorScope(gpu, WGPUErrorFilter_Validation);
  runPass(*gpu_, {surfaces.view, motion.view}, depth.view, [&](WGPURenderPassEncoder pass) {
    drawTestMesh(pass, renderer, pipelines.render[ModelPipelines::kNormals], model, square);
  });
  EXPECT_NE(validationErrors(), "");

  for (Target* target : {&surfaces, &motion, &depth, &scene, &glow, &mask, &light, &distance,
                         &composite, &marchedLight, &marchedDistance}) {
    release(*target);
  }
}

}  // namespace
}  // namespace dorv::test
