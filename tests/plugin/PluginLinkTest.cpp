// The plug-in's side of the file link and the ask feature's tool tasks: its sound with the preset
// it came from, and loading a user preset by name.
#include <gtest/gtest.h>

#include <string>

#include "ask/WindowSound.h"
#include "editor/Editor.h"
#include "editor/win32/GuiDestroy.h"
#include "editor/win32/FakeWindow.h"
#include "engine/ParamIds.h"
#include "plugin/PluginHarness.h"
#include "plugin/TempFolder.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/FactoryPresets.h"

namespace {

struct LinkFixture : ::testing::Test {
  plimbtest::TempFolder temp;
  plimbtest::FakeHost host;
  plimbtest::Instance instance{host};
  plugin::Plugin& plugin = *instance.plugin;
  plimbtest::FakeWindow* window = nullptr;

  void openWindow(bool withEditor) {
    window = new plimbtest::FakeWindow(temp.path() / "Settings", temp.path() / "Presets");
    plugin.gui().window = window;
    if (withEditor) plugin.gui().editor = new editor::Editor(plugin);
  }
  std::string presetsText() const {
    return formant::state::pathToUtf8(temp.path() / "Presets");
  }
};

TEST_F(LinkFixture, SnapshotNamesTheLoadedOrFactoryPreset) {
  formant::ask::WindowSound sound = formant::ask::snapshotSound(plugin);
  ASSERT_TRUE(sound.preset);  // a new instance is the Init factory preset
  EXPECT_EQ(sound.preset->name, "Init");

  plugin.loadFactoryPreset(3);
  sound = formant::ask::snapshotSound(plugin);
  const auto& factory = formant::state::kFactoryPresets[3];
  ASSERT_TRUE(sound.preset);
  EXPECT_EQ(sound.preset->name, factory.name);
  EXPECT_EQ(sound.preset->values, factory.values);
  for (std::size_t row = 0; row < formant::kParamCount; ++row) {
    EXPECT_EQ(sound.values[row], plugin.getParameter(static_cast<int>(row)));
  }

  openWindow(false);
  ASSERT_EQ(plugin.saveNewPreset("Mine"), "Mine");
  sound = formant::ask::snapshotSound(plugin);
  ASSERT_TRUE(sound.preset);
  EXPECT_EQ(sound.preset->name, "Mine");
}

TEST_F(LinkFixture, LoadsByNameThroughTheEditorOrTheCore) {
  for (const bool withEditor : {false, true}) {
    SCOPED_TRACE(withEditor ? "editor" : "core");
    openWindow(withEditor);
    const std::string name = withEditor ? "Editor Cut" : "Core Cut";
    plugin.beginEdit(0);
    plugin.performEdit(0, 0.25);
    plugin.endEdit(0);
    ASSERT_EQ(plugin.saveNewPreset(name), name);
    plugin.loadFactoryPreset(0);
    ASSERT_DOUBLE_EQ(plugin.getParameter(0), 1.0);

    formant::link::Answer answer = plugin.loadPresetForLink("  " + name + " ", "");
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.reason, "");
    EXPECT_EQ(answer.preset, "");
    EXPECT_EQ(answer.folder, "");
    EXPECT_DOUBLE_EQ(plugin.getParameter(0), 0.25);

    answer = plugin.loadPresetForLink("Missing", "");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.reason, "no preset named \"Missing\" in " + presetsText());

    answer = plugin.loadPresetForLink("../Presets/" + name, "");
    EXPECT_FALSE(answer.ok);

    // Another absolute folder is refused; the same one spelt otherwise, or a relative one, is not.
    answer = plugin.loadPresetForLink(name, formant::state::pathToUtf8(temp.path() / "Elsewhere"));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.reason, "this window keeps its presets in " + presetsText() + ", not " +
                                 formant::state::pathToUtf8(temp.path() / "Elsewhere"));
    EXPECT_TRUE(plugin.loadPresetForLink(name, formant::state::pathToUtf8(temp.path() / "x" / ".." / "Presets")).ok);
    EXPECT_TRUE(plugin.loadPresetForLink(name, "relative/folder").ok);

    editor::guiDestroy(plugin);
    ASSERT_TRUE(std::filesystem::remove(temp.path() / "Presets" / (name + ".ffpreset")));
  }
}

TEST_F(LinkFixture, WithoutAWindowNothingLoads) {
  const formant::link::Answer answer = plugin.loadPresetForLink("Anything", "/some/folder");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.reason, "no preset named \"Anything\" in ");
}

}  // namespace
