// The outcome of one file-link request (or of the in-process load that stands in for one): all
// strings UTF-8.
#pragma once

#include <string>

namespace formant::link {

struct Answer {
  bool ok = false;
  std::string reason;  // why it failed
  std::string preset;  // the window's current preset name after the request
  std::string folder;  // the window's user-preset folder
};

}  // namespace formant::link
