/*
 * Drives a GPU view from the test's own thread and reads its results back. The waits for
 * readiness, idleness and a capture share one loop that draws a frame, checks a condition and
 * gives up after a deadline; they differ only in the condition. Reading a texture layer needs the
 * renderer's device, so it comes after the view is ready. It runs a compute pass into a storage
 * buffer, copies that to a mappable buffer and pumps the instance until the mapping is reported.
 */
#include "ViewFixture.h"

#include <thread>

#include "EventPump.h"
#include "dorv/gpu/Renderer.h"
#include "editor/Editor.h"

namespace plimbtest {

namespace {

// Loads each texel (decoded from sRGB) and encodes it again, so the bytes come out as stored.
const char* const kLayerShader = R"(
@group(0) @binding(0) var layer: texture_2d_array<f32>;
@group(0) @binding(1) var<storage, read_write> copied: array<u32>;
fn encode(c: f32) -> f32 {
  if (c <= 0.0031308) { return 12.92 * c; }
  return 1.055 * pow(c, 1.0 / 2.4) - 0.055;
}
@compute @workgroup_size(8, 8) fn main(@builtin(global_invocation_id) id: vec3u) {
  let size = textureDimensions(layer);
  if (id.x >= size.x || id.y >= size.y) { return; }
  let c = textureLoad(layer, id.xy, 0, 0);
  copied[id.y * size.x + id.x] = pack4x8unorm(vec4f(encode(c.r), encode(c.g), encode(c.b), c.a));
}
)";

// WGPU_STRLEN means the text ends at its null character, so no length is counted here. The view
// only points at the characters.
WGPUStringView text(const char* value) { return {value, WGPU_STRLEN}; }

}  // namespace

// The condition is checked before the first frame, so one that already holds draws nothing. It is
// checked again ahead of the deadline, so a last frame that arrives late still counts.
bool frameUntil(editor::GpuView& view, const std::function<bool()>& done, bool visible,
                std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    view.frame(visible);
    if (done()) break;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool viewReady(editor::GpuView& view, bool visible) {
  // The result can be dropped: after a timeout the state is still 0, and the comparison with 1
  // below gives false.
  frameUntil(view, [&] { return view.renderer().state() != 0; }, visible);
  return view.renderer().state() == 1 && view.renderer().backendType() == WGPUBackendType_Vulkan;
}

bool frameUntilIdle(editor::GpuView& view, editor::Editor* editor) {
  return frameUntil(view, [&] {
    // Passing the request on before the checks below keeps the loop drawing while the editor still
    // wants a redraw. A null editor skips this.
    if (editor && editor->redrawPending()) view.markDirty();
    return view.firstFrameShown() && !view.dirty() && !view.renderer().isSceneBusy();
  });
}

bool captureView(editor::GpuView& view, ViewCapture& capture) {
  // The callback writes through a reference, so the capture must outlive its delivery.
  const bool accepted = view.capture([&capture](std::uint32_t width, std::uint32_t height,
                                                std::vector<std::uint8_t> pixels) {
    capture.width = width;
    capture.height = height;
    capture.pixels = std::move(pixels);
    ++capture.calls;
  });
  // The count is not reset here, so a ViewCapture that was already filled would end the wait at
  // once. Pass a fresh one each time.
  return accepted && frameUntil(view, [&] { return capture.calls > 0; });
}

std::vector<std::uint8_t> readLayer(editor::GpuView& view, WGPUTexture texture, std::uint32_t layer) {
  const WGPUDevice device = view.renderer().device();
  const std::uint32_t width = wgpuTextureGetWidth(texture), height = wgpuTextureGetHeight(texture);
  // Four bytes a texel, the one u32 the shader packs; widened first so the product is made in 64
  // bits.
  const std::uint64_t bytes = std::uint64_t{width} * height * 4;

  WGPUShaderSourceWGSL wgsl{};
  wgsl.chain.sType = WGPUSType_ShaderSourceWGSL;
  wgsl.code = text(kLayerShader);
  WGPUShaderModuleDescriptor moduleDesc{};
  moduleDesc.nextInChain = &wgsl.chain;
  WGPUShaderModule module = wgpuDeviceCreateShaderModule(device, &moduleDesc);
  WGPUComputePipelineDescriptor pipelineDesc{};
  pipelineDesc.compute.module = module;
  pipelineDesc.compute.entryPoint = text("main");
  WGPUComputePipeline pipeline = wgpuDeviceCreateComputePipeline(device, &pipelineDesc);
  // The pipeline was given no layout, so WebGPU derives one from the shader, and the bind group
  // must use that one.
  WGPUBindGroupLayout layout = wgpuComputePipelineGetBindGroupLayout(pipeline, 0);

  WGPUTextureViewDescriptor viewDesc{};
  // The shader declares an array texture, so the view is an array of one layer; the wanted layer
  // becomes index 0, which the shader loads.
  viewDesc.dimension = WGPUTextureViewDimension_2DArray;
  viewDesc.baseArrayLayer = layer;
  viewDesc.arrayLayerCount = 1;
  viewDesc.mipLevelCount = 1;
  WGPUTextureView layerView = wgpuTextureCreateView(texture, &viewDesc);
  WGPUBufferDescriptor storageDesc{};
  // WebGPU lets a MapRead buffer be only a copy destination, so the shader writes here and a
  // second buffer is mapped.
  storageDesc.usage = WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc;
  storageDesc.size = bytes;
  WGPUBuffer storage = wgpuDeviceCreateBuffer(device, &storageDesc);
  WGPUBufferDescriptor readbackDesc{};
  readbackDesc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
  readbackDesc.size = bytes;
  WGPUBuffer readback = wgpuDeviceCreateBuffer(device, &readbackDesc);
  WGPUBindGroupEntry entries[2] = {};
  entries[0].binding = 0;
  entries[0].textureView = layerView;
  entries[1].binding = 1;
  entries[1].buffer = storage;
  entries[1].size = bytes;
  WGPUBindGroupDescriptor groupDesc{};
  groupDesc.layout = layout;
  groupDesc.entryCount = 2;
  groupDesc.entries = entries;
  WGPUBindGroup group = wgpuDeviceCreateBindGroup(device, &groupDesc);

  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(device, nullptr);
  WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, nullptr);
  wgpuComputePassEncoderSetPipeline(pass, pipeline);
  wgpuComputePassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
  // Rounded up to whole groups of 8: a width of 20 gives 27 / 8 = 3 groups, or 24 columns, and the
  // shader returns early for the 4 outside.
  wgpuComputePassEncoderDispatchWorkgroups(pass, (width + 7) / 8, (height + 7) / 8, 1);
  wgpuComputePassEncoderEnd(pass);
  wgpuComputePassEncoderRelease(pass);
  wgpuCommandEncoderCopyBufferToBuffer(encoder, storage, 0, readback, 0, bytes);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  WGPUQueue queue = wgpuDeviceGetQueue(device);
  wgpuQueueSubmit(queue, 1, &commands);

  struct Mapped {
    bool done = false;
    bool ok = false;
  } mapped;
  WGPUBufferMapCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  // A lambda used as a C callback cannot capture, so it finds the result through userdata1.
  callback.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* user, void*) {
    auto* result = static_cast<Mapped*>(user);
    result->done = true;
    result->ok = status == WGPUMapAsyncStatus_Success;
  };
  callback.userdata1 = &mapped;
  wgpuBufferMapAsync(readback, WGPUMapMode_Read, 0, bytes, callback);
  dorv::test::pumpUntil(view.renderer().instance(), [&] { return mapped.done; });
  std::vector<std::uint8_t> out;
  if (mapped.ok) {
    const auto* source = static_cast<const std::uint8_t*>(wgpuBufferGetConstMappedRange(readback, 0, bytes));
    // Copied out before the unmap, which ends the mapped range. When mapping fails the result
    // stays empty.
    if (source) out.assign(source, source + bytes);
    wgpuBufferUnmap(readback);
  }

  wgpuQueueRelease(queue);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
  wgpuBindGroupRelease(group);
  wgpuTextureViewRelease(layerView);
  wgpuBindGroupLayoutRelease(layout);
  wgpuComputePipelineRelease(pipeline);
  wgpuShaderModuleRelease(module);
  // Destroying frees the buffer's memory without waiting for the last reference to go.
  for (WGPUBuffer buffer : {storage, readback}) {
    wgpuBufferDestroy(buffer);
    wgpuBufferRelease(buffer);
  }
  return out;
}

void ViewTest::TearDown() {
  // The view goes before the instance, which its renderer hands out.
  editor::deleteKeptGpuView();
  editor::releaseSharedInstance();
}

}  // namespace plimbtest
