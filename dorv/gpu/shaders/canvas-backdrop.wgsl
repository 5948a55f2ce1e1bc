// canvas-backdrop.wgsl: one level of the canvas backdrop's blur chain. A single triangle covers
// the level; each texel is a 13-tap weighted average of the level above (twice its size), so
// every level halves the one above and is blurrier.

@group(0) @binding(0) var source: texture_2d<f32>;
@group(0) @binding(1) var sourceSampler: sampler;

struct BackdropOut {
  @builtin(position) position: vec4f,
  @location(0) uv: vec2f,
}

@vertex
fn backdropVertex(@builtin(vertex_index) i: u32) -> BackdropOut {
  let p = vec2f(f32((i << 1u) & 2u), f32(i & 2u));
  var out: BackdropOut;
  out.position = vec4f(2.0 * p - 1.0, 0.0, 1.0);
  out.uv = vec2f(p.x, 1.0 - p.y);
  return out;
}

@fragment
fn backdropDownsample(in: BackdropOut) -> @location(0) vec4f {
  let t = 1.0 / vec2f(textureDimensions(source));
  // Centre 0.125; the 3 x 3 ring two texels out 0.0625 on the axes, 0.03125 on the diagonals;
  // the four diagonal neighbours one texel out 0.125 each. The weights sum to 1.
  var sum = 0.125 * textureSampleLevel(source, sourceSampler, in.uv, 0.0);
  for (var y = -1; y <= 1; y++) {
    for (var x = -1; x <= 1; x++) {
      if (x == 0 && y == 0) {
        continue;
      }
      let w = select(0.03125, 0.0625, x == 0 || y == 0);
      sum += w * textureSampleLevel(source, sourceSampler, in.uv + vec2f(f32(x), f32(y)) * 2.0 * t, 0.0);
    }
  }
  for (var k = 0; k < 4; k++) {
    let d = vec2f(f32((k & 1) * 2 - 1), f32((k >> 1) * 2 - 1));
    sum += 0.125 * textureSampleLevel(source, sourceSampler, in.uv + d * t, 0.0);
  }
  return sum;
}
