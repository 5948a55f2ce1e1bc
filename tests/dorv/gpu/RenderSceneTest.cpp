// The scene interface's own behaviour: atlas bytes are copied and handed to `loadAtlas`, whose
// answer comes back; a scene without an atlas refuses one.
#include "dorv/gpu/RenderScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorv {
namespace {

class AtlasScene : public RenderScene {
public:
  void initialize(const RenderContext&) override {}
  bool releaseDevice() override { return true; }
  void render(WGPUCommandEncoder, WGPUTextureView) override {}
  bool loadAtlas(std::span<const uint8_t> bytes) override {
    seen.assign(bytes.begin(), bytes.end());
    sameMemory = bytes.data() == callerBytes;
    return accept;
  }
  std::vector<uint8_t> seen;
  const uint8_t* callerBytes = nullptr;
  bool sameMemory = true;
  bool accept = true;
};

TEST(RenderScene, AtlasBytesAreCopiedAndTheLoadersAnswerReturned) {
  const std::vector<uint8_t> bytes{'V', 'E', 'L', 'Q', 'I', 'N', '4'};
  for (bool accept : {true, false}) {
    AtlasScene scene;
    scene.accept = accept;
    scene.callerBytes = bytes.data();
    EXPECT_EQ(scene.loadAtlasBytes(bytes), accept);
    EXPECT_EQ(scene.seen, bytes);
    EXPECT_FALSE(scene.sameMemory);
  }
  struct Plain : RenderScene {
    void initialize(const RenderContext&) override {}
    bool releaseDevice() override { return true; }
    void render(WGPUCommandEncoder, WGPUTextureView) override {}
  } plain;
  EXPECT_FALSE(plain.loadAtlasBytes(bytes));
  EXPECT_EQ(plain.state, 0);
  EXPECT_EQ(plain.target, nullptr);
}

}  // namespace
}  // namespace dorv
