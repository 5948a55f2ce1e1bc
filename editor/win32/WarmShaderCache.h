// Fills the on-disk GPU pipeline cache before the first editor opens: the editor's scene is built
// on a headless renderer of its own, every pipeline it needs compiles (and is stored in the cache
// folder), and one frame is drawn.
//
// Runs wholly on the calling thread, which it blocks. The instance, renderer and scene it makes
// live until the process ends: GPU worker threads may still be storing cache entries. Nothing is
// shared with editor windows, and the models take a copy of the theme made before the renderer
// starts, never the theme an editor may be changing.
#pragma once

#include <functional>

namespace editor {

class EditorScene;

// Warms the cache within the given seconds; false when the renderer failed or the deadline came
// first (a layer that cannot compile never becomes ready). `prepareScene` (for tests) sees the
// new scene before the renderer starts. `clockStarts` (for tests), when given, holds back the
// start of the seconds until it first answers true (it is asked after each round of GPU events),
// so that a short deadline counts from a point the test chose, not from however long a busy
// machine took to get there.
bool warmShaderCache(double seconds, const std::function<void(EditorScene&)>& prepareScene = {},
                     const std::function<bool()>& clockStarts = {});

// The exported warm-up: the log file, the module pinned (so unloading leaves the GPU's callbacks
// valid), the warm-up (30 seconds unless a test gives less) and one log line with the outcome and
// the time taken.
inline constexpr double kWarmUpSeconds = 30.0;
void warmShaderCacheForCaller(double seconds = kWarmUpSeconds,
                              const std::function<void(EditorScene&)>& prepareScene = {},
                              const std::function<bool()>& clockStarts = {});

// Warm-ups made in this process, whose renderers are alive.
int warmUpsAlive();

}  // namespace editor
