#include "dorv/gpu/PipelineBlobCache.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace dorv {

namespace {

// Second hash basis: a key colliding under the first still gets its own file.
constexpr uint64_t kSecondBasis = 0x340d631b7bdddcda;

// Ages in 100-nanosecond units: one day for temporary files, 90 days for entries.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
constexpr int64_t kTmpMaxAge = 864000000000;
constexpr int64_t kBinMaxAge = 77760000000000;

struct Registry {
  std::mutex mutex;
  std::map<std::filesystem::path::string_type, PipelineBlobCache::Folder*> folders;
};

Registry& registry() {
  static Registry* instance = new Registry;  // never destroyed: hooks may run during exit
  return *instance;
}

void putU64(unsigned char* out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t getU64(const unsigned char* in) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(in[i]) << (8 * i);
  return value;
}

uint64_t threadHash() {
  // The low four bytes of the thread's identifier, lowest byte first.
  auto id = static_cast<uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  unsigned char bytes[4] = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                            static_cast<unsigned char>(id >> 16),
                            static_cast<unsigned char>(id >> 24)};
  return fnv1a64(bytes, sizeof bytes);
}

bool readExactly(std::ifstream& in, void* out, size_t size) {
  in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
  return in && static_cast<size_t>(in.gcount()) == size;
}

}  // namespace

uint64_t fnv1a64(const void* data, size_t size, uint64_t basis) {
  auto bytes = static_cast<const unsigned char*>(data);
  uint64_t hash = basis;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3;
  }
  return hash;
}

PipelineBlobCache::Folder* PipelineBlobCache::open(const std::filesystem::path& folder) {
  if (folder.empty()) return nullptr;
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  if (auto found = reg.folders.find(folder.native()); found != reg.folders.end()) {
    return found->second;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return nullptr;
  cleanUp(folder);
  auto record = new Folder{folder};
  reg.folders.emplace(folder.native(), record);
  return record;
}

std::filesystem::path PipelineBlobCache::fileName(const Folder* folder, const void* key,
                                                  size_t keySize) {
  char name[40];
  std::snprintf(name, sizeof name, "%016llx%016llx.bin",
                static_cast<unsigned long long>(fnv1a64(key, keySize)),
                static_cast<unsigned long long>(fnv1a64(key, keySize, kSecondBasis)));
  return folder->path / name;
}

size_t PipelineBlobCache::load(const void* key, size_t keySize, void* value,
                               size_t valueCapacity, void* folder) {
  if (!folder || (!key && keySize != 0)) return 0;
  std::ifstream in(fileName(static_cast<Folder*>(folder), key, keySize), std::ios::binary);
  if (!in) return 0;
  unsigned char header[kHeaderSize];
  if (!readExactly(in, header, sizeof header)) return 0;
  uint64_t storedKeySize = getU64(header + 8);
  uint64_t valueSize = getU64(header + 16);
  if (getU64(header) != kMagic || storedKeySize != keySize || valueSize == 0 ||
      valueSize > kMaxValueSize) {
    return 0;
  }
  if (keySize != 0) {
    std::vector<unsigned char> storedKey(keySize);
    if (!readExactly(in, storedKey.data(), keySize) ||
        std::memcmp(storedKey.data(), key, keySize) != 0) {
      return 0;
    }
  }
  if (!value || valueCapacity == 0) return static_cast<size_t>(valueSize);
  if (valueCapacity < valueSize) return 0;
  if (!readExactly(in, value, static_cast<size_t>(valueSize)) ||
      fnv1a64(value, static_cast<size_t>(valueSize)) != getU64(header + 24)) {
    return 0;
  }
  return static_cast<size_t>(valueSize);
}

void PipelineBlobCache::store(const void* key, size_t keySize, const void* value,
                              size_t valueSize, void* folder) {
  if (!folder || (!key && keySize != 0) || !value || valueSize == 0 ||
      valueSize > kMaxValueSize) {
    return;
  }
  static std::atomic<uint64_t> counter{0};
  std::filesystem::path entry = fileName(static_cast<Folder*>(folder), key, keySize);
  std::filesystem::path temporary = entry;
  temporary += "." + std::to_string(threadHash()) + "-" +
               std::to_string(static_cast<int64_t>(
                   std::chrono::steady_clock::now().time_since_epoch().count())) +
               "-" + std::to_string(counter.fetch_add(1)) + ".tmp";

  unsigned char header[kHeaderSize];
  putU64(header, kMagic);
  putU64(header + 8, keySize);
  putU64(header + 16, valueSize);
  putU64(header + 24, fnv1a64(value, valueSize));
  bool written = false;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(reinterpret_cast<const char*>(header), sizeof header);
      if (keySize) out.write(static_cast<const char*>(key), static_cast<std::streamsize>(keySize));
      out.write(static_cast<const char*>(value), static_cast<std::streamsize>(valueSize));
      out.close();
      written = static_cast<bool>(out);
    }
  }
  std::error_code error;
  if (written) {
    std::filesystem::rename(temporary, entry, error);
    if (!error) return;
  }
  std::filesystem::remove(temporary, error);
}

void PipelineBlobCache::cleanUp(const std::filesystem::path& folder) {
  static std::mutex mutex;
  static std::set<std::filesystem::path::string_type>* cleaned =
      new std::set<std::filesystem::path::string_type>;
  {
    std::lock_guard lock(mutex);
    if (!cleaned->insert(folder.native()).second) return;
  }
  auto now = std::filesystem::file_time_type::clock::now();
  std::vector<std::filesystem::path> old;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    auto extension = it->path().extension().native();  // a leading dot is not an extension
    bool temporary = extension == std::filesystem::path(".tmp").native();
    bool entry = extension == std::filesystem::path(".bin").native();
    if (!temporary && !entry) continue;
    auto written = it->last_write_time(fileError);
    if (fileError) continue;
    int64_t age = std::chrono::duration_cast<Ticks>(now - written).count();
    if (age > (temporary ? kTmpMaxAge : kBinMaxAge)) old.push_back(it->path());
  }
  for (const auto& path : old) std::filesystem::remove(path, error);
}

WGPUDawnCacheDeviceDescriptor PipelineBlobCache::deviceDescriptor(Folder* folder) {
  WGPUDawnCacheDeviceDescriptor descriptor{};
  descriptor.loadDataFunction = &PipelineBlobCache::load;
  descriptor.storeDataFunction = &PipelineBlobCache::store;
  descriptor.functionUserdata = folder;
  return descriptor;
}

}  // namespace dorv
