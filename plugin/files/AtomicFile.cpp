#include "plugin/files/AtomicFile.h"

#include "plugin/files/FileOps.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

namespace formant::state {
namespace {

std::atomic<std::uint64_t> tempCounter{0};

// The time and counter make a taken name unlikely; this bound only stops a folder that
// reports every name as taken from looping forever.
constexpr int kTempNameTries = 100;

std::string_view asChars(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void removeQuietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// Writes the bytes to a new temporary file beside the target; 0 and its path, or an errno value.
int writeTemporary(const std::filesystem::path& target, std::string_view bytes,
                   std::filesystem::path& temp) {
  if (target.empty() || !target.has_filename()) return EINVAL;
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    temp = tempFileName(target);
    const int error = createFileExclusive(temp, bytes);
    if (error != kFileExistsError) return error;
  }
  return kIoError;
}

} // namespace

std::filesystem::path tempFileName(const std::filesystem::path& target) {
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  const std::uint64_t counter = tempCounter.fetch_add(1, std::memory_order_relaxed) + 1;
  std::filesystem::path temp = target;
  temp += "." + std::to_string(nanoseconds) + "-" + std::to_string(counter) + ".tmp";
  return temp;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp;
  if (writeTemporary(path, bytes, temp) != 0) return false;
  if (replaceFile(temp, path) != 0) {
    removeQuietly(temp);
    return false;
  }
  return true;
}

bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  return writeFileAtomically(path, asChars(bytes));
}

CreatedFile createFileNoReplace(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp;
  if (const int error = writeTemporary(path, bytes, temp); error != 0) return {error, {}};
  const std::optional<FileIdentity> identity = fileIdentity(temp);
  const int error = identity ? moveFileNoReplace(temp, path) : kIoError;
  if (error != 0) {
    removeQuietly(temp);
    return {error, {}};
  }
  return {0, *identity};
}

CreatedFile createFileNoReplace(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  return createFileNoReplace(path, asChars(bytes));
}

} // namespace formant::state
