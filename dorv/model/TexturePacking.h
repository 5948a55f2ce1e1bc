// The progressive BC7 packing of uploaded models' textures, apart from the GPU writes: models are
// packed one at a time in the order they were added, a budget of 4x4 blocks per call, one 4-row
// strip of one level at a time.
//
// One thread (the renderer's): the packer and the slots it holds are not synchronised.
#pragma once

#include "dorv/model/ModelUpload.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace dorv {

// The packing of one model: its jobs in upload order and how far they are done.
struct TexturePacking {
  const void* owner = nullptr; // the packer (renderer) that packs it
  std::vector<PackingJob> jobs;
  std::uint64_t currentJob = 0;   // first unfinished job
  std::uint32_t currentStrip = 0; // 4-row strips of the current job already encoded
};

// Where a model's pending packing lives; the model's texture state. The packer holds it weakly:
// a slot destroyed before its packing is done is dropped with nothing written.
struct PackingSlot {
  std::shared_ptr<TexturePacking> packing;
};

class TexturePacker {
public:
  // Called once a slot's last job is encoded, before the packing leaves the slot: writes the
  // blocks of every job and hands the packed textures to the slot's users.
  using Finished = std::function<void(PackingSlot& slot, TexturePacking& packing)>;

  // `owner`: the identity a packing must carry to be packed here.
  TexturePacker(const void* owner, Finished finished);

  // Queues a slot behind those already queued.
  void add(std::weak_ptr<PackingSlot> slot);

  bool empty() const { return pending_.empty(); }

  // Continues with a budget of `budget` blocks (the first strip of a call is encoded even when it
  // is wider). True when it stopped for lack of budget, false when nothing is left to pack.
  bool pack(std::uint32_t budget);

private:
  const void* owner_;
  Finished finished_;
  std::deque<std::weak_ptr<PackingSlot>> pending_;
};

// Encodes the next strip of the packing's current job and advances; the job's source is freed
// once its last strip is encoded.
void packStrip(TexturePacking& packing);

} // namespace dorv
