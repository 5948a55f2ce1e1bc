/*
 * Checks both sides of the host's context menu: the builder that turns nested add_item calls into
 * a flat item list, and the plug-in calls that fetch, run or pop up the menu for a parameter row.
 * Scripts written against Menu play the host's part: build runs one straight into a builder, while
 * MenuHost runs one when the plug-in calls populate. The resulting items become short strings, so
 * a whole menu compares as one list. The perform and popup tests read FakeHost's call log instead,
 * because there the arguments that reach the host matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "plugin/HostMenuBuilder.h"
#include "plugin/PluginHarness.h"

namespace {

using Item = editor::EditorController::HostMenuItem;
using plimbtest::FakeHost;
using plimbtest::Instance;

// What a host adds, through the builder's C table.
struct Menu {
  // Keeps only the pointer, so the builder behind it has to outlive the Menu.
  explicit Menu(const clap_context_menu_builder_t* b) : b(b) {}
  // Hands back add_item's own answer and passes a null label through unchanged, so the refusal
  // test can use the same helper.
  bool entry(const char* label, clap_id action = 0, bool enabled = true) {
    const clap_context_menu_entry_t e{label, enabled, action};
    return b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &e);
  }
  bool check(const char* label, bool checked, clap_id action) {
    const clap_context_menu_check_entry_t e{label, true, checked, action};
    return b->add_item(b, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, &e);
  }
  // Separators and submenu ends carry no data, so their item pointer is null.
  bool separator() { return b->add_item(b, CLAP_CONTEXT_MENU_ITEM_SEPARATOR, nullptr); }
  bool begin(const char* label, bool enabled = true) {
    const clap_context_menu_submenu_t s{label, enabled};
    return b->add_item(b, CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, &s);
  }
  bool end() { return b->add_item(b, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr); }
  bool title(const char* text, bool enabled = true) {
    const clap_context_menu_item_title_t t{text, enabled};
    return b->add_item(b, CLAP_CONTEXT_MENU_ITEM_TITLE, &t);
  }
  const clap_context_menu_builder_t* b;
};

// The items' kind, label, depth and state, one string each, for short expectations.
std::vector<std::string> describe(const std::vector<Item>& items) {
  // A ticked entry with action 4 reads "1:Lock@0 checked #4". In the expected lists kind 0 is an
  // entry, 1 a check entry, 2 a separator and 3 a title or the head of a submenu. Action 0 is left
  // out.
  std::vector<std::string> out;
  for (const Item& i : items) {
    std::string s = std::to_string(i.kind) + ":" + i.label + "@" + std::to_string(i.depth);
    if (!i.enabled) s += " off";
    if (i.checked) s += " checked";
    if (i.actionId) s += " #" + std::to_string(i.actionId);
    out.push_back(s);
  }
  return out;
}

using Script = std::function<void(Menu&)>;

// The items are turned into strings before the builder goes out of scope, so the result does not
// depend on it.
std::vector<std::string> build(const Script& script) {
  plugin::HostMenuBuilder builder;
  Menu menu(builder.builder());
  script(menu);
  return describe(builder.items());
}

TEST(HostMenuBuilder, FlattensNestingAndTidiesSeparators) {
  struct Case {
    const char* name;
    Script script;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"doubled and trailing separators go",
       [](Menu& m) {
         m.entry("Automate", 7);
         m.separator();
         m.separator();
         m.begin("MIDI");
         m.entry("Learn", 8);
         m.end();
         // Nothing follows this separator, so it is dropped, while the pair above shrinks to the
         // single "2:@0". MIDI becomes a heading at depth 0 with Learn below it at depth 1.
         m.separator();
       },
       {"0:Automate@0 #7", "2:@0", "3:MIDI@0", "0:Learn@1 #8"}},
      {"a disabled submenu shows only its title",
       [](Menu& m) {
         m.begin("Modulate", false);
         m.entry("LFO", 1);
         // Levels inside a disabled submenu still have to be counted. The first end closes Deeper
         // and the second closes Modulate; if the first ended the skipping, the depth would no
         // longer match when After is added.
         m.begin("Deeper");
         m.entry("Env", 2);
         m.end();
         m.end();
         m.entry("After", 3);
       },
       {"3:Modulate@0 off", "0:After@0 #3"}},
      {"a leading separator goes; check entries and titles keep their state",
       [](Menu& m) {
         m.separator();
         // Titles share kind 3 with submenu heads in the flat list, and the disabled state has to
         // survive.
         m.title("Track", false);
         m.check("Lock", true, 4);
       },
       {"3:Track@0 off", "1:Lock@0 checked #4"}},
      {"a submenu without a label opens a level but adds no item",
       [](Menu& m) {
         // The level has to open even without a heading, or its end would close the wrong one:
         // Inner lands at depth 1 and Outer back at 0.
         m.begin(nullptr);
         m.entry("Inner", 5);
         m.end();
         m.end();  // one end too many is harmless
         // Depth 0 here shows that the surplus end did not push the depth below zero.
         m.entry("Outer", 6);
       },
       {"0:Inner@1 #5", "0:Outer@0 #6"}},
  };
  for (const Case& c : cases) EXPECT_EQ(build(c.script), c.expected) << c.name;
}

TEST(HostMenuBuilder, RefusesItemsWithoutTheirTextAndUnknownKinds) {
  plugin::HostMenuBuilder builder;
  Menu m(builder.builder());
  EXPECT_FALSE(m.entry(nullptr, 1));
  EXPECT_FALSE(m.title(nullptr));
  const clap_context_menu_check_entry_t check{nullptr, true, true, 2};
  EXPECT_FALSE(m.b->add_item(m.b, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, &check));
  EXPECT_FALSE(m.b->add_item(m.b, CLAP_CONTEXT_MENU_ITEM_ENTRY, nullptr));
  // Kinds run from 0 to 5, so 6 is the first unknown one.
  EXPECT_FALSE(m.b->add_item(m.b, 6, nullptr));
  // A refused item must leave nothing behind, not even an entry with an empty label.
  EXPECT_TRUE(builder.items().empty());
  for (clap_context_menu_item_kind_t kind = 0; kind <= 5; ++kind) EXPECT_TRUE(m.b->supports(m.b, kind));
  EXPECT_FALSE(m.b->supports(m.b, 6));
}

// A host whose context menu runs a script in populate and records the targets it was given.
struct MenuHost {
  // The host's callbacks are plain C function pointers, so the lambdas capture nothing and find
  // this object through host_data. That pointer is set once here, so a copied or moved MenuHost
  // would still lead to the old object.
  MenuHost() {
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = host.vendor = host.url = host.version = "";
    host.get_extension = [](const clap_host_t* h, const char* id) -> const void* {
      const std::string ext = id;
      // Both ids of the context menu extension lead to the same table; for any other extension the
      // host answers null.
      if (ext != CLAP_EXT_CONTEXT_MENU && ext != CLAP_EXT_CONTEXT_MENU_COMPAT) return nullptr;
      return &static_cast<MenuHost*>(h->host_data)->table;
    };
    host.request_restart = host.request_process = host.request_callback = [](const clap_host_t*) {};
    table.populate = [](const clap_host_t* h, const clap_context_menu_target_t* target,
                        const clap_context_menu_builder_t* b) {
      auto* self = static_cast<MenuHost*>(h->host_data);
      // The target is recorded before the script runs and whatever accept says, so a refused
      // populate still counts as a call.
      self->targets.push_back(*target);
      Menu m(b);
      self->script(m);
      // The script has already filled the builder by now, so with accept false the plug-in has to
      // throw away items it received.
      return self->accept;
    };
  }
  clap_host_t host{};
  clap_host_context_menu_t table{};
  Script script = [](Menu&) {};
  bool accept = true;
  std::vector<clap_context_menu_target_t> targets;
};

struct HostMenuPlugin : ::testing::Test {
  void SetUp() override {
    const clap_plugin_factory_t* factory = plugin::pluginFactory();
    clap = factory->create_plugin(factory, &host.host, "com.ombrel.plimb");
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks for
    // null.
    ASSERT_NE(clap, nullptr);
    clap->init(clap);
    plugin = plugin::Plugin::from(clap);
  }
  void TearDown() override {
    if (clap) clap->destroy(clap);
  }
  MenuHost host;
  const clap_plugin_t* clap = nullptr;
  plugin::Plugin* plugin = nullptr;
};

TEST_F(HostMenuPlugin, AParameterGetsTheHostsItemsForItsId) {
  host.script = [](Menu& m) {
    m.entry("Automate", 7);
    m.separator();
    m.begin("MIDI");
    m.entry("Learn", 8);
    m.end();
  };
  // hostMenuItems takes a table row, but the host has to be given the parameter id, which the
  // recorded target confirms.
  const int cutoff = formant::kParamRowById[formant::kIdCutoff];
  EXPECT_EQ(describe(plugin->hostMenuItems(cutoff)),
            (std::vector<std::string>{"0:Automate@0 #7", "2:@0", "3:MIDI@0", "0:Learn@1 #8"}));
  ASSERT_EQ(host.targets.size(), 1u);
  EXPECT_EQ(host.targets[0].kind, static_cast<std::uint32_t>(CLAP_CONTEXT_MENU_TARGET_KIND_PARAM));
  EXPECT_EQ(host.targets[0].id, formant::kIdCutoff);

  host.accept = false;  // a refused populate gives nothing
  EXPECT_TRUE(plugin->hostMenuItems(cutoff).empty());
}

TEST_F(HostMenuPlugin, HiddenAndUnknownRowsGetNoItems) {
  host.script = [](Menu& m) { m.entry("Automate", 7); };
  // One hidden row, then -1 and 74 as numbers that belong to no row.
  for (int row : {formant::kParamRowById[formant::kIdFormant1Lfo], -1, 74})
    EXPECT_TRUE(plugin->hostMenuItems(row).empty()) << row;
  // No recorded target means the plug-in turned these rows away itself, before asking the host.
  EXPECT_TRUE(host.targets.empty());
}

TEST(HostMenuFakeHost, PerformAndPopupReachTheHostForVisibleRowsOnly) {
  FakeHost host;
  Instance i(host);
  const int cutoff = formant::kParamRowById[formant::kIdCutoff];
  const int hidden = formant::kParamRowById[formant::kIdFormant1Lfo];
  // FakeHost logs its arguments as 64-bit integers, so the id is widened to match.
  const auto id = static_cast<std::int64_t>(formant::kIdCutoff);

  // Of the two calls only the one for the visible row may reach the host, hence a count of one.
  i.plugin->performHostMenuItem(cutoff, 42);
  i.plugin->performHostMenuItem(hidden, 42);
  ASSERT_EQ(host.count("context_menu.perform"), 1u);
  EXPECT_EQ(host.callsNamed("context_menu.perform")[0].args,
            (std::vector<std::int64_t>{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, id, 42}));

  // The hidden row is tried while the popup log is still empty, so a count of zero is conclusive.
  EXPECT_FALSE(i.plugin->canPopupHostMenu(hidden));
  EXPECT_FALSE(i.plugin->popupHostMenu(hidden, 10, 20));
  EXPECT_EQ(host.count("context_menu.popup"), 0u);

  EXPECT_TRUE(i.plugin->canPopupHostMenu(cutoff));
  EXPECT_TRUE(i.plugin->popupHostMenu(cutoff, 10, 20));
  ASSERT_EQ(host.count("context_menu.popup"), 1u);
  // The logged arguments are the target's kind and id, the screen index, which is 0, and then x
  // and y.
  EXPECT_EQ(host.callsNamed("context_menu.popup")[0].args,
            (std::vector<std::int64_t>{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, id, 0, 10, 20}));

  // When the host says it cannot pop up a menu, popupHostMenu returns false and the count stays at
  // 1, so popup itself was not called.
  host.menuCanPopup = false;
  EXPECT_FALSE(i.plugin->canPopupHostMenu(cutoff));
  EXPECT_FALSE(i.plugin->popupHostMenu(cutoff, 10, 20));
  EXPECT_EQ(host.count("context_menu.popup"), 1u);
}

TEST(HostMenuFakeHost, AHostWithoutAContextMenuGivesNothing) {
  FakeHost host;
  // Both ids have to be withheld, or the menu could still be found under the other one, and this
  // happens before the instance is made.
  host.withhold(CLAP_EXT_CONTEXT_MENU);
  host.withhold(CLAP_EXT_CONTEXT_MENU_COMPAT);
  Instance i(host);
  const int cutoff = formant::kParamRowById[formant::kIdCutoff];
  EXPECT_TRUE(i.plugin->hostMenuItems(cutoff).empty());
  EXPECT_FALSE(i.plugin->canPopupHostMenu(cutoff));
  EXPECT_FALSE(i.plugin->popupHostMenu(cutoff, 0, 0));
  // This call returns nothing, so the host's log is the only place where a stray perform would
  // show.
  i.plugin->performHostMenuItem(cutoff, 1);
  EXPECT_EQ(host.count("context_menu.perform"), 0u);
}

}  // namespace
