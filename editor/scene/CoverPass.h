// One render pass that clears a target to transparent and draws the full-screen triangle of the
// scene's "cover" vertex entry point with a pipeline and its group-0 bind group.
#pragma once

#include "dorv/gpu/webgpu.h"

namespace editor {

void encodeCoverPass(WGPUCommandEncoder encoder, WGPUTextureView target, WGPURenderPipeline pipeline,
                     WGPUBindGroup group, const char* label);

}  // namespace editor
