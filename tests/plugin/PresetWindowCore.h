// A core with a fake editor window over a test folder: the presets folder, a scripted file
// dialog and a recycle bin, as the window's hooks would give them.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/RecordingCore.h"

namespace plimbtest {

class PresetWindowCore : public RecordingCore {
public:
  struct DialogRequest {
    bool save = false;
    std::string defaultName;
  };

  std::filesystem::path folder;               // empty: no window open
  std::deque<std::string> dialogAnswers;      // each dialog takes the next; none: cancelled
  std::vector<DialogRequest> dialogs;         // every dialog shown
  bool recycleBinWorks = true;
  std::vector<std::filesystem::path> recycled;
  std::vector<int> factoryLoads;              // factoryPresetLoaded notices

  explicit PresetWindowCore(std::filesystem::path presets = {}) : folder(std::move(presets)) {}

  std::filesystem::path presetsFolder() override { return folder; }

  void runFileDialog(bool save, const std::string& defaultName, TextCallback callback) override {
    dialogs.push_back({save, defaultName});
    if (dialogAnswers.empty()) return;  // cancelled: the callback is dropped
    const std::string chosen = dialogAnswers.front();
    dialogAnswers.pop_front();
    callback(chosen);
  }

  bool moveToRecycleBin(const std::filesystem::path& path) override {
    if (!recycleBinWorks) return false;
    std::error_code error;
    if (!std::filesystem::remove(path, error)) return false;
    recycled.push_back(path);
    return true;
  }

  void factoryPresetLoaded(int index) override { factoryLoads.push_back(index); }
};

}  // namespace plimbtest
