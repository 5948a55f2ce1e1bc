// The text of a message the WebGPU library hands to a callback.
#pragma once

#include <string>

#include "dorv/gpu/webgpu.h"

namespace dorv {

// A null text reads "Unknown GPU error"; WGPU_STRLEN means zero-terminated.
inline std::string gpuMessage(WGPUStringView message) {
  if (!message.data) return "Unknown GPU error";
  if (message.length == WGPU_STRLEN) return std::string(message.data);
  return std::string(message.data, message.length);
}

}  // namespace dorv
