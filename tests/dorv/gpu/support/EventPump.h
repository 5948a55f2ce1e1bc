// Bounded event processing for GPU tests: every wait processes the instance's events (and draws
// frames, when given a renderer) until its condition holds or a generous deadline passes, so a
// test that waits for something that never comes fails instead of hanging.
#pragma once

#include <chrono>
#include <functional>

#include "dorv/gpu/Renderer.h"
#include "dorv/gpu/webgpu.h"

namespace dorv::test {

// Lavapipe under the sanitizers is slow; a stuck wait still ends.
inline constexpr std::chrono::seconds kPumpDeadline{120};

// Processes events until `done` answers true; false when the deadline passed first.
bool pumpUntil(WGPUInstance instance, const std::function<bool()>& done,
               std::chrono::milliseconds deadline = kPumpDeadline);
// Processes events and draws a frame per round until `done`; false on the deadline. Each round
// waits for the GPU to finish its frame: a software rasteriser slower than the frames would
// otherwise queue frame after frame, their memory with them, and a capture behind them all.
bool drawUntil(Renderer& renderer, const std::function<bool()>& done,
               std::chrono::milliseconds deadline = kPumpDeadline);
// Processes events until the GPU has done the work submitted so far (at once without a device);
// false on the deadline.
bool waitForSubmittedWork(Renderer& renderer, std::chrono::milliseconds deadline = kPumpDeadline);
// Processes events until the renderer leaves state 0 (ready, or failed); true when ready.
bool waitReady(Renderer& renderer);
// Processes events until the device's queue has run everything submitted; false on the deadline.
bool waitQueueDone(Renderer& renderer);

}  // namespace dorv::test
