// Usage: gpu_cache_probe <cache folder> <report file>. Opens a device on the folder, builds the
// test pipelines, draws one frame and writes "loads <n> hits <n> stores <n>" to the report file.
// On failure exit code 1 and the report "error: <message>".
#include <cstdio>
#include <string>
#include <vector>

#include "../GpuTestDevice.h"

namespace {

int report(const char* file, const std::string& text, int exitCode) {
  std::FILE* out = std::fopen(file, "w");
  if (!out) return 1;
  std::fprintf(out, "%s\n", text.c_str());
  return std::fclose(out) == 0 ? exitCode : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  dorv::test::CacheCounts counts;
  {
    dorv::test::GpuTestDevice gpu;
    if (!gpu.open(argv[1], &counts)) return report(argv[2], "error: " + gpu.error, 1);
    WGPURenderPipeline render = gpu.createTestPipeline();
    WGPUComputePipeline compute = gpu.createTestComputePipeline();
    std::vector<uint8_t> pixels;
    bool drawn = render && compute && gpu.renderTestFrame(render, pixels);
    if (render) wgpuRenderPipelineRelease(render);
    if (compute) wgpuComputePipelineRelease(compute);
    if (!drawn) return report(argv[2], "error: " + gpu.error, 1);
  }
  return report(argv[2],
                "loads " + std::to_string(counts.loads) + " hits " + std::to_string(counts.hits) +
                    " stores " + std::to_string(counts.stores),
                0);
}
