#include "plugin/state/StateStream.h"

#include "plugin/MemoryStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "plugin/state/SoundFile.h"
#include "plugin/state/SoundFormat.h"

using namespace formant;
using plugin::readStateStream;
using plugin::writeStateStream;

namespace {

using plimbtest::Sink;
using plimbtest::Source;

std::vector<std::uint8_t> pattern(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

TEST(StateStream, ReadsAStreamThatGives100BytesPerRead) {
  const state::PresetFile preset{"Talk", initSound()};
  Source source{writeSound(initSound(), &preset), 100};
  const auto bytes = readStateStream(&source.stream, state::kMaxSoundBytes);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, source.bytes);
  Sound values = initSound();
  EXPECT_TRUE(state::parseSound(bytes->data(), bytes->size(), values));
}

TEST(StateStream, ReadingStopsAtTheLimit) {
  struct Case {
    std::size_t size;
    bool loads;
  };
  const Case cases[] = {{0, true}, {65536, true}, {65537, false}, {70000, false}};
  for (const Case& c : cases) {
    Source source{pattern(c.size)};
    const auto bytes = readStateStream(&source.stream, state::kMaxSoundBytes);
    EXPECT_EQ(bytes.has_value(), c.loads) << c.size;
    if (c.loads && bytes) {
      EXPECT_EQ(*bytes, source.bytes);
    }
  }
}

TEST(StateStream, StreamErrorsFailTheRead) {
  Source failing{pattern(1000), 100, 500};
  EXPECT_EQ(readStateStream(&failing.stream, state::kMaxSoundBytes), std::nullopt);
  Source lying{pattern(1000), SIZE_MAX, SIZE_MAX, 1000};  // claims more than it was asked for
  EXPECT_EQ(readStateStream(&lying.stream, state::kMaxSoundBytes), std::nullopt);
  const clap_istream_t noRead{nullptr, nullptr};
  EXPECT_EQ(readStateStream(&noRead, state::kMaxSoundBytes), std::nullopt);
  EXPECT_EQ(readStateStream(nullptr, state::kMaxSoundBytes), std::nullopt);
}

TEST(StateStream, WritesEveryByteThroughPartialWrites) {
  const std::vector<std::uint8_t> bytes = pattern(900);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{899}, SIZE_MAX}) {
    Sink sink{piece};
    EXPECT_TRUE(writeStateStream(&sink.stream, bytes)) << piece;
    EXPECT_EQ(sink.bytes, bytes) << piece;
  }
}

TEST(StateStream, AWriteThatTakesNothingOrFailsFailsTheSave) {
  for (int64_t answer : {int64_t{0}, int64_t{-1}, int64_t{901}}) {
    Sink sink{SIZE_MAX, answer};
    EXPECT_FALSE(writeStateStream(&sink.stream, pattern(900))) << answer;
    EXPECT_EQ(sink.calls, 1) << answer;
  }
  EXPECT_FALSE(writeStateStream(nullptr, pattern(1)));
}

}  // namespace
