/*
 * Builds an editor scene on a renderer without a window and polls it until its pipelines are ready
 * or time runs out. warmShaderCacheForCaller opens the log and pins the module before
 * warmShaderCache makes the first GPU object, then logs the outcome. Each renderer joins a
 * mutex-guarded list that is never emptied, and warmUpsAlive counts that list.
 */
#include "editor/win32/WarmShaderCache.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dorv/gpu/Renderer.h"
#include "dorv/log/Log.h"
#include "editor/display/SceneTheme.h"
#include "editor/scene/EditorScene.h"
#include "editor/scene/GpuView.h"
#include "editor/win32/EditorLog.h"
#include "editor/win32/ModulePin.h"

namespace editor {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Every warm-up's renderer, never released.
std::mutex keptMutex;
// The vector is never freed, so no static destructor touches it at process exit.
std::vector<dorv::Renderer*>& keptRenderers() {
  static auto* renderers = new std::vector<dorv::Renderer*>;
  return *renderers;
}

constexpr auto kPollStep = std::chrono::milliseconds(5);

}  // namespace

bool warmShaderCache(double seconds, const std::function<void(EditorScene&)>& prepareScene,
                     const std::function<bool()>& clockStarts) {
  // A copy of its own, taken once: an editor on the main thread may be changing the theme.
  const ModelTheme theme = sharedModelTheme();
  WGPUInstance instance = wgpuCreateInstance(nullptr);
  if (!instance) return false;
  // The renderer takes the instance's reference.
  auto* renderer = new dorv::Renderer(instance, nullptr, editorRendererOptions());
  {
    std::lock_guard lock(keptMutex);
    // Listed before it starts, so a warm-up that fails or times out is kept too.
    keptRenderers().push_back(renderer);
  }
  auto owned = std::make_unique<EditorScene>(nullptr, [theme] { return theme; });
  // Taken before the move below; it stays usable because the renderer holding the scene is never
  // released.
  EditorScene* scene = owned.get();
  if (prepareScene) prepareScene(*scene);
  renderer->setScene(std::move(owned));
  renderer->setSize(847, 996);
  renderer->start();

  const auto span = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
  auto deadline = SteadyClock::now() + span;
  bool counting = !clockStarts;
  while (SteadyClock::now() < deadline) {
    wgpuInstanceProcessEvents(renderer->instance());
    if (renderer->state() < 0) {
      dorv::log(dorv::LogLevel::Error, "Plimb editor: %s", renderer->errorText().c_str());
      return false;
    }
    // State 1 alone is not enough: both layers must be done before the one frame is drawn.
    if (renderer->state() == 1 && !scene->modelLayer().compiling() && scene->effectsLayer().ready()) {
      renderer->frame(0.0);
      wgpuInstanceProcessEvents(renderer->instance());
      return true;
    }
    // Each round before the first true pushes the deadline on by the full span. With 2 seconds
    // given and the first true after 5, the wait ends at about 7.
    if (!counting) {
      counting = clockStarts();
      deadline = SteadyClock::now() + span;
    }
    std::this_thread::sleep_for(kPollStep);
  }
  return false;
}

void warmShaderCacheForCaller(double seconds, const std::function<void(EditorScene&)>& prepareScene,
                              const std::function<bool()>& clockStarts) {
  keepLog();
  pinOwnModule();
  const auto start = SteadyClock::now();
  const bool ok = warmShaderCache(seconds, prepareScene, clockStarts);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
  dorv::log(dorv::LogLevel::Info, "Plimb editor: shader cache %s in %lld ms", ok ? "warmed" : "not warmed",
            static_cast<long long>(ms));
}

int warmUpsAlive() {
  std::lock_guard lock(keptMutex);
  return static_cast<int>(keptRenderers().size());
}

}  // namespace editor
