// The on-disk cache of compiled pipeline blobs behind the library's load and store hooks.
//
// One entry file per blob, named after two FNV-1a hashes of the key:
//   offset 0  u64 magic 0x444f525643414331     offset 16 u64 value size (1 .. 64 MiB)
//   offset 8  u64 key size                      offset 24 u64 FNV-1a of the value
//   offset 32 key bytes, then value bytes (all little-endian)
// Best effort: every failure reads as a miss and nothing is reported. A damaged, truncated or
// foreign file is never trusted (header, key and value hash are checked) and the next store
// replaces it. Stores write a private temporary file and rename it over the entry, so a reader
// sees a whole entry or none.
//
// Thread: `load` and `store` may run on the library's worker threads, several at once; `open`
// from any thread. Folder records live until the process ends (the library may call the hooks
// until every device is gone, and several devices share one record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "dorv/gpu/webgpu.h"

namespace dorv {

class PipelineBlobCache {
public:
  struct Folder {
    std::filesystem::path path;
  };

  // The record of a folder, created (with missing parents) and cleaned up on its first opening
  // in this process. Null for an empty path or when the path is not a directory afterwards.
  static Folder* open(const std::filesystem::path& folder);

  // The library's load hook (userdata: a Folder). Without a value buffer, or with capacity 0,
  // the stored value size (unchecked); otherwise the size after the value was read and its hash
  // checked. 0 for a miss, a smaller capacity or any damage.
  static size_t load(const void* key, size_t keySize, void* value, size_t valueCapacity,
                     void* folder);
  // The library's store hook (userdata: a Folder). Values of 0 bytes or above 64 MiB are skipped.
  static void store(const void* key, size_t keySize, const void* value, size_t valueSize,
                    void* folder);

  // The entry file of a key: the folder joined with "%016llx%016llx.bin" of (h1, h2).
  static std::filesystem::path fileName(const Folder* folder, const void* key, size_t keySize);

  // Deletes ".tmp" files older than a day and ".bin" files older than 90 days; nothing else.
  // Works once per folder per process.
  static void cleanUp(const std::filesystem::path& folder);

  // The chained device descriptor that installs the hooks with this folder.
  static WGPUDawnCacheDeviceDescriptor deviceDescriptor(Folder* folder);

  static constexpr uint64_t kMagic = 0x444f525643414331;  // "DORVCAC1" as a little-endian u64
  static constexpr uint64_t kMaxValueSize = 0x4000000;     // 64 MiB
  static constexpr size_t kHeaderSize = 32;
};

// FNV-1a, 64 bits, over the bytes, from the given basis.
uint64_t fnv1a64(const void* data, size_t size, uint64_t basis = 0xcbf29ce484222325);

}  // namespace dorv
