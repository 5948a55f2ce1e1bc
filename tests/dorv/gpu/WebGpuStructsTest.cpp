// Every struct webgpu.h declares crosses a real call and comes back with the effect its fields
// ask for, so a field at the wrong offset in either platform's library build shows as a wrong
// number, a wrong pixel or an error. (The surface structs need a window and are left to it.)
// The instance, adapter, device, pipeline and frame structs cross in GpuTestDevice.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "GpuTestDevice.h"

namespace dorv::test {
namespace {

// Copies `size` bytes of a buffer into a mapped one and returns them; empty on failure.
std::vector<uint8_t> readBack(GpuTestDevice& gpu, WGPUCommandEncoder encoder, WGPUBuffer source, uint64_t size) {
  WGPUBufferDescriptor desc{};
  desc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
  desc.size = size;
  WGPUBuffer staging = wgpuDeviceCreateBuffer(gpu.device, &desc);
  wgpuCommandEncoderCopyBufferToBuffer(encoder, source, 0, staging, 0, size);
  WGPUCommandBufferDescriptor commandsDesc{};
  commandsDesc.label = view("read-back commands");
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, &commandsDesc);
  wgpuQueueSubmit(gpu.queue, 1, &commands);
  wgpuCommandBufferRelease(commands);

  bool done = false;
  WGPUBufferMapCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPUMapAsyncStatus, WGPUStringView, void* user, void*) { *static_cast<bool*>(user) = true; };
  callback.userdata1 = &done;
  wgpuBufferMapAsync(staging, WGPUMapMode_Read, 0, size, callback);
  std::vector<uint8_t> bytes;
  if (gpu.waitFor(done) && wgpuBufferGetMapState(staging) == WGPUBufferMapState_Mapped) {
    bytes.resize(size);
    EXPECT_EQ(wgpuBufferReadMappedRange(staging, 0, bytes.data(), size), WGPUStatus_Success);
    wgpuBufferUnmap(staging);
  }
  wgpuBufferRelease(staging);
  return bytes;
}

WGPUBuffer makeBuffer(GpuTestDevice& gpu, WGPUBufferUsage usage, uint64_t size) {
  WGPUBufferDescriptor desc{};
  desc.usage = usage | WGPUBufferUsage_CopySrc;
  desc.size = size;
  return wgpuDeviceCreateBuffer(gpu.device, &desc);
}

// Copies a texture aspect (rows padded to 256 bytes) into a buffer the caller reads back.
WGPUBuffer copyOut(GpuTestDevice& gpu, WGPUCommandEncoder encoder, WGPUTexture texture, WGPUTextureAspect aspect,
                   uint32_t width, uint32_t height) {
  WGPUBuffer buffer = makeBuffer(gpu, WGPUBufferUsage_CopyDst, uint64_t{256} * height);
  WGPUTexelCopyTextureInfo source{};
  source.texture = texture;
  source.aspect = aspect;
  WGPUTexelCopyBufferInfo destination{};
  destination.buffer = buffer;
  destination.layout.bytesPerRow = 256;
  destination.layout.rowsPerImage = height;
  WGPUExtent3D extent{width, height, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
  return buffer;
}

WGPUShaderModule compile(GpuTestDevice& gpu, const char* code) {
  WGPUShaderSourceWGSL wgsl{};
  wgsl.code = view(code);
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &wgsl.chain;
  return wgpuDeviceCreateShaderModule(gpu.device, &desc);
}

TEST(WebGpuStructs, LimitsFeaturesAndCompilationMessagesComeBackFilledIn) {
  GpuTestDevice gpu;
  ASSERT_TRUE(gpu.open()) << gpu.error;

  WGPUCompatibilityModeLimits compat{};
  WGPULimits limits{};
  limits.nextInChain = &compat.chain;
  ASSERT_EQ(wgpuAdapterGetLimits(gpu.adapter, &limits), WGPUStatus_Success);
  // WebGPU's own minimums for a core adapter, first to last field.
  EXPECT_GE(limits.maxTextureDimension1D, 8192u);
  EXPECT_GE(limits.maxBindGroups, 4u);
  EXPECT_GE(limits.maxUniformBufferBindingSize, 65536u);
  EXPECT_LE(limits.minUniformBufferOffsetAlignment, 256u);
  EXPECT_GE(limits.maxComputeWorkgroupSizeX, 256u);
  EXPECT_GE(limits.maxComputeWorkgroupsPerDimension, 65535u);
  EXPECT_NE(compat.maxStorageBuffersInFragmentStage, WGPU_LIMIT_U32_UNDEFINED);
  WGPULimits deviceLimits{};
  ASSERT_EQ(wgpuDeviceGetLimits(gpu.device, &deviceLimits), WGPUStatus_Success);
  EXPECT_GE(deviceLimits.maxComputeWorkgroupsPerDimension, 65535u);

  WGPUSupportedFeatures features{};
  wgpuAdapterGetFeatures(gpu.adapter, &features);
  ASSERT_GT(features.featureCount, 0u);
  for (size_t i = 0; i < features.featureCount; ++i) {
    EXPECT_TRUE(wgpuAdapterHasFeature(gpu.adapter, features.features[i])) << features.features[i];
  }
  wgpuSupportedFeaturesFreeMembers(features);

  WGPUShaderModule broken = compile(gpu, "\n  fn broken( -> {");
  struct Messages {
    bool done = false;
    size_t count = 0;
    WGPUCompilationMessageType type{};
    uint64_t line = 0;
    std::string text;
  } messages;
  WGPUCompilationInfoCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPUCompilationInfoRequestStatus, WGPUCompilationInfo const* info, void* user, void*) {
    auto m = static_cast<Messages*>(user);
    m->done = true;
    m->count = info ? info->messageCount : 0;
    if (m->count) {
      m->type = info->messages[0].type;
      m->line = info->messages[0].lineNum;
      m->text = str(info->messages[0].message);
    }
  };
  callback.userdata1 = &messages;
  wgpuShaderModuleGetCompilationInfo(broken, callback);
  ASSERT_TRUE(gpu.waitFor(messages.done));
  wgpuShaderModuleRelease(broken);
  ASSERT_GE(messages.count, 1u);
  EXPECT_EQ(messages.type, WGPUCompilationMessageType_Error);
  EXPECT_EQ(messages.line, 2u) << messages.text;
  EXPECT_FALSE(messages.text.empty());
  gpu.uncapturedErrors.clear();  // the broken module reported itself there too
}

const char* const kComputeShader = R"(
override scale: f32;
struct Params { add: f32 }
@group(0) @binding(0) var<storage, read_write> result: array<f32>;
@group(0) @binding(1) var<uniform> params: Params;
@group(0) @binding(2) var pick: sampler;
@group(0) @binding(3) var source: texture_2d<f32>;
@group(0) @binding(4) var written: texture_storage_2d<rgba8unorm, write>;
@compute @workgroup_size(1) fn main() {
  result[0] = textureSampleLevel(source, pick, vec2f(0.75, 0.25), 0.0).r * scale + params.add;
  textureStore(written, vec2u(1, 0), vec4f(0.25, 0.5, 0.75, 1.0));
}
)";

TEST(WebGpuStructs, AComputePassSeesEveryKindOfBindingAndTheConstants) {
  GpuTestDevice gpu;
  ASSERT_TRUE(gpu.open()) << gpu.error;

  // The sampled texture: 2 x 2 texels, red 200 at (1, 0) only.
  WGPUTextureDescriptor sourceDesc{};
  sourceDesc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
  sourceDesc.size = {2, 2, 1};
  sourceDesc.format = WGPUTextureFormat_RGBA8Unorm;
  WGPUTexture source = wgpuDeviceCreateTexture(gpu.device, &sourceDesc);
  const uint8_t texels[16] = {10, 0, 0, 255, 200, 0, 0, 255, 30, 0, 0, 255, 40, 0, 0, 255};
  WGPUTexelCopyTextureInfo destination{};
  destination.texture = source;
  WGPUTexelCopyBufferLayout layout{};
  layout.bytesPerRow = 8;
  layout.rowsPerImage = 2;
  WGPUExtent3D size{2, 2, 1};
  wgpuQueueWriteTexture(gpu.queue, &destination, texels, sizeof texels, &layout, &size);

  WGPUTextureDescriptor writtenDesc{};
  writtenDesc.usage = WGPUTextureUsage_StorageBinding | WGPUTextureUsage_CopySrc;
  writtenDesc.size = {2, 1, 1};
  writtenDesc.format = WGPUTextureFormat_RGBA8Unorm;
  WGPUTexture written = wgpuDeviceCreateTexture(gpu.device, &writtenDesc);

  WGPUTextureViewDescriptor viewDesc{};
  viewDesc.format = WGPUTextureFormat_RGBA8Unorm;
  viewDesc.dimension = WGPUTextureViewDimension_2D;
  viewDesc.mipLevelCount = 1;
  viewDesc.arrayLayerCount = 1;
  WGPUTextureView sourceView = wgpuTextureCreateView(source, &viewDesc);
  WGPUTextureView writtenView = wgpuTextureCreateView(written, &viewDesc);

  WGPUSamplerDescriptor samplerDesc{};
  samplerDesc.magFilter = WGPUFilterMode_Nearest;
  samplerDesc.minFilter = WGPUFilterMode_Nearest;
  samplerDesc.lodMaxClamp = 1.0f;
  WGPUSampler sampler = wgpuDeviceCreateSampler(gpu.device, &samplerDesc);

  WGPUBuffer result = makeBuffer(gpu, WGPUBufferUsage_Storage, 16);
  // The uniform sits at a dynamic offset of 256; 0.5 there, 99 at the start.
  WGPUBuffer params = makeBuffer(gpu, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, 512);
  const float add[2] = {99.0f, 0.5f};
  wgpuQueueWriteBuffer(gpu.queue, params, 0, &add[0], 4);
  wgpuQueueWriteBuffer(gpu.queue, params, 256, &add[1], 4);

  WGPUBindGroupLayoutEntry layoutEntries[5]{};
  for (uint32_t i = 0; i < 5; ++i) {
    layoutEntries[i].binding = i;
    layoutEntries[i].visibility = WGPUShaderStage_Compute;
  }
  layoutEntries[0].buffer.type = WGPUBufferBindingType_Storage;
  layoutEntries[1].buffer.type = WGPUBufferBindingType_Uniform;
  layoutEntries[1].buffer.hasDynamicOffset = 1;
  layoutEntries[1].buffer.minBindingSize = 4;
  layoutEntries[2].sampler.type = WGPUSamplerBindingType_NonFiltering;
  layoutEntries[3].texture.sampleType = WGPUTextureSampleType_UnfilterableFloat;
  layoutEntries[3].texture.viewDimension = WGPUTextureViewDimension_2D;
  layoutEntries[4].storageTexture.access = WGPUStorageTextureAccess_WriteOnly;
  layoutEntries[4].storageTexture.format = WGPUTextureFormat_RGBA8Unorm;
  layoutEntries[4].storageTexture.viewDimension = WGPUTextureViewDimension_2D;
  WGPUBindGroupLayoutDescriptor groupLayoutDesc{};
  groupLayoutDesc.entryCount = 5;
  groupLayoutDesc.entries = layoutEntries;
  WGPUBindGroupLayout groupLayout = wgpuDeviceCreateBindGroupLayout(gpu.device, &groupLayoutDesc);

  WGPUBindGroupEntry entries[5]{};
  for (uint32_t i = 0; i < 5; ++i) entries[i].binding = i;
  entries[0].buffer = result;
  entries[1].buffer = params;
  entries[1].size = 4;
  entries[2].sampler = sampler;
  entries[3].textureView = sourceView;
  entries[4].textureView = writtenView;
  WGPUBindGroupDescriptor groupDesc{};
  groupDesc.layout = groupLayout;
  groupDesc.entryCount = 5;
  groupDesc.entries = entries;
  WGPUBindGroup group = wgpuDeviceCreateBindGroup(gpu.device, &groupDesc);

  WGPUPipelineLayoutDescriptor pipelineLayoutDesc{};
  pipelineLayoutDesc.bindGroupLayoutCount = 1;
  pipelineLayoutDesc.bindGroupLayouts = &groupLayout;
  WGPUPipelineLayout pipelineLayout = wgpuDeviceCreatePipelineLayout(gpu.device, &pipelineLayoutDesc);

  WGPUShaderModule module = compile(gpu, kComputeShader);
  WGPUConstantEntry scale{};
  scale.key = view("scale");
  scale.value = 2.0;
  WGPUComputePipelineDescriptor pipelineDesc{};
  pipelineDesc.layout = pipelineLayout;
  pipelineDesc.compute.module = module;
  pipelineDesc.compute.entryPoint = view("main");
  pipelineDesc.compute.constantCount = 1;
  pipelineDesc.compute.constants = &scale;
  struct Created {
    bool done = false;
    WGPUComputePipeline pipeline = nullptr;
    std::string message;
  } created;
  WGPUCreateComputePipelineAsyncCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPUCreatePipelineAsyncStatus, WGPUComputePipeline pipeline, WGPUStringView message,
                         void* user, void*) {
    auto c = static_cast<Created*>(user);
    c->pipeline = pipeline;
    c->message = str(message);
    c->done = true;
  };
  callback.userdata1 = &created;
  wgpuDeviceCreateComputePipelineAsync(gpu.device, &pipelineDesc, callback);
  ASSERT_TRUE(gpu.waitFor(created.done));
  ASSERT_NE(created.pipeline, nullptr) << created.message;

  WGPUCommandEncoderDescriptor encoderDesc{};
  encoderDesc.label = view("compute encoder");
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, &encoderDesc);
  WGPUComputePassDescriptor passDesc{};
  passDesc.label = view("compute pass");
  WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, &passDesc);
  wgpuComputePassEncoderSetPipeline(pass, created.pipeline);
  const uint32_t dynamicOffset = 256;
  wgpuComputePassEncoderSetBindGroup(pass, 0, group, 1, &dynamicOffset);
  wgpuComputePassEncoderDispatchWorkgroups(pass, 1, 1, 1);
  wgpuComputePassEncoderEnd(pass);
  wgpuComputePassEncoderRelease(pass);
  WGPUBuffer writtenCopy = copyOut(gpu, encoder, written, WGPUTextureAspect_All, 2, 1);
  std::vector<uint8_t> resultBytes = readBack(gpu, encoder, result, 16);
  wgpuCommandEncoderRelease(encoder);
  WGPUCommandEncoder second = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  std::vector<uint8_t> writtenBytes = readBack(gpu, second, writtenCopy, 256);
  wgpuCommandEncoderRelease(second);

  ASSERT_EQ(resultBytes.size(), 16u);
  float value = 0;
  std::memcpy(&value, resultBytes.data(), 4);
  EXPECT_NEAR(value, 200.0f / 255.0f * 2.0f + 0.5f, 1e-4f);  // texel (1, 0) x scale + uniform
  ASSERT_EQ(writtenBytes.size(), 256u);
  const uint8_t expected[4] = {64, 128, 191, 255};  // (0.25, 0.5, 0.75, 1) x 255, rounded
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(writtenBytes[4 + c], expected[c], 1) << "channel " << c;
  EXPECT_TRUE(gpu.uncapturedErrors.empty()) << gpu.uncapturedErrors.front();

  wgpuComputePipelineRelease(created.pipeline);
  wgpuShaderModuleRelease(module);
  wgpuPipelineLayoutRelease(pipelineLayout);
  wgpuBindGroupRelease(group);
  wgpuBindGroupLayoutRelease(groupLayout);
  wgpuBufferRelease(writtenCopy);
  wgpuBufferRelease(params);
  wgpuBufferRelease(result);
  wgpuSamplerRelease(sampler);
  wgpuTextureViewRelease(writtenView);
  wgpuTextureViewRelease(sourceView);
  wgpuTextureRelease(written);
  wgpuTextureRelease(source);
}

const char* const kRenderShader = R"(
struct Out { @builtin(position) position: vec4f, @location(0) color: vec4f }
@vertex fn vs(@location(0) xy: vec2f, @location(1) depth: f32, @location(2) color: vec4f) -> Out {
  return Out(vec4f(xy, depth, 1.0), color);
}
@fragment fn fs(in: Out) -> @location(0) vec4f { return in.color; }
)";

// One vertex: x, y, depth, then RGBA; 28 bytes.
struct Vertex {
  float x, y, depth, r, g, b, a;
};

// Two triangles covering x0..x1 (clip space) at one depth in one colour.
void addQuad(std::vector<Vertex>& out, float x0, float x1, float depth, float r, float g, float b, float a) {
  const float corners[6][2] = {{x0, -1}, {x1, -1}, {x0, 1}, {x0, 1}, {x1, -1}, {x1, 1}};
  for (const auto& c : corners) out.push_back({c[0], c[1], depth, r, g, b, a});
}

TEST(WebGpuStructs, ARenderPassHonoursVertexLayoutDepthStencilBlendAndOcclusionQueries) {
  GpuTestDevice gpu;
  ASSERT_TRUE(gpu.open()) << gpu.error;
  constexpr uint32_t kWidth = 8, kHeight = 4;

  // Red everywhere at depth 0.5; green behind it on the left (hidden); blue at half alpha in
  // front on the right.
  std::vector<Vertex> vertices;
  addQuad(vertices, -1, 1, 0.5f, 1, 0, 0, 1);
  addQuad(vertices, -1, 0, 0.7f, 0, 1, 0, 1);
  addQuad(vertices, 0, 1, 0.3f, 0, 0, 1, 0.5f);
  const uint64_t vertexBytes = vertices.size() * sizeof(Vertex);
  WGPUBuffer vertexBuffer = makeBuffer(gpu, WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst, vertexBytes);
  wgpuQueueWriteBuffer(gpu.queue, vertexBuffer, 0, vertices.data(), vertexBytes);

  WGPUVertexAttribute attributes[3]{};
  attributes[0] = {nullptr, WGPUVertexFormat_Float32x2, 0, 0};
  attributes[1] = {nullptr, WGPUVertexFormat_Float32, 8, 1};
  attributes[2] = {nullptr, WGPUVertexFormat_Float32x4, 12, 2};
  WGPUVertexBufferLayout vertexLayout{};
  vertexLayout.stepMode = WGPUVertexStepMode_Vertex;
  vertexLayout.arrayStride = sizeof(Vertex);
  vertexLayout.attributeCount = 3;
  vertexLayout.attributes = attributes;

  WGPUShaderModule module = compile(gpu, kRenderShader);
  WGPUBlendState blend{};
  blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_SrcAlpha, WGPUBlendFactor_OneMinusSrcAlpha};
  blend.alpha = {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha};
  WGPUColorTargetState target{};
  target.format = WGPUTextureFormat_RGBA8Unorm;
  target.blend = &blend;
  WGPUFragmentState fragment{};
  fragment.module = module;
  fragment.entryPoint = view("fs");
  fragment.targetCount = 1;
  fragment.targets = &target;
  WGPUDepthStencilState depthStencil{};
  depthStencil.format = WGPUTextureFormat_Depth24PlusStencil8;
  depthStencil.depthWriteEnabled = WGPUOptionalBool_True;
  depthStencil.depthCompare = WGPUCompareFunction_Less;
  depthStencil.stencilFront.passOp = WGPUStencilOperation_Replace;
  depthStencil.stencilBack.passOp = WGPUStencilOperation_Replace;
  WGPURenderPipelineDescriptor pipelineDesc{};
  pipelineDesc.vertex.module = module;
  pipelineDesc.vertex.entryPoint = view("vs");
  pipelineDesc.vertex.bufferCount = 1;
  pipelineDesc.vertex.buffers = &vertexLayout;
  pipelineDesc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
  pipelineDesc.primitive.cullMode = WGPUCullMode_None;
  pipelineDesc.depthStencil = &depthStencil;
  pipelineDesc.multisample.count = 1;
  pipelineDesc.fragment = &fragment;
  WGPURenderPipeline pipeline = wgpuDeviceCreateRenderPipeline(gpu.device, &pipelineDesc);
  ASSERT_NE(pipeline, nullptr);

  WGPUTextureDescriptor colorDesc{};
  colorDesc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  colorDesc.size = {kWidth, kHeight, 1};
  colorDesc.format = WGPUTextureFormat_RGBA8Unorm;
  WGPUTexture color = wgpuDeviceCreateTexture(gpu.device, &colorDesc);
  WGPUTextureDescriptor depthDesc = colorDesc;
  depthDesc.format = WGPUTextureFormat_Depth24PlusStencil8;
  WGPUTexture depth = wgpuDeviceCreateTexture(gpu.device, &depthDesc);
  WGPUTextureView colorView = wgpuTextureCreateView(color, nullptr);
  WGPUTextureView depthView = wgpuTextureCreateView(depth, nullptr);

  WGPUQuerySetDescriptor queriesDesc{};
  queriesDesc.label = view("occlusion");
  queriesDesc.type = WGPUQueryType_Occlusion;
  queriesDesc.count = 2;
  WGPUQuerySet queries = wgpuDeviceCreateQuerySet(gpu.device, &queriesDesc);
  EXPECT_EQ(wgpuQuerySetGetType(queries), WGPUQueryType_Occlusion);
  EXPECT_EQ(wgpuQuerySetGetCount(queries), 2u);
  WGPUBuffer queryResults = makeBuffer(gpu, WGPUBufferUsage_QueryResolve, 16);

  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPURenderPassColorAttachment colorAttachment{};
  colorAttachment.view = colorView;
  colorAttachment.loadOp = WGPULoadOp_Clear;
  colorAttachment.storeOp = WGPUStoreOp_Store;
  colorAttachment.clearValue = {0, 0, 0, 0};
  WGPURenderPassDepthStencilAttachment depthAttachment{};
  depthAttachment.view = depthView;
  depthAttachment.depthLoadOp = WGPULoadOp_Clear;
  depthAttachment.depthStoreOp = WGPUStoreOp_Store;
  depthAttachment.depthClearValue = 1.0f;
  depthAttachment.stencilLoadOp = WGPULoadOp_Clear;
  depthAttachment.stencilStoreOp = WGPUStoreOp_Store;
  depthAttachment.stencilClearValue = 1;
  WGPURenderPassDescriptor passDesc{};
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &colorAttachment;
  passDesc.depthStencilAttachment = &depthAttachment;
  passDesc.occlusionQuerySet = queries;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
  wgpuRenderPassEncoderSetPipeline(pass, pipeline);
  wgpuRenderPassEncoderSetVertexBuffer(pass, 0, vertexBuffer, 0, vertexBytes);
  wgpuRenderPassEncoderSetStencilReference(pass, 3);
  wgpuRenderPassEncoderDraw(pass, 6, 1, 0, 0);
  wgpuRenderPassEncoderBeginOcclusionQuery(pass, 0);
  wgpuRenderPassEncoderDraw(pass, 6, 1, 6, 0);
  wgpuRenderPassEncoderEndOcclusionQuery(pass);
  wgpuRenderPassEncoderSetStencilReference(pass, 7);
  wgpuRenderPassEncoderBeginOcclusionQuery(pass, 1);
  wgpuRenderPassEncoderDraw(pass, 6, 1, 12, 0);
  wgpuRenderPassEncoderEndOcclusionQuery(pass);
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  wgpuCommandEncoderResolveQuerySet(encoder, queries, 0, 2, queryResults, 0);
  WGPUBuffer colorCopy = copyOut(gpu, encoder, color, WGPUTextureAspect_All, kWidth, kHeight);
  WGPUBuffer stencilCopy = copyOut(gpu, encoder, depth, WGPUTextureAspect_StencilOnly, kWidth, kHeight);
  std::vector<uint8_t> occlusion = readBack(gpu, encoder, queryResults, 16);
  wgpuCommandEncoderRelease(encoder);
  WGPUCommandEncoder second = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  std::vector<uint8_t> pixels = readBack(gpu, second, colorCopy, uint64_t{256} * kHeight);
  wgpuCommandEncoderRelease(second);
  WGPUCommandEncoder third = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  std::vector<uint8_t> stencil = readBack(gpu, third, stencilCopy, uint64_t{256} * kHeight);
  wgpuCommandEncoderRelease(third);

  ASSERT_EQ(occlusion.size(), 16u);
  uint64_t passed[2];
  std::memcpy(passed, occlusion.data(), 16);
  EXPECT_EQ(passed[0], 0u);                        // the hidden green quad
  EXPECT_EQ(passed[1], uint64_t{kWidth / 2 * kHeight});  // the blue one: half the samples
  ASSERT_EQ(pixels.size(), size_t{256} * kHeight);
  ASSERT_EQ(stencil.size(), size_t{256} * kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint8_t* got = &pixels[y * 256 + x * 4];
      bool right = x >= kWidth / 2;
      // Right: blue at alpha 0.5 over red, 0.5 x 255 = 127.5; alpha 0.5 + 1 x 0.5 = 1.
      const uint8_t want[4] = {uint8_t(right ? 128 : 255), 0, uint8_t(right ? 128 : 0), 255};
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], 1) << x << "," << y << " channel " << c;
      EXPECT_EQ(stencil[y * 256 + x], right ? 7 : 3) << x << "," << y;
    }
  }
  EXPECT_TRUE(gpu.uncapturedErrors.empty()) << gpu.uncapturedErrors.front();

  wgpuBufferRelease(stencilCopy);
  wgpuBufferRelease(colorCopy);
  wgpuBufferRelease(queryResults);
  wgpuQuerySetRelease(queries);
  wgpuTextureViewRelease(depthView);
  wgpuTextureViewRelease(colorView);
  wgpuTextureRelease(depth);
  wgpuTextureRelease(color);
  wgpuRenderPipelineRelease(pipeline);
  wgpuShaderModuleRelease(module);
  wgpuBufferRelease(vertexBuffer);
}

// Labels reach the library's messages, timestamp writes are read (and refused without the
// feature), and a work-done future completes through WaitAny.
TEST(WebGpuStructs, LabelsTimestampWritesAndFuturesReachTheLibrary) {
  GpuTestDevice gpu;
  ASSERT_TRUE(gpu.open()) << gpu.error;

  wgpuDevicePushErrorScope(gpu.device, WGPUErrorFilter_Validation);
  WGPUCommandEncoderDescriptor encoderDesc{};
  encoderDesc.label = view("labelled encoder");
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, &encoderDesc);
  wgpuCommandEncoderPopDebugGroup(encoder);  // nothing was pushed: the encoder is invalid
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  GpuTestDevice::PoppedError labelled = gpu.popErrorScope();
  ASSERT_TRUE(labelled.done);
  EXPECT_EQ(labelled.type, WGPUErrorType_Validation);
  EXPECT_NE(labelled.message.find("labelled encoder"), std::string::npos) << labelled.message;
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);

  wgpuDevicePushErrorScope(gpu.device, WGPUErrorFilter_Validation);
  WGPUQuerySetDescriptor queriesDesc{};
  queriesDesc.type = WGPUQueryType_Occlusion;
  queriesDesc.count = 2;
  WGPUQuerySet queries = wgpuDeviceCreateQuerySet(gpu.device, &queriesDesc);
  WGPUPassTimestampWrites timestamps{};
  timestamps.querySet = queries;
  timestamps.beginningOfPassWriteIndex = 0;
  timestamps.endOfPassWriteIndex = 1;
  WGPUComputePassDescriptor passDesc{};
  passDesc.timestampWrites = &timestamps;
  WGPUCommandEncoder timed = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(timed, &passDesc);
  wgpuComputePassEncoderEnd(pass);
  wgpuComputePassEncoderRelease(pass);
  WGPUCommandBuffer timedCommands = wgpuCommandEncoderFinish(timed, nullptr);
  GpuTestDevice::PoppedError refused = gpu.popErrorScope();
  ASSERT_TRUE(refused.done);
  EXPECT_EQ(refused.type, WGPUErrorType_Validation);
  std::string lower = refused.message;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(lower.find("timestamp"), std::string::npos) << refused.message;
  wgpuCommandBufferRelease(timedCommands);
  wgpuCommandEncoderRelease(timed);
  wgpuQuerySetRelease(queries);

  struct WorkDone {
    bool called = false;
    WGPUQueueWorkDoneStatus status{};
  } workDone;
  WGPUQueueWorkDoneCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_WaitAnyOnly;
  callback.callback = [](WGPUQueueWorkDoneStatus status, WGPUStringView, void* user, void*) {
    static_cast<WorkDone*>(user)->status = status;
    static_cast<WorkDone*>(user)->called = true;
  };
  callback.userdata1 = &workDone;
  WGPUFutureWaitInfo wait{};
  wait.future = wgpuQueueOnSubmittedWorkDone(gpu.queue, callback);
  EXPECT_NE(wait.future.id, 0u);
  // A timeout of 0 polls (a timed wait needs an instance made for it).
  for (int tries = 0; tries < 100000 && !wait.completed; ++tries) {
    if (wgpuInstanceWaitAny(gpu.instance, 1, &wait, 0) == WGPUWaitStatus_Error) break;
  }
  EXPECT_TRUE(wait.completed);
  EXPECT_TRUE(workDone.called);
  EXPECT_EQ(workDone.status, WGPUQueueWorkDoneStatus_Success);
  EXPECT_TRUE(gpu.uncapturedErrors.empty()) << gpu.uncapturedErrors.front();
}

}  // namespace
}  // namespace dorv::test
