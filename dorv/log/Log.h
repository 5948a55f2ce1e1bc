// The framework's single logging call and its process-wide configuration.
//
// Thread: `log` may be called from any thread. The threshold and the sink may be changed at any
// time, also while other threads log: a message already being handed off finishes with the sink
// it started with. The sink is called on the logging thread and must tolerate every thread.
// Allocation: formatting a message allocates its text; a dropped message allocates nothing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

namespace dorv {

enum class LogLevel : int { Info = 1, Warning = 2, Error = 3, Off = 4 };

// Receives each finished message (no trailing line feed) with the level it was logged at.
using LogSink = std::function<void(LogLevel, std::string_view)>;

class LogConfig {
public:
  // Messages below this level are dropped; 4 silences everything. Starts at 1.
  std::atomic<int> threshold{1};

  // Installs or replaces the sink; an empty function restores the standard streams.
  void setSink(LogSink sink);
  // The current sink, or null when messages go to the standard streams.
  std::shared_ptr<const LogSink> sink() const;

private:
  std::atomic<std::shared_ptr<const LogSink>> sink_;
};

// The process-wide record, created on first use; lives until the process ends.
LogConfig& logConfig();

// Formats by printf rules and hands the text off as `logText` does. Level 4 and levels below
// the threshold return before formatting.
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The hand-off of a finished text: dropped for level 4 or below the threshold, else to the sink,
// or without one as the text and a line feed to stdout (info) or stderr (warning, error).
void logText(LogLevel level, std::string_view text);

}  // namespace dorv
