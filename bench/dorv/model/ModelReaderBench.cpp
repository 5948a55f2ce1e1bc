// The model reader's speed in MB/s of file bytes (single thread).
//   BM_ReadMouthModel   a mouth-sized file (goal: at least 300 MB/s)
//   BM_ReadLargeModel   a 64 MB file with filtered sections; copy_ratio is its read time over the
//                       time of allocating that Model's arrays and filling them with plain
//                       copies, measured in the same run (goal: at most 3)
#include "bench/dorv/model/BenchModels.h"

#include "dorv/model/ModelReader.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void BM_ReadMouthModel(benchmark::State& state) {
  const std::vector<std::uint8_t> file = bench_models::mouthFile();
  for (auto _ : state) {
    auto model = dorv::parseModel(file);
    if (!model) {
      state.SkipWithError("the mouth model was refused");
      break;
    }
    benchmark::DoNotOptimize(model->vertices.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_ReadMouthModel);

// The plain-copy baseline: the read Model's big arrays allocated afresh and copied.
double copySeconds(const dorv::Model& m) {
  const auto start = Clock::now();
  std::vector<dorv::Model::Vertex> vertices(m.vertices);
  std::vector<dorv::Model::SkinVertex> skin(m.skinVertices);
  std::vector<dorv::Model::SurfaceVertex> surface(m.surfaceVertices);
  std::vector<std::uint32_t> indices(m.indices);
  benchmark::DoNotOptimize(vertices.data());
  benchmark::DoNotOptimize(skin.data());
  benchmark::DoNotOptimize(surface.data());
  benchmark::DoNotOptimize(indices.data());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ReadLargeModel(benchmark::State& state) {
  const std::vector<std::uint8_t> file = bench_models::largeFile();
  double readTotal = 0;
  double copyTotal = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto model = dorv::parseModel(file);
    const double read = std::chrono::duration<double>(Clock::now() - start).count();
    if (!model) {
      state.SkipWithError("the large model was refused");
      break;
    }
    state.SetIterationTime(read);
    readTotal += read;
    copyTotal += copySeconds(*model);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["copy_ratio"] = copyTotal > 0 ? readTotal / copyTotal : 0;
}
BENCHMARK(BM_ReadLargeModel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
