// A second process for the presets-folder lock tests:
//
//   plimb-lock-holder <folder> <held mark> <released mark> <hold ms> release|abandon
//
// Takes the folder's lock, writes the held mark, and then either keeps the lock for the given
// time, writes the released mark and lets go ("release"), or ends at once while holding it,
// without running any destructor ("abandon"). Exit code 0 when the lock was held, 1 when not,
// 2 for a wrong command line.
#include "plugin/PresetFolderLock.h"
#include "plugin/Utf8Path.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

using namespace formant::state;

namespace {

void mark(const char* utf8Path) { std::ofstream(utf8ToPath(utf8Path), std::ios::binary) << "x"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  const std::string mode = argv[5];
  if (mode != "release" && mode != "abandon") return 2;
  auto* lock = new PresetFolderLock(utf8ToPath(argv[1]));
  if (!lock->held()) return 1;
  mark(argv[2]);
  if (mode == "abandon") std::_Exit(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[4])));
  mark(argv[3]);
  delete lock;
  return 0;
}
