// BC7 encoding speed and quality, ours against the reference encoder bc7enc in the same run.
//
// Ours: encodeBc7 on one thread over the whole photo-like image (512 x 512, 16384 blocks) and
// the alpha image. bc7enc: "-C -u0" (its fast scalar encoder) with OMP_NUM_THREADS=1, timed by
// its own "Total encoding time" line, and "-u6" (its best) for scale. Every PSNR is computed
// here over all pixels: ours through the test-side decoder, bc7enc's from its unpacked PNG.
//
// Counters: blocks_per_ms, ms_per_1024_blocks (the default per-frame budget), psnr_rgb (dB),
// and psnr_alpha on the alpha image.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dorv/model/Bc7Encoder.h"
#include "dorv/model/support/Bc7Decoder.h"
#include "dorv/model/support/Bc7Png.h"
#include "dorv/model/support/Bc7TestImages.h"

namespace {

using namespace dorv::test;

struct Image {
  std::vector<uint8_t> rgba;
  uint32_t size;
};

const Image& photo() {
  static const Image image{makeBc7PhotoImage(), kBc7PhotoSize};
  return image;
}

const Image& alphaImage() {
  static const Image image{makeBc7AlphaImage(), kBc7AlphaSize};
  return image;
}

double blocksOf(const Image& image) { return double(image.size / 4) * double(image.size / 4); }

void setSpeedCounters(benchmark::State& state, double blocks, double seconds) {
  const double ms = seconds * 1000.0;
  state.counters["blocks_per_ms"] = blocks / ms;
  state.counters["ms_per_1024_blocks"] = ms / blocks * 1024.0;
}

void runOurs(benchmark::State& state, const Image& image, bool withAlpha) {
  std::vector<uint8_t> blocks;
  double total = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    blocks = dorv::encodeBc7(image.rgba, image.size, image.size);
    benchmark::DoNotOptimize(blocks.data());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  setSpeedCounters(state, blocksOf(image) * double(state.iterations()), total);
  std::vector<uint8_t> decoded;
  if (!decodeBc7(blocks, image.size, image.size, decoded)) {
    state.SkipWithError("an encoded block is in neither mode 1 nor mode 6");
    return;
  }
  state.counters["psnr_rgb"] = psnr(image.rgba, decoded);
  if (withAlpha) state.counters["psnr_alpha"] = psnr(image.rgba, decoded, 3, 1);
}

void BM_Bc7OursPhoto(benchmark::State& state) { runOurs(state, photo(), false); }
BENCHMARK(BM_Bc7OursPhoto)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Bc7OursAlpha(benchmark::State& state) { runOurs(state, alphaImage(), true); }
BENCHMARK(BM_Bc7OursAlpha)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs bc7enc once on the photo; false with `error` set on failure.
bool runBc7enc(const std::string& options, double& seconds, std::vector<uint8_t>& unpacked,
               std::string& error) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(PLIMB_BENCH_TMP);
  fs::create_directories(folder);
  const std::string input = (folder / "photo.png").string();
  const std::string dds = (folder / "photo.dds").string();
  const std::string output = (folder / "photo_unpacked.png").string();
  if (!fs::exists(input) && !writePngRgba(input, photo().rgba, photo().size, photo().size)) {
    return error = "cannot write " + input, false;
  }
  fs::remove(output);
  // Fixed paths of our own build tree only: nothing outside reaches the command line.
  const std::string command = std::string("OMP_NUM_THREADS=1 \"") + PLIMB_BC7ENC + "\" " + options + " \"" + input +
                              "\" \"" + dds + "\" \"" + output + "\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return error = "cannot run bc7enc", false;
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  if (pclose(pipe) != 0) return error = "bc7enc failed: " + text, false;
  const std::string key = "Total encoding time: ";
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return error = "no encoding time in bc7enc's output", false;
  seconds = std::strtod(text.c_str() + at + key.size(), nullptr);
  uint32_t width = 0, height = 0;
  if (!readPngRgba(output, unpacked, width, height) || width != photo().size ||
      height != photo().size) {
    return error = "cannot read " + output, false;
  }
  return true;
}

void runReference(benchmark::State& state, const std::string& options) {
  double total = 0.0;
  std::vector<uint8_t> unpacked;
  for (auto _ : state) {
    double seconds = 0.0;
    std::string error;
    if (!runBc7enc(options, seconds, unpacked, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
  }
  setSpeedCounters(state, blocksOf(photo()) * double(state.iterations()), total);
  state.counters["psnr_rgb"] = psnr(photo().rgba, unpacked);
}

void BM_Bc7encFastPhoto(benchmark::State& state) { runReference(state, "-C -u0"); }
BENCHMARK(BM_Bc7encFastPhoto)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Bc7encBestPhoto(benchmark::State& state) { runReference(state, "-u6"); }
BENCHMARK(BM_Bc7encBestPhoto)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
