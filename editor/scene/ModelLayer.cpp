#include "editor/scene/ModelLayer.h"

namespace editor {

// Without models nothing compiles, nothing is ready and nothing is drawn.
ModelLayer::ModelLayer() = default;
ModelLayer::~ModelLayer() { release(); }

void ModelLayer::initialize(WGPUDevice, std::function<void()>) { release(); }

void ModelLayer::draw(WGPUCommandEncoder, const std::array<float, 5>&,
                      const std::array<KnobInstance, kKnobSlots>&, float, dorv::UiCanvasRenderer*) {}

void ModelLayer::release() { compiling_ = false; }

}  // namespace editor
