#include "plugin/support/ChildProcess.h"

#include <windows.h>

namespace plimbtest {
namespace {

std::wstring widen(const std::string& utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
  return std::filesystem::path(text).wstring();
}

// One argument quoted so that the child's command-line parser gives it back unchanged:
// backslashes double only before a quote, and quotes are escaped.
std::wstring quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args) {
  std::wstring commandLine = quoted(program.wstring());
  for (const std::string& arg : args) commandLine += L" " + quoted(widen(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info))
    return;
  CloseHandle(info.hThread);
  handle_ = reinterpret_cast<std::intptr_t>(info.hProcess);
}

ChildProcess::~ChildProcess() { wait(); }

int ChildProcess::wait() {
  if (handle_ == -1) return exitCode_;
  HANDLE process = reinterpret_cast<HANDLE>(handle_);
  DWORD code = 0;
  const bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process, &code);
  CloseHandle(process);
  handle_ = -1;
  exitCode_ = ended ? static_cast<int>(code) : -1;
  return exitCode_;
}

}  // namespace plimbtest
