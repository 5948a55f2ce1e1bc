// The demo and test input: a short loop of drum-like pulses over a sustained chord, made in
// code, the same on every machine up to the maths library's last bits.
//
// At 120 bpm: a low kick (a falling sine, 150 to 50 Hz) on every beat, a noise snare on beats
// 2 and 4, short noise hats on every eighth, over an A minor chord (A3, C4, E4, with the right
// channel's notes slightly detuned). Peaks stay below -1 dBFS.
#pragma once

#include "tools/plimb-render/WavFile.h"

namespace render {

inline constexpr double kDemoTempoBpm = 120.0;

StereoAudio demoSignal(int sampleRate, double seconds);

}  // namespace render
