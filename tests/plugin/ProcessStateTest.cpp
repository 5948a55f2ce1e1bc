#include <gtest/gtest.h>

#include <stdexcept>

#include "plugin/Entry.h"
#include "plugin/ProcessState.h"
#include "plugin/clap/Clap.h"

namespace {

// Stand-in instances: the process-wide bookkeeping only needs a record to count.
clap_plugin_t gRecord{};
const clap_plugin_t* makeRecord(const clap_host_t*) { return &gRecord; }
const clap_plugin_t* makeNothing(const clap_host_t*) { return nullptr; }
const clap_plugin_t* makeThrowing(const clap_host_t*) { throw std::runtime_error("no memory"); }

// Releases since the fixture began.
class ProcessState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(plugin::liveInstanceCount(), 0);
    ASSERT_EQ(plugin::libraryInitCount(), 0);
    start_ = plugin::sharedReleaseCount();
  }
  void TearDown() override {
    EXPECT_EQ(plugin::liveInstanceCount(), 0);
    EXPECT_EQ(plugin::libraryInitCount(), 0);
  }
  unsigned releases() const { return plugin::sharedReleaseCount() - start_; }

 private:
  unsigned start_ = 0;
};

TEST_F(ProcessState, NestedInitsReleaseOnlyWhenTheCountReturnsTo0) {
  plugin::kEntry.init("a");
  plugin::kEntry.init("b");
  plugin::kEntry.init("c");
  plugin::kEntry.deinit();
  plugin::kEntry.deinit();
  EXPECT_EQ(releases(), 0u);
  EXPECT_EQ(plugin::libraryInitCount(), 1);
  plugin::kEntry.deinit();
  EXPECT_EQ(releases(), 1u);
}

TEST_F(ProcessState, RepeatedInitDeinitPairsReleaseEachTime) {
  for (int i = 0; i < 3; ++i) {
    plugin::kEntry.init(nullptr);
    plugin::kEntry.deinit();
  }
  EXPECT_EQ(releases(), 3u);
}

TEST_F(ProcessState, DeinitWithoutInitIsIgnored) {
  plugin::kEntry.deinit();
  EXPECT_EQ(releases(), 0u);
  EXPECT_EQ(plugin::libraryInitCount(), 0);
}

TEST_F(ProcessState, DeinitWhileAnInstanceLivesKeepsTheSharedObjects) {
  plugin::kEntry.init(nullptr);
  ASSERT_EQ(plugin::createCountedInstance(nullptr, makeRecord), &gRecord);
  plugin::kEntry.deinit();
  EXPECT_EQ(releases(), 0u);
  plugin::instanceDestroyed();  // the last instance releases
  EXPECT_EQ(releases(), 1u);
}

TEST_F(ProcessState, OnlyTheLastInstanceToGoReleases) {
  plugin::kEntry.init(nullptr);
  plugin::createCountedInstance(nullptr, makeRecord);
  plugin::createCountedInstance(nullptr, makeRecord);
  EXPECT_EQ(plugin::liveInstanceCount(), 2);
  plugin::instanceDestroyed();
  EXPECT_EQ(releases(), 0u);
  plugin::instanceDestroyed();
  EXPECT_EQ(releases(), 1u);
  plugin::kEntry.deinit();  // releases again: each release is harmless when nothing is held
  EXPECT_EQ(releases(), 2u);
}

TEST_F(ProcessState, FailedCreationsAreNotCounted) {
  EXPECT_EQ(plugin::createCountedInstance(nullptr, makeNothing), nullptr);
  EXPECT_THROW(plugin::createCountedInstance(nullptr, makeThrowing), std::runtime_error);
  EXPECT_EQ(plugin::liveInstanceCount(), 0);
  // The mutex was released by the exception: the next creation goes through.
  EXPECT_EQ(plugin::createCountedInstance(nullptr, makeRecord), &gRecord);
  plugin::instanceDestroyed();
}

TEST_F(ProcessState, UncountedDestroyIsIgnored) {
  plugin::instanceDestroyed();
  EXPECT_EQ(plugin::liveInstanceCount(), 0);
  EXPECT_EQ(releases(), 0u);
}

}  // namespace
