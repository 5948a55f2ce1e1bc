/*
 * Writes framework messages to a size-limited log file. keepLog runs keepLogIn once, which
 * installs a sink; from then on each message passes through appendLogLine, which stamps it, shows
 * it to the debugger and appends it under the lock. The file is opened and closed for every line,
 * so no handle is held between messages.
 */
#include "editor/win32/EditorLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>

#include "ask/HttpsGet.h"

namespace editor {

namespace {

// Held around each size check and append, so lines from different threads never overlap.
std::mutex& logFileLock() {
  // A function-local static is built on first use, safely even when several threads arrive
  // together.
  static std::mutex lock;
  return lock;
}

std::FILE* openLogFile(const std::filesystem::path& file, bool afresh) {
#ifdef _WIN32
  return _wfopen(file.c_str(), afresh ? L"wb" : L"ab");
#else
  return std::fopen(file.c_str(), afresh ? "wb" : "ab");
#endif
}

// The size of the open file, or 0 when it cannot be had.
std::uintmax_t openFileSize(std::FILE* file) {
#ifdef _WIN32
  // A stream opened for appending need not start at the end, so seek there before asking for the
  // position.
  if (_fseeki64(file, 0, SEEK_END) != 0) return 0;
  long long size = _ftelli64(file);
#else
  if (fseeko(file, 0, SEEK_END) != 0) return 0;
  off_t size = ftello(file);
#endif
  return size > 0 ? static_cast<std::uintmax_t>(size) : 0;
}

}  // namespace

LocalTime localTimeNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm parts{};
#ifdef _WIN32
  localtime_s(&parts, &seconds);
#else
  localtime_r(&seconds, &parts);
#endif
  auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  LocalTime time;
  time.year = static_cast<unsigned>(parts.tm_year + 1900);
  time.month = static_cast<unsigned>(parts.tm_mon + 1);
  time.day = static_cast<unsigned>(parts.tm_mday);
  time.hour = static_cast<unsigned>(parts.tm_hour);
  time.minute = static_cast<unsigned>(parts.tm_min);
  time.second = static_cast<unsigned>(parts.tm_sec);
  // Before 1970 the remainder is negative: -250 becomes 750.
  time.millisecond = static_cast<unsigned>(millis < 0 ? millis + 1000 : millis);
  return time;
}

std::string logLine(dorv::LogLevel level, std::string_view message, const LocalTime& time) {
  int value = static_cast<int>(level);
  const char* prefix = value >= 3 ? "error: " : value == 2 ? "warning: " : "";
  // Holds the stamp and prefix only; the message is appended separately, so its length is not
  // bounded here.
  char stamp[96];
  int length = std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u %s", time.year,
                             time.month, time.day, time.hour, time.minute, time.second,
                             time.millisecond, prefix);
  std::string line(stamp, length > 0 ? static_cast<std::size_t>(length) : 0);
  line.append(message);
  line.push_back('\n');
  return line;
}

void appendLogLine(const std::filesystem::path& file, dorv::LogLevel level, std::string_view message) {
  std::string line = logLine(level, message, localTimeNow());
  sendToDebugger(line);
  std::lock_guard<std::mutex> hold(logFileLock());
  std::FILE* out = openLogFile(file, false);
  if (!out) return;
  // A file of exactly 1048576 bytes still takes this line; the next one then starts it afresh.
  if (openFileSize(out) > kEditorLogLimit) {
    std::fclose(out);
    out = openLogFile(file, true);
    if (!out) return;
  }
  std::fwrite(line.data(), 1, line.size(), out);
  std::fclose(out);
}

void keepLogIn(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::path file = folder / "editor.log";
  std::lock_guard<std::mutex> hold(logFileLock());
  std::uintmax_t size = std::filesystem::file_size(file, error);
  // A missing file sets error, so nothing is removed.
  if (!error && size > kEditorLogLimit) std::filesystem::remove(file, error);
  // The sink owns a copy of the path, since it outlives this call.
  dorv::logConfig().setSink([file](dorv::LogLevel level, std::string_view message) {
    appendLogLine(file, level, message);
  });
}

void keepLog() {
  static std::once_flag once;
  std::call_once(once, [] { keepLogIn(plugin::appDataFolder()); });
}

}  // namespace editor
