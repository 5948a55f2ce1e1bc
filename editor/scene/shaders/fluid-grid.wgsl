// The breath's square grid: N cells a side, stored row by row.
const N: i32 = 128;

// The index of cell (x, y), clamped into the grid.
fn cellIndex(x: i32, y: i32) -> u32 {
  return u32(clamp(y, 0, N - 1) * N + clamp(x, 0, N - 1));
}
