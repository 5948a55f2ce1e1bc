// The editor's log file "editor.log" in the per-user settings folder: every framework message is
// appended there as one line with its local time and level.
//
// Thread: `appendLogLine` runs on whatever thread logs (the main thread, GPU worker threads); one
// process-wide lock keeps each line whole and the size check and the append together.
// `keepLog` may be called from any thread and does its work once per process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "dorv/log/Log.h"

namespace editor {

// The file grows to this many bytes; a larger file is started afresh.
inline constexpr std::uintmax_t kEditorLogLimit = 1048576;

struct LocalTime {
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The clock of the machine in its local time zone.
LocalTime localTimeNow();

// One line: "YYYY-MM-DD hh:mm:ss.mmm ", "error: " (level 3 and above) or "warning: " (level 2)
// or nothing (level 1), the message as it stands, and a line feed.
std::string logLine(dorv::LogLevel level, std::string_view message, const LocalTime& time);

// Sends the line to an attached debugger (nothing on POSIX).
void sendToDebugger(const std::string& line);

// Appends the line for the message to the file at the current local time; a file grown past
// the limit is started afresh first. Any failure is quiet: the line goes nowhere else.
void appendLogLine(const std::filesystem::path& file, dorv::LogLevel level, std::string_view message);

// Makes the folder, deletes an "editor.log" there larger than the limit and installs the sink
// that appends to it, replacing any sink. An empty folder changes nothing.
void keepLogIn(const std::filesystem::path& folder);

// `keepLogIn` the per-user settings folder, once per process.
void keepLog();

}  // namespace editor
