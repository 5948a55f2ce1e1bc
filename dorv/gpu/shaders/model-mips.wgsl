// Halves a texture array level into the next: each texel the mean of the 2 x 2 above it.

override colour: bool = false;    // texels are sRGB colours: averaged as linear light
override coverage: bool = false;  // rgb weighted by alpha, so clear texels keep a cutout's edge

@group(0) @binding(0) var larger: texture_2d_array<f32>;
@group(0) @binding(1) var smaller: texture_storage_2d_array<rgba8unorm, write>;

fn linear(c: vec3<f32>) -> vec3<f32> {
  return select(pow((c + 0.055) / 1.055, vec3<f32>(2.4)), c / 12.92, c <= vec3<f32>(0.04045));
}

fn encoded(c: vec3<f32>) -> vec3<f32> {
  let v = max(c, vec3<f32>(0.0));
  return select(1.055 * pow(v, vec3<f32>(1.0 / 2.4)) - 0.055, 12.92 * v,
                v <= vec3<f32>(0.0031308));
}

@compute @workgroup_size(8, 8) fn halve(@builtin(global_invocation_id) id: vec3<u32>) {
  let size = textureDimensions(smaller);
  if (id.x >= size.x || id.y >= size.y) { return; }
  let last = textureDimensions(larger) - 1u;
  var sum = vec4<f32>(0.0);
  var weighted = vec3<f32>(0.0);
  for (var k = 0u; k < 4u; k++) {
    let at = min(id.xy * 2u + vec2<u32>(k & 1u, k >> 1u), last);
    var texel = textureLoad(larger, at, id.z, 0);
    if (colour) { texel = vec4<f32>(linear(texel.rgb), texel.a); }
    sum += texel;
    weighted += texel.rgb * texel.a;
  }
  var mean = sum * 0.25;
  if (coverage && mean.a > 0.0) { mean = vec4<f32>(weighted * 0.25 / mean.a, mean.a); }
  if (colour) { mean = vec4<f32>(encoded(mean.rgb), mean.a); }
  textureStore(smaller, id.xy, id.z, mean);
}
