#include "editor/win32/KeptDevice.h"

namespace editor {

namespace {

WGPUInstance keptInstance = nullptr;

}  // namespace

WGPUInstance sharedInstance() {
  if (!keptInstance) keptInstance = wgpuCreateInstance(nullptr);
  return keptInstance;
}

GpuView* acquireGpuView(WindowInput&, WGPUSurface surface) {
  if (surface) wgpuSurfaceRelease(surface);
  return nullptr;
}

// No view is ever made, so none is kept.
void releaseGpuView(GpuView*) {}

void releaseKeptDevice() {
  if (keptInstance) wgpuInstanceRelease(keptInstance);
  keptInstance = nullptr;
}

}  // namespace editor
