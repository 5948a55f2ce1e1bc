#include "tools/plimb-engine-renders/EnginePresetRender.h"

#include <algorithm>

#include "tools/plimb-signal/DemoSignal.h"

namespace render {

void setUpPreset(formant::Engine& engine, const formant::state::FactoryPreset& preset, double sampleRate) {
  for (std::size_t r = 0; r < formant::kParamCount; ++r) engine.setParameter(formant::kParams[r].id, preset.values[r]);
  engine.prepare(sampleRate);
}

StereoAudio renderThroughEngine(formant::Engine& engine, const StereoAudio& input, std::uint32_t block) {
  StereoAudio out;
  out.sampleRate = input.sampleRate;
  out.left.resize(input.left.size());
  out.right.resize(input.right.size());
  const double beatsPerFrame = kDemoTempoBpm / 60.0 / input.sampleRate;
  for (std::size_t at = 0; at < input.left.size(); at += block) {
    const auto frames = static_cast<std::uint32_t>(std::min<std::size_t>(block, input.left.size() - at));
    engine.setTransport(true, static_cast<double>(at) * beatsPerFrame, kDemoTempoBpm, 0.0, 0.0, true);
    const float* in[2] = {input.left.data() + at, input.right.data() + at};
    float* o[2] = {out.left.data() + at, out.right.data() + at};
    engine.render(in, o, 0, frames);
  }
  return out;
}

}  // namespace render
