// The file link end to end: sound tools without in-process hooks on a worker thread while the
// test plays the plug-ins' main thread, a window in another thread that claims and answers late,
// and two window processes serving one link folder.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <sstream>
#include <string>

#include "ask/AskFixtures.h"
#include "ask/LinkFixtures.h"
#include "ask/LinkServe.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "ask/SoundTools.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/state/PresetNames.h"
#include "plugin/state/SoundFile.h"
#include "plugin/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

const std::size_t kCutoffRow = static_cast<std::size_t>(formant::paramRowIndex(formant::kIdCutoff));
using dorv::JsonValue;
using formant::ask::SoundTools;

using plimbtest::json;
using plimbtest::textOf;

std::int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct LinkTogether : ::testing::Test {
  plimbtest::TempFolder temp;
  plimbtest::FakeHost host;
  fs::path settings = temp / "Settings";
  fs::path presets = temp / "Presets";
  plimbtest::LinkPlugin window{host, settings, presets};

  // Runs the call on a worker while this thread runs the window's link steps, as the tick does.
  template <class F>
  auto withWindow(F call) {
    auto result = std::async(std::launch::async, call);
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
      plugin::linkTickStep(*window, steadyNs());
    }
    return result.get();
  }
};

TEST_F(LinkTogether, TheCurrentSoundAndSetSoundWork) {
  fs::create_directories(presets);
  window->loadFactoryPreset(4);
  SoundTools tools(settings, presets);

  const JsonValue current = withWindow([&] { return tools.currentSound(); });
  EXPECT_FALSE(current.getBool("isError", true)) << textOf(current);
  EXPECT_NE(textOf(current).find(formant::state::kFactoryPresets[4].name), std::string::npos) << textOf(current);

  const JsonValue set = withWindow([&] {
    return tools.setSound(json(R"({"name":"Linked","settings":{},"start_from":"current"})"));
  });
  EXPECT_NE(textOf(set).find("Saved as \"Linked\" and loaded into the plimb window."), std::string::npos)
      << textOf(set);
  ASSERT_TRUE(window->loadedPreset());
  EXPECT_EQ(window->loadedPreset()->name, "Linked");
  EXPECT_EQ(window->loadedPreset()->values, formant::state::kFactoryPresets[4].values);
  // The client cleared up after itself; the window's files went with it.
  EXPECT_TRUE(fs::is_empty(tools.linkFolder()));
}

TEST_F(LinkTogether, AStartFoundOnlyInTheWindowsFolder) {
  formant::Sound there = formant::initSound();
  there[kCutoffRow] = 0.29;
  fs::create_directories(presets);
  ASSERT_EQ(formant::state::writeSoundFile(presets / "Only There.ffpreset", there), 0);
  SoundTools tools(settings, temp / "Tool Presets");

  const JsonValue set = withWindow([&] {
    return tools.setSound(json(R"({"name":"From There","settings":{},"start_from":"only there"})"));
  });
  EXPECT_FALSE(set.getBool("isError", true)) << textOf(set);
  EXPECT_NE(textOf(set).find("Saved as \"From There\" and loaded into the plimb window."), std::string::npos)
      << textOf(set);
  EXPECT_TRUE(fs::exists(presets / "From There.ffpreset"));
  EXPECT_EQ(window->getParameter(static_cast<int>(kCutoffRow)), formant::state::readPresetFile(presets / "Only There.ffpreset").value()[kCutoffRow]);
}

TEST(LinkClaims, AClaimedRequestIsWaitedForLonger) {
  plimbtest::TempFolder temp;
  SoundTools tools(temp / "Settings", temp / "Presets");
  tools.answerWaitMs = 2000;  // long enough for the window to claim first, even under a loaded emulator
  tools.claimedWaitMs = 10'000;
  fs::create_directories(tools.linkFolder());
  // The window claims at once and answers after the first wait is over.
  plimbtest::LinkResponder window(
      tools.linkFolder(),
      [](const formant::link::LinkRequest& r) {
        return formant::link::Answer{true, "", r.name, "/w"};
      },
      std::chrono::milliseconds(3000));
  const auto answer = tools.loadIntoWindow("Late");
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->preset, "Late");
  EXPECT_TRUE(fs::is_empty(tools.linkFolder()));
}

TEST(LinkClaims, ASecondLoadWithoutAnswerLeavesOutTheMenuNote) {
  plimbtest::TempFolder temp;
  const fs::path w = temp / "Window Presets";
  SoundTools tools(temp / "Settings", temp / "Presets");
  tools.answerWaitMs = 8000;  // long enough for the window to see each request, even under a loaded emulator
  tools.claimedWaitMs = 100;
  fs::create_directories(tools.linkFolder());
  // The window answers the first load, naming its own folder, and nothing after it.
  int calls = 0;  // the responder's thread only
  plimbtest::LinkResponder window(tools.linkFolder(), [&](const formant::link::LinkRequest&) {
    return ++calls == 1 ? std::optional(formant::link::Answer{false, "not here", "", formant::state::pathToUtf8(w)})
                        : std::nullopt;
  });
  const JsonValue result = tools.setSound(json(R"({"name":"Moved","settings":{}})"));
  const std::string text = textOf(result);
  EXPECT_NE(text.find("Saved as \"Moved\", in " + formant::state::pathToUtf8(tools.presetsFolder) +
                      ", but not loaded: " + tools.noWindowAnswered() + "\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("It's in plimb's preset menu meanwhile."), std::string::npos) << text;
  EXPECT_EQ(window.seen(), 2);
  EXPECT_FALSE(fs::exists(w));  // the copy in W and W itself went
  EXPECT_TRUE(fs::exists(temp / "Presets" / "Moved.ffpreset"));
}

TEST(LinkProcesses, TwoWindowProcessesAnswerEachRequestOnce) {
  plimbtest::TempFolder temp;
  const fs::path settings = temp / "Settings";
  const fs::path stop = temp / "stop";
  SoundTools tools(settings, temp / "Presets");
  fs::create_directories(tools.linkFolder());
  const int presetOf[2] = {6, 9};
  std::vector<std::unique_ptr<plimbtest::ChildProcess>> windows;
  for (int i = 0; i < 2; ++i) {
    windows.push_back(std::make_unique<plimbtest::ChildProcess>(
        PLIMB_LINK_WINDOW_PATH,
        std::vector<std::string>{formant::state::pathToUtf8(settings), formant::state::pathToUtf8(temp / "Presets"),
                                 std::to_string(presetOf[i]), formant::state::pathToUtf8(temp / ("log" + std::to_string(i))),
                                 formant::state::pathToUtf8(stop)}));
    ASSERT_TRUE(windows.back()->started());
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!(fs::exists(temp / "log0") && fs::exists(temp / "log1")) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  std::map<std::string, std::string> answeredBy;  // id → the preset its answer named
  for (int i = 0; i < 8; ++i) {
    const formant::link::LinkRequest request{formant::link::newLinkId(), formant::link::unixSeconds(), true, "", ""};
    const auto answer = tools.askWindow(request);
    ASSERT_TRUE(answer) << i;
    EXPECT_TRUE(answer->ok);
    answeredBy[request.id] = answer->preset;
    fs::remove(formant::state::presetFilePath(tools.linkFolder(), request.id));
  }
  plimbtest::writeText(stop, "x");
  for (auto& window : windows) EXPECT_EQ(window->wait(), 0);

  std::map<std::string, int> times;
  for (int i = 0; i < 2; ++i) {
    std::istringstream log(plimbtest::readText(temp / ("log" + std::to_string(i))));
    for (std::string id; std::getline(log, id);) {
      ++times[id];
      EXPECT_EQ(answeredBy[id], formant::state::kFactoryPresets[static_cast<std::size_t>(presetOf[i])].name) << id;
    }
  }
  EXPECT_EQ(times.size(), answeredBy.size());
  for (const auto& [id, count] : times) EXPECT_EQ(count, 1) << id;
}

}  // namespace
