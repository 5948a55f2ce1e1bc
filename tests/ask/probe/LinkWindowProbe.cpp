// A second process with an open plug-in window that serves the file link:
//
//   plimb-link-window <settings folder> <presets folder> <factory preset index> <log> <stop mark>
//
// Loads the factory preset, then answers the link folder's requests every 2 ms, appending each
// answered id as a line to the log (made at the start), until the stop mark exists or a minute
// has passed. Exit code 0, or 2 for a wrong command line.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ask/LinkServe.h"
#include "ask/LinkWindows.h"
#include "editor/win32/FakeWindow.h"
#include "plugin/PluginHarness.h"
#include "plugin/files/Utf8Path.h"
#include "tools/plimb-render/CommandLine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = render::commandLineArguments(argc, argv);
  if (args.size() != 5) return 2;
  using formant::state::utf8ToPath;
  plimbtest::FakeHost host;
  plimbtest::Instance instance(host);
  plugin::Plugin& plugin = *instance.plugin;
  auto* window = new plimbtest::FakeWindow(utf8ToPath(args[0]), utf8ToPath(args[1]));
  plugin.gui().window = window;
  plugin.loadFactoryPreset(std::atoi(args[2].c_str()));
  plugin::addLinkWindow(&plugin);

  std::ofstream log(utf8ToPath(args[3]), std::ios::binary);
  log.flush();
  const std::filesystem::path stop = utf8ToPath(args[4]);
  const std::filesystem::path folder = plugin::windowLinkFolder(plugin);
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(stop) && std::chrono::steady_clock::now() < end) {
    for (const auto& request : plugin::collectLinkRequests(folder, formant::link::unixSeconds())) {
      if (plugin::answerLinkRequest(plugin, folder, request)) log << request.id << "\n" << std::flush;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return 0;
}
