#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/TempFolder.h"
#include "tools/plimb-render/Render.h"
#include "tools/plimb-render/WavFile.h"

namespace {

using render::StereoAudio;

constexpr int kRenderRate = 48000;

// One second of a 220 Hz sine at half scale, the right channel a quarter period behind.
StereoAudio sine(std::size_t frames = kRenderRate) {
  StereoAudio a;
  a.sampleRate = kRenderRate;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = 2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / kRenderRate;
    a.left.push_back(static_cast<float>(0.5 * std::sin(t)));
    a.right.push_back(static_cast<float>(0.5 * std::cos(t)));
  }
  return a;
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = render::plimbRenderMain(args, out, err);
  return {status, out.str(), err.str()};
}

class PlimbRender : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(render::writeWav(path("in.wav"), sine(), error)) << error;
  }
  std::string path(const char* name) const { return (temp_.path() / name).string(); }
  StereoAudio read(const char* name) const {
    std::string error;
    auto audio = render::readWav(path(name), error);
    EXPECT_TRUE(audio.has_value()) << error;
    return audio.value_or(StereoAudio{});
  }
  // The first frame where two renders differ, or -1.
  static long firstDifference(const StereoAudio& a, const StereoAudio& b) {
    for (std::size_t i = 0; i < std::min(a.left.size(), b.left.size()); ++i)
      if (a.left[i] != b.left[i] || a.right[i] != b.right[i]) return static_cast<long>(i);
    return -1;
  }

private:
  plimbtest::TempFolder temp_;
};

TEST_F(PlimbRender, AppliesAChangeAtItsExactFrameWhateverTheBlockSize) {
  for (const char* block : {"512", "1000", "7"}) {
    const Outcome r = run({PLIMB_GAIN_PROBE_PATH, path("in.wav"), path("out.wav"), "--block", block,
                       "--set", "Gain=0.25@0.5", "--set", "7=0.5@0.75"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Gain = 0.50\nGain = 0.50\n");
    const StereoAudio in = sine();
    const StereoAudio out = read("out.wav");
    ASSERT_EQ(out.left.size(), in.left.size());
    for (std::size_t i = 0; i < in.left.size(); ++i) {
      const float gain = i < 24000 ? 1.0f : i < 36000 ? 0.25f : 0.5f;
      ASSERT_EQ(out.left[i], static_cast<float>(in.left[i] * static_cast<double>(gain))) << block << " " << i;
      ASSERT_EQ(out.right[i], static_cast<float>(in.right[i] * static_cast<double>(gain))) << block << " " << i;
    }
  }
}

TEST_F(PlimbRender, RendersThroughThePlugInWithAChangeAtAGivenTime) {
  const Outcome plain = run({PLIMB_CLAP_PATH, path("in.wav"), path("plain.wav"), "--tempo", "120"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const Outcome changed = run({PLIMB_CLAP_PATH, path("in.wav"), path("changed.wav"), "--tempo", "120",
                           "--set", "Output Level=-36@0.5", "--tail", "0.01"});
  ASSERT_EQ(changed.status, 0) << changed.err;
  EXPECT_NE(changed.out.find("Output Level = -36"), std::string::npos) << changed.out;

  const StereoAudio a = read("plain.wav");
  const StereoAudio b = read("changed.wav");
  EXPECT_EQ(a.left.size(), static_cast<std::size_t>(kRenderRate));
  EXPECT_EQ(b.left.size(), static_cast<std::size_t>(kRenderRate + kRenderRate / 100));
  const long first = firstDifference(a, b);
  ASSERT_GE(first, 0) << "the change never reached the sound";
  EXPECT_EQ(first, kRenderRate / 2);
}

TEST_F(PlimbRender, RefusesBadCommandLinesAndFilesWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const std::string in = path("in.wav");
  const std::string out = path("out.wav");
  const Case cases[] = {
      {{}, 2, "usage"},
      {{PLIMB_CLAP_PATH, in}, 2, "Give the plug-in"},
      {{PLIMB_CLAP_PATH, in, out, "--block", "0"}, 2, "block size"},
      {{PLIMB_CLAP_PATH, in, out, "--block"}, 2, "needs a value"},
      {{PLIMB_CLAP_PATH, in, out, "--tempo", "fast"}, 2, "tempo"},
      {{PLIMB_CLAP_PATH, in, out, "--meter", "7/0"}, 2, "meter"},
      {{PLIMB_CLAP_PATH, in, out, "--set", "Cutoff"}, 2, "<id|name>"},
      {{PLIMB_CLAP_PATH, in, out, "--set", "Cutoff=0.5@-1"}, 2, "<id|name>"},
      {{PLIMB_CLAP_PATH, in, out, "--loud", "1"}, 2, "Unknown option"},
      {{PLIMB_CLAP_PATH, path("missing.wav"), out}, 1, "Couldn't read"},
      {{path("in.wav"), in, out}, 1, "Couldn't load"},
      {{PLIMB_CLAP_PATH, in, out, "--set", "Wobble=1"}, 1, "no host parameter \"Wobble\""},
      {{PLIMB_CLAP_PATH, in, out, "--set", "Oversampling=1"}, 1, "no host parameter"},
      {{PLIMB_CLAP_PATH, in, out, "--set", "Filter Mode=Sideways"}, 1, "not a value of Filter Mode"},
      {{PLIMB_CLAP_PATH, in, out, "--set", "Cutoff=0.5@2"}, 1, "after the end"},
      {{PLIMB_CLAP_PATH, in, out, "--preset", ""}, 2, "needs a key"},
      {{PLIMB_CLAP_PATH, in, out, "--preset", "nope"}, 1, "refused to load the preset \"nope\""},
      {{PLIMB_CLAP_PATH, in, path("no/such/folder/out.wav")}, 1, "Couldn't write"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(PlimbRender, ReadsValueTextsAndIdsForChanges) {
  const Outcome r = run({PLIMB_CLAP_PATH, path("in.wav"), path("out.wav"), "--set", "filter mode=hp@0.1",
                     "--set", "1=0.5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Filter Mode = HP"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Cutoff = "), std::string::npos) << r.out;
}

}  // namespace
