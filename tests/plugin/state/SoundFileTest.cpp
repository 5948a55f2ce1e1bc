#include "plugin/state/SoundFile.h"

#include <gtest/gtest.h>

#include "engine/ParamIds.h"
#include "plugin/files/FileIdentity.h"
#include "plugin/files/ReadFileLimited.h"
#include "plugin/state/SoundFormat.h"
#include "plugin/TempFolder.h"

using namespace formant;
using namespace formant::state;
using plimbtest::readText;
using plimbtest::TempFolder;
using plimbtest::writeText;

namespace {

Sound driven() {
  Sound s = initSound();
  s[static_cast<std::size_t>(paramRowIndex(kIdDrive))] = 0.9;
  return s;
}

TEST(ReadFileLimited, ReadsWholeFilesUpToTheLimit) {
  TempFolder folder;
  writeText(folder / "ten", "0123456789");
  writeText(folder / "empty", "");
  std::filesystem::create_directories(folder / "dir");
  struct Case {
    const char* name;
    std::size_t max;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"ten", 10, "0123456789"},
      {"ten", 1000000, "0123456789"},
      {"ten", SIZE_MAX, "0123456789"},
      {"ten", 9, std::nullopt},  // one byte too long
      {"empty", 0, ""},
      {"missing", 10, std::nullopt},
      {"dir", 10, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readFileLimited(folder / c.name, c.max), c.expected) << c.name << " " << c.max;
  }
}

TEST(ReadFileLimited, ReadsAcrossItsInternalPieces) {
  TempFolder folder;
  const std::string big(200000, 'x');
  writeText(folder / "big", big);
  EXPECT_EQ(readFileLimited(folder / "big", big.size()), big);
  EXPECT_EQ(readFileLimited(folder / "big", big.size() - 1), std::nullopt);
}

TEST(SoundFile, WrittenSoundReadsBack) {
  TempFolder folder;
  const auto path = folder / "Bass.ffpreset";
  ASSERT_EQ(writeSoundFile(path, driven()), 0);
  EXPECT_EQ(readText(path).size(), kSoundBytesV1);
  EXPECT_EQ(readPresetFile(path), driven());
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Bass.ffpreset"});
}

TEST(SoundFile, ReadingAVersion2FileGivesItsSound) {
  TempFolder folder;
  const PresetFile preset{"Talk", initSound()};
  const std::vector<std::uint8_t> bytes = writeSound(driven(), &preset);
  writeText(folder / "v2", std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(readPresetFile(folder / "v2"), driven());
}

TEST(SoundFile, UnreadableFilesGiveNothing) {
  TempFolder folder;
  const std::vector<std::uint8_t> sound = writeSound(driven());
  std::string tooLong(sound.begin(), sound.end());
  tooLong.resize(kMaxSoundBytes + 1);
  writeText(folder / "too long", tooLong);
  writeText(folder / "empty", "");
  writeText(folder / "text", "not a sound at all");
  std::filesystem::create_directories(folder / "dir.ffpreset");
  for (const char* name : {"too long", "empty", "text", "dir.ffpreset", "missing"}) {
    EXPECT_EQ(readPresetFile(folder / name), std::nullopt) << name;
  }
}

TEST(SoundFile, CreatingNeverReplacesAnExistingFile) {
  TempFolder folder;
  const auto path = folder / "Taken.ffpreset";
  writeText(path, "mine");
  EXPECT_EQ(writeSoundFile(path, driven()), kFileExistsError);
  EXPECT_EQ(createPresetFile(path, driven()).error, kFileExistsError);
  EXPECT_EQ(readText(path), "mine");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Taken.ffpreset"});
}

TEST(SoundFile, CreatedPresetFileCarriesItsIdentity) {
  TempFolder folder;
  const auto path = folder / "New.ffpreset";
  const CreatedFile created = createPresetFile(path, driven());
  ASSERT_EQ(created.error, 0);
  EXPECT_EQ(fileIdentity(path), created.identity);
  EXPECT_EQ(created.identity.size, kSoundBytesV1);
  EXPECT_EQ(readPresetFile(path), driven());
}

}  // namespace
