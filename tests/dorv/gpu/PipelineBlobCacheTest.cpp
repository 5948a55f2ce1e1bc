#include "dorv/gpu/PipelineBlobCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace dorv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder per test; the registry keeps records for the whole process, so names differ.
class PipelineBlobCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::path(PLIMB_TEST_TMP) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    folder = PipelineBlobCache::open(root);
    ASSERT_NE(folder, nullptr);
  }
  size_t sizeQuery(const Bytes& key) {
    return PipelineBlobCache::load(key.data(), key.size(), nullptr, 0, folder);
  }
  size_t load(const Bytes& key, Bytes& value) {
    return PipelineBlobCache::load(key.data(), key.size(), value.data(), value.size(), folder);
  }
  void store(const Bytes& key, const Bytes& value) {
    PipelineBlobCache::store(key.data(), key.size(), value.data(), value.size(), folder);
  }
  fs::path entryOf(const Bytes& key) {
    return PipelineBlobCache::fileName(folder, key.data(), key.size());
  }
  fs::path root;
  PipelineBlobCache::Folder* folder = nullptr;
};

TEST_F(PipelineBlobCacheTest, SizeQueryThenLoadOfThatSizeReturnsTheValue) {
  Bytes key = bytesOf("pipeline key"), value = bytesOf("compiled blob bytes");
  store(key, value);
  ASSERT_EQ(sizeQuery(key), value.size());
  Bytes exact(value.size()), larger(value.size() + 10), small(value.size() - 1);
  EXPECT_EQ(load(key, exact), value.size());
  EXPECT_EQ(exact, value);
  EXPECT_EQ(load(key, larger), value.size());
  EXPECT_EQ(load(key, small), 0u);
  EXPECT_EQ(sizeQuery(bytesOf("other key")), 0u);
}

TEST_F(PipelineBlobCacheTest, EntryFileLayoutAndNameFollowTheFormat) {
  Bytes key = bytesOf("a"), value = bytesOf("xyz");
  store(key, value);
  // FNV-1a 64 of "a" from the standard basis is 0xaf63dc4c8601ec8c.
  std::string name = entryOf(key).filename().string();
  EXPECT_EQ(name.size(), 36u);
  EXPECT_EQ(name.substr(0, 16), "af63dc4c8601ec8c");
  EXPECT_EQ(name.substr(32), ".bin");
  char second[17];
  std::snprintf(second, sizeof second, "%016llx",
                static_cast<unsigned long long>(fnv1a64("a", 1, 0x340d631b7bdddcda)));
  EXPECT_EQ(name.substr(16, 16), second);

  Bytes file = readFile(entryOf(key));
  ASSERT_EQ(file.size(), 32u + 1 + 3);
  auto u64 = [&](size_t at) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{file[at + i]} << (8 * i);
    return v;
  };
  EXPECT_EQ(u64(0), 0x444f525643414331u);
  EXPECT_EQ(u64(8), 1u);
  EXPECT_EQ(u64(16), 3u);
  EXPECT_EQ(u64(24), fnv1a64("xyz", 3));
  EXPECT_EQ(Bytes(file.begin() + 32, file.end()), bytesOf("axyz"));
}

TEST_F(PipelineBlobCacheTest, AlteredValueFailsFullLoadButNotSizeQuery) {
  Bytes key = bytesOf("k"), value(1000, 7);
  store(key, value);
  Bytes file = readFile(entryOf(key));
  file.back() ^= 1;
  writeFile(entryOf(key), file);
  EXPECT_EQ(sizeQuery(key), value.size());
  Bytes out(value.size());
  EXPECT_EQ(load(key, out), 0u);
}

TEST_F(PipelineBlobCacheTest, AnotherKeyUnderTheSameFileNameReadsAsMiss) {
  Bytes stored = bytesOf("key-1"), asked = bytesOf("key-2"), value = bytesOf("v");
  store(stored, value);
  fs::copy_file(entryOf(stored), entryOf(asked));
  Bytes out(1);
  EXPECT_EQ(sizeQuery(asked), 0u);
  EXPECT_EQ(load(asked, out), 0u);
}

TEST_F(PipelineBlobCacheTest, EmptyOrOversizedValuesAndBadArgumentsWriteNothing) {
  Bytes key = bytesOf("k");
  unsigned char byte = 1;
  PipelineBlobCache::store(key.data(), key.size(), &byte, 0, folder);
  // Checked before any byte is read, so one byte stands in for 64 MiB + 1.
  PipelineBlobCache::store(key.data(), key.size(), &byte, PipelineBlobCache::kMaxValueSize + 1,
                           folder);
  PipelineBlobCache::store(nullptr, 4, &byte, 1, folder);
  PipelineBlobCache::store(key.data(), key.size(), nullptr, 1, folder);
  PipelineBlobCache::store(key.data(), key.size(), &byte, 1, nullptr);
  EXPECT_TRUE(fs::is_empty(root));
  EXPECT_EQ(PipelineBlobCache::load(nullptr, 4, nullptr, 0, folder), 0u);
  EXPECT_EQ(PipelineBlobCache::load(key.data(), key.size(), nullptr, 0, nullptr), 0u);
  // An empty key is a key like any other.
  PipelineBlobCache::store(nullptr, 0, &byte, 1, folder);
  EXPECT_EQ(PipelineBlobCache::load(nullptr, 0, nullptr, 0, folder), 1u);
}

TEST_F(PipelineBlobCacheTest, DamagedOrTruncatedFilesNeverYieldAWrongValue) {
  Bytes key = bytesOf("fuzzed key"), value(300);
  for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<unsigned char>(i * 31 + 5);
  store(key, value);
  const Bytes good = readFile(entryOf(key));
  std::mt19937 random(1234);

  auto check = [&](const Bytes& file, const std::string& what) {
    writeFile(entryOf(key), file);
    size_t size = sizeQuery(key);
    EXPECT_TRUE(size <= PipelineBlobCache::kMaxValueSize) << what;
    Bytes out(value.size() + 64, 0xee);
    size_t loaded = load(key, out);
    if (loaded != 0) {
      ASSERT_EQ(loaded, value.size()) << what;
      ASSERT_EQ(Bytes(out.begin(), out.begin() + loaded), value) << what;
    }
  };
  for (size_t length = 0; length < good.size(); ++length) {
    check(Bytes(good.begin(), good.begin() + length), "truncated at " + std::to_string(length));
  }
  for (size_t at = 0; at < good.size(); ++at) {
    Bytes file = good;
    file[at] ^= static_cast<unsigned char>(1 + random() % 255);
    check(file, "byte " + std::to_string(at) + " changed");
  }
  for (int round = 0; round < 300; ++round) {
    Bytes file = good;
    for (int flips = 1 + random() % 8; flips > 0; --flips) file[random() % file.size()] ^= 0xff;
    if (random() % 2) file.resize(random() % (file.size() + 40), 0);
    check(file, "round " + std::to_string(round));
  }
  // After the damage, a store replaces the entry whole.
  store(key, value);
  Bytes out(value.size());
  EXPECT_EQ(load(key, out), value.size());
  EXPECT_EQ(out, value);
}

TEST_F(PipelineBlobCacheTest, ConcurrentStoresAndLoadsSeeWholeEntriesOnly) {
  Bytes key = bytesOf("shared key");
  std::vector<Bytes> values;
  for (int i = 0; i < 4; ++i) values.emplace_back(4096 + 512 * i, static_cast<unsigned char>(i));
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        store(key, values[t]);
        Bytes out(8192);
        size_t n = PipelineBlobCache::load(key.data(), key.size(), out.data(), out.size(), folder);
        if (n == 0) continue;
        out.resize(n);
        bool known = false;
        for (const Bytes& v : values) known = known || v == out;
        if (!known) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  for (const auto& entry : fs::directory_iterator(root)) {
    EXPECT_EQ(entry.path().extension(), ".bin") << "left behind: " << entry.path();
  }
}

TEST(PipelineBlobCacheOpen, FirstOpeningDeletesOnlyOldTemporaryAndEntryFiles) {
  fs::path root = fs::path(PLIMB_TEST_TMP) / "cleanup";
  fs::remove_all(root);
  fs::create_directories(root / "old.bin");
  const auto day = std::chrono::hours(24);
  struct Case {
    const char* name;
    std::chrono::hours age;
    bool kept;
  };
  const Case cases[] = {
      {"a.tmp", 2 * day, false},      {"b.bin", 365 * day, false},  {"c.bin", 89 * day, true},
      {"d.tmp", std::chrono::hours(12), true}, {"e.txt", 365 * day, true},
      {"f.BIN", 365 * day, true},     {".bin", 365 * day, true},    {"g.bin.old", 365 * day, true},
  };
  auto now = fs::file_time_type::clock::now();
  for (const Case& c : cases) {
    writeFile(root / c.name, bytesOf("x"));
    fs::last_write_time(root / c.name, now - c.age);
  }
  // Windows cannot date a folder back (its C runtime opens only files for that): there the folder
  // is new, which still shows it is not taken for an entry file.
  std::error_code notOnEveryPlatform;
  fs::last_write_time(root / "old.bin", now - 365 * day, notOnEveryPlatform);
  ASSERT_NE(PipelineBlobCache::open(root), nullptr);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(root / c.name), c.kept) << c.name;
  EXPECT_TRUE(fs::is_directory(root / "old.bin"));
}

TEST(PipelineBlobCacheOpen, RefusesEmptyPathsAndFilesAndSharesRecordsPerFolder) {
  fs::path root = fs::path(PLIMB_TEST_TMP) / "open";
  fs::remove_all(root);
  EXPECT_EQ(PipelineBlobCache::open(""), nullptr);
  fs::create_directories(root);
  writeFile(root / "plain-file", bytesOf("x"));
  EXPECT_EQ(PipelineBlobCache::open(root / "plain-file"), nullptr);
  PipelineBlobCache::Folder* nested = PipelineBlobCache::open(root / "a" / "b");
  ASSERT_NE(nested, nullptr);
  EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
  EXPECT_EQ(PipelineBlobCache::open(root / "a" / "b"), nested);
}

}  // namespace
}  // namespace dorv
