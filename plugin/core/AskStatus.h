// The ask bar's state as the editor polls it. A value type; any thread.
#pragma once

#include <string>

namespace plugin {

struct AskStatus {
  // 0 unavailable, 1 no API key, 2 ready, 3 asking, 4 answered, 5 failed.
  int code = 0;
  std::string text;  // UTF-8; the answer or the failure's sentence
};

}  // namespace plugin
