// The slots of the WebGPU function table: one pointer per function of WebGpuFunctions.inc, named
// plimb_webgpu_<function>. Private to the loader (WebGpuLibrary.cpp) and the jumps
// (WebGpuForward.cpp).
#pragma once

extern "C" {
#define PLIMB_WEBGPU_FUNCTION(name) extern void* plimb_webgpu_##name;
#define PLIMB_WEBGPU_ENTRY(name) extern void* plimb_webgpu_##name;
#include "dorv/gpu/WebGpuFunctions.inc"
#undef PLIMB_WEBGPU_FUNCTION
#undef PLIMB_WEBGPU_ENTRY
}
