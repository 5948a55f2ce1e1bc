// The CPU side of model upload: preparing a mouth-sized model, one 1024-texel sRGB layer's mip
// chain, and the BC7 packer at the default budget of 1024 blocks per call against the encoder
// alone on the same blocks.
//
// Counters: ms per operation; packing also reports ms_per_call and bookkeeping_percent (the
// packer's processor time over the encoder's on the same strips, minus 100).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "BenchModels.h"
#include "dorv/model/Bc7Encoder.h"
#include "dorv/model/ModelReader.h"
#include "dorv/model/ModelUpload.h"
#include "dorv/model/TexturePacking.h"
#include "dorv/model/UploadRoutines.h"
#include "dorv/model/support/Bc7TestImages.h"

namespace {

constexpr std::uint32_t kBudget = 1024;

// Processor time of this (single-threaded) process: steadier than wall time on a busy machine.
double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Arg: the edge of the model's two texture layers, 0 for none.
void BM_PrepareMouthUpload(benchmark::State& state) {
  dorv::Model model = std::move(*dorv::parseModel(bench_models::mouthFile()));
  const auto edge = static_cast<std::uint32_t>(state.range(0));
  model.textureSize = edge;
  model.textureLayers = edge > 0 ? 2 : 0;
  model.texels.resize(std::size_t{edge} * edge * 4 * model.textureLayers);
  for (std::size_t i = 0; i < model.texels.size(); ++i) {
    model.texels[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  }
  for (auto _ : state) {
    dorv::ModelUpload up = dorv::prepareModelUpload(model, true);
    benchmark::DoNotOptimize(up.attributes.data());
  }
}
BENCHMARK(BM_PrepareMouthUpload)->Arg(0)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_SrgbMipChain1024(benchmark::State& state) {
  std::vector<std::uint8_t> layer(std::size_t{1024} * 1024 * 4);
  const std::vector<std::uint8_t> photo = dorv::test::makeBc7PhotoImage();
  for (std::size_t i = 0; i < layer.size(); ++i) {
    layer[i] = photo[i % photo.size()];
  }
  for (auto _ : state) {
    auto chain = dorv::mipChain(layer, 1024, dorv::mipCountOf(1024), true);
    benchmark::DoNotOptimize(chain.back().data());
  }
}
BENCHMARK(BM_SrgbMipChain1024)->Unit(benchmark::kMillisecond);

std::shared_ptr<dorv::PackingSlot> photoSlot(const void* owner, const std::vector<std::uint8_t>& photo) {
  auto slot = std::make_shared<dorv::PackingSlot>();
  slot->packing = std::make_shared<dorv::TexturePacking>();
  slot->packing->owner = owner;
  dorv::PackingJob job;
  job.edge = dorv::test::kBc7PhotoSize;
  job.source = photo;
  slot->packing->jobs.push_back(std::move(job));
  return slot;
}

// One packTextures call per iteration at the default budget on the photo-like image; a fresh
// model is queued (untimed) whenever the last one is done.
void BM_PackTexturesDefaultBudget(benchmark::State& state) {
  const std::vector<std::uint8_t> photo = dorv::test::makeBc7PhotoImage();
  int owner = 0;
  dorv::TexturePacker packer(&owner, nullptr);
  std::shared_ptr<dorv::PackingSlot> slot;
  double packing = 0;
  for (auto _ : state) {
    if (packer.empty()) {
      state.PauseTiming();
      slot = photoSlot(&owner, photo);
      packer.add(slot);
      state.ResumeTiming();
    }
    const double start = cpuSeconds();
    benchmark::DoNotOptimize(packer.pack(kBudget));
    packing += cpuSeconds() - start;
  }

  // The encoder alone on the same strips (4 rows of the image each), the best of three passes.
  const std::uint32_t edge = dorv::test::kBc7PhotoSize;
  const std::uint32_t strips = edge / 4;
  double encoder = 1e9;
  for (int pass = 0; pass < 3; ++pass) {
    const double start = cpuSeconds();
    for (std::uint32_t s = 0; s < strips; ++s) {
      const std::span<const std::uint8_t> rows(photo.data() + std::size_t{s} * 4 * edge * 4,
                                               std::size_t{4} * edge * 4);
      benchmark::DoNotOptimize(dorv::encodeBc7(rows, edge, 4).data());
    }
    encoder = std::min(encoder, cpuSeconds() - start);
  }
  const double callsPerImage = double(strips) * double(edge / 4) / kBudget;
  const double msPerCall = packing * 1000.0 / static_cast<double>(state.iterations());
  const double encoderPerCall = encoder * 1000.0 / callsPerImage;
  state.counters["ms_per_call"] = msPerCall;
  state.counters["encoder_ms_per_call"] = encoderPerCall;
  state.counters["bookkeeping_percent"] = (msPerCall / encoderPerCall - 1.0) * 100.0;
}
BENCHMARK(BM_PackTexturesDefaultBudget)->Unit(benchmark::kMillisecond);

} // namespace
