// The sky environment cube: each mip holds the sky colours gathered by a GGX lobe of its
// roughness. One invocation a texel, z the cube face.

struct Sky {
  zenith: vec4<f32>,
  horizon: vec4<f32>,   // w sun halo strength
  nadir: vec4<f32>,
  sun: vec4<f32>,       // xyz toward the sun; w 1 with one
  sunColor: vec4<f32>,
  level: vec4<f32>,     // roughness, size of this mip, samples, 0
}

@group(0) @binding(0) var<uniform> sky: Sky;
@group(0) @binding(1) var skyMip: texture_storage_2d_array<rgba16float, write>;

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

fn skyColour(d: vec3<f32>) -> vec3<f32> {
  var colour = mix(sky.horizon.rgb, sky.zenith.rgb, sqrt(saturate(d.y)));
  if (d.y < 0.0) {
    colour = mix(sky.horizon.rgb, sky.nadir.rgb, smoothstep(0.0, 0.3, -d.y));
  }
  if (sky.sun.w > 0.0) {
    colour += sky.sunColor.rgb * sky.horizon.w * pow(max(dot(d, sky.sun.xyz), 0.0), 16.0);
  }
  return colour;
}

@compute @workgroup_size(8, 8) fn prefilter(@builtin(global_invocation_id) id: vec3<u32>) {
  let size = u32(sky.level.y);
  if (id.x >= size || id.y >= size) { return; }
  let n = texelDirection(id, size);
  let samples = u32(sky.level.z);
  if (samples <= 1u) {
    textureStore(skyMip, id.xy, id.z, vec4<f32>(skyColour(n), 1.0));
    return;
  }
  let a = sky.level.x * sky.level.x;
  let frame = tangentFrame(n);
  var sum = vec3<f32>(0.0);
  var weight = 0.0;
  for (var i = 0u; i < samples; i++) {
    let h = frame * ggxHalf(i, samples, a * a);
    let l = 2.0 * dot(n, h) * h - n;
    let nl = dot(n, l);
    if (nl > 0.0) {
      sum += skyColour(normalize(l)) * nl;
      weight += nl;
    }
  }
  textureStore(skyMip, id.xy, id.z, vec4<f32>(sum / max(weight, 1e-6), 1.0));
}
