// Replays fuzz inputs through LLVMFuzzerTestOneInput without libFuzzer, so the gcc builds run
// every seed once as a regression test. Arguments: files or folders of files (not recursive).
// Exit 0 when every input ran, 1 when an argument cannot be read (a crash aborts as usual).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replayFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fuzz replay: cannot read %s\n", path.string().c_str());
    return false;
  }
  // Exactly the input's size, so reads past its end are caught under ASan.
  const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  static const std::uint8_t kNoBytes = 0; // libFuzzer never passes a null pointer
  LLVMFuzzerTestOneInput(data.empty() ? &kNoBytes : data.data(), data.size());
  return true;
}

} // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg, ec)) {
        if (entry.is_regular_file()) {
          ok = replayFile(entry.path()) && ok;
          ++replayed;
        }
      }
      if (ec) {
        std::fprintf(stderr, "fuzz replay: cannot list %s\n", arg.string().c_str());
        ok = false;
      }
    } else {
      ok = replayFile(arg) && ok;
      ++replayed;
    }
  }
  std::printf("fuzz replay: %d inputs\n", replayed);
  return ok ? 0 : 1;
}
