// plimb-engine-renders write <file> | compare <file> [tolerance]: renders every factory preset
// through the engine alone (10 s of the demo signal at 48 kHz, 1024-frame blocks) and writes the
// outputs as raw floats, or compares them with a file written before and prints each preset's
// largest difference, sample for sample. compare fails (exit 1) when a difference exceeds the
// tolerance (default 1e-5) or the file does not match the presets. Checks that a change to the
// engine keeps its output.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/plimb-engine-renders/EnginePresetRender.h"
#include "tools/plimb-signal/DemoSignal.h"

namespace {

constexpr int kRate = 48000;
constexpr double kSeconds = 10.0;
constexpr std::uint32_t kBlock = 1024;

std::vector<float> renderAll() {
  const render::StereoAudio input = render::demoSignal(kRate, kSeconds);
  std::vector<float> all;
  for (const auto& preset : formant::state::kFactoryPresets) {
    formant::Engine engine;
    render::setUpPreset(engine, preset, kRate);
    const render::StereoAudio out = render::renderThroughEngine(engine, input, kBlock);
    all.insert(all.end(), out.left.begin(), out.left.end());
    all.insert(all.end(), out.right.begin(), out.right.end());
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 3 || argc > 4 || (mode != "write" && mode != "compare")) {
    std::cerr << "usage: plimb-engine-renders write <file> | compare <file> [tolerance]\n";
    return 2;
  }
  const std::vector<float> now = renderAll();
  if (mode == "write") {
    std::ofstream f(argv[2], std::ios::binary);
    f.write(reinterpret_cast<const char*>(now.data()), static_cast<std::streamsize>(now.size() * sizeof(float)));
    if (!f) {
      std::cerr << "plimb-engine-renders: could not write " << argv[2] << "\n";
      return 1;
    }
    return 0;
  }
  const double tolerance = argc > 3 ? std::atof(argv[3]) : 1e-5;
  std::ifstream f(argv[2], std::ios::binary);
  std::vector<float> before(now.size());
  f.read(reinterpret_cast<char*>(before.data()), static_cast<std::streamsize>(before.size() * sizeof(float)));
  if (!f || f.peek() != std::char_traits<char>::eof()) {
    std::cerr << "plimb-engine-renders: " << argv[2] << " does not hold the renders of these presets\n";
    return 1;
  }
  const std::size_t perPreset = now.size() / formant::state::kFactoryPresets.size();
  double worst = 0.0;
  for (std::size_t p = 0; p < formant::state::kFactoryPresets.size(); ++p) {
    double largest = 0.0;
    std::size_t differing = 0;
    for (std::size_t i = p * perPreset; i < (p + 1) * perPreset; ++i) {
      const double d = std::fabs(double{now[i]} - double{before[i]});
      if (d > 0.0 || std::isnan(d)) ++differing;
      largest = std::isnan(d) ? INFINITY : std::max(largest, d);
    }
    std::printf("%-22s largest difference %.3g (%zu samples differ)\n", formant::state::kFactoryPresets[p].loadKey,
                largest, differing);
    worst = std::max(worst, largest);
  }
  std::printf("worst %.3g\n", worst);
  return worst <= tolerance ? 0 : 1;
}
