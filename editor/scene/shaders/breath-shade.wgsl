// Shows the breath's dye as thin smoke in the effects texture's layer 1 (256 pixels a side over
// the N x N grid).
@group(0) @binding(0) var<storage, read> smoke: array<vec4f>;  // premultiplied rgb, density

fn sampleSmoke(q: vec2f) -> vec4f {
  let b = bilinearAt(q);
  return mix(mix(smoke[b.c00], smoke[b.c10], b.f.x), mix(smoke[b.c01], smoke[b.c11], b.f.x), b.f.y);
}

@fragment
fn shade(@builtin(position) pixel: vec4f) -> @location(0) vec4f {
  let d = sampleSmoke(pixel.xy * f32(N) / 256.0 - 0.5);
  let density = max(d.a, 0.0);
  if (density < 0.0001) {
    return vec4f(0.0);
  }
  let colour = min(d.rgb / density * (1.25 + 0.6 * smoothstep(0.4, 2.0, density)), vec3f(1.0));
  // Never more than 0.04: the smoke stays a faint veil over whatever the canvas shows under it.
  return vec4f(colour, 0.04 * (1.0 - exp(-1.1 * density * density - 0.4 * density)));
}
