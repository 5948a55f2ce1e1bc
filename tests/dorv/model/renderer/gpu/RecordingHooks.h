// Pipeline hooks for tests: each call is recorded (what a test checks of a descriptor).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GpuTestDevice.h"
#include "dorv/model/renderer/ModelRendererOptions.h"

namespace dorv::test {

struct RecordedPipeline {
  std::string label;
  bool compute = false;
  std::string vertexEntry;  // the compute entry point for a compute pipeline
  std::string fragmentEntry;
  std::vector<WGPUTextureFormat> targets;
  std::optional<WGPUBlendState> blend;  // the first target's
  std::size_t vertexBuffers = 0;
  std::vector<std::size_t> attributes;  // per vertex buffer
  bool depth = false;
  bool depthWrite = false;
  WGPUCompareFunction compare = WGPUCompareFunction_Undefined;
  int32_t depthBias = 0;
  float depthBiasSlope = 0.f;
  WGPUCullMode cull = WGPUCullMode_Undefined;
  WGPUFrontFace front = WGPUFrontFace_Undefined;
  uint32_t samples = 0;
  std::map<std::string, double> vertexConstants;  // compute constants for a compute pipeline
  std::map<std::string, double> fragmentConstants;
};

inline std::map<std::string, double> constants(const WGPUConstantEntry* entries,
                                               std::size_t count) {
  std::map<std::string, double> out;
  for (std::size_t index = 0; index < count; ++index) {
    out[str(entries[index].key)] = entries[index].value;
  }
  return out;
}

inline RecordedPipeline record(const WGPURenderPipelineDescriptor& desc) {
  RecordedPipeline out;
  out.label = str(desc.label);
  out.vertexEntry = str(desc.vertex.entryPoint);
  out.vertexBuffers = desc.vertex.bufferCount;
  for (std::size_t index = 0; index < desc.vertex.bufferCount; ++index) {
    out.attributes.push_back(desc.vertex.buffers[index].attributeCount);
  }
  out.vertexConstants = constants(desc.vertex.constants, desc.vertex.constantCount);
  if (desc.fragment) {
    out.fragmentEntry = str(desc.fragment->entryPoint);
    for (std::size_t index = 0; index < desc.fragment->targetCount; ++index) {
      out.targets.push_back(desc.fragment->targets[index].format);
    }
    if (desc.fragment->targetCount > 0 && desc.fragment->targets[0].blend) {
      out.blend = *desc.fragment->targets[0].blend;
    }
    out.fragmentConstants = constants(desc.fragment->constants, desc.fragment->constantCount);
  }
  if (desc.depthStencil) {
    out.depth = true;
    out.depthWrite = desc.depthStencil->depthWriteEnabled == WGPUOptionalBool_True;
    out.compare = desc.depthStencil->depthCompare;
    out.depthBias = desc.depthStencil->depthBias;
    out.depthBiasSlope = desc.depthStencil->depthBiasSlopeScale;
  }
  out.cull = desc.primitive.cullMode;
  out.front = desc.primitive.frontFace;
  out.samples = desc.multisample.count;
  return out;
}

inline RecordedPipeline record(const WGPUComputePipelineDescriptor& desc) {
  RecordedPipeline out;
  out.label = str(desc.label);
  out.compute = true;
  out.vertexEntry = str(desc.compute.entryPoint);
  out.vertexConstants = constants(desc.compute.constants, desc.compute.constantCount);
  return out;
}

// Installs hooks that record every call into `log` and leave the slots empty.
inline void installRecorder(ModelRendererOptions& options, std::vector<RecordedPipeline>& log) {
  options.createRenderPipeline = [&log](WGPURenderPipeline&,
                                        const WGPURenderPipelineDescriptor& desc) {
    log.push_back(record(desc));
  };
  options.createComputePipeline = [&log](WGPUComputePipeline&,
                                         const WGPUComputePipelineDescriptor& desc) {
    log.push_back(record(desc));
  };
}

inline const RecordedPipeline* find(const std::vector<RecordedPipeline>& log,
                                    const std::string& label) {
  for (const RecordedPipeline& entry : log) {
    if (entry.label == label) return &entry;
  }
  return nullptr;
}

}  // namespace dorv::test
