// One triangle that covers the whole target, made from the vertex index alone: corners (0, 0),
// (2, 0) and (0, 2) in units of the target, so the target is the triangle's lower-left quarter.
// Fragment programs read their pixel from @builtin(position).
@vertex
fn cover(@builtin(vertex_index) index: u32) -> @builtin(position) vec4f {
  let corner = vec2f(f32((index << 1u) & 2u), f32(index & 2u));
  return vec4f(corner * 2.0 - 1.0, 0.0, 1.0);
}
