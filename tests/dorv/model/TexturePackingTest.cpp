#include "dorv/model/TexturePacking.h"

#include "dorv/model/Bc7Encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using dorv::PackingJob;
using dorv::PackingSlot;
using dorv::TexturePacker;
using dorv::TexturePacking;

// The full mip chain of one layer of `edge` texels as jobs, with photo-like bytes.
std::vector<PackingJob> layerJobs(std::uint32_t edge, std::uint32_t layer = 0) {
  std::vector<PackingJob> jobs;
  for (std::uint32_t level = 0; edge > 0; ++level) {
    PackingJob job;
    job.layer = layer;
    job.level = level;
    job.edge = edge;
    job.source.resize(std::size_t{edge} * edge * 4);
    for (std::size_t i = 0; i < job.source.size(); ++i) {
      job.source[i] = static_cast<std::uint8_t>((i * 31 + i / 97 + level * 5) ^ (i >> 6));
    }
    jobs.push_back(std::move(job));
    edge = edge > 1 ? edge / 2 : 0;
  }
  return jobs;
}

std::shared_ptr<PackingSlot> slotOf(const void* owner, std::vector<PackingJob> jobs) {
  auto slot = std::make_shared<PackingSlot>();
  slot->packing = std::make_shared<TexturePacking>();
  slot->packing->owner = owner;
  slot->packing->jobs = std::move(jobs);
  return slot;
}

std::uint64_t blocksDone(const TexturePacking& p) {
  std::uint64_t blocks = 0;
  for (const PackingJob& job : p.jobs) {
    blocks += job.blocks.size() / 16;
  }
  return blocks;
}

struct Recorder {
  std::vector<const PackingSlot*> finished;
  std::vector<std::vector<PackingJob>> jobs;
  TexturePacker packer{this, [this](PackingSlot& slot, TexturePacking& packing) {
                         finished.push_back(&slot);
                         jobs.push_back(packing.jobs);
                       }};
};

TEST(TexturePacker, PacksOne256LayerInSixFramesLevelByLevel) {
  Recorder r;
  const std::vector<PackingJob> sources = layerJobs(256);
  ASSERT_EQ(sources.size(), 9u);
  auto slot = slotOf(&r, sources);
  const std::shared_ptr<TexturePacking> packing = slot->packing;
  r.packer.add(slot);

  // 5,463 blocks: four frames for level 0 (4,096), one for level 1 (1,024), one for the rest.
  const std::uint64_t after[] = {1024, 2048, 3072, 4096, 5120};
  const std::uint64_t jobAfter[] = {0, 0, 0, 1, 2};
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_TRUE(r.packer.pack(1024)) << frame;
    EXPECT_EQ(blocksDone(*packing), after[frame]) << frame;
    EXPECT_EQ(packing->currentJob, jobAfter[frame]) << frame;
    EXPECT_TRUE(r.finished.empty());
  }
  EXPECT_FALSE(r.packer.pack(1024));
  ASSERT_EQ(r.finished.size(), 1u);
  EXPECT_EQ(r.finished[0], slot.get());
  EXPECT_EQ(slot->packing, nullptr);
  EXPECT_TRUE(r.packer.empty());
  EXPECT_FALSE(r.packer.pack(1024));

  // Strip by strip, every level holds exactly the blocks of encoding it whole; sources are freed.
  std::uint64_t total = 0;
  for (std::size_t j = 0; j < sources.size(); ++j) {
    const PackingJob& job = r.jobs[0][j];
    EXPECT_EQ(job.level, j);
    EXPECT_TRUE(job.source.empty());
    EXPECT_EQ(job.blocks, dorv::encodeBc7(sources[j].source, sources[j].edge, sources[j].edge)) << j;
    total += job.blocks.size() / 16;
  }
  EXPECT_EQ(total, 5463u);
}

TEST(TexturePacker, SmallBudgetStillEncodesOneStripPerCall) {
  Recorder r;
  auto slot = slotOf(&r, layerJobs(256));
  const std::shared_ptr<TexturePacking> packing = slot->packing;
  r.packer.add(slot);
  EXPECT_TRUE(r.packer.pack(10));
  EXPECT_EQ(blocksDone(*packing), 64u);
  EXPECT_TRUE(r.packer.pack(10));
  EXPECT_EQ(blocksDone(*packing), 128u);
  EXPECT_EQ(packing->currentStrip, 2u);
  // A budget of 0 encodes nothing.
  EXPECT_TRUE(r.packer.pack(0));
  EXPECT_EQ(blocksDone(*packing), 128u);
}

TEST(TexturePacker, ModelsArePackedOneAfterTheOther) {
  Recorder r;
  auto first = slotOf(&r, layerJobs(64));
  auto second = slotOf(&r, layerJobs(64, 1));
  const std::shared_ptr<TexturePacking> a = first->packing;
  const std::shared_ptr<TexturePacking> b = second->packing;
  r.packer.add(first);
  r.packer.add(second);
  // 64-texel layer: 256 + 64 + 16 + 4 + 1 + 1 + 1 = 343 blocks.
  EXPECT_TRUE(r.packer.pack(300));
  // Level 0 (16 strips of 16) and five 8-block strips of level 1; the sixth no longer fits.
  EXPECT_EQ(blocksDone(*a), 256u + 40u);
  EXPECT_EQ(blocksDone(*b), 0u);
  // The first finishes with 47 blocks; the 53 left encode three 16-block strips of the second.
  EXPECT_TRUE(r.packer.pack(100));
  ASSERT_EQ(r.finished.size(), 1u);
  EXPECT_EQ(r.finished[0], first.get());
  EXPECT_EQ(blocksDone(*b), 48u);
  EXPECT_FALSE(r.packer.pack(1024));
  ASSERT_EQ(r.finished.size(), 2u);
  EXPECT_EQ(r.finished[1], second.get());
}

TEST(TexturePacker, DestroyedOrForeignPackingsAreDroppedWithNothingWritten) {
  Recorder r;
  auto gone = slotOf(&r, layerJobs(64));
  int other = 0;
  auto foreign = slotOf(&other, layerJobs(16));
  auto empty = std::make_shared<PackingSlot>();
  auto kept = slotOf(&r, layerJobs(8));
  r.packer.add(gone);
  r.packer.add(foreign);
  r.packer.add(empty);
  r.packer.add(kept);
  EXPECT_TRUE(r.packer.pack(64));
  gone.reset(); // destroyed mid-packing
  EXPECT_FALSE(r.packer.pack(1024));
  ASSERT_EQ(r.finished.size(), 1u);
  EXPECT_EQ(r.finished[0], kept.get());
  EXPECT_EQ(blocksDone(*foreign->packing), 0u);
  EXPECT_TRUE(r.packer.empty());
}

} // namespace
