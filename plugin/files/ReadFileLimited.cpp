#include "plugin/files/ReadFileLimited.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace formant::state {
namespace {

// Reads grow the buffer piece by piece, so a large limit costs nothing for a small file.
constexpr std::size_t kPieceBytes = 64 * 1024;

}  // namespace

std::optional<std::string> readFileLimited(const std::filesystem::path& path, std::size_t maxBytes) {
  try {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || error) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes;
    // One byte past the limit is enough to tell a file that is too long.
    const std::size_t wanted = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
    while (bytes.size() < wanted) {
      const std::size_t piece = std::min(kPieceBytes, wanted - bytes.size());
      const std::size_t had = bytes.size();
      bytes.resize(had + piece);
      file.read(bytes.data() + had, static_cast<std::streamsize>(piece));
      const auto got = static_cast<std::size_t>(file.gcount());
      bytes.resize(had + got);
      if (file.bad()) return std::nullopt;
      if (got < piece) break;  // end of file
    }
    if (bytes.size() > maxBytes) return std::nullopt;
    return bytes;
  } catch (...) {
    // Only memory exhaustion can throw here; the read simply fails.
    return std::nullopt;
  }
}

}  // namespace formant::state
