// The GPU layer end to end on the software Vulkan driver: device, asynchronous pipeline,
// offscreen frame read back, error scopes, and the pipeline cache across processes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GpuTestDevice.h"
#include "plugin/support/ChildProcess.h"

namespace dorv::test {
namespace {

struct Pixel {
  uint32_t x, y;
  uint8_t r, g, b, a;
};

TEST(GpuSmoke, DrawsTheTestFrameOnVulkanAndReadsItBack) {
  GpuTestDevice gpu;
  ASSERT_TRUE(gpu.open()) << gpu.error;
  // The Null backend validates but draws nothing; only a real Vulkan adapter counts.
  ASSERT_EQ(gpu.backend, WGPUBackendType_Vulkan) << gpu.adapterName;

  WGPURenderPipeline pipeline = gpu.createTestPipeline();
  ASSERT_NE(pipeline, nullptr) << gpu.error;
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(gpu.renderTestFrame(pipeline, pixels)) << gpu.error;
  wgpuRenderPipelineRelease(pipeline);

  // Linear 0.5 encodes to sRGB 188 (255 x 0.7354) and linear 0.214 to 128; alpha stays linear.
  const Pixel expected[] = {
      {0, 0, 255, 188, 0, 255},        {422, 995, 255, 188, 0, 255},
      {423, 0, 0, 0, 255, 255},        {846, 497, 0, 0, 255, 255},
      {423, 498, 0, 128, 0, 128},      {846, 995, 0, 128, 0, 128},
  };
  for (const Pixel& p : expected) {
    const uint8_t* got = &pixels[(size_t{p.y} * kFrameWidth + p.x) * 4];
    const uint8_t want[4] = {p.r, p.g, p.b, p.a};
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(got[c], want[c], 1) << "pixel " << p.x << "," << p.y << " channel " << c;
    }
  }
  EXPECT_TRUE(gpu.uncapturedErrors.empty()) << gpu.uncapturedErrors.front();
}

TEST(GpuSmoke, ErrorScopeReturnsTheCompilerMessageOfBadWgsl) {
  GpuTestDevice gpu;
  ASSERT_TRUE(gpu.open()) << gpu.error;
  wgpuDevicePushErrorScope(gpu.device, WGPUErrorFilter_Validation);
  WGPUShaderSourceWGSL wgsl{};
  wgsl.code = view("fn broken( -> {");
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &wgsl.chain;
  WGPUShaderModule module = wgpuDeviceCreateShaderModule(gpu.device, &desc);

  GpuTestDevice::PoppedError popped = gpu.popErrorScope();
  ASSERT_TRUE(popped.done);
  if (module) wgpuShaderModuleRelease(module);
  EXPECT_EQ(popped.type, WGPUErrorType_Validation);
  // The compiler's diagnostic names the line and column of the fault.
  EXPECT_NE(popped.message.find("error: "), std::string::npos) << popped.message;
  EXPECT_NE(popped.message.find(":1:"), std::string::npos) << popped.message;
  EXPECT_TRUE(gpu.uncapturedErrors.empty());
}

struct ProbeRun {
  int exitCode = -1;
  int loads = -1, hits = -1, stores = -1;
};

ProbeRun runProbe(const std::filesystem::path& folder, const std::filesystem::path& report) {
  ProbeRun run;
  run.exitCode = plimbtest::runProcess(PLIMB_GPU_CACHE_PROBE, {folder.string(), report.string()});
  if (std::FILE* file = std::fopen(report.string().c_str(), "r")) {
    if (std::fscanf(file, "loads %d hits %d stores %d", &run.loads, &run.hits, &run.stores) != 3) {
      run.loads = -1;
    }
    std::fclose(file);
  }
  return run;
}

TEST(GpuSmoke, ASecondProcessLoadsItsPipelinesFromTheDiskCache) {
  std::filesystem::path tmp = std::filesystem::path(PLIMB_TEST_TMP) / "cache-two-processes";
  std::filesystem::remove_all(tmp);
  std::filesystem::create_directories(tmp);
  std::filesystem::path cache = tmp / "cache";

  ProbeRun first = runProbe(cache, tmp / "first.txt");
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.hits, 0);
  EXPECT_GT(first.stores, 0);

  ProbeRun second = runProbe(cache, tmp / "second.txt");
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_GT(second.hits, 0) << "loads " << second.loads << " stores " << second.stores;
}

}  // namespace
}  // namespace dorv::test
