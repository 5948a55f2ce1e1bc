// No debugger output channel on POSIX: the log file and the standard streams serve.
#include "editor/win32/EditorLog.h"

namespace editor {

void sendToDebugger(const std::string&) {}

}  // namespace editor
