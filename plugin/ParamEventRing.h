// The single-producer single-consumer ring of ParamEvents from the main thread to the audio
// thread: 1024 slots in the plug-in object, no allocation, no lock.
//
// Producer: the main thread (push). Consumer: the audio thread while the plug-in is active, the
// main thread otherwise (pop, takeOverflow); the host never runs the two consumers at once.
// Counters count events ever written and read; a slot is written before the write counter moves
// (release) and read before the read counter moves (release), each side loading the other's
// counter with acquire.
//
// Drain requests: the producer asks for a drain once and again only after a drain has begun. The
// consumer clears the request before it pops, so an event pushed after its last pop finds the
// request cleared and asks again. Both sides exchange the flag: a producer that still finds it
// set pushed before the consumer's exchange, and the pops that follow see its event.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "plugin/ParamEvent.h"

namespace plugin {

class ParamEventRing {
public:
  static constexpr std::uint64_t kCapacity = 1024;

  // Producer. A full ring drops the event, sets the overflow flag and returns false.
  bool push(const core::ParamEvent& event) {
    const std::uint64_t w = write_.load(std::memory_order_relaxed);
    if (w - read_.load(std::memory_order_acquire) >= kCapacity) {
      overflow_.store(true, std::memory_order_release);
      return false;
    }
    slots_[w % kCapacity] = event;
    write_.store(w + 1, std::memory_order_release);
    return true;
  }

  // Consumer. False when the ring is empty.
  bool pop(core::ParamEvent& event) {
    const std::uint64_t r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return false;
    event = slots_[r % kCapacity];
    read_.store(r + 1, std::memory_order_release);
    return true;
  }

  // Consumer: whether an event was dropped since the last call; clears the flag.
  bool takeOverflow() { return overflow_.exchange(false, std::memory_order_acq_rel); }

  // Producer, after push: true when a drain should be requested, that is when none was
  // requested since the last drain began.
  bool claimDrainRequest() { return !drainRequested_.exchange(true, std::memory_order_acq_rel); }
  // Consumer, before its first pop of a drain; also the producer's thread while no consumer
  // runs, to forget a request that will not be served.
  void clearDrainRequest() { drainRequested_.exchange(false, std::memory_order_acq_rel); }

  // Counters, for tests and diagnostics.
  std::uint64_t writeCount() const { return write_.load(std::memory_order_acquire); }
  std::uint64_t readCount() const { return read_.load(std::memory_order_acquire); }

private:
  std::array<core::ParamEvent, kCapacity> slots_{};
  alignas(64) std::atomic<std::uint64_t> write_{0};  // producer writes
  alignas(64) std::atomic<std::uint64_t> read_{0};   // consumer writes
  std::atomic<bool> overflow_{false};
  std::atomic<bool> drainRequested_{false};
};

}  // namespace plugin
