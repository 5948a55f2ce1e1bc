// One triangle that covers the whole target: draw 3 vertices, no buffers.
struct Cover {
  @builtin(position) position: vec4f,
  @location(0) uv: vec2f,  // 0..1 across the target, y down
}

@vertex
fn cover(@builtin(vertex_index) index: u32) -> Cover {
  let corner = vec2f(f32((index << 1u) & 2u), f32(index & 2u));
  var out: Cover;
  out.position = vec4f(corner * vec2f(2.0, -2.0) + vec2f(-1.0, 1.0), 0.0, 1.0);
  out.uv = corner;
  return out;
}
