// The core's user preset operations over a test folder, with a fake window's dialog and
// recycle bin.
#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/files/AtomicFile.h"
#include "plugin/state/PresetNames.h"
#include "plugin/PresetWindowCore.h"
#include "plugin/state/SoundFile.h"
#include "plugin/state/SoundFormat.h"
#include "plugin/TempFolder.h"
#include "plugin/files/Utf8Path.h"

using formant::state::pathToUtf8;
using namespace plimbtest;

namespace {

namespace fs = std::filesystem;

formant::Sound soundWith(double cutoff, double resonance = 0.15) {
  formant::Sound sound = formant::initSound();
  sound[kCutoffRow] = cutoff;
  sound[kResonanceRow] = resonance;
  return sound;
}

void writePreset(const fs::path& path, const formant::Sound& sound) {
  ASSERT_TRUE(formant::state::writeFileAtomically(path, formant::state::writeSound(sound)));
}

formant::Sound readPreset(const fs::path& path) {
  const std::optional<formant::Sound> sound = formant::state::readPresetFile(path);
  EXPECT_TRUE(sound.has_value()) << pathToUtf8(path);
  return sound.value_or(formant::Sound{});
}

fs::path presetPath(const TempFolder& folder, const std::string& name) {
  return folder / (name + ".ffpreset");
}

class CoreUserPresets : public ::testing::Test {
protected:
  TempFolder folder;
  PresetWindowCore core{folder.path()};

  std::vector<std::string> fileNames() const {
    std::vector<std::string> names = folder.entries();
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(CoreUserPresetsWithoutWindow, NothingReachesAFolder) {
  PresetWindowCore core;
  EXPECT_TRUE(core.userPresetNames().empty());
  EXPECT_EQ(core.saveNewPreset("Bass"), "");
  EXPECT_FALSE(core.loadUserPreset("Bass"));
  EXPECT_FALSE(core.renameUserPreset("Bass", "Lead"));
  EXPECT_FALSE(core.deleteUserPreset("Bass"));
  EXPECT_EQ(core.currentUserPreset(), "");
  core.presetFileChanged("Bass");
  EXPECT_EQ(core.stateNotices, 0);
}

TEST_F(CoreUserPresets, SavingAsNewNumbersTakenNamesAndTiesTheSoundWithoutARecord) {
  core.drag(kCutoffRow, {0.4});
  const std::size_t records = core.undoStack().size();
  core.forgetNotices();

  EXPECT_EQ(core.saveNewPreset(""), "New Preset");
  EXPECT_EQ(core.saveNewPreset(""), "New Preset 2");
  EXPECT_EQ(core.saveNewPreset("  Bass\t"), "Bass");
  EXPECT_EQ(core.saveNewPreset("../outside"), "New Preset 3");  // a refused name is no name
  EXPECT_EQ(core.userPresetNames(),
            (std::vector<std::string>{"Bass", "New Preset", "New Preset 2", "New Preset 3"}));
  EXPECT_EQ(readPreset(presetPath(folder, "Bass")), core.currentSound());
  EXPECT_EQ(core.currentUserPreset(), "New Preset 3");
  EXPECT_EQ(core.factoryPresetIndex(), -1);
  EXPECT_EQ(core.undoStack().size(), records);
  EXPECT_EQ(core.stateNotices, 4);
}

TEST(CoreUserPresetsFolder, SavingAsNewCreatesAMissingFolder) {
  TempFolder root;
  PresetWindowCore core(root / "Plimb" / "Presets");
  EXPECT_EQ(core.saveNewPreset("Pad"), "Pad");
  EXPECT_EQ(core.userPresetNames(), std::vector<std::string>{"Pad"});
}

TEST_F(CoreUserPresets, SavingAsNewGivesUpAfterAThousandTakenNames) {
  writePreset(presetPath(folder, "New Preset"), soundWith(0.1));
  for (int n = 2; n <= 1000; ++n)
    writePreset(presetPath(folder, "New Preset " + std::to_string(n)), soundWith(0.1));
  EXPECT_EQ(core.saveNewPreset(""), "");
  EXPECT_EQ(folder.entries().size(), 1000u);  // no temporary file left behind
  EXPECT_EQ(core.currentUserPreset(), "");
}

TEST_F(CoreUserPresets, LoadingIsOneUndoableChangeThatKeepsBypassAndOversampling) {
  formant::Sound bass = soundWith(0.3, 0.8);
  bass[kOversamplingRow] = 2;
  writePreset(presetPath(folder, "Bass"), bass);
  core.drag(kBypassRow, {1});
  const formant::Sound before = core.currentSound();
  const core::PresetState stateBefore = core.presetState();

  ASSERT_TRUE(core.loadUserPreset("Bass"));
  formant::Sound expected = bass;
  expected[kBypassRow] = 1;
  expected[kOversamplingRow] = 0;
  EXPECT_EQ(core.currentSound(), expected);
  EXPECT_EQ(core.currentUserPreset(), "Bass");
  ASSERT_NE(core.loadedPreset(), nullptr);
  EXPECT_EQ(core.loadedPreset()->values, bass);
  EXPECT_TRUE(core.presetFileIsCurrent());

  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.currentSound(), before);
  EXPECT_TRUE(core.presetState() == stateBefore);
  ASSERT_TRUE(core.redo());
  EXPECT_EQ(core.currentUserPreset(), "Bass");
}

TEST_F(CoreUserPresets, AFileThatIsNotAPresetIsReportedAndChangesNothing) {
  writeText(presetPath(folder, "Broken"), "FFMT but not really");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(core.loadUserPreset("Broken"));
  EXPECT_FALSE(core.loadUserPreset("Missing"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Plimb: " + pathToUtf8(presetPath(folder, "Broken")) + " isn't a preset file\n" +
                "Plimb: " + pathToUtf8(presetPath(folder, "Missing")) + " isn't a preset file\n");
  EXPECT_FALSE(core.canUndo());
  EXPECT_EQ(core.factoryPresetIndex(), 0);
}

TEST_F(CoreUserPresets, NamesThatCouldLeaveTheFolderAreRefusedByEveryOperation) {
  TempFolder outside;
  writePreset(outside / "x.ffpreset", soundWith(0.2));
  writePreset(presetPath(folder, "Mine"), soundWith(0.3));
  const std::string escape = "../" + outside.path().filename().string() + "/x";
  const std::string names[] = {escape, pathToUtf8(outside / "x"), " Mine", "Mine ", "", ".Mine"};
  for (const std::string& name : names) {
    EXPECT_FALSE(core.loadUserPreset(name)) << name;
    EXPECT_FALSE(core.deleteUserPreset(name)) << name;
    EXPECT_FALSE(core.renameUserPreset(name, "Renamed")) << name;
    core.presetFileChanged(name);
  }
  EXPECT_FALSE(core.renameUserPreset("Mine", escape));
  EXPECT_FALSE(core.renameUserPreset("Mine", "a/b"));
  EXPECT_TRUE(fs::exists(outside / "x.ffpreset"));
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Mine.ffpreset"});
  EXPECT_EQ(outside.entries(), std::vector<std::string>{"x.ffpreset"});
  EXPECT_FALSE(core.canUndo());
  EXPECT_EQ(core.stateNotices, 0);
}

TEST_F(CoreUserPresets, TheSaveDialogWritesTheSoundAddingTheExtension) {
  core.drag(kCutoffRow, {0.25});
  core.dialogAnswers.push_back(pathToUtf8(folder / "Chosen"));
  core.savePresetFile("Suggested");
  ASSERT_EQ(core.dialogs.size(), 1u);
  EXPECT_TRUE(core.dialogs[0].save);
  EXPECT_EQ(core.dialogs[0].defaultName, "Suggested");
  EXPECT_EQ(readPreset(presetPath(folder, "Chosen")), core.currentSound());
  EXPECT_EQ(core.currentUserPreset(), "Chosen");

  // Saved again over the same file: the records tied to it follow its new content.
  core.drag(kCutoffRow, {0.5});
  core.dialogAnswers.push_back(pathToUtf8(presetPath(folder, "Chosen")));
  core.savePresetFile("Chosen");
  EXPECT_EQ(readPreset(presetPath(folder, "Chosen")), core.currentSound());
  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.currentUserPreset(), "Chosen");
  EXPECT_TRUE(core.saveOverPreset());

  core.savePresetFile("Cancelled");  // no answer: nothing happens
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Chosen.ffpreset"});
}

TEST_F(CoreUserPresets, AFailedSaveIsReported) {
  const std::string chosen = pathToUtf8(folder / "missing" / "Sub.ffpreset");
  core.dialogAnswers.push_back(chosen);
  testing::internal::CaptureStderr();
  core.savePresetFile("");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Plimb: couldn't save " + chosen + "\n");
  EXPECT_EQ(core.loadedPreset(), nullptr);
}

TEST_F(CoreUserPresets, TheOpenDialogLoadsTheChosenFile) {
  TempFolder elsewhere;
  writePreset(elsewhere / "Far.ffpreset", soundWith(0.6));
  core.dialogAnswers.push_back(pathToUtf8(elsewhere / "Far.ffpreset"));
  core.loadPresetFile();
  ASSERT_EQ(core.dialogs.size(), 1u);
  EXPECT_FALSE(core.dialogs[0].save);
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.6);
  ASSERT_NE(core.loadedPreset(), nullptr);
  EXPECT_EQ(core.loadedPreset()->name, "Far");
  EXPECT_TRUE(core.presetFileIsCurrent());
  EXPECT_EQ(core.currentUserPreset(), "");  // not a file of the presets folder
}

TEST_F(CoreUserPresets, ImportCopiesUnderAFreeNameOrLoadsTheSamePresetAlreadyThere) {
  TempFolder elsewhere;
  const fs::path source = elsewhere / "Bass.ffpreset";
  writePreset(source, soundWith(0.3));
  const auto importFrom = [&](const fs::path& path) {
    core.dialogAnswers.push_back(pathToUtf8(path));
    core.importPresetFile();
  };

  importFrom(source);
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Bass.ffpreset"});
  EXPECT_EQ(core.currentUserPreset(), "Bass");
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.3);

  // The same values (Bypass and Oversampling aside) again: no copy, the existing file loads.
  formant::Sound sameButSwitches = soundWith(0.3);
  sameButSwitches[kOversamplingRow] = 1;
  writePreset(source, sameButSwitches);
  core.drag(kCutoffRow, {0.9});
  importFrom(source);
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Bass.ffpreset"});
  EXPECT_EQ(core.currentUserPreset(), "Bass");
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.3);

  // Other values under the same name: a numbered copy.
  writePreset(source, soundWith(0.7));
  importFrom(source);
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"Bass 2.ffpreset", "Bass.ffpreset"}));
  EXPECT_EQ(core.currentUserPreset(), "Bass 2");
  EXPECT_EQ(readPreset(presetPath(folder, "Bass 2")), soundWith(0.7));

  // A file name that is no preset name imports as "Imported".
  writePreset(elsewhere / ".hidden.ffpreset", soundWith(0.1));
  importFrom(elsewhere / ".hidden.ffpreset");
  EXPECT_EQ(core.currentUserPreset(), "Imported");
}

TEST_F(CoreUserPresets, AFailedImportIsReported) {
  TempFolder elsewhere;
  writeText(elsewhere / "Junk.ffpreset", "junk");
  const std::string chosen = pathToUtf8(elsewhere / "Junk.ffpreset");
  core.dialogAnswers.push_back(chosen);
  testing::internal::CaptureStderr();
  core.importPresetFile();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Plimb: couldn't import " + chosen + "\n");
  EXPECT_TRUE(folder.entries().empty());
}

TEST_F(CoreUserPresets, RenamingMovesTheFileAndEveryRecordTiedToIt) {
  writePreset(presetPath(folder, "Bass"), soundWith(0.3));
  writePreset(presetPath(folder, "Lead"), soundWith(0.6));
  ASSERT_TRUE(core.loadUserPreset("Bass"));
  core.loadFactoryPreset(2);

  EXPECT_FALSE(core.renameUserPreset("Bass", "Lead"));  // taken
  EXPECT_FALSE(core.renameUserPreset("Missing", "Other"));
  EXPECT_EQ(readPreset(presetPath(folder, "Lead")), soundWith(0.6));

  ASSERT_TRUE(core.renameUserPreset("Bass", "  Deep Bass "));
  EXPECT_EQ(core.userPresetNames(), (std::vector<std::string>{"Deep Bass", "Lead"}));
  ASSERT_TRUE(core.undo());  // back to the preset under its new name
  ASSERT_NE(core.loadedPreset(), nullptr);
  EXPECT_EQ(core.loadedPreset()->name, "Deep Bass");
  EXPECT_EQ(core.currentUserPreset(), "Deep Bass");

  // The current preset renamed: its name follows.
  ASSERT_TRUE(core.renameUserPreset("Deep Bass", "Sub"));
  EXPECT_EQ(core.currentUserPreset(), "Sub");
  EXPECT_EQ(core.loadedPreset()->name, "Sub");
  EXPECT_TRUE(core.saveOverPreset());
}

TEST_F(CoreUserPresets, RenamingToAnotherLetterCaseKeepsOneFile) {
  writePreset(presetPath(folder, "bass"), soundWith(0.3));
  ASSERT_TRUE(core.loadUserPreset("bass"));
  ASSERT_TRUE(core.renameUserPreset("bass", "Bass"));
  EXPECT_EQ(core.userPresetNames(), std::vector<std::string>{"Bass"});
  EXPECT_EQ(core.currentUserPreset(), "Bass");
}

TEST_F(CoreUserPresets, DeletingTheCurrentPresetKeepsItsNameButUntiesTheSound) {
  writePreset(presetPath(folder, "Bass"), soundWith(0.3));
  ASSERT_TRUE(core.loadUserPreset("Bass"));
  core.drag(kCutoffRow, {0.5});

  ASSERT_TRUE(core.deleteUserPreset("Bass"));
  EXPECT_EQ(core.recycled, std::vector<fs::path>{presetPath(folder, "Bass")});
  EXPECT_TRUE(folder.entries().empty());
  ASSERT_NE(core.loadedPreset(), nullptr);
  EXPECT_EQ(core.loadedPreset()->name, "Bass");
  EXPECT_EQ(core.currentUserPreset(), "");
  EXPECT_FALSE(core.presetFileIsCurrent());
  EXPECT_FALSE(core.saveOverPreset());
  // Undo returns to states that are no longer tied to the file either.
  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.presetState().presetFilePath, fs::path());
  EXPECT_FALSE(core.saveOverPreset());
  EXPECT_TRUE(folder.entries().empty());
}

TEST_F(CoreUserPresets, DeletingFallsBackToRemovingAndRefusesFolders) {
  writePreset(presetPath(folder, "Bass"), soundWith(0.3));
  fs::create_directory(presetPath(folder, "Folder"));
  core.recycleBinWorks = false;
  EXPECT_TRUE(core.deleteUserPreset("Bass"));
  EXPECT_FALSE(core.deleteUserPreset("Bass"));
  EXPECT_FALSE(core.deleteUserPreset("Folder"));
  EXPECT_FALSE(core.renameUserPreset("Folder", "Other"));
  EXPECT_EQ(fileNames(), std::vector<std::string>{"Folder.ffpreset"});
}

TEST_F(CoreUserPresets, SavingOverKeepsTheRecordsInStepWithTheFile) {
  writePreset(presetPath(folder, "Bass"), soundWith(0.3));
  ASSERT_TRUE(core.loadUserPreset("Bass"));
  core.drag(kCutoffRow, {0.45});
  core.forgetNotices();

  ASSERT_TRUE(core.saveOverPreset());
  EXPECT_EQ(core.stateNotices, 1);
  EXPECT_EQ(readPreset(presetPath(folder, "Bass")), core.currentSound());
  EXPECT_EQ(core.loadedPreset()->values, core.currentSound());
  // Undoing the edit returns to the preset as now saved, still current.
  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.3);
  EXPECT_EQ(core.loadedPreset()->values[kCutoffRow], 0.45);
  EXPECT_TRUE(core.presetFileIsCurrent());
  EXPECT_EQ(core.currentUserPreset(), "Bass");
  EXPECT_TRUE(core.saveOverPreset());
  EXPECT_EQ(readPreset(presetPath(folder, "Bass"))[kCutoffRow], 0.3);
}

TEST_F(CoreUserPresets, AFileRewrittenByAnotherInstanceIsNeverSavedOver) {
  writePreset(presetPath(folder, "Bass"), soundWith(0.3));
  ASSERT_TRUE(core.loadUserPreset("Bass"));
  core.drag(kCutoffRow, {0.45});

  PresetWindowCore other(folder.path());
  ASSERT_TRUE(other.loadUserPreset("Bass"));
  other.drag(kResonanceRow, {0.9});
  ASSERT_TRUE(other.saveOverPreset());

  EXPECT_FALSE(core.presetFileIsCurrent());
  EXPECT_EQ(core.currentUserPreset(), "");
  EXPECT_FALSE(core.saveOverPreset());
  EXPECT_EQ(readPreset(presetPath(folder, "Bass")), other.currentSound());
}

TEST_F(CoreUserPresets, ARewriteByTheSoundToolsIsTakenInWhenAnnounced) {
  writePreset(presetPath(folder, "Bass"), soundWith(0.3));
  ASSERT_TRUE(core.loadUserPreset("Bass"));
  core.drag(kCutoffRow, {0.45});
  writePreset(presetPath(folder, "Bass"), soundWith(0.8));
  EXPECT_FALSE(core.presetFileIsCurrent());
  core.forgetNotices();

  core.presetFileChanged("Bass");
  EXPECT_EQ(core.stateNotices, 1);
  EXPECT_TRUE(core.presetFileIsCurrent());
  EXPECT_EQ(core.loadedPreset()->values, soundWith(0.8));
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.45);  // the sound itself stays
  core.presetFileChanged("Bass");                   // nothing new
  EXPECT_EQ(core.stateNotices, 1);
  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.loadedPreset()->values, soundWith(0.8));
  EXPECT_TRUE(core.presetFileIsCurrent());
}

}  // namespace
