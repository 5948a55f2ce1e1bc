// The records the visual feeds hand to the editor: one column of the level history and the
// host's transport at a moment. Value types; any thread.
#pragma once

#include <cstdint>

namespace plugin {

// One column of the level history.
struct PeakEntry {
  float level = 0;               // absolute peak, linear
  std::uint8_t repeatActive = 0; // 1 when a Repeat voice was playing in the column
};

// The host's transport at a moment.
struct TransportView {
  double beatPosition = 0;  // beats since the song start
  double beatsPerBar = 4;
  double tempo = 120;       // beats per minute
  double barStart = 0;      // beats
  double positionOffset = 0;
};

}  // namespace plugin
