// The GPU view a closed editor window leaves for the next one, and the WebGPU instance every
// editor window shares.
#pragma once

namespace editor {

// Deletes the kept GPU view and releases the shared WebGPU instance, each when there is one;
// harmless when neither exists. Called by the entry's deinit and when the last instance is
// destroyed. Main thread.
void releaseKeptDevice();

}  // namespace editor
