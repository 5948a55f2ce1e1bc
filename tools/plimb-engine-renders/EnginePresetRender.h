// A factory preset rendered through the engine alone (no host, no plug-in): the demo signal at
// a rate, in blocks of a fixed size, under a transport playing at the demo's tempo from beat 0.
// Used by plimb-engine-renders (the output check) and the factory-preset benchmark.
// Allocates (set-up and the output); the render loop itself is the engine's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "plugin/state/FactoryPresets.h"
#include "tools/plimb-render/WavFile.h"

namespace render {

// An engine with every value of the preset applied and prepared for the rate.
void setUpPreset(formant::Engine& engine, const formant::state::FactoryPreset& preset, double sampleRate);

// Renders `input` (its rate) through the engine in blocks of at most `block` frames; the
// transport is set before each block as a playing host at the demo tempo sets it.
StereoAudio renderThroughEngine(formant::Engine& engine, const StereoAudio& input, std::uint32_t block);

}  // namespace render
