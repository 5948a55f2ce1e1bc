// Another program of ours run as a second process, for tests of what crosses processes (locks,
// whole command-line tools). The platform's part lives in ChildProcess_<platform>.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plimbtest {

class ChildProcess {
 public:
  // Starts the program with the arguments (UTF-8) and returns at once; started() tells whether
  // it runs.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args);
  // Waits for a child that was not waited for.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return handle_ != -1; }
  // Waits for the end: its exit code, or -1 when it never started or was killed by a signal.
  int wait();

 private:
  std::intptr_t handle_ = -1; // the platform's process handle or id, -1 when none
  int exitCode_ = -1;
};

// Runs the program to its end: its exit code, or -1.
inline int runProcess(const std::filesystem::path& program, const std::vector<std::string>& args) {
  return ChildProcess(program, args).wait();
}

}  // namespace plimbtest
