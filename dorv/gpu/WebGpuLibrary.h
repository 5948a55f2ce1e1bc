// The WebGPU library, loaded at first GPU use from the folder of the module holding this code
// (beside plimb.clap, or beside a test executable), so neither the host nor the system has to
// find it, and a module without it still loads.
//
// Every function webgpu.h declares (the list is WebGpuFunctions.inc) is resolved into one table
// that the plain wgpu* calls jump through. wgpuCreateInstance and wgpuGetInstanceCapabilities load
// the library themselves and fail as the API does (null, WGPUStatus_Error) when it cannot be
// loaded; every other function needs an object only a loaded library hands out, and without one
// it does nothing and returns zero. A missing, incomplete or foreign file leaves the GPU features
// off with one logged error naming the file and what failed.
//
// Thread: any; loads are serialised. Once installed, a library stays for the process (its worker
// threads may outlive any owner of ours). A failed load is tried again at the next call, since the
// file may have been put back.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace dorv {

// Loads and installs the library beside this module unless one is installed; true when one is.
bool loadWebGpu();
// The message of the last failed load, empty when none failed.
std::string webGpuLoadError();

// The library's path beside this module ("libwebgpu_wrapper.so", "webgpu_wrapper.dll").
std::filesystem::path webGpuLibraryPath();

// The declared function names, in table order.
std::span<const char* const> webGpuFunctionNames();

// A library opened with every declared function resolved, in table order; not installed.
struct WebGpuLibrary {
  void* handle = nullptr;
  std::vector<void*> functions;
};
// Opens `file` and resolves every declared function. On failure false, the library closed again,
// and `error` a sentence naming the file and the system's reason or the first missing function.
bool openWebGpuLibrary(const std::filesystem::path& file, WebGpuLibrary& library, std::string& error);

}  // namespace dorv
