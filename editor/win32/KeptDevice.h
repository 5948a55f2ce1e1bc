// Ending the editor's GPU device for good: the view a closed window left, and the WebGPU
// instance every editor window shares (both in editor/scene/GpuView.h).
#pragma once

namespace editor {

// Deletes the kept GPU view and releases the shared WebGPU instance, each when there is one;
// harmless when neither exists. Called by the entry's deinit and when the last instance is
// destroyed. Main thread.
void releaseKeptDevice();

}  // namespace editor
