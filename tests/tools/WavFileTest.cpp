#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/TempFolder.h"
#include "tools/plimb-render/WavFile.h"

namespace {

using render::StereoAudio;

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A WAV file of the given format holding the raw sample bytes, with an odd-sized chunk before
// the format chunk (padded, as files from other tools carry such chunks).
std::vector<std::uint8_t> wavBytes(std::uint16_t tag, int channels, int bits, const std::vector<std::uint8_t>& samples,
                                   bool extensible = false) {
  std::vector<std::uint8_t> fmt;
  put(fmt, extensible ? 0xFFFE : tag, 2);
  put(fmt, channels, 2);
  put(fmt, 44100, 4);
  put(fmt, 44100 * channels * bits / 8, 4);
  put(fmt, channels * bits / 8, 2);
  put(fmt, bits, 2);
  if (extensible) {
    put(fmt, 22, 2);
    put(fmt, bits, 2);
    put(fmt, 3, 4);   // channel mask
    put(fmt, tag, 2); // the sub-format's first two bytes name the real format
    fmt.resize(fmt.size() + 14);
  }
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T'};
  put(out, 3, 4);
  out.insert(out.end(), {'a', 'b', 'c', 0});
  out.insert(out.end(), {'f', 'm', 't', ' '});
  put(out, static_cast<std::uint32_t>(fmt.size()), 4);
  out.insert(out.end(), fmt.begin(), fmt.end());
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(out, static_cast<std::uint32_t>(samples.size()), 4);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

TEST(WavFile, ReadsEverySampleFormatToTheSameScale) {
  // Each case holds two stereo frames: (half scale, minus full scale), (zero, a quarter).
  struct Case {
    const char* what;
    std::uint16_t tag;
    int bits;
    std::vector<std::uint8_t> samples;
    bool extensible;
  };
  std::vector<std::uint8_t> floats;
  for (const float v : {0.5f, -1.0f, 0.0f, 0.25f}) {
    std::uint32_t raw;
    std::memcpy(&raw, &v, 4);
    put(floats, raw, 4);
  }
  std::vector<std::uint8_t> doubles;
  for (const double v : {0.5, -1.0, 0.0, 0.25}) {
    std::uint64_t raw;
    std::memcpy(&raw, &v, 8);
    put(doubles, static_cast<std::uint32_t>(raw), 4);
    put(doubles, static_cast<std::uint32_t>(raw >> 32), 4);
  }
  const Case cases[] = {
      {"8-bit PCM (unsigned)", 1, 8, {192, 0, 128, 160}, false},
      {"16-bit PCM", 1, 16, {0x00, 0x40, 0x00, 0x80, 0x00, 0x00, 0x00, 0x20}, false},
      {"24-bit PCM", 1, 24, {0, 0, 0x40, 0, 0, 0x80, 0, 0, 0, 0, 0, 0x20}, false},
      {"32-bit PCM", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x20}, false},
      {"24-bit PCM, extensible", 1, 24, {0, 0, 0x40, 0, 0, 0x80, 0, 0, 0, 0, 0, 0x20}, true},
      {"32-bit float", 3, 32, floats, false},
      {"32-bit float, extensible", 3, 32, floats, true},
      {"64-bit float", 3, 64, doubles, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const auto audio = render::parseWav(wavBytes(c.tag, 2, c.bits, c.samples, c.extensible), why);
    ASSERT_TRUE(audio) << why;
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->left, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(audio->right, (std::vector<float>{-1.0f, 0.25f}));
  }
}

TEST(WavFile, MonoReadsAsTwoEqualChannelsAndACutDataChunkAsItsWholeFrames) {
  std::string why;
  auto bytes = wavBytes(1, 1, 16, {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20});
  bytes.pop_back(); // the last frame is cut in half
  const auto audio = render::parseWav(bytes, why);
  ASSERT_TRUE(audio) << why;
  EXPECT_EQ(audio->left, (std::vector<float>{0.5f, -0.5f}));
  EXPECT_EQ(audio->right, audio->left);
}

TEST(WavFile, RefusesWhatItCannotReadWithAReason) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const std::vector<std::uint8_t> frame(12, 0);
  std::vector<std::uint8_t> noData = wavBytes(1, 2, 16, {});
  noData.resize(noData.size() - 8); // without the data chunk's header
  const Case cases[] = {
      {"empty", {}, "not a WAV file"},
      {"no data chunk", noData, "not a WAV file"},
      {"another container", {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'I', 'F', 'F'}, "not a WAV file"},
      {"12-bit PCM", wavBytes(1, 2, 12, frame), "sample format"},
      {"16-bit float", wavBytes(3, 2, 16, frame), "sample format"},
      {"compressed", wavBytes(2, 2, 16, frame), "sample format"},
      {"three channels", wavBytes(1, 3, 16, frame), "3 channels"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(render::parseWav(c.bytes, why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST(WavFile, WrittenFilesReadBackExactly) {
  plimbtest::TempFolder folder;
  StereoAudio audio;
  audio.sampleRate = 96000;
  audio.left = {0.0f, 1.0f, -0.123456789f, 1e-30f};
  audio.right = {-1.0f, 0.5f, 3.0f, -0.0f};
  std::string error;
  const std::string path = (folder / "out.wav").string();
  ASSERT_TRUE(render::writeWav(path, audio, error)) << error;
  const auto back = render::readWav(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->sampleRate, 96000);
  EXPECT_EQ(back->left, audio.left);
  EXPECT_EQ(back->right, audio.right);
}

}  // namespace
