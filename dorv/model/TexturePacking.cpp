#include "dorv/model/TexturePacking.h"

#include "dorv/model/Bc7Encoder.h"

#include <algorithm>
#include <utility>

namespace dorv {

namespace {

std::uint32_t stripsOf(const PackingJob& job) { return (job.edge + 3) / 4; }

} // namespace

void packStrip(TexturePacking& packing) {
  PackingJob& job = packing.jobs[packing.currentJob];
  const std::uint32_t strips = stripsOf(job);
  const std::uint32_t row = packing.currentStrip * 4;
  const std::uint32_t rows = std::min(4u, job.edge - row);
  const std::size_t rowBytes = std::size_t{job.edge} * 4;
  const std::span<const std::uint8_t> source(job.source);
  const std::vector<std::uint8_t> blocks =
      encodeBc7(source.subspan(std::min(source.size(), row * rowBytes)), job.edge, rows);
  if (packing.currentStrip == 0) {
    job.blocks.reserve(std::size_t{strips} * strips * 16);
  }
  job.blocks.insert(job.blocks.end(), blocks.begin(), blocks.end());
  if (++packing.currentStrip == strips) {
    packing.currentStrip = 0;
    job.source = {};
    ++packing.currentJob;
  }
}

TexturePacker::TexturePacker(const void* owner, Finished finished)
    : owner_(owner), finished_(std::move(finished)) {}

void TexturePacker::add(std::weak_ptr<PackingSlot> slot) { pending_.push_back(std::move(slot)); }

bool TexturePacker::pack(std::uint32_t budget) {
  bool encoded = false;
  while (!pending_.empty()) {
    const std::shared_ptr<PackingSlot> slot = pending_.front().lock();
    if (!slot || !slot->packing || slot->packing->owner != owner_) {
      pending_.pop_front();
      continue;
    }
    TexturePacking& packing = *slot->packing;
    while (packing.currentJob < packing.jobs.size()) {
      if (budget == 0) {
        return true;
      }
      const std::uint32_t strip = stripsOf(packing.jobs[packing.currentJob]);
      if (strip > budget && encoded) {
        return true;
      }
      packStrip(packing);
      encoded = true;
      budget -= std::min(budget, strip);
    }
    const std::shared_ptr<TexturePacking> done = std::move(slot->packing);
    if (finished_) {
      finished_(*slot, *done);
    }
    pending_.pop_front();
  }
  return false;
}

} // namespace dorv
