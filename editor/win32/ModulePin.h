// Keeps the module holding this code loaded until the process ends, whoever unloads it: GPU
// worker threads left running by the shader-cache warm-up still call back into it.
#pragma once

namespace editor {

// True when the module is pinned (or was already); safe to call again.
bool pinOwnModule();

}  // namespace editor
