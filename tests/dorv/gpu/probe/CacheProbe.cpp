// Usage: gpu_cache_probe <cache folder> <report file>. Opens a device on the folder, builds the
// test pipelines, draws one frame and writes "loads <n> hits <n> stores <n>" to the report file.
// Exit code 0 on success.
#include <cstdio>
#include <vector>

#include "../GpuTestDevice.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  dorv::test::CacheCounts counts;
  {
    dorv::test::GpuTestDevice gpu;
    if (!gpu.open(argv[1], &counts)) {
      std::fprintf(stderr, "%s\n", gpu.error.c_str());
      return 1;
    }
    WGPURenderPipeline render = gpu.createTestPipeline();
    WGPUComputePipeline compute = gpu.createTestComputePipeline();
    std::vector<uint8_t> pixels;
    bool drawn = render && compute && gpu.renderTestFrame(render, pixels);
    if (render) wgpuRenderPipelineRelease(render);
    if (compute) wgpuComputePipelineRelease(compute);
    if (!drawn) {
      std::fprintf(stderr, "%s\n", gpu.error.c_str());
      return 1;
    }
  }
  std::FILE* report = std::fopen(argv[2], "w");
  if (!report) return 1;
  std::fprintf(report, "loads %d hits %d stores %d\n", counts.loads, counts.hits, counts.stores);
  return std::fclose(report) == 0 ? 0 : 1;
}
