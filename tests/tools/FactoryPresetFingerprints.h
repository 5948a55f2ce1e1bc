// What each factory preset sounds like over the demo signal (4 s at 48 kHz, 120 bpm): RMS level
// and peak in dBFS and two spectral moments in Hz (see fingerprintOf), in kFactoryPresets order.
// Print fresh rows with PLIMB_PRINT_FINGERPRINTS=1 after a deliberate change of a preset's sound.
#pragma once

#include <array>

struct PresetFingerprint {
  const char* key;
  double rmsDb;
  double peakDb;
  double rmsHz;
  double upperHz;
};

// Another maths library moves these by about a millionth; a preset value moved by a few percent
// moves at least one by more than the tolerance (the render tests move some and expect that).
inline constexpr double kFingerprintDbTolerance = 0.01;
inline constexpr double kFingerprintHzShare = 0.0005;

inline constexpr std::array<PresetFingerprint, 34> kPresetFingerprints{{
    {"init", -18.959, -3.235, 672.2, 9892.4},
    {"talk", -18.208, -1.845, 726.7, 11399.6},
    {"chant", -16.654, -2.804, 347.0, 6419.9},
    {"alien", -21.998, -8.019, 951.3, 6862.6},
    {"growl", -16.647, -1.606, 422.4, 6410.6},
    {"stutter", -18.932, -2.835, 816.4, 10710.5},
    {"rewind", -17.860, -2.734, 749.9, 10410.2},
    {"scramble", -16.419, -1.798, 681.7, 10029.0},
    {"glitch", -16.972, -1.798, 656.0, 9914.2},
    {"dive", -18.881, -3.695, 167.5, 1101.4},
    {"pixie", -21.156, -6.699, 892.6, 9131.1},
    {"whirl", -20.985, -4.799, 709.6, 10070.7},
    {"yawn", -21.306, -6.289, 414.3, 9297.4},
    {"wah", -21.693, -5.748, 464.2, 8299.9},
    {"z014-a-little-chaos", -19.013, -3.368, 1585.1, 12985.0},
    {"z015-a-little-repeat", -19.344, -4.547, 341.9, 9293.3},
    {"z016-at-the-gates", -25.902, -5.973, 303.5, 1150.5},
    {"z017-by-chance", -16.022, -1.116, 560.2, 6427.9},
    {"z018-deranged-talk", -19.853, -3.401, 881.9, 11013.9},
    {"z019-drum-bus-funk", -17.207, -2.464, 1382.5, 13019.8},
    {"z020-drum-glitch", -18.074, -2.060, 409.2, 10723.2},
    {"z021-drum-glitch-2", -17.263, -2.708, 1015.4, 12810.5},
    {"z022-drum-glitch-3", -16.188, -2.132, 729.9, 12423.0},
    {"z023-drum-glitch-4", -21.159, -7.410, 331.2, 8706.8},
    {"z024-fast-breathing", -19.145, -2.511, 1400.5, 12644.2},
    {"z025-hi-hat-madness", -18.038, -3.030, 1269.1, 12743.2},
    {"z026-modem", -20.179, -6.028, 484.6, 9928.7},
    {"z027-pad-whirl", -19.135, -7.608, 1663.2, 4176.0},
    {"z028-piano-melancholy", -18.145, -3.059, 687.3, 12315.7},
    {"z029-robot-clap", -13.744, -0.912, 897.2, 9408.1},
    {"z030-robots-in-distance", -22.398, -6.473, 780.9, 12401.9},
    {"z031-rolling-down", -16.176, -1.808, 666.3, 9425.2},
    {"z032-smooth-wah", -17.805, -2.240, 693.1, 12328.9},
    {"z033-very-vocal", -16.134, -0.279, 395.5, 1791.9},
}};
