// The shadow functions of model.wgsl, run through small compute entry points composed with it:
// a light, a Frame and a shadow map whose layers each hold one depth go in; the visibility and
// the number of filter taps taken come back for each query point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ModelRendererGpu.h"
#include "dorv/gpu/ShaderLibrary.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelShadowSampling = ModelRendererGpuTest;

constexpr uint32_t kMapEdge = 64;

// Query: world xyz, view depth w. Result: (visibility, filter taps) or (cube face, 0).
const char* const kEntries = R"(
@group(0) @binding(14) var<storage, read_write> results: array<vec2<f32>>;
@group(0) @binding(15) var<storage, read> queries: array<vec4<f32>>;

@compute @workgroup_size(1) fn sampleShadow(@builtin(global_invocation_id) id: vec3<u32>) {
  shadowTaps = 0u;
  let query = queries[id.x];
  let n = vec3<f32>(0.0, 1.0, 0.0);
  let lit = shadowed(lights[0], query.xyz, n, n, query.w, vec2<f32>(3.0, 5.0));
  results[id.x] = vec2<f32>(lit, f32(shadowTaps));
}

@compute @workgroup_size(1) fn pickFace(@builtin(global_invocation_id) id: vec3<u32>) {
  results[id.x] = vec2<f32>(f32(cubeFace(queries[id.x].xyz)), 0.0 * frame.eye.w);
}
)";

WGPUBuffer makeBuffer(WGPUDevice device, uint64_t size, WGPUBufferUsage usage) {
  WGPUBufferDescriptor desc{};
  desc.size = size;
  desc.usage = usage;
  return wgpuDeviceCreateBuffer(device, &desc);
}

// An orthographic shadow view over the square |x|, |z| <= 16 around the origin, looking down:
// depth (8 - y) / 16, so y = 0 is at depth 0.5.
Mat4 downView() {
  Mat4 m{};
  m[0] = 1.0f / 16;    // clip x = x / 16
  m[9] = -1.0f / 16;   // clip y = -z / 16
  m[6] = -1.0f / 16;   // depth = -y / 16 + 0.5
  m[14] = 0.5f;
  m[15] = 1;
  return m;
}

class ShadowRun {
public:
  explicit ShadowRun(GpuTestDevice& gpu) : gpu_(gpu) {
    const std::string code = ShaderLibrary::compose("model.wgsl") + kEntries;
    module_ = createShaderModule(gpu.device, "model.wgsl", code);
    WGPUSamplerDescriptor samplerDesc{};
    samplerDesc.magFilter = samplerDesc.minFilter = WGPUFilterMode_Linear;
    samplerDesc.compare = WGPUCompareFunction_LessEqual;
    sampler_ = wgpuDeviceCreateSampler(gpu.device, &samplerDesc);
  }
  ~ShadowRun() {
    wgpuSamplerRelease(sampler_);
    wgpuShaderModuleRelease(module_);
  }

  // Runs `entry` once per query over a map whose layer i holds depth layers[i].
  std::vector<std::pair<float, float>> run(const char* entry, const Frame& frame,
                                           const Light& light, const std::vector<float>& layers,
                                           const std::vector<Vec4>& queries) {
    WGPUDevice device = gpu_.device;
    WGPUTextureDescriptor mapDesc{};
    mapDesc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding;
    mapDesc.size = {kMapEdge, kMapEdge, uint32_t(layers.size())};
    mapDesc.format = WGPUTextureFormat_Depth32Float;
    mapDesc.mipLevelCount = 1;
    mapDesc.sampleCount = 1;
    mapDesc.dimension = WGPUTextureDimension_2D;
    WGPUTexture map = wgpuDeviceCreateTexture(device, &mapDesc);
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(device, nullptr);
    for (uint32_t layer = 0; layer < layers.size(); ++layer) {
      WGPUTextureViewDescriptor layerDesc{};
      layerDesc.dimension = WGPUTextureViewDimension_2D;
      layerDesc.baseArrayLayer = layer;
      layerDesc.arrayLayerCount = 1;
      layerDesc.mipLevelCount = 1;
      WGPUTextureView layerView = wgpuTextureCreateView(map, &layerDesc);
      WGPURenderPassDepthStencilAttachment depth{};
      depth.view = layerView;
      depth.depthLoadOp = WGPULoadOp_Clear;
      depth.depthStoreOp = WGPUStoreOp_Store;
      depth.depthClearValue = layers[layer];
      WGPURenderPassDescriptor passDesc{};
      passDesc.depthStencilAttachment = &depth;
      WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
      wgpuRenderPassEncoderEnd(pass);
      wgpuRenderPassEncoderRelease(pass);
      wgpuTextureViewRelease(layerView);
    }
    WGPUTextureViewDescriptor arrayDesc{};
    arrayDesc.dimension = WGPUTextureViewDimension_2DArray;
    WGPUTextureView mapView = wgpuTextureCreateView(map, &arrayDesc);

    WGPUBuffer frameBuffer =
        makeBuffer(device, sizeof(Frame), WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    WGPUBuffer lightBuffer =
        makeBuffer(device, sizeof(Light), WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst);
    const uint64_t queryBytes = queries.size() * sizeof(Vec4);
    const uint64_t resultBytes = queries.size() * 8;
    WGPUBuffer queryBuffer =
        makeBuffer(device, queryBytes, WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst);
    WGPUBuffer resultBuffer =
        makeBuffer(device, resultBytes, WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc);
    WGPUBuffer readback =
        makeBuffer(device, resultBytes, WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst);
    wgpuQueueWriteBuffer(gpu_.queue, frameBuffer, 0, &frame, sizeof(frame));
    wgpuQueueWriteBuffer(gpu_.queue, lightBuffer, 0, &light, sizeof(light));
    wgpuQueueWriteBuffer(gpu_.queue, queryBuffer, 0, queries.data(), queryBytes);

    WGPUComputePipelineDescriptor pipelineDesc{};
    pipelineDesc.compute.module = module_;
    pipelineDesc.compute.entryPoint = view(entry);
    WGPUComputePipeline pipeline = wgpuDeviceCreateComputePipeline(device, &pipelineDesc);
    WGPUBindGroupLayout layout = wgpuComputePipelineGetBindGroupLayout(pipeline, 0);
    const bool shadows = std::string(entry) == "sampleShadow";
    std::vector<WGPUBindGroupEntry> entries(shadows ? 6 : 3);
    entries[0].binding = 0;
    entries[0].buffer = frameBuffer;
    entries[0].size = sizeof(Frame);
    entries[1].binding = 14;
    entries[1].buffer = resultBuffer;
    entries[1].size = resultBytes;
    entries[2].binding = 15;
    entries[2].buffer = queryBuffer;
    entries[2].size = queryBytes;
    if (shadows) {
      entries[3].binding = 1;
      entries[3].textureView = mapView;
      entries[4].binding = 2;
      entries[4].sampler = sampler_;
      entries[5].binding = 6;
      entries[5].buffer = lightBuffer;
      entries[5].size = sizeof(Light);
    }
    WGPUBindGroupDescriptor groupDesc{};
    groupDesc.layout = layout;
    groupDesc.entryCount = entries.size();
    groupDesc.entries = entries.data();
    WGPUBindGroup group = wgpuDeviceCreateBindGroup(device, &groupDesc);

    WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, nullptr);
    wgpuComputePassEncoderSetPipeline(pass, pipeline);
    wgpuComputePassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
    wgpuComputePassEncoderDispatchWorkgroups(pass, uint32_t(queries.size()), 1, 1);
    wgpuComputePassEncoderEnd(pass);
    wgpuCommandEncoderCopyBufferToBuffer(encoder, resultBuffer, 0, readback, 0, resultBytes);
    WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
    wgpuQueueSubmit(gpu_.queue, 1, &commands);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(gpu_.readBuffer(readback, resultBytes, bytes)) << gpu_.error;
    std::vector<std::pair<float, float>> results(queries.size());
    if (bytes.size() >= resultBytes) std::memcpy(results.data(), bytes.data(), resultBytes);

    wgpuCommandBufferRelease(commands);
    wgpuComputePassEncoderRelease(pass);
    wgpuCommandEncoderRelease(encoder);
    wgpuBindGroupRelease(group);
    wgpuBindGroupLayoutRelease(layout);
    wgpuComputePipelineRelease(pipeline);
    for (WGPUBuffer buffer : {frameBuffer, lightBuffer, queryBuffer, resultBuffer, readback}) {
      wgpuBufferRelease(buffer);
    }
    wgpuTextureViewRelease(mapView);
    wgpuTextureRelease(map);
    return results;
  }

private:
  GpuTestDevice& gpu_;
  WGPUShaderModule module_ = nullptr;
  WGPUSampler sampler_ = nullptr;
};

Light shadowLight(uint32_t kind, uint32_t views, float size) {
  Light light{};
  light.direction = {0, -1, 0, float(kind)};
  light.color = {1, 1, 1, 0};
  light.cones = {1, 0.7f, size, 0};
  light.shadow = {0, float(views), 0.1f, 20};
  return light;
}

// A directional light with three cascades ending at 4, 10 and 20 metres, all three views
// looking down on the origin; blur radius in texels.
Frame cascadeFrame(float blur) {
  Frame frame{};
  frame.eye = {0, 0, 0, 1};
  frame.shadowTexel = {1.0f / kMapEdge, blur, 0.25f, 0};
  frame.cascadeSplits = {4, 10, 20, 0};
  for (int view = 0; view < 6; ++view) frame.shadowMatrices[view] = downView();
  return frame;
}

TEST_F(ModelShadowSampling, CascadesFadeToLitTowardTheirReach) {
  ShadowRun run(*gpu_);
  // Every layer blocks the light (depth 0 is nearest the light).
  const auto results = run.run("sampleShadow", cascadeFrame(1.0f), shadowLight(0, 3, 0),
                               {0.0f, 0.0f, 0.0f}, {{0, 0, 0, 2}, {0, 0, 0, 9}, {0, 0, 0, 19},
                                                    {0, 0, 0, 20.5f}, {0, 0, 0, 18}});
  ASSERT_EQ(results.size(), 5u);
  EXPECT_NEAR(results[0].first, 0.0f, 1e-6f);  // inside the first cascade
  EXPECT_NEAR(results[1].first, 0.0f, 1e-6f);  // blended with the next, both dark
  EXPECT_NEAR(results[2].first, 0.5f, 1e-4f);  // 95 % of the reach: halfway faded
  EXPECT_EQ(results[3].first, 1.0f);           // beyond the last split
  EXPECT_EQ(results[3].second, 0.0f);          // without a tap
  EXPECT_NEAR(results[4].first, 0.0f, 1e-6f);  // 90 %: the fade begins
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelShadowSampling, TheBlurRadiusChoosesTheKernel) {
  ShadowRun run(*gpu_);
  struct Case {
    float blur;
    float taps;
  };
  for (const Case& c : {Case{1.0f, 9}, Case{1.01f, 9}, Case{1.5f, 12}, Case{3.0f, 12}}) {
    SCOPED_TRACE(c.blur);
    const auto results = run.run("sampleShadow", cascadeFrame(c.blur), shadowLight(0, 1, 0),
                                 {1.0f}, {{0, 0, 0, 2}});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, 1.0f);  // nothing in the map blocks
    EXPECT_EQ(results[0].second, c.taps);
  }
  EXPECT_EQ(validationErrors(), "");
}

// The sun's disc: a blocker search before the 12 filter taps.
TEST_F(ModelShadowSampling, NoBlockerGivesLightWithoutTheFilterTaps) {
  ShadowRun run(*gpu_);
  Frame frame = cascadeFrame(1.0f);
  frame.shadowParams[0] = {0, 0, 16, 32};  // depth range and width of the view, metres
  const Light sun = shadowLight(0, 1, std::sin(0.08f));
  const auto open = run.run("sampleShadow", frame, sun, {1.0f}, {{0, 0, 0, 2}});
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].first, 1.0f);
  EXPECT_EQ(open[0].second, 0.0f);
  const auto covered = run.run("sampleShadow", frame, sun, {0.2f}, {{0, 0, 0, 2}});
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_NEAR(covered[0].first, 0.0f, 1e-6f);
  EXPECT_EQ(covered[0].second, 12.0f);
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelShadowSampling, CubeFacesPreferXThenY) {
  ShadowRun run(*gpu_);
  const std::vector<Vec4> directions = {{1, 1, 1, 0},  {-1, 1, -1, 0}, {0, 1, 1, 0},
                                        {0, -1, 1, 0}, {0, 0, 1, 0},   {0, 0.5f, -1, 0},
                                        {2, -2, 0, 0}};
  const auto faces = run.run("pickFace", Frame{}, Light{}, {1.0f}, directions);
  const float expected[] = {0, 1, 2, 3, 4, 5, 0};
  ASSERT_EQ(faces.size(), std::size(expected));
  for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i].first, expected[i]) << i;

  // Through `shadowed`: a point light whose only lit face is +x sees a point on the boundary of
  // +x, +y and +z through that face.
  Frame frame = cascadeFrame(1.0f);
  Light bulb = shadowLight(1, 6, 0);
  bulb.position = {0, -4, 0, 0};
  const auto lit = run.run("sampleShadow", frame, bulb, {1, 0, 0, 0, 0, 0},
                           {{3, -1, 3, 5}, {0, -1, 3, 5}, {-3, -1, 3, 5}});
  ASSERT_EQ(lit.size(), 3u);
  EXPECT_EQ(lit[0].first, 1.0f);  // (3, 3, 3) from the light: +x
  EXPECT_NEAR(lit[1].first, 0.0f, 1e-6f);  // (0, 3, 3): +y
  EXPECT_NEAR(lit[2].first, 0.0f, 1e-6f);  // (-3, 3, 3): -x
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
