// The window side of the file link: which window serves, which requests it takes, and what it
// answers, over real files in a test settings folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/LinkFixtures.h"
#include "ask/LinkServe.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/state/PresetNames.h"
#include "plugin/state/SoundFile.h"
#include "plugin/state/SoundFormat.h"

namespace {

namespace fs = std::filesystem;

const std::size_t kCutoffRow = static_cast<std::size_t>(formant::paramRowIndex(formant::kIdCutoff));
using formant::link::LinkRequest;

constexpr std::int64_t kSecond = 1'000'000'000;

struct ServeFixture : ::testing::Test {
  plimbtest::TempFolder temp;
  plimbtest::FakeHost host;
  fs::path settings = temp / "Settings";
  fs::path presets = temp / "Presets";
  fs::path mcp = settings / "Mcp";

  void SetUp() override {
    fs::create_directories(mcp);
    fs::create_directories(presets);
  }
  std::optional<formant::link::Answer> answerOf(const std::string& id) {
    return formant::link::parseLinkAnswer(plimbtest::readText(formant::link::linkAnswerPath(mcp, id)));
  }
  // The answer's preset for a fresh read request served by one link step at `now`.
  std::string whoAnswers(std::vector<plimbtest::LinkPlugin*> plugins, const std::string& id, std::int64_t now) {
    plimbtest::writeRequest(mcp, plimbtest::readRequest(id));
    int answered = 0;
    for (auto* p : plugins) answered += plugin::linkTickStep(**p, now) ? 1 : 0;
    EXPECT_LE(answered, 1) << id;
    const auto answer = answerOf(id);
    return answer ? answer->preset : "";
  }
};

TEST_F(ServeFixture, OnlyTheFrontWindowServesEvery250Ms) {
  plimbtest::LinkPlugin a(host, settings, presets);
  a->loadFactoryPreset(1);
  plimbtest::LinkPlugin b(host, settings, presets);  // opened last: the front
  b->loadFactoryPreset(2);
  const std::string nameA = formant::state::kFactoryPresets[1].name;
  const std::string nameB = formant::state::kFactoryPresets[2].name;

  std::int64_t now = 1000 * kSecond;
  EXPECT_EQ(whoAnswers({&a, &b}, "front1", now), nameB);
  // The next step comes 250 ms later: a request meanwhile waits for it.
  now += kSecond / 10;
  EXPECT_EQ(whoAnswers({&a, &b}, "front2", now), "");
  now += kSecond / 4;
  EXPECT_EQ(whoAnswers({&a, &b}, "front3", now), nameB);
  EXPECT_EQ(answerOf("front2")->preset, nameB);

  // An edit gesture on the other window moves the answering to it.
  a->beginEdit(0);
  a->endEdit(0);
  now += kSecond;
  EXPECT_EQ(whoAnswers({&a, &b}, "front4", now), nameA);
  // A window that goes leaves the answering to the next one.
  plugin::removeLinkWindow(&*a);
  now += kSecond;
  EXPECT_EQ(whoAnswers({&a, &b}, "front5", now), nameB);
  // Adding a window has its next step serve at once.
  plugin::addLinkWindow(&*a);
  EXPECT_EQ(whoAnswers({&a, &b}, "front6", now + 1), nameA);
}

TEST_F(ServeFixture, RequestsThatAreTakenAndSkipped) {
  const std::int64_t now = 1'700'000'000;
  auto write = [&](const std::string& file, const std::string& text) {
    plimbtest::writeText(mcp / file, text);
  };
  auto request = [&](const std::string& id, const std::string& sent) {
    return "id " + id + "\nsent " + sent + "\nread\n";
  };
  const std::string n = std::to_string(now);
  write("late.request", request("late", std::to_string(now - 10)));
  write("early.request", request("early", std::to_string(now + 10)));
  write("b.request", request("b", n));
  write("a.request", request("a", n));
  write("old.request", request("old", std::to_string(now - 11)));
  write("future.request", request("future", std::to_string(now + 11)));
  write("min.request", request("min", "-9223372036854775808"));
  write("max.request", request("max", "9223372036854775807"));
  write("digits.request", request("digits", "17000000000000000000"));
  write("other.request", request("another", n));  // its id is not its name
  write("dash-1.request", request("dash-1", n));
  write("x0123456789abcdef0123456789abcdef.request", request("x0123456789abcdef0123456789abcdef", n));
  write("big.request", request("big", n) + std::string(4096, '#'));
  write("c.request.bak", request("c", n));
  write("claimed.request", request("claimed", n));
  fs::create_directory(mcp / "claimed.claim");
  fs::create_directory(mcp / "folder.request");

  std::vector<std::string> ids;
  for (const LinkRequest& r : plugin::collectLinkRequests(mcp, now)) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"late", "a", "b", "early"}));
}

TEST_F(ServeFixture, HandledIdsAreKeptUpTo64) {
  for (int i = 0; i <= 64; ++i) EXPECT_TRUE(plugin::markLinkIdHandled("kept" + std::to_string(i)));
  EXPECT_FALSE(plugin::markLinkIdHandled("kept64"));
  EXPECT_TRUE(plugin::markLinkIdHandled("kept0"));  // pushed out by the 65th

  // A handled id is not served again, even when its request comes back.
  plimbtest::LinkPlugin window(host, settings, presets);
  plimbtest::writeRequest(mcp, plimbtest::readRequest("twice"));
  EXPECT_TRUE(plugin::serveLinkRequests(*window));
  fs::remove(formant::link::linkAnswerPath(mcp, "twice"));
  fs::remove(formant::link::linkClaimPath(mcp, "twice"));
  EXPECT_FALSE(plugin::serveLinkRequests(*window));
  EXPECT_FALSE(fs::exists(formant::link::linkAnswerPath(mcp, "twice")));
}

TEST_F(ServeFixture, ARequestThatVanishesAfterItsClaim) {
  plimbtest::LinkPlugin window(host, settings, presets);
  plimbtest::writeRequest(mcp, plimbtest::readRequest("gone"));
  const auto requests = plugin::collectLinkRequests(mcp, formant::link::unixSeconds());
  ASSERT_EQ(requests.size(), 1u);
  fs::remove(formant::link::linkRequestPath(mcp, "gone"));
  EXPECT_FALSE(plugin::answerLinkRequest(*window, mcp, requests[0]));
  EXPECT_TRUE(fs::is_empty(mcp));
}

TEST_F(ServeFixture, AReadWritesTheSoundWithItsPreset) {
  plimbtest::LinkPlugin window(host, settings, presets);
  formant::Sound own = formant::initSound();
  own[kCutoffRow] = 0.37;  // matches no factory preset
  const auto ownBytes = formant::state::writeSound(own);

  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::optional<std::string> preset;  // none: version 1
  };
  const Case cases[] = {
      {"factory", [&] { window->loadFactoryPreset(5); }, formant::state::kFactoryPresets[5].name},
      {"user", [&] {
         ASSERT_EQ(formant::state::writeSoundFile(presets / "Mine.ffpreset", own), 0);
         ASSERT_TRUE(window->loadUserPreset("Mine"));
       }, "Mine"},
      {"none", [&] { ASSERT_TRUE(window->loadState(ownBytes.data(), ownBytes.size())); }, std::nullopt},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    const std::string id = "read" + std::to_string(n++);
    plimbtest::writeRequest(mcp, plimbtest::readRequest(id));
    ASSERT_TRUE(plugin::serveLinkRequests(*window));
    const auto answer = answerOf(id);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->preset, c.preset.value_or(""));
    EXPECT_EQ(answer->folder, formant::state::pathToUtf8(presets));

    const std::string bytes = plimbtest::readText(formant::state::presetFilePath(mcp, id));
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[4], c.preset ? 2 : 1);
    formant::Sound values = formant::initSound();
    std::optional<formant::state::PresetFile> preset;
    ASSERT_TRUE(formant::state::parseSound(bytes.data(), bytes.size(), values, &preset));
    EXPECT_EQ(preset.has_value(), c.preset.has_value());
    if (preset) EXPECT_EQ(preset->name, *c.preset);
    for (std::size_t row = 0; row < formant::kParamCount; ++row) {
      EXPECT_EQ(values[row], window->getParameter(static_cast<int>(row))) << row;
    }
    // The request, its claim and the sound stay for the client.
    EXPECT_TRUE(fs::exists(formant::link::linkRequestPath(mcp, id)));
    EXPECT_TRUE(fs::is_directory(formant::link::linkClaimPath(mcp, id)));
  }

  // The sound file's place is taken by a folder: the read fails.
  fs::create_directory(formant::state::presetFilePath(mcp, "blocked"));
  plimbtest::writeRequest(mcp, plimbtest::readRequest("blocked"));
  ASSERT_TRUE(plugin::serveLinkRequests(*window));
  const auto answer = answerOf("blocked");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->reason, "the sound couldn't be saved for it");
}

TEST_F(ServeFixture, LoadsTakeOnlyPresetNamesOfTheWindowsFolder) {
  plimbtest::LinkPlugin window(host, settings, presets);
  formant::Sound mine = formant::initSound();
  mine[kCutoffRow] = 0.61;
  ASSERT_EQ(formant::state::writeSoundFile(presets / "Mine.ffpreset", mine), 0);
  ASSERT_EQ(formant::state::writeSoundFile(temp / "x.ffpreset", mine), 0);       // outside
  ASSERT_EQ(formant::state::writeSoundFile(presets / ".hidden.ffpreset", mine), 0);
  const std::string folderText = formant::state::pathToUtf8(presets);
  const double mineCutoff = formant::state::readPresetFile(presets / "Mine.ffpreset").value()[kCutoffRow];

  struct Case {
    const char* name;
    std::string folder;
    bool ok;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"Mine", "", true, ""},
      {"Mine", folderText, true, ""},
      {"Mine", "Presets", true, ""},  // a relative folder is not compared
      {"Mine", formant::state::pathToUtf8(temp.path()), false,
       "this window keeps its presets in " + folderText + ", not " + formant::state::pathToUtf8(temp.path())},
      {"../x", "", false, "no preset named \"../x\" in " + folderText},
      {"a\\b", "", false, "no preset named \"a\\b\" in " + folderText},
      {".hidden", "", false, "no preset named \".hidden\" in " + folderText},
      {"Missing", "", false, "no preset named \"Missing\" in " + folderText},
  };
#ifdef _WIN32
  cases.push_back({"CON", "", false, "no preset named \"CON\" in " + folderText});
#endif
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (" in " + c.folder));
    window->loadFactoryPreset(3);
    const std::string id = "load" + std::to_string(n++);
    plimbtest::writeRequest(mcp, plimbtest::loadRequest(id, c.name, c.folder));
    ASSERT_TRUE(plugin::serveLinkRequests(*window));
    const auto answer = answerOf(id);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok, c.ok);
    EXPECT_EQ(answer->reason, c.reason);
    EXPECT_EQ(answer->preset, c.ok ? "Mine" : formant::state::kFactoryPresets[3].name);
    EXPECT_EQ(answer->folder, folderText);
    EXPECT_EQ(window->getParameter(static_cast<int>(kCutoffRow)), c.ok ? mineCutoff : formant::state::kFactoryPresets[3].values[kCutoffRow]);
  }
}

TEST_F(ServeFixture, NothingWithoutAWindowOrASettingsFolder) {
  plimbtest::LinkPlugin window(host, fs::path(), presets);
  plimbtest::writeRequest(mcp, plimbtest::readRequest("nowhere"));
  EXPECT_FALSE(plugin::serveLinkRequests(*window));
  window.window->settings = settings / "Missing";
  EXPECT_FALSE(plugin::serveLinkRequests(*window));
  EXPECT_FALSE(fs::exists(settings / "Missing"));
  plimbtest::FakeHost otherHost;
  plimbtest::Instance closed(otherHost);
  EXPECT_FALSE(plugin::serveLinkRequests(*closed.plugin));
  EXPECT_FALSE(fs::exists(formant::link::linkClaimPath(mcp, "nowhere")));
}

}  // namespace
