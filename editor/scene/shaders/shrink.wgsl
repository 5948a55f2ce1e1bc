// Averages each factor x factor block of the large texture into one pixel of the target.
@group(0) @binding(0) var large: texture_2d<f32>;

override factor: u32 = 3u;

@fragment
fn shrink(@builtin(position) position: vec4f) -> @location(0) vec4f {
  let origin = vec2u(position.xy) * factor;
  let edge = textureDimensions(large) - vec2u(1u);
  var sum = vec4f(0.0);
  for (var y = 0u; y < factor; y++) {
    for (var x = 0u; x < factor; x++) {
      sum += textureLoad(large, min(origin + vec2u(x, y), edge), 0);
    }
  }
  return sum / f32(factor * factor);
}
