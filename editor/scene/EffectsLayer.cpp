#include "editor/scene/EffectsLayer.h"

namespace editor {

// Without effects nothing compiles, nothing is ready and nothing is drawn.
EffectsLayer::EffectsLayer() = default;
EffectsLayer::~EffectsLayer() { release(); }

void EffectsLayer::initialize(WGPUDevice, std::function<void()>) { release(); }

void EffectsLayer::draw(WGPUCommandEncoder, const Editor&, dorv::UiCanvasRenderer*) {}

void EffectsLayer::reset() {}

void EffectsLayer::release() {}

}  // namespace editor
