// An instance with its GUI driven as a host drives it: the plug-in's own extension tables, a
// FakeHost, and FakeWindows handed out through the window seam, with their settings and presets
// folders under a test folder. Each window logs its calls; `prepare` sets up a window before the
// GUI sees it.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/win32/FakeWindow.h"
#include "editor/win32/GuiHandlers.h"
#include "editor/win32/WindowFactory.h"
#include "plugin/PluginHarness.h"
#include "plugin/TempFolder.h"

namespace plimbtest {

class GuiRig {
public:
  // Folders under folder; the host hides the withheld extensions from the instance.
  explicit GuiRig(std::filesystem::path folder, std::initializer_list<std::string_view> withheld = {})
      : folder_(std::move(folder)) {
    for (std::string_view id : withheld) host.withhold(id);
    instance = std::make_unique<Instance>(host);
    editor::setWindowFactory([this](editor::Editor&) {
      auto made = std::make_unique<FakeWindow>(settingsFolder(), folder_ / "Presets");
      made->logCalls = true;
      windowDeleted = false;
      made->deleted = &windowDeleted;
      if (prepare) prepare(*made);
      window = made.get();
      return std::unique_ptr<editor::Window>(std::move(made));
    });
  }
  ~GuiRig() {
    instance.reset();
    editor::setWindowFactory(nullptr);
  }
  GuiRig(const GuiRig&) = delete;
  GuiRig& operator=(const GuiRig&) = delete;

  std::filesystem::path settingsFolder() const { return folder_ / "Settings"; }
  std::filesystem::path settingsFile() const { return settingsFolder() / "Settings.txt"; }

  const clap_plugin_t* clap() const { return instance->clap; }
  plugin::Plugin& plugin() const { return *instance->plugin; }
  plugin::GuiSlots& slots() const { return instance->plugin->gui(); }

  bool create(const char* api = CLAP_WINDOW_API_WIN32, bool floating = false) {
    return gui.create(clap(), api, floating);
  }
  void destroy() { gui.destroy(clap()); }
  bool setSize(std::uint32_t w, std::uint32_t h) { return gui.set_size(clap(), w, h); }
  // The size the host would see, as "w x h"; "refused" when get_size fails.
  std::string hostSize() const {
    std::uint32_t w = 0, h = 0;
    if (!gui.get_size(clap(), &w, &h)) return "refused";
    return std::to_string(w) + " x " + std::to_string(h);
  }
  std::string adjust(std::uint32_t w, std::uint32_t h) const {
    if (!gui.adjust_size(clap(), &w, &h)) return "refused";
    return std::to_string(w) + " x " + std::to_string(h);
  }
  std::string logicalSize() const {
    return std::to_string(slots().logicalWidth) + " x " + std::to_string(slots().logicalHeight);
  }
  // One editor tick from the host's timer; the window's calls it made.
  std::vector<std::string> tick() {
    window->calls.clear();
    editor::timerSupportExtension().on_timer(clap(), slots().guiTimerId);
    return window->calls;
  }

  const clap_plugin_gui_t& gui = editor::guiExtension();
  FakeHost host;
  std::unique_ptr<Instance> instance;
  FakeWindow* window = nullptr;  // the last window made; dangling once windowDeleted
  bool windowDeleted = false;
  std::function<void(FakeWindow&)> prepare;

private:
  std::filesystem::path folder_;
};

// The fixed "w x h" of logicalSize for whole numbers.
inline std::string sizeText(double w, double h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace plimbtest
