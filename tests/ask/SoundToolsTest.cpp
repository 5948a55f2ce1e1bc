// The reading tools, set_sound and their helpers over real preset files in a test folder, with
// fake in-process hooks for the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ask/AskFixtures.h"
#include "ask/Conversation.h"
#include "ask/HomeFolder.h"
#include "ask/SoundTools.h"
#include "dorv/json/JsonParse.h"
#include "plugin/TempFolder.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/state/PresetNames.h"
#include "plugin/state/SoundFile.h"

namespace {

using dorv::JsonValue;
using formant::ask::SoundTools;
namespace fs = std::filesystem;

std::size_t row(std::uint32_t id) { return static_cast<std::size_t>(formant::paramRowIndex(id)); }

using plimbtest::json;
using plimbtest::textOf;

// Every file below a folder, as paths relative to it.
std::set<std::string> filesBelow(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    files.insert(fs::relative(entry.path(), folder).generic_string());
  }
  return files;
}

struct ToolsFixture : ::testing::Test {
  plimbtest::TempFolder temp;
  fs::path settings = temp / "Settings";
  fs::path presets = temp / "Presets";
  SoundTools tools{settings, presets};
  std::vector<std::string> loads;                // names the window was asked to load
  std::optional<formant::link::Answer> answer;   // what the window answers; none: no load hook

  void SetUp() override {
    fs::create_directories(settings / "Mcp");
    fs::create_directories(presets);
    tools.answerWaitMs = 0;  // without a load hook no window answers: the link gives up at once
  }
  // A window whose loads answer as `answer` says.
  void windowAnswers(bool ok, std::string reason = {}, std::string folder = {}) {
    answer = formant::link::Answer{ok, std::move(reason), {}, std::move(folder)};
    tools.loadPresetHook = [this](const std::string& name) {
      loads.push_back(name);
      return *answer;
    };
  }
  void writePreset(const fs::path& folder, const std::string& name, const formant::Sound& values) {
    fs::create_directories(folder);
    ASSERT_EQ(formant::state::writeSoundFile(formant::state::userPresetPath(folder, name), values), 0);
  }
  JsonValue setSound(const std::string& input) { return tools.setSound(json(input)); }
  std::string presetsText() const { return formant::state::pathToUtf8(tools.presetsFolder); }
};

TEST_F(ToolsFixture, UserPresetListing) {
  EXPECT_EQ(tools.userPresetsText(), "The user's presets (" + presetsText() + "): none yet.\n\n");
  formant::Sound dark = formant::initSound();
  dark[row(1)] = 0.5;
  writePreset(presets, "Dark", dark);
  std::ofstream(presets / "Broken.ffpreset") << "not FFMT";
  EXPECT_EQ(tools.userPresetsText(), "The user's presets (" + presetsText() + "): \n" +
                                         "- Broken: not a preset file\n- Dark: Cutoff 632 Hz\n");
  for (int i = 0; i < 59; ++i) writePreset(presets, "P" + std::to_string(100 + i), dark);
  const std::string text = tools.userPresetsText();  // 61 presets
  EXPECT_EQ(text.substr(text.size() - 14), "- and 1 more.\n");
  EXPECT_EQ(text.find("P158"), std::string::npos);
  EXPECT_NE(text.find("P157"), std::string::npos);
  EXPECT_EQ(tools.presetsText().rfind(formant::ask::factoryPresetsText() + "\nThe user's presets (", 0), 0u);
}

TEST_F(ToolsFixture, CurrentSoundDescribesTheWindow) {
  EXPECT_EQ(tools.currentSound().getBool("isError", false), true);
  EXPECT_EQ(textOf(tools.currentSound()), tools.noWindowAnswered());
  EXPECT_EQ(tools.noWindowAnswered(),
            "No plimb window answered. Open plimb's window in the DAW (the one to change was last "
            "opened or used), then try again. Settings folder: " +
                formant::state::pathToUtf8(tools.settingsFolder));

  struct Case {
    const char* name;
    bool preset;
    std::vector<formant::ParamChange> changes;  // to the window's values
    std::string text;
  };
  const std::string init = "As it differs from Init: nothing (it's Init)\n";
  const Case cases[] = {
      {"as saved", true, {}, "The window has the preset \"Mine\", as saved.\n" + init},
      {"bypass and oversampling", true, {{43, 1}, {49, 2}}, "The window has the preset \"Mine\", as saved.\n" + init},
      {"edited", true, {{2, 0.5}}, "The window has the preset \"Mine\", edited.\nAs it differs from Init: Resonance 50%\n"},
      {"no preset", false, {}, "The window's sound isn't from a preset.\n" + init},
      {"pattern", false, {{69, 3}},
       "The window's sound isn't from a preset.\n" + init +
           "Repeat's strip has sections switched off (kept when starting from \"current\").\n"},
      {"steps on", false, {{72, 9}, {74, 0.49}},
       "The window's sound isn't from a preset.\n" + init +
           "Vowel has steps set along the bar, which say where it is in the knob's place (kept when "
           "starting from \"current\").\n"},
      {"steps off", false, {{72, 9}, {74, 0.5}},
       "The window's sound isn't from a preset.\n" + init +
           "Vowel has steps set along the bar, switched off now: the knob says where it is (the steps "
           "and their switch are kept when starting from \"current\").\n"},
  };
  for (const Case& c : cases) {
    formant::ask::WindowSound sound;
    sound.values = formant::initSound();
    if (c.preset) sound.preset = formant::state::PresetFile{"Mine", sound.values};
    for (const auto& change : c.changes) sound.values[row(change.id)] = change.value;
    tools.windowSoundHook = [sound] { return std::optional<formant::ask::WindowSound>(sound); };
    const JsonValue result = tools.currentSound();
    EXPECT_FALSE(result.getBool("isError", true)) << c.name;
    EXPECT_EQ(textOf(result), c.text) << c.name;
  }
}

TEST(ToolHelpers, FormatReserveAndDeviceNames) {
  struct Format {
    const char* json;
    std::optional<std::string> text;
  };
  const Format formats[] = {
      {"0.35", "0.35"},     {"1", "1"},         {"true", "On"},      {"false", "Off"},
      {"\" 1/8T\\t\"", "1/8T"}, {"\"  \"", ""},  {"null", std::nullopt}, {"[1]", std::nullopt},
      {"{}", std::nullopt}, {"1e21", "1e+21"}, {"-0.000125", "-0.000125"},
  };
  for (const Format& f : formats) {
    EXPECT_EQ(formant::ask::formatControlValue(json(f.json)), f.text) << f.json;
  }
  for (const char* name : {"Init", "INIT", "CURRENT", "current", "Talk", "talk"}) {
    EXPECT_TRUE(formant::ask::isReservedPresetName(name)) << name;
  }
  for (const char* name : {"Talk 2", "Initial", "", "currents"}) {
    EXPECT_FALSE(formant::ask::isReservedPresetName(name)) << name;
  }
  struct Device {
    const char* name;
    bool device;
  };
  const Device devices[] = {
      {"CON", true},   {"con", true},    {"Nul.txt", true}, {"aux  ", true}, {"COM1", true},
      {"lpt9.x.y", true}, {"COM0", false}, {"COM10", false}, {"CONSOLE", false}, {"x.CON", false},
      {"PRN ", true},  {"Bass", false},
  };
  for (const Device& d : devices) {
    EXPECT_EQ(formant::state::isWindowsDeviceName(d.name), d.device) << d.name;
#ifdef _WIN32
    EXPECT_EQ(formant::state::normalizePresetName(d.name).empty(), d.device) << d.name;
#endif
  }
}

TEST_F(ToolsFixture, WindowFolders) {
  struct Case {
    const char* text;
    bool folder;
  };
  const Case cases[] = {
      {"", false},          {"C:", false},         {"C:x", false},       {"relative/x", false},
      {"C:\\Users\\x", true}, {"d:/music", true},   {"\\\\server\\share\\p", true},
      {"//server/share", true}, {"\\x", false},
#ifndef _WIN32
      {"/home/someone/Presets", true},
#endif
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tools.newWindowFolder(c.text).has_value(), c.folder) << c.text;
  }
  EXPECT_FALSE(tools.newWindowFolder(formant::state::pathToUtf8(presets)));
  EXPECT_FALSE(tools.newWindowFolder(formant::state::pathToUtf8(temp / "x" / ".." / "Presets")));
  tools.foreignPresetsFolder = temp / "Foreign";
  EXPECT_FALSE(tools.newWindowFolder(formant::state::pathToUtf8(temp / "Foreign")));
  EXPECT_TRUE(formant::ask::samePath(temp / "a" / ".." / "b", temp / "b"));
  EXPECT_FALSE(formant::ask::samePath(temp / "missing1", temp / "missing2"));
}

TEST_F(ToolsFixture, FindsUserPresetsInTheWindowFolderFirst) {
  formant::Sound a = formant::initSound(), b = formant::initSound();
  a[row(1)] = 0.1;
  b[row(1)] = 0.2;
  writePreset(presets, "Deep Bass", a);
  EXPECT_EQ(tools.findUserPreset("deep BASS"), a);
  EXPECT_FALSE(tools.findUserPreset("Deep Bas"));
  tools.windowPresetsFolder = temp / "Window";
  fs::create_directories(temp / "Window");
  std::ofstream(temp / "Window" / "DEEP BASS.ffpreset") << "junk";  // passed over: the next folder
  EXPECT_EQ(tools.findUserPreset("Deep Bass"), a);
  fs::remove(temp / "Window" / "DEEP BASS.ffpreset");
  writePreset(temp / "Window", "deep bass", b);
  EXPECT_EQ(tools.findUserPreset("Deep Bass"), b);
}

TEST_F(ToolsFixture, SetSoundRefusesBadInputAndWritesNothing) {
  const std::set<std::string> before = filesBelow(temp.path());
  struct Case {
    std::string input;
    std::string text;
  };
  const std::string nameError =
      "name must be a preset name: some text, at most 120 characters, without / \\ : * ? \" < > | or a "
      "leading dot.";
  std::vector<Case> cases = {
      {R"({"name":"x"})", "settings must be an object of control names to values."},
      {R"({"name":"x","settings":[1]})", "settings must be an object of control names to values."},
      {R"({"name":"x","settings":"Cutoff 1k"})", "settings must be an object of control names to values."},
      {R"({"settings":{}})", nameError},
      {R"({"name":7,"settings":{}})", nameError},
      {R"({"name":"x","settings":{"Wobble":"1","Cutoff":"loud","Drive":null,"Mix":[1],"Sub":{}}})",
       "Nothing was saved or loaded.\n"
       "- \"Wobble\" isn't one of plimb's controls (plimb_controls lists them).\n"
       "- Couldn't read \"loud\" for Cutoff: it takes 20 Hz to 20.00 kHz.\n"
       "- Couldn't read null for Drive: it takes 0% to 100%.\n"
       "- Couldn't read [1] for Mix: it takes 0% to 100%.\n"
       "- Couldn't read {} for Sub: it takes Off, On.\n"},
      {R"({"name":"x","settings":{},"start_from":"../Presets/x"})",
       "There's no preset named \"../Presets/x\": start_from takes \"current\", Init, or a name plimb_presets lists."},
      {R"({"name":"x","settings":{},"start_from":"current"})", tools.noWindowAnswered()},
  };
  for (const char* bad : {"../x", "..\\\\x", "a/b", "C:x", "/abs", ".hidden", "x.", "a\\u0001b"}) {
    cases.push_back({std::string(R"({"settings":{},"name":")") + bad + "\"}", nameError});
  }
  cases.push_back({R"({"settings":{},"name":")" + std::string(121, 'n') + "\"}", nameError});
  for (const Case& c : cases) {
    const JsonValue result = setSound(c.input);
    EXPECT_TRUE(result.getBool("isError", false)) << c.input;
    EXPECT_EQ(textOf(result), c.text) << c.input;
  }
  EXPECT_EQ(filesBelow(temp.path()), before);
}

TEST_F(ToolsFixture, SetSoundSavesLoadsAndExplains) {
  windowAnswers(true);
  JsonValue result = setSound(R"({"name":" Wet Talk ","settings":{"Cutoff":"900 Hz","Repeat":1},"start_from":"talk"})");
  EXPECT_FALSE(result.getBool("isError", true));
  const formant::Sound talk = formant::state::kFactoryPresets[1].values;
  const auto saved = formant::state::readPresetFile(presets / "Wet Talk.ffpreset");
  ASSERT_TRUE(saved);
  EXPECT_NEAR((*saved)[row(1)], 0.5511, 1e-3);
  EXPECT_EQ((*saved)[row(2)], talk[row(2)]);  // the rest from the start preset
  EXPECT_EQ(loads, std::vector<std::string>{"Wet Talk"});
  const std::string text = textOf(result);
  EXPECT_EQ(text.rfind("Saved as \"Wet Talk\" and loaded into the plimb window.\nSet: Cutoff 900 Hz, Repeat On\n"
                       "As it differs from Init: ", 0),
            0u)
      << text;

  // A factory preset's name is plimb's own.
  result = setSound(R"({"name":"Talk","settings":{}})");
  EXPECT_NE(textOf(result).find("Saved as \"Talk 2\" and loaded into the plimb window.\n(\"Talk\" is a name of "
                                "plimb's own (a factory preset's, Init or \"current\"), so no sound is saved "
                                "under it. To change this one again, use the name \"Talk 2\" with replace: true.)\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(presets / "Talk 2.ffpreset"));

  // Replace: over this conversation's own file while it is unchanged, else a new number.
  result = setSound(R"({"name":"Wet Talk","settings":{"Drive":"10%"},"replace":true})");
  EXPECT_EQ(textOf(result).find("(\""), std::string::npos);
  EXPECT_FALSE(fs::exists(presets / "Wet Talk 2.ffpreset"));
  EXPECT_NEAR((*formant::state::readPresetFile(presets / "Wet Talk.ffpreset"))[row(3)], 0.1, 1e-9);
  ASSERT_EQ(formant::state::writeSoundFile(presets / "Other.ffpreset", talk), 0);
  fs::remove(presets / "Wet Talk.ffpreset");
  ASSERT_EQ(formant::state::writeSoundFile(presets / "Wet Talk.ffpreset", talk), 0);  // the user saved over it
  result = setSound(R"({"name":"Wet Talk","settings":{},"replace":true})");
  EXPECT_NE(textOf(result).find("\"Wet Talk 2\" and loaded"), std::string::npos);
  EXPECT_NE(textOf(result).find("(\"Wet Talk\" has been saved over since this conversation saved it, so it was left as it is."),
            std::string::npos);
  result = setSound(R"({"name":"Other","settings":{},"replace":true})");
  EXPECT_NE(textOf(result).find("(\"Other\" wasn't saved in this conversation, so it was left as it is. To "
                                "change this one again, use the name \"Other 2\" with replace: true.)"),
            std::string::npos);
  result = setSound(R"({"name":"Other","settings":{}})");
  EXPECT_NE(textOf(result).find("(\"Other\" was taken."), std::string::npos);
}

TEST_F(ToolsFixture, RepeatRateSetsTheTripletUnlessTheTripletIsGiven) {
  windowAnswers(true);
  struct Case {
    const char* settings;
    double triplet;
    const char* set;
  };
  const Case cases[] = {
      {R"({"Repeat Rate":"1/8T"})", 1, "Set: Repeat Rate 1/8T\n"},
      {R"({"Repeat Rate":"1/8"})", 0, "Set: Repeat Rate 1/8\n"},
      {R"({"Repeat Rate":"1/8","Repeat Triplet":"On"})", 1, "Set: Repeat Triplet On, Repeat Rate 1/8T\n"},
      {R"({"Repeat Triplet":true})", 1, "Set: Repeat Triplet On\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Rate " + std::to_string(++n);
    const JsonValue result = setSound(std::string(R"({"name":")") + name + R"(","settings":)" + c.settings +
                                      R"(,"start_from":"init"})");
    EXPECT_NE(textOf(result).find(c.set), std::string::npos) << c.settings << "\n" << textOf(result);
    const auto saved = formant::state::readPresetFile(formant::state::userPresetPath(presets, name));
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[row(52)], c.triplet) << c.settings;
  }
}

TEST_F(ToolsFixture, OutcomesWhenTheWindowCannotLoad) {
  // No load hook and no link answer: saved, not loaded.
  JsonValue result = setSound(R"({"name":"Lone","settings":{}})");
  EXPECT_EQ(textOf(result).rfind("Saved as \"Lone\", in " + presetsText() + ", but not loaded: " +
                                     tools.noWindowAnswered() + " It's in plimb's preset menu meanwhile.\n",
                                 0),
            0u);
  windowAnswers(false, "no preset named \"Lone 2\" in x");
  result = setSound(R"({"name":"Lone","settings":{}})");
  EXPECT_EQ(textOf(result).rfind("Saved as \"Lone 2\", in " + presetsText() +
                                     ", but not loaded: no preset named \"Lone 2\" in x It's in plimb's preset menu meanwhile.\n",
                                 0),
            0u);

  // 1000 taken numbers.
  for (int n = 1; n <= 1000; ++n) {
    std::ofstream(formant::state::userPresetPath(presets, formant::state::numberedName("Full", n)));
  }
  result = setSound(R"({"name":"Full","settings":{}})");
  EXPECT_TRUE(result.getBool("isError", false));
  EXPECT_EQ(textOf(result), "The preset couldn't be saved to " +
                                formant::state::pathToUtf8(presets / "Full 1000.ffpreset") + ".");
}

TEST_F(ToolsFixture, AWindowThatKeepsItsOwnFolder) {
  const fs::path w = temp / "Window Presets";
  const std::string wText = formant::state::pathToUtf8(w);

  // The load in W works: the first copy goes, and W stays the presets folder.
  int calls = 0;
  tools.loadPresetHook = [&](const std::string& name) {
    loads.push_back(name);
    return formant::link::Answer{++calls > 1, "", "", wText};
  };
  JsonValue result = setSound(R"({"name":"Moved","settings":{}})");
  EXPECT_NE(textOf(result).find("Saved as \"Moved\" and loaded into the plimb window."), std::string::npos);
  EXPECT_FALSE(fs::exists(presets / "Moved.ffpreset"));
  EXPECT_TRUE(fs::exists(w / "Moved.ffpreset"));
  EXPECT_TRUE(formant::ask::samePath(tools.presetsFolder, w));
  EXPECT_EQ(tools.savedPresets.size(), 1u);

  // The load in another new folder fails: that copy goes, the folder too, and it is remembered.
  const fs::path x = temp / "Foreign Presets";
  const std::string xText = formant::state::pathToUtf8(x);
  tools.loadPresetHook = [&](const std::string&) { return formant::link::Answer{false, "nope", "", xText}; };
  result = setSound(R"({"name":"Stays","settings":{}})");
  EXPECT_NE(textOf(result).find(", but not loaded: the plimb window keeps its presets in " + xText +
                                ", where this server can't save a sound for it to load.\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(x));
  EXPECT_TRUE(fs::exists(w / "Stays.ffpreset"));
  ASSERT_TRUE(tools.foreignPresetsFolder);
  // The next call says so at once, without trying the folder again.
  result = setSound(R"({"name":"Again","settings":{}})");
  EXPECT_NE(textOf(result).find("keeps its presets in " + xText), std::string::npos);
  EXPECT_FALSE(fs::exists(x));
}

// Sets the home folder for one test (HOME, or USERPROFILE on Windows) and puts it back.
class HomeFolderAs {
public:
#ifdef _WIN32
  explicit HomeFolderAs(const fs::path& home) {
    if (const wchar_t* old = _wgetenv(L"USERPROFILE")) old_ = old;
    _wputenv_s(L"USERPROFILE", home.wstring().c_str());
  }
  ~HomeFolderAs() { _wputenv_s(L"USERPROFILE", old_ ? old_->c_str() : L""); }

private:
  std::optional<std::wstring> old_;
#else
  explicit HomeFolderAs(const fs::path& home) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    setenv("HOME", home.c_str(), 1);
  }
  ~HomeFolderAs() { old_ ? setenv("HOME", old_->c_str(), 1) : unsetenv("HOME"); }

private:
  std::optional<std::string> old_;
#endif
};

TEST(HomeFolder, NoToolResultCarriesTheAccountName) {
  plimbtest::TempFolder temp;
  const std::string account = "Zo\xC3\xAB O'Br\xC3\xAF" "en-Quux";
  const fs::path home = temp.path() / formant::state::utf8ToPath(account);
  HomeFolderAs homeFolder(home);
  SoundTools tools(home / ".config" / "Plimb", home / "Documents" / "Plimb" / "Presets");
  tools.answerWaitMs = 0;  // no window answers
  fs::create_directories(tools.presetsFolder);
  ASSERT_EQ(formant::state::writeSoundFile(tools.presetsFolder / "Mine.ffpreset", formant::initSound()), 0);

  plimbtest::ScriptedPost post;
  auto use = [](const char* name, const char* input) {
    return std::string(R"({"content":[{"type":"tool_use","id":"t","name":")") + name + R"(","input":)" + input +
           R"(}],"stop_reason":"tool_use"})";
  };
  post.answer(200, use("plimb_presets", "{}"));
  post.answer(200, use("plimb_current_sound", "{}"));
  post.answer(200, use("plimb_set_sound", R"({"name":"New","settings":{}})"));
  post.answer(200, use("plimb_set_sound", R"({"name":"New","settings":{},"start_from":"current"})"));
  std::atomic<bool> cancel{false};
  const auto result = formant::ask::runConversation("sk-ant-k", "m", "x", tools, post.hook(), cancel);
  EXPECT_TRUE(result.ok);
  const auto requests = post.requests();
  ASSERT_EQ(requests.size(), 5u);
  const std::string& last = requests.back().body;
#ifndef _WIN32
  EXPECT_NE(last.find("~/Documents/Plimb/Presets"), std::string::npos);  // the listing, the outcome
  EXPECT_NE(last.find("Settings folder: ~/.config/Plimb"), std::string::npos);
#else
  EXPECT_NE(last.find("Settings folder: ~"), std::string::npos);
#endif
  for (const auto& request : requests) EXPECT_EQ(request.body.find("Quux"), std::string::npos);
}

TEST(HomeFolder, WrittenAsTilde) {
  struct Case {
    const char* text;
    const char* home;
    const char* hidden;
  };
  const Case cases[] = {
      {"/home/al/Documents/Plimb", "/home/al", "~/Documents/Plimb"},
      {"/home/al/", "/home/al/", "~/"},
      {"in /home/al.", "/home/al", "in ~."},
      {"/home/alice/x", "/home/al", "/home/alice/x"},
      {"(C:\\Users\\Zoë\\Documents): a, C:\\Users\\Zoë", "C:\\Users\\Zoë", "(~\\Documents): a, ~"},
      {"/x", "", "/x"},
      {"/x", "/", "/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(formant::ask::hideHomeFolder(c.text, c.home), c.hidden) << c.text;
}

}  // namespace
