/*
 * Filters, formats and delivers log messages. A message that passes the threshold is formatted
 * into a string and handed to logText, which tests the level again and picks the sink or a
 * standard stream. Both steps read one shared configuration through atomics.
 */
#include "dorv/log/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace dorv {

namespace {

bool dropped(LogLevel level) {
  int value = static_cast<int>(level);
  return value == static_cast<int>(LogLevel::Off) ||
         value < logConfig().threshold.load(std::memory_order_relaxed);
}

}  // namespace

void LogConfig::setSink(LogSink sink) {
  std::shared_ptr<const LogSink> next;
  if (sink) next = std::make_shared<const LogSink>(std::move(sink));
  sink_.store(std::move(next));
}

std::shared_ptr<const LogSink> LogConfig::sink() const { return sink_.load(); }

LogConfig& logConfig() {
  static LogConfig config;
  return config;
}

void log(LogLevel level, const char* format, ...) {
  if (dropped(level)) return;
  std::string text;
  va_list args;
  va_start(args, format);
  va_list measure;
  // Measuring uses up an argument list, so it runs on a copy and the original serves the second
  // pass.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length > 0) {
    text.resize(static_cast<size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  va_end(args);
  logText(level, text);
}

void logText(LogLevel level, std::string_view text) {
  // Tested again: the threshold may have changed while the caller formatted.
  if (dropped(level)) return;
  // This local reference keeps the sink alive through the call, even if setSink replaces it
  // meanwhile.
  if (auto sink = logConfig().sink()) {
    (*sink)(level, text);
    return;
  }
  std::FILE* stream = static_cast<int>(level) <= static_cast<int>(LogLevel::Info) ? stdout : stderr;
  std::fprintf(stream, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace dorv
