// The display's spectrum analysis for one step with new audio: four 4096-point transforms (two
// channels of the input and of the output) with 32 + 32 + 128 bands. Goal: at most 0.1 ms. The
// transform alone is measured too.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "editor/display/Spectrum.h"

namespace {

std::vector<float> benchNoise() {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  std::vector<float> frames(2 * editor::kSpectrumSize);
  for (float& s : frames) s = sample(random);
  return frames;
}

void BM_Fft4096(benchmark::State& state) {
  editor::SpectrumAnalyser analyser;
  const std::vector<float> noise = benchNoise();
  for (auto _ : state) {
    std::copy(noise.begin(), noise.begin() + editor::kSpectrumSize, analyser.workRe.begin());
    std::copy(noise.begin() + editor::kSpectrumSize, noise.end(), analyser.workIm.begin());
    editor::fft4096(analyser);
    benchmark::DoNotOptimize(analyser.workRe.data());
  }
}
BENCHMARK(BM_Fft4096)->Unit(benchmark::kMicrosecond);

void BM_SpectrumAnalysisStep(benchmark::State& state) {
  editor::SpectrumAnalyser analyser;
  const std::vector<float> input = benchNoise(), output = benchNoise();
  std::vector<float> inputBands(32), outputBands(32), sonogram(128);
  for (auto _ : state) {
    editor::analyseSpectrum(analyser, input.data(), 48000.0, inputBands.data());
    editor::analyseSpectrum(analyser, output.data(), 48000.0, outputBands.data(), sonogram.data());
    benchmark::DoNotOptimize(sonogram.data());
  }
}
BENCHMARK(BM_SpectrumAnalysisStep)->Unit(benchmark::kMicrosecond);

void BM_SpectrumBands(benchmark::State& state) {
  editor::SpectrumAnalyser analyser;
  const std::vector<float> input = benchNoise();
  std::vector<float> bands(32), sonogram(128);
  editor::analyseSpectrum(analyser, input.data(), 48000.0, bands.data());
  for (auto _ : state) {
    editor::bandLevels(analyser, 48000.0, bands.data(), 32);
    editor::bandLevels(analyser, 48000.0, sonogram.data(), 128);
    benchmark::DoNotOptimize(sonogram.data());
  }
}
BENCHMARK(BM_SpectrumBands)->Unit(benchmark::kMicrosecond);

}  // namespace
