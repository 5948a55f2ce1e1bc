// One line appended to the editor's log file: open, size query, append and close.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "editor/win32/EditorLog.h"

namespace {

void BM_AppendLogLine(benchmark::State& state) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "plimb-bench-editor-log";
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "editor.log";
  std::filesystem::remove(file);
  for (auto _ : state) {
    editor::appendLogLine(file, dorv::LogLevel::Warning, "Plimb editor: a pipeline-cache message of usual length");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AppendLogLine);

}  // namespace
