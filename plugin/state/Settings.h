#pragma once
// Settings.txt: a few per-user choices, one "key value" line each; a missing line means the
// default. Read and written whole: every change reads the file, changes one field and writes it
// back atomically, so changes by other instances in between survive (the editor's changes go
// through SettingsWriter, which holds the folder's lock across the read and the write).
// Any thread but the audio thread; allocates; never throws. Numbers are read and written in the
// classic "C" format whatever the process's locale.

#include <filesystem>
#include <string>
#include <string_view>

namespace formant::state {

inline constexpr std::string_view kSettingsFileName = "Settings.txt";

struct Settings {
  double editorSize = 0;    // the editor's scale factor; 0 when none is stored
  std::string theme;        // a theme name; empty for the default theme
  bool hintsShown = true;
  bool updateCheck = true;
  std::string askModel;     // the ask feature's model name; empty for its default
  bool robotDisplay = true; // false shows the spectrum instead
  bool ledMouth = true;     // false shows the 3D mouth model instead
};

// The record stored in folder / fileName; the defaults when the folder is empty or the file
// cannot be read. Unknown keys and malformed values are ignored; a later line wins.
Settings readSettings(const std::filesystem::path& folder, std::string_view fileName);

// Writes the record to folder / fileName, creating the folder; false when the folder is
// empty or the write failed (the old file then stays). A theme or model name holding a line
// break or another control character is left out, as it would corrupt the file's lines.
bool writeSettings(const std::filesystem::path& folder, const Settings& settings,
                   std::string_view fileName);

} // namespace formant::state
