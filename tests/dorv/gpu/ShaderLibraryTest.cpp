#include "dorv/gpu/ShaderLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace dorv {
namespace {

TEST(ShaderLibrary, HoldsTheSeventeenSourcesInTableOrderWithCrLfLineEnds) {
  const std::vector<std::string_view> expected = {
      "canvas.wgsl",       "canvas-backdrop.wgsl", "post.wgsl",         "temporal.wgsl",
      "tone.wgsl",         "ssgi.wgsl",            "environment.wgsl",  "model.wgsl",
      "model-shadow.wgsl", "model-skin.wgsl",      "model-pose.wgsl",   "model-unpack.wgsl",
      "model-mips.wgsl",   "particles.wgsl",       "debug-lines.wgsl",  "probes.wgsl",
      "dof.wgsl"};
  EXPECT_EQ(ShaderLibrary::names(), expected);
  for (std::string_view name : expected) {
    std::string_view text = ShaderLibrary::source(name);
    EXPECT_FALSE(text.empty()) << name;
    for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << " has a bare line feed at " << i;
    }
  }
}

TEST(ShaderLibrary, ComposePlacesIncludedModulesFirstJoinedByOneLineFeed) {
  EXPECT_EQ(ShaderLibrary::compose("model.wgsl"),
            std::string(ShaderLibrary::source("model-skin.wgsl")) + "\n" +
                std::string(ShaderLibrary::source("model.wgsl")));
  EXPECT_EQ(ShaderLibrary::compose("model-shadow.wgsl"),
            std::string(ShaderLibrary::source("model-skin.wgsl")) + "\n" +
                std::string(ShaderLibrary::source("model-shadow.wgsl")));
  EXPECT_EQ(ShaderLibrary::compose("canvas.wgsl"), ShaderLibrary::source("canvas.wgsl"));
  EXPECT_EQ(ShaderLibrary::includes("model.wgsl"),
            (std::vector<std::string_view>{"model-skin.wgsl", "model.wgsl"}));
  EXPECT_EQ(ShaderLibrary::includes("tone.wgsl"), (std::vector<std::string_view>{"tone.wgsl"}));
}

TEST(ShaderLibrary, UnknownNamesGiveNothing) {
  for (std::string_view name : {"", "missing.wgsl", "Model.wgsl", "model.wgsl "}) {
    EXPECT_TRUE(ShaderLibrary::source(name).empty()) << name;
    EXPECT_TRUE(ShaderLibrary::includes(name).empty()) << name;
    EXPECT_TRUE(ShaderLibrary::compose(name).empty()) << name;
  }
}

}  // namespace
}  // namespace dorv
