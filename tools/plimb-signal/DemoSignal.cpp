/*
 * Builds the signal frame by frame: each voice is computed from the frame's time, and only the
 * noise generator carries state from one frame to the next. Kick, snare and hat are then mixed
 * with the chord into both channels.
 */
#include "tools/plimb-signal/DemoSignal.h"

#include <cmath>
#include <cstdint>

namespace render {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A fixed-seed noise source (xorshift), so the signal is the same on every platform.
struct Noise {
  // Must not be zero: the shifts and xors would then give zero forever.
  std::uint32_t state = 0x9e3779b9u;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

}  // namespace

StereoAudio demoSignal(int sampleRate, double seconds) {
  StereoAudio a;
  a.sampleRate = sampleRate;
  const auto frames = static_cast<std::size_t>(std::llround(seconds * sampleRate));
  a.left.resize(frames);
  a.right.resize(frames);
  const double rate = sampleRate;
  const double beat = 60.0 / kDemoTempoBpm;
  const double chordHz[3] = {220.0, 261.63, 329.63};
  Noise noise;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double inBeat = std::fmod(t, beat);
    const auto beatIndex = static_cast<long>(std::floor(t / beat));
    const double inEighth = std::fmod(t, beat / 2.0);
    // Kick: the pitch falls from 150 to 50 Hz; its phase is the integral of that sweep.
    const double kickPhase = kTwoPi * (50.0 * inBeat + 100.0 * (1.0 - std::exp(-inBeat * 25.0)) / 25.0);
    const double kick = 0.5 * std::exp(-inBeat * 9.0) * std::sin(kickPhase);
    // Drawn on every frame, even when the snare is silent, so that the hat's draws keep their
    // place in the noise sequence.
    const double n = noise.next();
    // beatIndex counts from 0, so odd values are beats 2 and 4: at 120 bpm, t = 0.6 s gives index
    // 1 and inBeat 0.1.
    const double snare = beatIndex % 2 == 1 ? 0.22 * std::exp(-inBeat * 22.0) * n : 0.0;
    const double hat = 0.06 * std::exp(-inEighth * 90.0) * noise.next();
    double left = 0.0, right = 0.0;
    for (double hz : chordHz) {
      left += std::sin(kTwoPi * hz * t);
      right += std::sin(kTwoPi * hz * 1.003 * t);
    }
    a.left[i] = static_cast<float>(kick + snare + hat + 0.07 * left);
    a.right[i] = static_cast<float>(kick + 0.8 * snare + hat + 0.07 * right);
  }
  return a;
}

}  // namespace render
