// The CPU side of model upload: preparing each of the editor's embedded models, one 1024-texel
// sRGB layer's mip chain, and the BC7 packer at the default budget of 1024 blocks per call against the encoder
// alone on the same blocks.
//
// Counters: ms per operation; packing also reports ms_per_call and bookkeeping_percent (the
// packer's processor time over the encoder's on the same strips, minus 100).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "dorv/model/Bc7Encoder.h"
#include "dorv/model/ModelReader.h"
#include "dorv/model/ModelUpload.h"
#include "dorv/model/TexturePacking.h"
#include "dorv/model/UploadRoutines.h"
#include "dorv/model/support/Bc7TestImages.h"
#include "editor/scene/EmbeddedModels.h"

namespace {

constexpr std::uint32_t kBudget = 1024;

// Processor time of this (single-threaded) process: steadier than wall time on a busy machine.
double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The editor's embedded models, each prepared as the renderer's upload prepares it (BC7 jobs
// kept, as on a device with BC); the counters give its size.
void BM_PrepareEmbeddedUpload(benchmark::State& state, const char* name) {
  const dorv::Model model = std::move(*dorv::parseModel(editor::embeddedModel(name)));
  for (auto _ : state) {
    dorv::ModelUpload up = dorv::prepareModelUpload(model, true);
    benchmark::DoNotOptimize(up.attributes.data());
  }
  state.counters["vertices"] = static_cast<double>(model.vertices.size());
  state.counters["texture_layers"] = model.textureLayers;
  state.counters["texture_edge"] = model.textureSize;
}
BENCHMARK_CAPTURE(BM_PrepareEmbeddedUpload, mouth, "mouth")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrepareEmbeddedUpload, knob, "knob")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrepareEmbeddedUpload, name, "name")->Unit(benchmark::kMillisecond);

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
