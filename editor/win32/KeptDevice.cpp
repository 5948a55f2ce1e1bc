/*
 * Drops the kept view first, then the instance windows share.
 */
#include "editor/win32/KeptDevice.h"

#include "editor/scene/GpuView.h"

namespace editor {

void releaseKeptDevice() {
  deleteKeptGpuView();
  releaseSharedInstance();
}

}  // namespace editor
