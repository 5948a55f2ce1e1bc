// What the core answers with no host, no window and no ask state.
#include "plugin/RecordingCore.h"

#include <gtest/gtest.h>

#include <memory>

using plimbtest::RecordingCore;

namespace {

TEST(CoreWithoutWindow, HasNoPresetsFolderSoNoUserPresets) {
  RecordingCore core;
  EXPECT_TRUE(core.presetsFolder().empty());
  EXPECT_TRUE(core.userPresetNames().empty());
  EXPECT_FALSE(core.loadUserPreset("Init"));
  EXPECT_TRUE(core.currentUserPreset().empty());
  EXPECT_FALSE(core.presetFileIsCurrent());
  EXPECT_FALSE(core.moveToRecycleBin("x.ffpreset"));
}

TEST(CoreWithoutWindow, ReadsAnEmptyClipboardAtOnce) {
  RecordingCore core;
  int calls = 0;
  std::string text = "unchanged";
  core.readClipboard([&](const std::string& t) {
    ++calls;
    text = t;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(core.openUrl("https://example.invalid"));
}

TEST(CoreWithoutWindow, AFileDialogNeverCallsBackAndReleasesItsCallback) {
  RecordingCore core;
  auto witness = std::make_shared<int>(0);
  bool called = false;
  core.runFileDialog(true, "Name", [witness, &called](const std::string&) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(witness.use_count(), 1) << "the callback was kept";
}

TEST(CoreWithoutHost, AnswersTheQuietDefaults) {
  RecordingCore core;
  EXPECT_EQ(core.sampleRate(), 48000.0);
  EXPECT_EQ(core.historyPositionAt(0), -1.0);
  EXPECT_EQ(core.envelopeValueAt(0), 0.0f);
  plugin::TransportView view;
  EXPECT_FALSE(core.transportAt(0, view));
  float in[4] = {}, out[4] = {};
  EXPECT_EQ(core.scopeFrames(in, out, 2), 0u);

  EXPECT_EQ(core.cameraStatus(), plugin::CameraStatus{});
  plugin::CameraFrame frame;
  EXPECT_FALSE(core.takeCameraFrame(frame));
  EXPECT_TRUE(frame.pixels.empty());

  const plugin::AskStatus ask = core.askStatus(true);
  EXPECT_EQ(ask.code, 0);
  EXPECT_TRUE(ask.text.empty());
  EXPECT_FALSE(core.setApiKey("key"));
  EXPECT_TRUE(core.availableUpdate().empty());

  EXPECT_TRUE(core.hostMenuItems(0).empty());
  EXPECT_FALSE(core.canPopupHostMenu(0));
  EXPECT_FALSE(core.popupHostMenu(0, 10, 10));
  EXPECT_FALSE(core.canRequestResize());
  EXPECT_FALSE(core.requestResize(706, 830));
}

TEST(CoreWithoutHost, ExportAndTheStoredChoicesChangeNothing) {
  RecordingCore core;
  core.exportPresetFile("Name");
  core.storeThemeName("Dark");
  core.storeHintsShown(false);
  core.storeShowRobot(false);
  core.storeLedMouth(false);
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(core.stateNotices, 0);
  EXPECT_FALSE(core.canUndo());
  EXPECT_EQ(core.currentSound(), formant::initSound());
}

}  // namespace
