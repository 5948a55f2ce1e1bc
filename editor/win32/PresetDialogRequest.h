// One preset file dialog waiting to run from the editor window's message loop.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace editor {

struct PresetDialogRequest {
  bool save = false;                               // save dialog, else open dialog
  std::string defaultName;                         // UTF-8 file name the save dialog offers
  std::function<void(const std::string&)> onChosen;  // the chosen path, UTF-8
  std::shared_ptr<bool> alive;                     // the window's flag: false once it closes
};

}  // namespace editor
