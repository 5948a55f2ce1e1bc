// Deleting a user preset with the editor open: the file goes to the window's recycle bin, and
// is removed outright when the window cannot recycle it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plugin/GuiRig.h"
#include "plugin/state/PresetNames.h"

namespace {

namespace fs = std::filesystem;
using plimbtest::GuiRig;

TEST(PluginRecycleBin, DeletingAUserPresetGoesThroughTheWindow) {
  struct Row {
    const char* name;
    bool binWorks;
  };
  const Row rows[] = {{"Recycled", true}, {"Removed", false}};
  plimbtest::TempFolder temp;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GuiRig rig(temp / row.name);
    const fs::path bin = temp / row.name / "Bin";
    rig.prepare = [&](plimbtest::FakeWindow& window) {
      if (row.binWorks) window.recycleBin = bin;
    };
    ASSERT_TRUE(rig.create());
    const fs::path file = formant::state::userPresetPath(rig.window->presets, row.name);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "preset";

    ASSERT_TRUE(rig.plugin().deleteUserPreset(row.name));
    EXPECT_FALSE(fs::exists(file));
    if (row.binWorks) {
      EXPECT_EQ(rig.window->recycled, std::vector<fs::path>{file});
      EXPECT_TRUE(fs::exists(bin / file.filename()));
    } else {
      EXPECT_TRUE(rig.window->recycled.empty());
    }
    rig.destroy();
  }
}

}  // namespace
