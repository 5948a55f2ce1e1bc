#include "dorv/gpu/WebGpuLibrary.h"

#include <iterator>
#include <mutex>

#include "dorv/gpu/SharedLibrary.h"
#include "dorv/gpu/WebGpuSlots.h"
#include "dorv/gpu/webgpu.h"
#include "dorv/log/Log.h"

namespace dorv {
namespace {

constexpr const char* kFunctionNames[] = {
#define PLIMB_WEBGPU_FUNCTION(name) #name,
#define PLIMB_WEBGPU_ENTRY(name) #name,
#include "dorv/gpu/WebGpuFunctions.inc"
#undef PLIMB_WEBGPU_FUNCTION
#undef PLIMB_WEBGPU_ENTRY
};

void** const kSlots[] = {
#define PLIMB_WEBGPU_FUNCTION(name) &plimb_webgpu_##name,
#define PLIMB_WEBGPU_ENTRY(name) &plimb_webgpu_##name,
#include "dorv/gpu/WebGpuFunctions.inc"
#undef PLIMB_WEBGPU_FUNCTION
#undef PLIMB_WEBGPU_ENTRY
};
static_assert(std::size(kSlots) == std::size(kFunctionNames));

struct LoadState {
  std::mutex mutex;
  bool installed = false;
  std::string error;
};

LoadState& loadState() {
  // Never destroyed: the library and its table may be used until the process ends.
  static LoadState* state = new LoadState;
  return *state;
}

// The typed function of an entry's slot.
template <typename Function>
Function entry(void* slot) {
  return reinterpret_cast<Function>(slot);
}

}  // namespace

std::span<const char* const> webGpuFunctionNames() { return kFunctionNames; }

std::filesystem::path webGpuLibraryPath() {
  return ownModuleFolder() / sharedLibraryFile("webgpu_wrapper");
}

bool openWebGpuLibrary(const std::filesystem::path& file, WebGpuLibrary& library, std::string& error) {
  std::string reason;
  void* handle = openSharedLibrary(file, reason);
  if (!handle) {
    error = "The WebGPU library " + pathText(file) + " could not be loaded: " + reason;
    return false;
  }
  std::vector<void*> functions;
  functions.reserve(std::size(kFunctionNames));
  std::string missing;
  size_t missingCount = 0;
  for (const char* name : kFunctionNames) {
    void* function = findSharedFunction(handle, name);
    if (!function && missingCount++ == 0) missing = name;
    functions.push_back(function);
  }
  if (missingCount) {
    closeSharedLibrary(handle);
    error = "The WebGPU library " + pathText(file) + " lacks the function " + missing;
    if (missingCount > 1) error += " and " + std::to_string(missingCount - 1) + " more";
    return false;
  }
  library = {handle, std::move(functions)};
  return true;
}

bool loadWebGpu() {
  LoadState& state = loadState();
  std::lock_guard lock(state.mutex);
  if (state.installed) return true;
  WebGpuLibrary library;
  if (!openWebGpuLibrary(webGpuLibraryPath(), library, state.error)) {
    log(LogLevel::Error, "%s; GPU features are off", state.error.c_str());
    return false;
  }
  for (size_t i = 0; i < std::size(kSlots); ++i) *kSlots[i] = library.functions[i];
  state.installed = true;
  state.error.clear();
  return true;
}

std::string webGpuLoadError() {
  LoadState& state = loadState();
  std::lock_guard lock(state.mutex);
  return state.error;
}

}  // namespace dorv

// The entries of WebGpuFunctions.inc: the calls that may come first load the library.
WGPUInstance wgpuCreateInstance(WGPUInstanceDescriptor const* descriptor) {
  if (!dorv::loadWebGpu()) return nullptr;
  return dorv::entry<decltype(&wgpuCreateInstance)>(plimb_webgpu_wgpuCreateInstance)(descriptor);
}

WGPUStatus wgpuGetInstanceCapabilities(WGPUInstanceCapabilities* capabilities) {
  if (!dorv::loadWebGpu()) return WGPUStatus_Error;
  return dorv::entry<decltype(&wgpuGetInstanceCapabilities)>(plimb_webgpu_wgpuGetInstanceCapabilities)(
      capabilities);
}
