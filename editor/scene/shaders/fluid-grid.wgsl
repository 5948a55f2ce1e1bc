// The breath's square grid: N cells a side, stored row by row.
const N: i32 = 128;

// The index of cell (x, y), clamped into the grid.
fn cellIndex(x: i32, y: i32) -> u32 {
  return u32(clamp(y, 0, N - 1) * N + clamp(x, 0, N - 1));
}

// The four cells round a point of the grid (clamped into it) and the point's place between
// them, for sampling a grid bilinearly: mix(mix(c00, c10, f.x), mix(c01, c11, f.x), f.y).
struct Bilinear {
  c00: u32,
  c10: u32,
  c01: u32,
  c11: u32,
  f: vec2f,
}

fn bilinearAt(q: vec2f) -> Bilinear {
  let c = clamp(q, vec2f(0.0), vec2f(f32(N - 1)));
  let i = vec2i(floor(c));
  return Bilinear(cellIndex(i.x, i.y), cellIndex(i.x + 1, i.y), cellIndex(i.x, i.y + 1),
                  cellIndex(i.x + 1, i.y + 1), c - vec2f(i));
}
