#include "plugin/state/SoundFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ParamIds.h"
#include "plugin/SoundBytes.h"

using namespace formant;
using namespace formant::state;
using plimbtest::SoundBytes;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

double& valueOf(Sound& sound, std::uint32_t id) {
  return sound[static_cast<std::size_t>(paramRowIndex(id))];
}

// A sound that differs from Init in every row, all values in range.
Sound unusualSound() {
  Sound s = initSound();
  for (std::size_t row = 0; row < kParamCount; ++row) {
    const ParamInfo& p = kParams[row];
    s[row] = p.stepped ? std::round(p.minimum + 1) : p.minimum + (p.maximum - p.minimum) / 3;
    if (s[row] > p.maximum) s[row] = p.maximum;
  }
  return s;
}

TEST(SoundFormat, WriteWithoutPresetIsVersion1Of900Bytes) {
  const std::vector<std::uint8_t> bytes = writeSound(initSound());
  ASSERT_EQ(bytes.size(), 900u);
  ASSERT_EQ(bytes.size(), kSoundBytesV1);
  // "FFMT", version 1, 74 (0x4A) pairs, then id 1 (Cutoff) and its default 1.0.
  const std::vector<std::uint8_t> start = {'F', 'F', 'M', 'T', 1, 0, 0, 0, 0x4A, 0, 0, 0,
                                           1,   0,   0,   0,   0, 0, 0, 0, 0,    0, 0xF0, 0x3F};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 24), start);
}

TEST(SoundFormat, WriteWithPresetIsVersion2WithNameAndSavedValues) {
  const Sound values = unusualSound();
  const PresetFile preset{"Grüße", initSound()};
  const std::vector<std::uint8_t> bytes = writeSound(values, &preset);
  EXPECT_EQ(bytes.size(), 900u + 4 + preset.name.size() + 4 + 74 * 12);
  EXPECT_EQ(bytes[4], 2);
}

TEST(SoundFormat, RoundTripsValuesAndPreset) {
  const Sound values = unusualSound();
  const PresetFile talk{"Talk", initSound()};
  const PresetFile unnamed{"", unusualSound()};  // an empty name is still a preset
  for (const PresetFile* given : {static_cast<const PresetFile*>(nullptr), &talk, &unnamed}) {
    const std::vector<std::uint8_t> bytes = writeSound(values, given);
    Sound read = initSound();
    std::optional<PresetFile> out = PresetFile{"stale", unusualSound()};
    ASSERT_TRUE(parseSound(bytes.data(), bytes.size(), read, &out));
    EXPECT_EQ(read, values);
    if (given) {
      ASSERT_TRUE(out);
      EXPECT_EQ(out->name, given->name);
      EXPECT_EQ(out->values, given->values);
    } else {
      EXPECT_EQ(out, std::nullopt);  // version 1 carries no preset
    }
  }
}

TEST(SoundFormat, EmptyVersion1ParsesAndChangesNothing) {
  const SoundBytes file = SoundBytes::header(1).u32(0);
  ASSERT_EQ(file.bytes.size(), 12u);
  Sound values = unusualSound();
  ASSERT_TRUE(parseSound(file.bytes.data(), file.bytes.size(), values));
  EXPECT_EQ(values, unusualSound());
}

TEST(SoundFormat, MalformedDataFailsAndChangesNothing) {
  const std::vector<std::uint8_t> good = writeSound(initSound());
  const PresetFile preset{"Talk", initSound()};
  const std::vector<std::uint8_t> good2 = writeSound(initSound(), &preset);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  auto withoutLast = [](std::vector<std::uint8_t> b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  auto withExtra = [](std::vector<std::uint8_t> b) {
    b.push_back(0);
    return b;
  };
  const Case cases[] = {
      {"empty", {}},
      {"11 bytes", SoundBytes::header(1).zeros(3).bytes},
      {"wrong magic", SoundBytes().text("FFMX").u32(1).u32(0).bytes},
      {"version 0", SoundBytes::header(0).u32(0).bytes},
      {"version 3", SoundBytes::header(3).u32(0).bytes},
      {"version with a high byte", SoundBytes::header(0x01000001).u32(0).bytes},
      {"one trailing byte", withExtra(good)},
      {"one byte short", withoutLast(good, 1)},
      {"count one more than the pairs", SoundBytes::header(1).u32(2).pair(1, 0.5).bytes},
      // 0x15555556 * 12 = 0x1'0000'0008: wraps to 8 in 32 bits.
      {"count that wraps a 32-bit size", SoundBytes::header(1).u32(0x15555556).zeros(8).bytes},
      {"version 2 without its name part", SoundBytes::header(2).u32(0).bytes},
      {"version 2 with half a name length", SoundBytes::header(2).u32(0).zeros(2).bytes},
      {"version 2 name past the end", SoundBytes::header(2).u32(0).u32(5).text("Talk").bytes},
      {"version 2 name length 0xFFFFFFFF",
       SoundBytes::header(2).u32(0).u32(0xFFFFFFFF).u32(0).bytes},
      {"version 2 without its second block", SoundBytes::header(2).u32(0).u32(4).text("Talk").bytes},
      {"version 2 second block short", withoutLast(good2, 4)},
      {"version 2 trailing byte", withExtra(good2)},
  };
  for (const Case& c : cases) {
    Sound values = unusualSound();
    std::optional<PresetFile> out = PresetFile{"kept", unusualSound()};
    std::string message;
    EXPECT_FALSE(parseSound(c.bytes.data(), c.bytes.size(), values, &out, &message)) << c.what;
    EXPECT_EQ(values, unusualSound()) << c.what;
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(out->name, "kept") << c.what;
    EXPECT_EQ(out->values, unusualSound()) << c.what;
    EXPECT_FALSE(message.empty()) << c.what;
  }
}

TEST(SoundFormat, ValuesAreClampedAndUnknownIdsAndNaNSkipped) {
  struct Case {
    std::uint32_t id;
    double written;
    std::uint32_t checkedId;
    double expected;
  };
  const double cutoffDefault = initSound()[0];
  const Case cases[] = {
      {18, 0.5, kIdCutoff, cutoffDefault},          // id without a row
      {200, 0.5, kIdCutoff, cutoffDefault},         // id above the table
      {0, 0.5, kIdCutoff, cutoffDefault},           // id 0
      {kIdCutoff, kNaN, kIdCutoff, cutoffDefault},  // NaN keeps the incoming value
      {kIdCutoff, 0.25, kIdCutoff, 0.25},
      {kIdCutoff, -1, kIdCutoff, 0},
      {kIdCutoff, kInf, kIdCutoff, 1},
      {kIdRepeatCount, 40, kIdRepeatCount, 32},
      {kIdRepeatCount, 2.5, kIdRepeatCount, 3},     // halves round away from zero
      {kIdFilterMode, 1.6, kIdFilterMode, 2},
      {kIdFormantGain, -12.5, kIdFormantGain, -12},
      {kIdRepeatPattern, 281474976710655.0, kIdRepeatPattern, 281474976710655.0},  // 48 bits kept
  };
  for (const Case& c : cases) {
    const SoundBytes file = SoundBytes::header(1).u32(1).pair(c.id, c.written);
    Sound values = initSound();
    ASSERT_TRUE(parseSound(file.bytes.data(), file.bytes.size(), values)) << c.id;
    EXPECT_EQ(valueOf(values, c.checkedId), c.expected) << c.id << " = " << c.written;
  }
}

TEST(SoundFormat, PresetValuesAreReadOverTheIncomingValuesNotTheFirstBlock) {
  const SoundBytes file = SoundBytes::header(2)
                              .u32(1).pair(kIdCutoff, 0.3)
                              .u32(3).text("Old")
                              .u32(1).pair(kIdDrive, 0.9);
  Sound values = initSound();
  std::optional<PresetFile> preset;
  ASSERT_TRUE(parseSound(file.bytes.data(), file.bytes.size(), values, &preset));
  EXPECT_EQ(valueOf(values, kIdCutoff), 0.3);
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->name, "Old");
  Sound expected = initSound();
  valueOf(expected, kIdDrive) = 0.9;
  EXPECT_EQ(preset->values, expected);
}

TEST(SoundFormat, ValuesBlockReportsWhereItEnds) {
  const SoundBytes block = SoundBytes().u32(2).pair(kIdDrive, 0.5).pair(kIdMix, 0.75).zeros(3);
  Sound values = initSound();
  const std::uint8_t* first = block.bytes.data();
  const std::uint8_t* end = readValuesBlock(first, first + block.bytes.size(), values);
  EXPECT_EQ(end, first + 4 + 24);
  EXPECT_EQ(valueOf(values, kIdMix), 0.75);
  EXPECT_EQ(readValuesBlock(first, first + 3, values), nullptr);
}

}  // namespace
