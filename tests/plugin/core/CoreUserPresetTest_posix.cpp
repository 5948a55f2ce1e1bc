// Rename and delete leave symbolic links in the presets folder alone.
#include <gtest/gtest.h>

#include "plugin/files/AtomicFile.h"
#include "plugin/PresetWindowCore.h"
#include "plugin/state/SoundFormat.h"
#include "plugin/TempFolder.h"

using namespace plimbtest;

namespace {

TEST(CoreUserPresetLinks, RenameAndDeleteRefuseASymbolicLink) {
  TempFolder folder;
  TempFolder elsewhere;
  ASSERT_TRUE(formant::state::writeFileAtomically(elsewhere / "Target.ffpreset",
                                                  formant::state::writeSound(formant::initSound())));
  std::filesystem::create_symlink(elsewhere / "Target.ffpreset", folder / "Link.ffpreset");
  PresetWindowCore core(folder.path());
  EXPECT_FALSE(core.renameUserPreset("Link", "Moved"));
  EXPECT_FALSE(core.deleteUserPreset("Link"));
  EXPECT_TRUE(core.recycled.empty());
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "Link.ffpreset"));
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "Target.ffpreset"));
  // Loading through it is reading, which links allow.
  EXPECT_TRUE(core.loadUserPreset("Link"));
}

}  // namespace
