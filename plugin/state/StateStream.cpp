#include "plugin/state/StateStream.h"

#include <new>

namespace plugin {

std::optional<std::vector<std::uint8_t>> readStateStream(const clap_istream_t* stream,
                                                         std::size_t maxBytes) {
  if (!stream || !stream->read) return std::nullopt;
  try {
    std::vector<std::uint8_t> bytes;
    std::uint8_t piece[kStateReadPiece];
    for (;;) {
      const int64_t got = stream->read(stream, piece, sizeof piece);
      if (got == 0) return bytes;
      if (got < 0 || static_cast<std::uint64_t>(got) > sizeof piece) return std::nullopt;
      const auto count = static_cast<std::size_t>(got);
      if (bytes.size() + count > maxBytes) return std::nullopt;
      bytes.insert(bytes.end(), piece, piece + count);
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool writeStateStream(const clap_ostream_t* stream, std::span<const std::uint8_t> bytes) {
  if (!stream || !stream->write) return false;
  while (!bytes.empty()) {
    const int64_t written = stream->write(stream, bytes.data(), bytes.size());
    if (written <= 0 || static_cast<std::uint64_t>(written) > bytes.size()) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace plugin
