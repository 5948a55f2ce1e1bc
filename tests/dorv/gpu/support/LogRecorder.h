// Records the framework log for one test and restores the standard streams afterwards.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "dorv/log/Log.h"

namespace dorv::test {

class LogRecorder {
public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogRecorder();
  ~LogRecorder();
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<Line> lines() const;
  // The texts of the lines that begin with `prefix`.
  std::vector<std::string> startingWith(const std::string& prefix) const;

private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace dorv::test
