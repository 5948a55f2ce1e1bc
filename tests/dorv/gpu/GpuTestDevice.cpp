#include "GpuTestDevice.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "dorv/gpu/PipelineBlobCache.h"
#include "dorv/gpu/WebGpuLibrary.h"

namespace dorv::test {

const char* const kTestShader = R"(
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
  var corners = array<vec2f, 3>(vec2f(-1.0, -1.0), vec2f(3.0, -1.0), vec2f(-1.0, 3.0));
  return vec4f(corners[i], 0.0, 1.0);
}
@fragment fn fs(@builtin(position) pos: vec4f) -> @location(0) vec4f {
  if (pos.x < 423.0) { return vec4f(1.0, 0.5, 0.0, 1.0); }
  if (pos.y < 498.0) { return vec4f(0.0, 0.0, 1.0, 1.0); }
  return vec4f(0.0, 0.214, 0.0, 0.5);
}
@group(0) @binding(0) var<storage, read_write> data: array<u32>;
@compute @workgroup_size(64) fn fill(@builtin(global_invocation_id) id: vec3u) {
  data[id.x] = id.x * 3u;
}
)";

namespace {

// Lavapipe is slow under the sanitizers; a stuck wait still ends.
constexpr auto kDeadline = std::chrono::seconds(120);

struct CountingCache {
  PipelineBlobCache::Folder* folder;
  CacheCounts* counts;
};

size_t countingLoad(const void* key, size_t keySize, void* value, size_t capacity, void* user) {
  auto cache = static_cast<CountingCache*>(user);
  size_t size = PipelineBlobCache::load(key, keySize, value, capacity, cache->folder);
  if (value && capacity) {
    ++cache->counts->loads;
    if (size) ++cache->counts->hits;
  }
  return size;
}

void countingStore(const void* key, size_t keySize, const void* value, size_t size, void* user) {
  auto cache = static_cast<CountingCache*>(user);
  ++cache->counts->stores;
  PipelineBlobCache::store(key, keySize, value, size, cache->folder);
}

}  // namespace

GpuTestDevice::~GpuTestDevice() {
  if (queue) wgpuQueueRelease(queue);
  if (device) wgpuDeviceRelease(device);
  if (adapter) wgpuAdapterRelease(adapter);
  if (instance) {
    wgpuInstanceProcessEvents(instance);
    wgpuInstanceRelease(instance);
  }
}

bool GpuTestDevice::waitFor(const bool& done) {
  auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!done) {
    wgpuInstanceProcessEvents(instance);
    if (done) break;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool GpuTestDevice::waitQueueDone() {
  bool done = false;
  WGPUQueueWorkDoneCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowProcessEvents;
  info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void* flag, void*) {
    *static_cast<bool*>(flag) = true;
  };
  info.userdata1 = &done;
  wgpuQueueOnSubmittedWorkDone(queue, info);
  return waitFor(done);
}

bool GpuTestDevice::open(const std::string& cacheFolder, CacheCounts* counts) {
  WGPUInstanceDescriptor instanceDesc{};
  instance = wgpuCreateInstance(&instanceDesc);
  if (!instance) return error = "no instance: " + webGpuLoadError(), false;

  struct AdapterResult {
    bool done = false;
    WGPUAdapter adapter = nullptr;
    std::string message;
  } adapterResult;
  WGPURequestAdapterOptions options{};
  options.backendType = WGPUBackendType_Vulkan;
  WGPURequestAdapterCallbackInfo adapterCallback{};
  adapterCallback.mode = WGPUCallbackMode_AllowProcessEvents;
  adapterCallback.callback = [](WGPURequestAdapterStatus, WGPUAdapter adapter, WGPUStringView message,
                                void* user, void*) {
    auto result = static_cast<AdapterResult*>(user);
    result->adapter = adapter;
    result->message = str(message);
    result->done = true;
  };
  adapterCallback.userdata1 = &adapterResult;
  wgpuInstanceRequestAdapter(instance, &options, adapterCallback);
  if (!waitFor(adapterResult.done) || !adapterResult.adapter) {
    return error = "no adapter: " + adapterResult.message, false;
  }
  adapter = adapterResult.adapter;
  WGPUAdapterInfo info{};
  wgpuAdapterGetInfo(adapter, &info);
  backend = info.backendType;
  adapterName = str(info.device);
  wgpuAdapterInfoFreeMembers(info);
  // The Null backend validates but draws nothing: every GPU test needs the real Vulkan adapter.
  if (backend != WGPUBackendType_Vulkan) return error = "no Vulkan adapter, got " + adapterName, false;

  // Timestamps are wanted unquantised; the pipeline cache rides on the same chain.
  const char* disabled[] = {"timestamp_quantization"};
  WGPUDawnTogglesDescriptor toggles{};
  toggles.disabledToggleCount = 1;
  toggles.disabledToggles = disabled;
  static CountingCache counting;  // the hooks may run until the device is gone
  WGPUDawnCacheDeviceDescriptor cache{};
  if (!cacheFolder.empty()) {
    auto folder = PipelineBlobCache::open(cacheFolder);
    if (!folder) return error = "cache folder refused", false;
    if (counts) {
      counting = {folder, counts};
      cache.loadDataFunction = countingLoad;
      cache.storeDataFunction = countingStore;
      cache.functionUserdata = &counting;
    } else {
      cache = PipelineBlobCache::deviceDescriptor(folder);
    }
    toggles.chain.next = &cache.chain;
  }

  WGPUDeviceDescriptor deviceDesc{};
  deviceDesc.nextInChain = &toggles.chain;
  deviceDesc.requiredFeatureCount = requiredFeatures.size();
  deviceDesc.requiredFeatures = requiredFeatures.data();
  deviceDesc.uncapturedErrorCallbackInfo.callback = [](WGPUDevice const*, WGPUErrorType,
                                                       WGPUStringView message, void* user, void*) {
    static_cast<GpuTestDevice*>(user)->uncapturedErrors.push_back(str(message));
  };
  deviceDesc.uncapturedErrorCallbackInfo.userdata1 = this;
  deviceDesc.deviceLostCallbackInfo.mode = WGPUCallbackMode_AllowProcessEvents;
  deviceDesc.deviceLostCallbackInfo.callback = [](WGPUDevice const*, WGPUDeviceLostReason,
                                                  WGPUStringView, void*, void*) {};

  struct DeviceResult {
    bool done = false;
    WGPUDevice device = nullptr;
    std::string message;
  } deviceResult;
  WGPURequestDeviceCallbackInfo deviceCallback{};
  deviceCallback.mode = WGPUCallbackMode_AllowProcessEvents;
  deviceCallback.callback = [](WGPURequestDeviceStatus, WGPUDevice device, WGPUStringView message,
                               void* user, void*) {
    auto result = static_cast<DeviceResult*>(user);
    result->device = device;
    result->message = str(message);
    result->done = true;
  };
  deviceCallback.userdata1 = &deviceResult;
  wgpuAdapterRequestDevice(adapter, &deviceDesc, deviceCallback);
  if (!waitFor(deviceResult.done) || !deviceResult.device) {
    return error = "no device: " + deviceResult.message, false;
  }
  device = deviceResult.device;
  queue = wgpuDeviceGetQueue(device);
  return true;
}

GpuTestDevice::PoppedError GpuTestDevice::popErrorScope() {
  PoppedError popped;
  WGPUPopErrorScopeCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPUPopErrorScopeStatus, WGPUErrorType type, WGPUStringView message,
                         void* user, void*) {
    auto p = static_cast<PoppedError*>(user);
    p->type = type;
    p->message = str(message);
    p->done = true;
  };
  callback.userdata1 = &popped;
  wgpuDevicePopErrorScope(device, callback);
  waitFor(popped.done);
  return popped;
}

TestPipelineDescs::TestPipelineDescs(WGPUDevice device) {
  WGPUShaderSourceWGSL wgsl{};
  wgsl.code = view(kTestShader);
  WGPUShaderModuleDescriptor moduleDesc{};
  moduleDesc.nextInChain = &wgsl.chain;
  module = wgpuDeviceCreateShaderModule(device, &moduleDesc);
  target.format = WGPUTextureFormat_RGBA8UnormSrgb;
  fragment.module = module;
  fragment.entryPoint = view("fs");
  fragment.targetCount = 1;
  fragment.targets = &target;
  render.label = view("test frame");
  render.vertex.module = module;
  render.vertex.entryPoint = view("vs");
  render.fragment = &fragment;
  compute.compute.module = module;
  compute.compute.entryPoint = view("fill");
}

TestPipelineDescs::~TestPipelineDescs() {
  if (module) wgpuShaderModuleRelease(module);
}

WGPURenderPipeline GpuTestDevice::createTestPipeline() {
  TestPipelineDescs descs(device);
  struct Result {
    bool done = false;
    WGPURenderPipeline pipeline = nullptr;
    std::string message;
  } result;
  WGPUCreateRenderPipelineAsyncCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPUCreatePipelineAsyncStatus, WGPURenderPipeline pipeline,
                         WGPUStringView message, void* user, void*) {
    auto r = static_cast<Result*>(user);
    r->pipeline = pipeline;
    r->message = str(message);
    r->done = true;
  };
  callback.userdata1 = &result;
  wgpuDeviceCreateRenderPipelineAsync(device, &descs.render, callback);
  bool finished = waitFor(result.done);
  if (!finished || !result.pipeline) error = "no pipeline: " + result.message;
  return result.pipeline;
}

WGPUComputePipeline GpuTestDevice::createTestComputePipeline() {
  TestPipelineDescs descs(device);
  return wgpuDeviceCreateComputePipeline(device, &descs.compute);
}

bool GpuTestDevice::readBuffer(WGPUBuffer buffer, uint64_t size, std::vector<uint8_t>& bytes) {
  struct Mapped {
    bool done = false;
    WGPUMapAsyncStatus status = WGPUMapAsyncStatus_Error;
  } mapped;
  WGPUBufferMapCallbackInfo mapCallback{};
  mapCallback.mode = WGPUCallbackMode_AllowProcessEvents;
  mapCallback.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* user, void*) {
    static_cast<Mapped*>(user)->status = status;
    static_cast<Mapped*>(user)->done = true;
  };
  mapCallback.userdata1 = &mapped;
  wgpuBufferMapAsync(buffer, WGPUMapMode_Read, 0, size, mapCallback);
  if (!waitFor(mapped.done) || mapped.status != WGPUMapAsyncStatus_Success) {
    return error = "read-back failed", false;
  }
  auto data = static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(buffer, 0, size));
  if (data) bytes.assign(data, data + size);
  wgpuBufferUnmap(buffer);
  if (!data) error = "read-back failed";
  return data != nullptr;
}

bool GpuTestDevice::renderTestFrame(WGPURenderPipeline pipeline, std::vector<uint8_t>& pixels) {
  WGPUTextureDescriptor textureDesc{};
  textureDesc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  textureDesc.size = {kFrameWidth, kFrameHeight, 1};
  textureDesc.format = WGPUTextureFormat_RGBA8UnormSrgb;
  WGPUTexture texture = wgpuDeviceCreateTexture(device, &textureDesc);
  WGPUTextureView target = wgpuTextureCreateView(texture, nullptr);

  // Rows of a texture-to-buffer copy are aligned to 256 bytes.
  const uint32_t rowBytes = kFrameWidth * 4;
  const uint32_t paddedRow = (rowBytes + 255) / 256 * 256;
  WGPUBufferDescriptor bufferDesc{};
  bufferDesc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
  bufferDesc.size = uint64_t{paddedRow} * kFrameHeight;
  WGPUBuffer readback = wgpuDeviceCreateBuffer(device, &bufferDesc);

  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(device, nullptr);
  WGPURenderPassColorAttachment color{};
  color.view = target;
  color.loadOp = WGPULoadOp_Clear;
  color.storeOp = WGPUStoreOp_Store;
  color.clearValue = {0.0, 0.0, 0.0, 1.0};
  WGPURenderPassDescriptor passDesc{};
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &color;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
  wgpuRenderPassEncoderSetPipeline(pass, pipeline);
  wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);

  WGPUTexelCopyTextureInfo source{};
  source.texture = texture;
  WGPUTexelCopyBufferInfo destination{};
  destination.buffer = readback;
  destination.layout.bytesPerRow = paddedRow;
  destination.layout.rowsPerImage = kFrameHeight;
  WGPUExtent3D extent{kFrameWidth, kFrameHeight, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);

  std::vector<uint8_t> padded;
  const bool ok = readBuffer(readback, bufferDesc.size, padded);
  if (ok) {
    pixels.resize(size_t{rowBytes} * kFrameHeight);
    for (uint32_t y = 0; y < kFrameHeight; ++y) {
      std::memcpy(&pixels[size_t{y} * rowBytes], &padded[size_t{y} * paddedRow], rowBytes);
    }
  }
  wgpuBufferRelease(readback);
  wgpuTextureViewRelease(target);
  wgpuTextureRelease(texture);
  return ok;
}

}  // namespace dorv::test
