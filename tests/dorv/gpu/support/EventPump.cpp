#include "EventPump.h"

#include <memory>
#include <thread>

namespace dorv::test {

namespace {

bool loopUntil(WGPUInstance instance, const std::function<void()>& round,
               const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    wgpuInstanceProcessEvents(instance);
    if (round) round();
    if (done()) break;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

bool pumpUntil(WGPUInstance instance, const std::function<bool()>& done,
               std::chrono::milliseconds deadline) {
  return loopUntil(instance, nullptr, done, deadline);
}

bool drawUntil(Renderer& renderer, const std::function<bool()>& done,
               std::chrono::milliseconds deadline) {
  return loopUntil(renderer.instance(), [&] {
    renderer.frame(0.0);
    waitForSubmittedWork(renderer, deadline);
  }, done, deadline);
}

bool waitForSubmittedWork(Renderer& renderer, std::chrono::milliseconds deadline) {
  if (!renderer.device()) return true;
  // The flag outlives this wait: a callback that comes after the deadline still has it.
  auto finished = std::make_shared<bool>(false);
  WGPUQueueWorkDoneCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void* flag, void*) {
    std::unique_ptr<std::shared_ptr<bool>> owned(static_cast<std::shared_ptr<bool>*>(flag));
    **owned = true;
  };
  callback.userdata1 = new std::shared_ptr<bool>(finished);
  WGPUQueue queue = wgpuDeviceGetQueue(renderer.device());
  wgpuQueueOnSubmittedWorkDone(queue, callback);
  wgpuQueueRelease(queue);
  return pumpUntil(renderer.instance(), [&] { return *finished; }, deadline);
}

bool waitReady(Renderer& renderer) {
  pumpUntil(renderer.instance(), [&] { return renderer.state() != 0; });
  return renderer.state() == 1;
}

bool waitQueueDone(Renderer& renderer) {
  bool done = false;
  WGPUQueue queue = wgpuDeviceGetQueue(renderer.device());
  WGPUQueueWorkDoneCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowProcessEvents;
  info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void* flag, void*) { *static_cast<bool*>(flag) = true; };
  info.userdata1 = &done;
  wgpuQueueOnSubmittedWorkDone(queue, info);
  wgpuQueueRelease(queue);
  return pumpUntil(renderer.instance(), [&] { return done; });
}

}  // namespace dorv::test
