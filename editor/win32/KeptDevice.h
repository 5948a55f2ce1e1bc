// The GPU view a closed editor window leaves for the next one, and the WebGPU instance every
// editor window shares.
#pragma once

#include "dorv/gpu/webgpu.h"

namespace editor {

class GpuView;
class WindowInput;

// The instance every editor window makes its surface on, made on first use; null when the
// WebGPU library cannot be loaded. Main thread.
WGPUInstance sharedInstance();

// The view for a window just attached, drawing to `surface` (which it takes; may be null). No
// view is made yet: the surface is released and the window goes without a view.
GpuView* acquireGpuView(WindowInput& editor, WGPUSurface surface);
// Takes a closing window's view (may be null).
void releaseGpuView(GpuView* view);

// Deletes the kept GPU view and releases the shared WebGPU instance, each when there is one;
// harmless when neither exists. Called by the entry's deinit and when the last instance is
// destroyed. Main thread.
void releaseKeptDevice();

}  // namespace editor
