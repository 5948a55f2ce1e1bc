#include "ComputeReadback.h"

#include <algorithm>

namespace dorv::test {

namespace {

const char* const kCopyShader = R"(
@group(0) @binding(0) var<storage, read> source: array<u32>;
@group(0) @binding(1) var<storage, read_write> copied: array<u32>;
@compute @workgroup_size(256) fn main(@builtin(global_invocation_id) id: vec3u) {
  if (id.x < arrayLength(&copied)) { copied[id.x] = source[id.x]; }
}
)";

const char* const kLoadShader = R"(
@group(0) @binding(0) var level: texture_2d_array<f32>;
@group(0) @binding(1) var<storage, read_write> copied: array<u32>;
@compute @workgroup_size(8, 8) fn main(@builtin(global_invocation_id) id: vec3u) {
  let size = textureDimensions(level);
  if (id.x >= size.x || id.y >= size.y) { return; }
  copied[id.y * size.x + id.x] = pack4x8unorm(textureLoad(level, id.xy, 0, 0));
}
)";

// The same, encoding the loaded linear colour to sRGB again: an sRGB texture's stored bytes.
const char* const kLoadEncodedShader = R"(
@group(0) @binding(0) var level: texture_2d_array<f32>;
@group(0) @binding(1) var<storage, read_write> copied: array<u32>;
fn encode(c: vec3f) -> vec3f {
  return select(1.055 * pow(c, vec3f(1.0 / 2.4)) - 0.055, 12.92 * c, c <= vec3f(0.0031308));
}
@compute @workgroup_size(8, 8) fn main(@builtin(global_invocation_id) id: vec3u) {
  let size = textureDimensions(level);
  if (id.x >= size.x || id.y >= size.y) { return; }
  let texel = textureLoad(level, id.xy, 0, 0);
  copied[id.y * size.x + id.x] = pack4x8unorm(vec4f(encode(texel.rgb), texel.a));
}
)";

// Runs `shader` with binding 0 `input` and binding 1 a fresh storage buffer of `bytes`, and
// returns that buffer's contents.
std::vector<uint8_t> run(GpuTestDevice& gpu, const char* shader, WGPUBindGroupEntry input,
                         uint64_t bytes, uint32_t groupsX, uint32_t groupsY) {
  WGPUShaderSourceWGSL wgsl{};
  wgsl.code = view(shader);
  WGPUShaderModuleDescriptor moduleDesc{};
  moduleDesc.nextInChain = &wgsl.chain;
  WGPUShaderModule module = wgpuDeviceCreateShaderModule(gpu.device, &moduleDesc);
  WGPUComputePipelineDescriptor pipelineDesc{};
  pipelineDesc.compute.module = module;
  pipelineDesc.compute.entryPoint = view("main");
  WGPUComputePipeline pipeline = wgpuDeviceCreateComputePipeline(gpu.device, &pipelineDesc);
  WGPUBindGroupLayout layout = wgpuComputePipelineGetBindGroupLayout(pipeline, 0);

  WGPUBufferDescriptor storageDesc{};
  storageDesc.usage = WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc;
  storageDesc.size = bytes;
  WGPUBuffer storage = wgpuDeviceCreateBuffer(gpu.device, &storageDesc);
  WGPUBufferDescriptor readbackDesc{};
  readbackDesc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
  readbackDesc.size = bytes;
  WGPUBuffer readback = wgpuDeviceCreateBuffer(gpu.device, &readbackDesc);

  input.binding = 0;
  WGPUBindGroupEntry entries[2] = {input, {}};
  entries[1].binding = 1;
  entries[1].buffer = storage;
  entries[1].size = bytes;
  WGPUBindGroupDescriptor groupDesc{};
  groupDesc.layout = layout;
  groupDesc.entryCount = 2;
  groupDesc.entries = entries;
  WGPUBindGroup group = wgpuDeviceCreateBindGroup(gpu.device, &groupDesc);

  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, nullptr);
  wgpuComputePassEncoderSetPipeline(pass, pipeline);
  wgpuComputePassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
  wgpuComputePassEncoderDispatchWorkgroups(pass, groupsX, groupsY, 1);
  wgpuComputePassEncoderEnd(pass);
  wgpuComputePassEncoderRelease(pass);
  wgpuCommandEncoderCopyBufferToBuffer(encoder, storage, 0, readback, 0, bytes);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu.queue, 1, &commands);
  std::vector<uint8_t> out;
  if (!gpu.readBuffer(readback, bytes, out)) out.clear();

  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
  wgpuBindGroupRelease(group);
  wgpuBindGroupLayoutRelease(layout);
  wgpuComputePipelineRelease(pipeline);
  wgpuShaderModuleRelease(module);
  for (WGPUBuffer buffer : {storage, readback}) {
    wgpuBufferDestroy(buffer);
    wgpuBufferRelease(buffer);
  }
  return out;
}

}  // namespace

std::vector<uint8_t> readStorage(GpuTestDevice& gpu, WGPUBuffer buffer, uint64_t bytes) {
  WGPUBindGroupEntry input{};
  input.buffer = buffer;
  input.size = wgpuBufferGetSize(buffer);
  const uint64_t words = bytes / 4;
  return run(gpu, kCopyShader, input, bytes, static_cast<uint32_t>((words + 255) / 256), 1);
}

namespace {

std::vector<uint8_t> loadLevel(GpuTestDevice& gpu, const char* shader, WGPUTexture texture,
                               WGPUTextureFormat viewFormat, uint32_t level, uint32_t layer) {
  const uint32_t width = std::max(wgpuTextureGetWidth(texture) >> level, 1u);
  const uint32_t height = std::max(wgpuTextureGetHeight(texture) >> level, 1u);
  WGPUTextureViewDescriptor viewDesc{};
  viewDesc.format = viewFormat;
  viewDesc.dimension = WGPUTextureViewDimension_2DArray;
  viewDesc.baseMipLevel = level;
  viewDesc.mipLevelCount = 1;
  viewDesc.baseArrayLayer = layer;
  viewDesc.arrayLayerCount = 1;
  WGPUTextureView levelView = wgpuTextureCreateView(texture, &viewDesc);
  WGPUBindGroupEntry input{};
  input.textureView = levelView;
  std::vector<uint8_t> out =
      run(gpu, shader, input, uint64_t{width} * height * 4, (width + 7) / 8, (height + 7) / 8);
  wgpuTextureViewRelease(levelView);
  return out;
}

}  // namespace

std::vector<uint8_t> readLevel(GpuTestDevice& gpu, WGPUTexture texture,
                               WGPUTextureFormat viewFormat, uint32_t level, uint32_t layer) {
  return loadLevel(gpu, kLoadShader, texture, viewFormat, level, layer);
}

std::vector<uint8_t> readSrgbLevel(GpuTestDevice& gpu, WGPUTexture texture, uint32_t level,
                                   uint32_t layer) {
  return loadLevel(gpu, kLoadEncodedShader, texture, wgpuTextureGetFormat(texture), level, layer);
}

}  // namespace dorv::test
