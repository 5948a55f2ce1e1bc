// A second process for the presets-folder lock tests:
//
//   plimb-lock-holder <folder> <held mark> <released mark> <hold ms> release|abandon|await
//
// Takes the folder's lock, writes the held mark, and then either keeps the lock for the given
// time, writes the released mark and lets go ("release"), ends at once while holding it,
// without running any destructor ("abandon"), or keeps the lock until the released mark appears,
// written by the test, and lets go ("await"; after the given time it lets go anyway). Exit code 0
// when the lock was held, 1 when not, 2 for a wrong command line.
#include "plugin/files/PresetFolderLock.h"
#include "plugin/files/Utf8Path.h"
#include "tools/plimb-render/CommandLine.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace formant::state;

namespace {

void mark(const std::string& utf8Path) { std::ofstream(utf8ToPath(utf8Path), std::ios::binary) << "x"; }

}  // namespace

int main(int argc, char** argv) {
  // UTF-8 arguments on every platform: folder names outside ASCII are part of the test.
  const std::vector<std::string> args = render::commandLineArguments(argc, argv);
  if (args.size() != 5) return 2;
  const std::string& mode = args[4];
  if (mode != "release" && mode != "abandon" && mode != "await") return 2;
  auto* lock = new PresetFolderLock(utf8ToPath(args[0]));
  if (!lock->held()) return 1;
  mark(args[1]);
  if (mode == "abandon") std::_Exit(0);
  const std::chrono::milliseconds hold(std::atoi(args[3].c_str()));
  if (mode == "await") {
    const auto giveUp = std::chrono::steady_clock::now() + hold;
    while (!std::filesystem::exists(utf8ToPath(args[2])) && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  } else {
    std::this_thread::sleep_for(hold);
    mark(args[2]);
  }
  delete lock;
  return 0;
}
