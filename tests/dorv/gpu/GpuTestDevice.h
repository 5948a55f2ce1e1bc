// A headless WebGPU device for tests: instance, Vulkan adapter, device with the pipeline cache
// hooks, and the test frame (a full-screen WGSL pipeline drawn offscreen and read back).
// Every wait processes instance events until its callback ran or a generous deadline passed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dorv/gpu/webgpu.h"

namespace dorv::test {

inline WGPUStringView view(const char* text) { return {text, WGPU_STRLEN}; }
inline std::string str(WGPUStringView v) {
  if (!v.data) return {};
  return v.length == WGPU_STRLEN ? std::string(v.data) : std::string(v.data, v.length);
}

// Hooks that count the cache traffic before handing on to the blob cache.
struct CacheCounts {
  int loads = 0;  // calls with a value buffer
  int hits = 0;   // of those, the ones that returned a value
  int stores = 0;
};

class GpuTestDevice {
public:
  GpuTestDevice() = default;
  GpuTestDevice(const GpuTestDevice&) = delete;
  GpuTestDevice& operator=(const GpuTestDevice&) = delete;
  ~GpuTestDevice();

  // Opens instance, adapter and device; with a cache folder, the load and store hooks count into
  // `counts`. False with `error` set on failure.
  bool open(const std::string& cacheFolder = {}, CacheCounts* counts = nullptr);

  // Runs instance events until `done` or the deadline; false on timeout.
  bool waitFor(const bool& done);
  // Runs instance events until the queue has run everything submitted; false on timeout.
  bool waitQueueDone();

  // Creates the test pipeline asynchronously; null with `error` set on failure.
  WGPURenderPipeline createTestPipeline();
  // Creates a compute pipeline synchronously (a second kind of cached pipeline).
  WGPUComputePipeline createTestComputePipeline();
  // Maps a MapRead buffer and copies its first `size` bytes; false with `error` set on failure.
  bool readBuffer(WGPUBuffer buffer, uint64_t size, std::vector<uint8_t>& bytes);
  // Pops the innermost error scope and waits for its result; `done` false on timeout.
  struct PoppedError {
    bool done = false;
    WGPUErrorType type = WGPUErrorType_NoError;
    std::string message;
  };
  PoppedError popErrorScope();
  // Draws the test frame with the pipeline and reads back tightly packed RGBA8 rows.
  bool renderTestFrame(WGPURenderPipeline pipeline, std::vector<uint8_t>& pixels);

  // Features the device is asked for; open fails when the adapter lacks one.
  std::vector<WGPUFeatureName> requiredFeatures;

  WGPUInstance instance = nullptr;
  WGPUAdapter adapter = nullptr;
  WGPUDevice device = nullptr;
  WGPUQueue queue = nullptr;
  WGPUBackendType backend = WGPUBackendType_Undefined;
  std::string adapterName;
  std::string error;
  std::vector<std::string> uncapturedErrors;
};

// The test frame's pipeline descriptions on one device (render: "vs" and "fs" into RGBA8UnormSrgb;
// compute: "fill"), valid while this record lives; it releases the shader module.
struct TestPipelineDescs {
  explicit TestPipelineDescs(WGPUDevice device);
  ~TestPipelineDescs();
  TestPipelineDescs(const TestPipelineDescs&) = delete;
  TestPipelineDescs& operator=(const TestPipelineDescs&) = delete;

  WGPUShaderModule module = nullptr;
  WGPUColorTargetState target{};
  WGPUFragmentState fragment{};
  WGPURenderPipelineDescriptor render{};
  WGPUComputePipelineDescriptor compute{};
};

inline constexpr uint32_t kFrameWidth = 847;
inline constexpr uint32_t kFrameHeight = 996;

// The test frame: left of x = 423 orange (1, 0.5, 0) opaque, right top blue, right bottom green
// 0.214 at alpha 0.5, in an sRGB target.
extern const char* const kTestShader;

}  // namespace dorv::test
