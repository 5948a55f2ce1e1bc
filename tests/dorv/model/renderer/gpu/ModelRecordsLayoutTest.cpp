// The WGSL records of model.wgsl and model-skin.wgsl against the C++ ones: a Frame, a Draw and a
// Light hold a distinct value in every field; a compute entry composed with the shader modules
// copies each field by name to the C++ offset of that field; every value comes back in place.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "ModelRendererGpu.h"
#include "dorv/gpu/ShaderLibrary.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelRecordsLayout = ModelRendererGpuTest;

constexpr uint32_t kFrameWords = sizeof(Frame) / 4;
constexpr uint32_t kDrawWords = sizeof(Draw) / 4;
constexpr uint32_t kLightWords = sizeof(Light) / 4;
constexpr uint32_t kWords = kFrameWords + kDrawWords + kLightWords;

// One copy statement: `put` of `kind` (V vec4, U vec4<u32>, I vec4<i32>, M mat4) of `field`
// into word `at`, repeated `count` times at a stride of `stride` words.
struct Copy {
  char kind;
  std::string field;  // "[i]" stands for the loop index
  size_t at;          // bytes
  uint32_t count = 1;
  size_t stride = 0;  // bytes
};

std::string statement(const Copy& copy, uint32_t base) {
  const std::string at = std::to_string(base + copy.at / 4);
  const std::string& field = copy.field;
  if (copy.count == 1) return std::string("put") + copy.kind + "(" + at + "u, " + field + ");\n";
  return "for (var i = 0u; i < " + std::to_string(copy.count) + "u; i++) { put" + copy.kind + "(" +
         at + "u + i * " + std::to_string(copy.stride / 4) + "u, " + field + "); }\n";
}

std::string copyShader() {
  std::vector<Copy> frame = {
      {'M', "frame.viewProjection", offsetof(Frame, viewProjection)},
      {'V', "frame.eye", offsetof(Frame, eye)},
      {'V', "frame.sky", offsetof(Frame, sky)},
      {'V', "frame.ground", offsetof(Frame, ground)},
      {'V', "frame.shadowTexel", offsetof(Frame, shadowTexel)},
      {'V', "frame.cascadeSplits", offsetof(Frame, cascadeSplits)},
      {'M', "frame.shadowMatrices[i]", offsetof(Frame, shadowMatrices), 16, 64},
      {'V', "frame.shadowParams[i]", offsetof(Frame, shadowParams), 16, 16},
      {'M', "frame.inverseViewProjection", offsetof(Frame, inverseViewProjection)},
      {'V', "frame.zenith", offsetof(Frame, zenith)},
      {'V', "frame.horizon", offsetof(Frame, horizon)},
      {'V', "frame.nadir", offsetof(Frame, nadir)},
      {'V', "frame.fog", offsetof(Frame, fog)},
      {'V', "frame.sun", offsetof(Frame, sun)},
      {'V', "frame.sunColor", offsetof(Frame, sunColor)},
      {'V', "frame.temporal", offsetof(Frame, temporal)},
      {'U', "frame.bakedLights[i]", offsetof(Frame, bakedLights), 64, 16},
      {'V', "frame.clusterView", offsetof(Frame, clusterView)},
      {'V', "frame.clusterGrid", offsetof(Frame, clusterGrid)},
      {'V', "frame.environment", offsetof(Frame, environment)},
      {'V', "frame.irradiance[i]", offsetof(Frame, irradiance), 9, 16},
      {'M', "frame.previousViewProjection", offsetof(Frame, previousViewProjection)},
      {'V', "frame.occlusion", offsetof(Frame, occlusion)},
      {'V', "frame.reflections[i].low", offsetof(Frame, reflections) + offsetof(Reflection, low),
       4, sizeof(Reflection)},
      {'V', "frame.reflections[i].high",
       offsetof(Frame, reflections) + offsetof(Reflection, high), 4, sizeof(Reflection)},
      {'V', "frame.reflections[i].position",
       offsetof(Frame, reflections) + offsetof(Reflection, position), 4, sizeof(Reflection)},
      {'V', "frame.haze", offsetof(Frame, haze)},
      {'V', "frame.volume", offsetof(Frame, volume)},
      {'U', "frame.volumeLights[i]", offsetof(Frame, volumeLights), 2, 16},
      {'V', "frame.reflect", offsetof(Frame, reflect)},
      {'U', "frame.shadowSlots[i]", offsetof(Frame, shadowSlots), 16, 16},
      {'U', "frame.maskLights[i]", offsetof(Frame, maskLights), 4, 16},
  };
  for (uint32_t r = 0; r < Frame::kMaxReflections; ++r) {
    const std::string name = "frame.reflections[" + std::to_string(r) + "].irradiance[i]";
    frame.push_back({'V', name,
                     offsetof(Frame, reflections) + r * sizeof(Reflection) +
                         offsetof(Reflection, irradiance),
                     9, 16});
  }
  const std::vector<Copy> draw = {
      {'M', "draws[0].model", offsetof(Draw, model)},
      {'V', "draws[0].normal0", offsetof(Draw, normal0)},
      {'V', "draws[0].normal1", offsetof(Draw, normal1)},
      {'V', "draws[0].normal2", offsetof(Draw, normal2)},
      {'V', "draws[0].params", offsetof(Draw, params)},
      {'V', "draws[0].surface", offsetof(Draw, surface)},
      {'U', "draws[0].morph", offsetof(Draw, morph)},
      {'U', "draws[0].written[i]", offsetof(Draw, written), 2, 16},
      {'V', "draws[0].baseColor", offsetof(Draw, baseColor)},
      {'V', "draws[0].emissive", offsetof(Draw, emissive)},
      {'V', "draws[0].pbr", offsetof(Draw, pbr)},
      {'I', "draws[0].maps", offsetof(Draw, maps)},
      {'M', "draws[0].previous", offsetof(Draw, previous)},
      {'U', "draws[0].posed", offsetof(Draw, posed)},
      {'V', "draws[0].probe[i]", offsetof(Draw, probe), 9, 16},
  };
  const std::vector<Copy> light = {
      {'V', "lights[0].position", offsetof(Light, position)},
      {'V', "lights[0].direction", offsetof(Light, direction)},
      {'V', "lights[0].color", offsetof(Light, color)},
      {'V', "lights[0].cones", offsetof(Light, cones)},
      {'V', "lights[0].shadow", offsetof(Light, shadow)},
      {'V', "lights[0].extent", offsetof(Light, extent)},
  };
  std::string code = ShaderLibrary::compose("model.wgsl");
  code += R"(
@group(0) @binding(14) var<storage, read_write> copied: array<u32>;
fn putV(at: u32, v: vec4<f32>) { for (var k = 0u; k < 4u; k++) { copied[at + k] = bitcast<u32>(v[k]); } }
fn putU(at: u32, v: vec4<u32>) { for (var k = 0u; k < 4u; k++) { copied[at + k] = v[k]; } }
fn putI(at: u32, v: vec4<i32>) { for (var k = 0u; k < 4u; k++) { copied[at + k] = bitcast<u32>(v[k]); } }
fn putM(at: u32, m: mat4x4<f32>) { for (var c = 0u; c < 4u; c++) { putV(at + c * 4u, m[c]); } }
@compute @workgroup_size(1) fn copyRecords() {
)";
  for (const Copy& copy : frame) code += statement(copy, 0);
  for (const Copy& copy : draw) code += statement(copy, kFrameWords);
  for (const Copy& copy : light) code += statement(copy, kFrameWords + kDrawWords);
  code += "}\n";
  return code;
}

WGPUBuffer buffer(WGPUDevice device, uint64_t size, WGPUBufferUsage usage) {
  WGPUBufferDescriptor desc{};
  desc.size = size;
  desc.usage = usage;
  return wgpuDeviceCreateBuffer(device, &desc);
}

TEST_F(ModelRecordsLayout, EveryFieldSitsAtItsCppOffset) {
  // Word i of the three records holds the float i + 1: distinct, and exact through f32 and u32.
  std::vector<uint32_t> words(kWords);
  for (uint32_t i = 0; i < kWords; ++i) {
    const float value = static_cast<float>(i + 1);
    std::memcpy(&words[i], &value, 4);
  }
  WGPUDevice gpu = device();
  WGPUQueue queue = gpu_->queue;
  WGPUBuffer frame = buffer(gpu, sizeof(Frame), WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
  WGPUBuffer draws = buffer(gpu, sizeof(Draw), WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst);
  WGPUBuffer lights =
      buffer(gpu, sizeof(Light), WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst);
  WGPUBuffer copied =
      buffer(gpu, kWords * 4, WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc);
  WGPUBuffer readback =
      buffer(gpu, kWords * 4, WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst);
  wgpuQueueWriteBuffer(queue, frame, 0, words.data(), sizeof(Frame));
  wgpuQueueWriteBuffer(queue, draws, 0, words.data() + kFrameWords, sizeof(Draw));
  wgpuQueueWriteBuffer(queue, lights, 0, words.data() + kFrameWords + kDrawWords, sizeof(Light));

  const std::string code = copyShader();
  WGPUShaderModule module = createShaderModule(gpu, "model.wgsl", code);
  WGPUComputePipelineDescriptor pipelineDesc{};
  pipelineDesc.compute.module = module;
  pipelineDesc.compute.entryPoint = view("copyRecords");
  WGPUComputePipeline pipeline = wgpuDeviceCreateComputePipeline(gpu, &pipelineDesc);
  WGPUBindGroupLayout layout0 = wgpuComputePipelineGetBindGroupLayout(pipeline, 0);
  WGPUBindGroupLayout layout1 = wgpuComputePipelineGetBindGroupLayout(pipeline, 1);
  WGPUBindGroupEntry entries0[3]{};
  entries0[0].binding = 0;
  entries0[0].buffer = frame;
  entries0[1].binding = 6;
  entries0[1].buffer = lights;
  entries0[2].binding = 14;
  entries0[2].buffer = copied;
  WGPUBindGroupDescriptor group0Desc{};
  group0Desc.layout = layout0;
  group0Desc.entryCount = 3;
  group0Desc.entries = entries0;
  WGPUBindGroup group0 = wgpuDeviceCreateBindGroup(gpu, &group0Desc);
  WGPUBindGroupEntry entry1{};
  entry1.binding = 0;
  entry1.buffer = draws;
  WGPUBindGroupDescriptor group1Desc{};
  group1Desc.layout = layout1;
  group1Desc.entryCount = 1;
  group1Desc.entries = &entry1;
  WGPUBindGroup group1 = wgpuDeviceCreateBindGroup(gpu, &group1Desc);

  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu, nullptr);
  WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, nullptr);
  wgpuComputePassEncoderSetPipeline(pass, pipeline);
  wgpuComputePassEncoderSetBindGroup(pass, 0, group0, 0, nullptr);
  wgpuComputePassEncoderSetBindGroup(pass, 1, group1, 0, nullptr);
  wgpuComputePassEncoderDispatchWorkgroups(pass, 1, 1, 1);
  wgpuComputePassEncoderEnd(pass);
  wgpuCommandEncoderCopyBufferToBuffer(encoder, copied, 0, readback, 0, kWords * 4);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(queue, 1, &commands);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(gpu_->readBuffer(readback, kWords * 4, bytes)) << gpu_->error;
  EXPECT_EQ(validationErrors(), "");

  std::vector<uint32_t> got(kWords);
  std::memcpy(got.data(), bytes.data(), kWords * 4);
  int wrong = 0;
  for (uint32_t i = 0; i < kWords && wrong < 10; ++i) {
    if (got[i] == words[i]) continue;
    ++wrong;
    const char* record = i < kFrameWords ? "Frame" : i < kFrameWords + kDrawWords ? "Draw" : "Light";
    const uint32_t offset = i < kFrameWords ? i : i < kFrameWords + kDrawWords ? i - kFrameWords
                                                                               : i - kFrameWords - kDrawWords;
    ADD_FAILURE() << record << " byte " << offset * 4 << ": got word " << got[i];
  }

  wgpuCommandBufferRelease(commands);
  wgpuComputePassEncoderRelease(pass);
  wgpuCommandEncoderRelease(encoder);
  wgpuBindGroupRelease(group1);
  wgpuBindGroupRelease(group0);
  wgpuBindGroupLayoutRelease(layout1);
  wgpuBindGroupLayoutRelease(layout0);
  wgpuComputePipelineRelease(pipeline);
  wgpuShaderModuleRelease(module);
  for (WGPUBuffer b : {frame, draws, lights, copied, readback}) {
    wgpuBufferDestroy(b);
    wgpuBufferRelease(b);
  }
}

}  // namespace
}  // namespace dorv::test
