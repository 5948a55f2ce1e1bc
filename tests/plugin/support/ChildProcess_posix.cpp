#include "plugin/support/ChildProcess.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace plimbtest {

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (child > 0) handle_ = child;
}

ChildProcess::~ChildProcess() { wait(); }

int ChildProcess::wait() {
  if (handle_ == -1) return exitCode_;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(static_cast<pid_t>(handle_), &status, 0);
  } while (done < 0 && errno == EINTR);
  handle_ = -1;
  exitCode_ = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return exitCode_;
}

}  // namespace plimbtest
