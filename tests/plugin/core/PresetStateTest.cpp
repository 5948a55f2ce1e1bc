#include "plugin/core/PresetState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using core::PresetState;

namespace {

PresetState tiedToFile() {
  PresetState s;
  s.loadedPreset = formant::state::PresetFile{"Mine", formant::initSound()};
  s.presetFilePath = "presets/Mine.ffpreset";
  s.identity = formant::state::FileIdentity{1, 2, 900, 4};
  return s;
}

TEST(PresetStateEquality, DiffersInAnyPartAndNeverThroughANaN) {
  struct Case {
    const char* what;
    std::function<void(PresetState&)> change;
    bool equal;
  };
  const Case cases[] = {
      {"nothing", [](PresetState&) {}, true},
      {"factory index", [](PresetState& s) { s.factoryIndex = 3; }, false},
      {"path", [](PresetState& s) { s.presetFilePath = "presets/mine.ffpreset"; }, false},
      {"identity absent", [](PresetState& s) { s.identity.reset(); }, false},
      {"identity time", [](PresetState& s) { s.identity->lastWriteTime = 5; }, false},
      {"preset absent", [](PresetState& s) { s.loadedPreset.reset(); }, false},
      {"preset name", [](PresetState& s) { s.loadedPreset->name = "Mine "; }, false},
      {"one saved value", [](PresetState& s) { s.loadedPreset->values[73] = 1; }, false},
  };
  for (const Case& c : cases) {
    PresetState changed = tiedToFile();
    c.change(changed);
    EXPECT_EQ(changed == tiedToFile(), c.equal) << c.what;
    EXPECT_EQ(tiedToFile() == changed, c.equal) << c.what;
  }

  PresetState a = tiedToFile();
  a.loadedPreset->values[5] = std::nan("");
  EXPECT_FALSE(a == a) << "a NaN never equals";
  EXPECT_TRUE(PresetState{} == PresetState{});
}

}  // namespace
