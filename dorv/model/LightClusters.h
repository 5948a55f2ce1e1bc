// The frame's light clusters: which light slots may reach each of 16 x 16 x 24 view clusters
// (16 columns, 16 rows, 24 slices spaced logarithmically in depth), built from per-axis bit masks.
//
// Single-threaded; build allocates nothing (the cluster array is made at construction).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dorv/model/FrameRecords.h"

namespace dorv {

// A light as the clusters see it: where it is and how far it reaches (0: everywhere).
struct ClusterLight {
  Vec3 position{};
  float reach = 0;
};

// The clustering light of a Light record: reach |extent| + range for a point or spot light with
// a range above 0, else 0.
ClusterLight clusterLight(const Light& light);

// The view the clusters are laid along: the screen centre's ray from depth 0 to 1 (1 to 0 with
// reversed depth) through the view's inverse; direction (0, 0, -1), near 0.05, far 100 when the
// matrix has no inverse.
struct ClusterView {
  Vec3 direction{0, 0, -1};
  float near = 0.05f;
  float far = 100;
};
ClusterView clusterViewOf(const Mat4& viewProjection, const Vec3& eye, bool reversedDepth);

class LightClusters {
public:
  static constexpr uint32_t words = kClusterMaxWords;  // 8: bits for 256 lights

  LightClusters();

  // Sorts the lights (in slot order, at most 256) into the clusters of the view.
  void build(const Mat4& viewProjection, const Vec3& eye, const Vec3& direction, float near,
             float far, std::span<const ClusterLight> lights);

  // The Frame's clusterView (direction, near) and clusterGrid (slices per e-fold, 16, 16, 24).
  struct Grid {
    Vec4 view{};
    Vec4 grid{};
  };
  Grid grid() const;

  // 8 words per cluster; cluster (column c, row r, slice s) at ((s x 16 + r) x 16 + c) x 8.
  std::span<const uint32_t> clusters() const { return clusters_; }
  // The words of cluster (column, row, slice).
  std::span<const uint32_t, words> cluster(uint32_t column, uint32_t row, uint32_t slice) const;

private:
  using Mask = std::array<uint32_t, words>;

  Vec3 direction_{0, 0, -1};
  float near_ = 0.001f;
  float slicesPerFold_ = 0;
  std::array<Mask, kClusterColumns> columns_{};
  std::array<Mask, kClusterRows> rows_{};
  std::array<Mask, kClusterSlices> slices_{};
  std::vector<uint32_t> clusters_;
};

}  // namespace dorv
