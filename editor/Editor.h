// The editor of one open plug-in window: input, gestures, menus and painting, built on the
// plug-in's EditorController. The plug-in owns it while its GUI is open.
//
// Only its life is part of this build yet: made by the GUI's create, destroyed by the GUI's
// destroy or the plug-in's destructor. Main thread only.
#pragma once

#include <string>

#include "plugin/EditorController.h"

namespace editor {

class Editor {
public:
  explicit Editor(EditorController& controller);
  // Ends a gesture that is still open and stops the camera.
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Loads the user preset of that name (the file link's load); true when it loaded.
  bool loadUserPreset(const std::string& name);

private:
  EditorController& controller_;
};

}  // namespace editor
