/*
 * Hands the finished log line to OutputDebugStringA for an attached debugger.
 */
#include <windows.h>

#include "editor/win32/EditorLog.h"

namespace editor {

void sendToDebugger(const std::string& line) { OutputDebugStringA(line.c_str()); }

}  // namespace editor
