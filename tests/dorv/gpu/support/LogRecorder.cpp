#include "LogRecorder.h"

namespace dorv::test {

LogRecorder::LogRecorder() {
  logConfig().setSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
  });
}

LogRecorder::~LogRecorder() { logConfig().setSink({}); }

std::vector<LogRecorder::Line> LogRecorder::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogRecorder::startingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const Line& line : lines()) {
    if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
  }
  return out;
}

}  // namespace dorv::test
