// Reflection probes: the source cube's mip chain ("downsample") and its prefiltered levels
// ("prefilter"), one invocation a texel, z the cube face or layer. The cube and sampling helpers
// repeat environment.wgsl's: that module holds an entry point of the same name.

struct Level {
  value: vec4<f32>,  // roughness, size of this mip, samples, source edge
}

@group(0) @binding(0) var<uniform> level: Level;
@group(0) @binding(1) var source: texture_cube<f32>;
@group(0) @binding(2) var sourceSampler: sampler;
@group(0) @binding(3) var prefiltered: texture_storage_2d_array<rgba16float, write>;
@group(0) @binding(4) var larger: texture_2d_array<f32>;
@group(0) @binding(5) var smaller: texture_storage_2d_array<rgba16float, write>;

const pi = 3.14159265;

// The direction through the centre of a texel of a cube face, in WebGPU's face order.
fn texelDirection(id: vec3<u32>, size: u32) -> vec3<f32> {
  let uv = (vec2<f32>(id.xy) + 0.5) / f32(size) * 2.0 - 1.0;
  let u = uv.x;
  let v = uv.y;
  var d: vec3<f32>;
  switch (id.z) {
    case 0u: { d = vec3<f32>(1.0, -v, -u); }
    case 1u: { d = vec3<f32>(-1.0, -v, u); }
    case 2u: { d = vec3<f32>(u, 1.0, v); }
    case 3u: { d = vec3<f32>(u, -1.0, -v); }
    case 4u: { d = vec3<f32>(u, -v, 1.0); }
    default: { d = vec3<f32>(-u, -v, -1.0); }
  }
  return normalize(d);
}

// Tangent, bitangent and n as the columns of a frame about n.
fn tangentFrame(n: vec3<f32>) -> mat3x3<f32> {
  let up = select(vec3<f32>(0.0, 1.0, 0.0), vec3<f32>(1.0, 0.0, 0.0), abs(n.y) > 0.999);
  let t = normalize(cross(up, n));
  return mat3x3<f32>(t, cross(n, t), n);
}

// GGX half vector of sample i of `samples` (Hammersley points) about +z, for a2 the squared
// GGX alpha; z is its cosine.
fn ggxHalf(i: u32, samples: u32, a2: f32) -> vec3<f32> {
  let x = f32(i) / f32(samples);
  let y = f32(reverseBits(i)) * 2.3283064e-10;
  let cosine = sqrt((1.0 - y) / (1.0 + (a2 - 1.0) * y));
  let sine = sqrt(1.0 - cosine * cosine);
  let phi = 2.0 * pi * x;
  return vec3<f32>(cos(phi) * sine, sin(phi) * sine, cosine);
}

@compute @workgroup_size(8, 8) fn prefilter(@builtin(global_invocation_id) id: vec3<u32>) {
  let size = u32(level.value.y);
  if (id.x >= size || id.y >= size) { return; }
  let n = texelDirection(id, size);
  let samples = u32(level.value.z);
  let edge = level.value.w;
  if (samples <= 1u) {
    let lod = max(log2(edge / f32(size)), 0.0);
    let texel = textureSampleLevel(source, sourceSampler, n, lod);
    textureStore(prefiltered, id.xy, id.z, vec4<f32>(texel.rgb, 1.0));
    return;
  }
  let a = level.value.x * level.value.x;
  let a2 = a * a;
  let frame = tangentFrame(n);
  // Filtered importance sampling: each sample reads the mip whose texels match its lobe share.
  let texelAngle = 4.0 * pi / (6.0 * edge * edge);
  var sum = vec3<f32>(0.0);
  var weight = 0.0;
  for (var i = 0u; i < samples; i++) {
    let half = ggxHalf(i, samples, a2);
    let h = frame * half;
    let l = 2.0 * dot(n, h) * h - n;
    let nl = dot(n, l);
    if (nl > 0.0) {
      let d = half.z * half.z * (a2 - 1.0) + 1.0;
      let density = a2 / (pi * d * d) / 4.0;
      let span = 1.0 / (f32(samples) * density + 1e-6);
      let lod = max(0.5 * log2(span / texelAngle) + 1.0, 0.0);
      sum += textureSampleLevel(source, sourceSampler, l, lod).rgb * nl;
      weight += nl;
    }
  }
  textureStore(prefiltered, id.xy, id.z, vec4<f32>(sum / max(weight, 1e-6), 1.0));
}

@compute @workgroup_size(8, 8) fn downsample(@builtin(global_invocation_id) id: vec3<u32>) {
  let size = textureDimensions(smaller);
  if (id.x >= size.x || id.y >= size.y) { return; }
  var sum = vec3<f32>(0.0);
  for (var k = 0u; k < 4u; k++) {
    sum += textureLoad(larger, id.xy * 2u + vec2<u32>(k & 1u, k >> 1u), id.z, 0).rgb;
  }
  textureStore(smaller, id.xy, id.z, vec4<f32>(sum * 0.25, 1.0));
}
