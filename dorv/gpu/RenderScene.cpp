#include "dorv/gpu/RenderScene.h"

namespace dorv {

bool RenderScene::loadAtlas(std::span<const uint8_t>) { return false; }

bool RenderScene::loadAtlasBytes(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  return loadAtlas(copy);
}

void RenderScene::resize(uint32_t, uint32_t) {}
bool RenderScene::isBusy() { return false; }
void RenderScene::start() {}
void RenderScene::stop() {}
void RenderScene::suspend() {}
void RenderScene::update(double) {}
void RenderScene::presented() {}

}  // namespace dorv
