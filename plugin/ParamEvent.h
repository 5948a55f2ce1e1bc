// One parameter change on its way from the main thread to the audio thread: the element of the
// plug-in's event ring. A small POD copied by value; no allocation, any thread.
#pragma once

#include <cstdint>
#include <type_traits>

namespace core {

// What the audio thread does with an event. The numbers are fixed (they travel in the ring).
enum class ParamEventKind : std::uint8_t {
  kSetQuietly = 0,   // apply to the engine; the host learns of it by a values rescan
  kGestureBegin = 1, // the host is told a gesture began on the row
  kValue = 2,        // apply to the engine and report the value to the host
  kGestureEnd = 3,   // the host is told the gesture ended
};

struct ParamEvent {
  std::int32_t row = 0; // kParams row, 0..73
  double value = 0;     // in the row's own unit
  ParamEventKind kind = ParamEventKind::kSetQuietly;

  friend bool operator==(const ParamEvent&, const ParamEvent&) = default;
};

static_assert(std::is_trivially_copyable_v<ParamEvent>);

}  // namespace core
