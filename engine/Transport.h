// The engine's view of the host transport: tempo, beat position (free running while the host
// is stopped), loop and bar. Audio-thread state of formant::Engine; plain data.
#pragma once

namespace formant {

struct Transport {
    double tempoBpm = 120.0;
    double beatsPerSample = 120.0 / 60.0 / 48000.0;
    bool running = false;
    double positionBeats = 0.0;
    double originBeats = 0.0;  // where a free-running grid started
    double loopStartBeats = 0.0;
    double loopEndBeats = 0.0;
    double beatsSinceTransportCall = 0.0;
    double beatsPerBar = 4.0;
    double barStartBeats = 0.0;

    // Tempo limits: a host tempo outside them is limited; 0 or less keeps the last tempo.
    static constexpr double kMinTempoBpm = 1.0;
    static constexpr double kMaxTempoBpm = 10000.0;
    // A position change within this many samples' worth of beats is followed, not a jump.
    static constexpr double kJumpToleranceSamples = 64.0;
};

}  // namespace formant
