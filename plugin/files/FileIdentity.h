#pragma once
// The identity of a file on disk, used to notice that another party wrote, replaced or removed
// it: it changes whenever the file is rewritten or replaced and stays across a rename.
// Any thread; never throws.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace formant::state {

struct FileIdentity {
  std::uint32_t volumeSerial = 0; // the volume (device) holding the file
  std::uint64_t fileIndex = 0;    // the file's number on that volume
  std::uint64_t size = 0;         // bytes
  std::uint64_t lastWriteTime = 0; // 100 ns ticks since 1601-01-01 (FILETIME)

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Both name the same file (volume and file number), whatever its content.
inline bool isSameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.volumeSerial == b.volumeSerial && a.fileIndex == b.fileIndex;
}

// The identity of the file or folder at the path (links followed); absent on any failure.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

} // namespace formant::state
