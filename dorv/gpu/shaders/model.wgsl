// Model shading: the frame record, the frame and model bindings, vertex placement, the scene
// and sky passes and the entry points of the auxiliary passes. model-skin.wgsl comes first.

struct Reflection {
  low: vec4<f32>,       // xyz box minimum; w fade-in metres
  high: vec4<f32>,      // xyz box maximum; w first layer in the cube array
  position: vec4<f32>,  // xyz capture point; w last mip of the reflection cubes
  irradiance: array<vec4<f32>, 9>,
}

// The u32 tables are arrays of vec4<u32>: the same offsets, valid under the 16-byte array
// stride of uniforms. Entry i sits in [i / 4][i % 4].
struct Frame {
  viewProjection: mat4x4<f32>,
  eye: vec4<f32>,                  // xyz eye; w exposure
  sky: vec4<f32>,                  // rgb; w lights written
  ground: vec4<f32>,
  shadowTexel: vec4<f32>,
  cascadeSplits: vec4<f32>,
  shadowMatrices: array<mat4x4<f32>, 16>,
  shadowParams: array<vec4<f32>, 16>,
  inverseViewProjection: mat4x4<f32>,
  zenith: vec4<f32>,
  horizon: vec4<f32>,              // rgb; w sun halo
  nadir: vec4<f32>,                // rgb; w cos(sun disc), 2 without
  fog: vec4<f32>,                  // density, height, falloff, maximum
  sun: vec4<f32>,                  // xyz toward the sun; w 1 with one
  sunColor: vec4<f32>,
  temporal: vec4<f32>,             // mip bias, reactive, live lights, 0
  bakedLights: array<vec4<u32>, 64>,
  clusterView: vec4<f32>,
  clusterGrid: vec4<f32>,
  environment: vec4<f32>,
  irradiance: array<vec4<f32>, 9>,
  previousViewProjection: mat4x4<f32>,
  occlusion: vec4<f32>,
  reflections: array<Reflection, 4>,
  haze: vec4<f32>,
  volume: vec4<f32>,
  volumeLights: array<vec4<u32>, 2>,
  reflect: vec4<f32>,
  shadowSlots: array<vec4<u32>, 16>,  // byte i: 1 + mask channel of light slot i
  maskLights: array<vec4<u32>, 4>,
}

struct Light {
  position: vec4<f32>,   // xyz; w range
  direction: vec4<f32>,  // xyz travel direction; w kind
  color: vec4<f32>,      // rgb; w contact reach
  cones: vec4<f32>,
  shadow: vec4<f32>,
  extent: vec4<f32>,     // xyz half tube; w rim
}

override encodeSrgb: bool = false;
override toneMap: bool = true;
override farDepth: f32 = 1.0;
override maskedShadows: bool = false;

const pi = 3.14159265;

@group(0) @binding(0) var<uniform> frame: Frame;
@group(0) @binding(1) var shadowMaps: texture_depth_2d_array;
@group(0) @binding(2) var shadowSampler: sampler_comparison;
@group(0) @binding(3) var<storage, read> clusters: array<u32>;
@group(0) @binding(4) var environmentMap: texture_cube<f32>;
@group(0) @binding(5) var environmentSampler: sampler;
@group(0) @binding(6) var<storage, read> lights: array<Light>;
@group(0) @binding(7) var occlusionMap: texture_2d<f32>;
@group(0) @binding(8) var indirectMap: texture_2d<f32>;
@group(0) @binding(9) var indirectGeometry: texture_2d<f32>;
@group(0) @binding(10) var surfaces: texture_2d<f32>;
@group(0) @binding(11) var reflectionMaps: texture_cube_array<f32>;
@group(0) @binding(12) var lastScene: texture_2d<f32>;
@group(0) @binding(13) var shadowMask: texture_2d_array<f32>;

@group(2) @binding(0) var textures: texture_2d_array<f32>;
@group(2) @binding(1) var textureSampler: sampler;
@group(2) @binding(3) var dataTextures: texture_2d_array<f32>;
@group(2) @binding(4) var<storage, read> surfaceVertices: array<f32>;  // 8 floats a vertex
@group(2) @binding(6) var<storage, read> lightmapUvs: array<vec2<f32>>;
@group(2) @binding(7) var lightmap: texture_2d<f32>;

// The mask pass's and the haze passes' own group 3.
@group(3) @binding(0) var maskDepth: texture_depth_2d;
@group(3) @binding(0) var volumeDepth: texture_depth_2d;
@group(3) @binding(1) var volumeLight: texture_2d<f32>;
@group(3) @binding(2) var volumeDistance: texture_2d<f32>;

struct VertexIn {
  @builtin(vertex_index) index: u32,
  @builtin(instance_index) instance: u32,
  @location(0) position: vec3<f32>,
  @location(1) normal: vec2<f32>,
  @location(2) color: vec4<f32>,
  @location(3) emissive: vec4<f32>,  // rgb, texture layer
  @location(4) material: vec4<f32>,  // roughness, metalness
  @location(5) uv: vec2<f32>,
}

struct VertexOut {
  @builtin(position) @invariant clip: vec4<f32>,
  @location(0) world: vec3<f32>,
  @location(1) normal: vec3<f32>,
  @location(2) color: vec4<f32>,
  @location(3) emissive: vec3<f32>,
  @location(4) material: vec2<f32>,
  @location(5) uv: vec2<f32>,
  @location(6) @interpolate(flat) layers: vec4<i32>,  // base, normal, material, emissive
  @location(7) depth: f32,
  @location(8) tangent: vec4<f32>,
  @location(9) normalScale: f32,
  @location(10) lightmapUv: vec2<f32>,
  @location(11) @interpolate(flat) slot: u32,
}

fn place(in: VertexIn) -> VertexOut {
  let slot = instances[in.instance];
  draw = draws[slot];
  var out: VertexOut;
  var world: vec3<f32>;
  var normal: vec3<f32>;
  var tangent = vec4<f32>(1.0, 0.0, 0.0, 1.0);
  let isPosed = draw.posed.x > 0u;
  if (isPosed) {
    let p = posedVertex(in.index);
    world = p.position.xyz;
    normal = p.normal.xyz;
    tangent = p.tangent;
  } else {
    world = (draw.model * vec4<f32>(in.position, 1.0)).xyz;
    normal = mat3x3<f32>(draw.normal0.xyz, draw.normal1.xyz, draw.normal2.xyz) *
             octahedral(in.normal);
  }
  var layers = vec4<i32>(i32(round(in.emissive.w)), -1, -1, -1);
  var normalScale = 1.0;
  if (draw.surface.x > 0.0) {
    let base = in.index * 8u;
    layers = vec4<i32>(layers.x, i32(round(surfaceVertices[base + 4u])),
                       i32(round(surfaceVertices[base + 6u])),
                       i32(round(surfaceVertices[base + 7u])));
    normalScale = surfaceVertices[base + 5u];
    if (!isPosed) {
      let local = vec4<f32>(surfaceVertices[base], surfaceVertices[base + 1u],
                            surfaceVertices[base + 2u], surfaceVertices[base + 3u]);
      let model3 = mat3x3<f32>(draw.model[0].xyz, draw.model[1].xyz, draw.model[2].xyz);
      tangent = vec4<f32>(model3 * local.xyz, select(local.w, -local.w, determinant(model3) < 0.0));
    }
  }
  if (draw.maps.x >= 0) { layers.x = draw.maps.x; }
  if (draw.maps.y >= 0) {
    layers.y = draw.maps.y;
    normalScale = draw.pbr.z;
  }
  if (draw.maps.z >= 0) { layers.z = draw.maps.z; }
  if (draw.maps.w >= 0) { layers.w = draw.maps.w; }
  var lightmapUv = vec2<f32>(-1.0, -1.0);
  if (draw.surface.y > 0.0) { lightmapUv = lightmapUvs[in.index]; }

  out.clip = frame.viewProjection * vec4<f32>(world, 1.0);
  out.world = world;
  out.normal = normal;
  out.color = in.color * draw.baseColor;
  out.emissive = in.emissive.rgb * draw.emissive.rgb;
  out.material = in.material.xy * draw.pbr.xy;
  out.uv = in.uv;
  out.layers = layers;
  out.depth = out.clip.w;
  out.tangent = tangent;
  out.normalScale = normalScale;
  out.lightmapUv = lightmapUv;
  out.slot = slot;
  return out;
}

@vertex fn vertexMain(in: VertexIn) -> VertexOut {
  return place(in);
}

// The Khronos PBR Neutral tone mapper.
fn neutral(colour: vec3<f32>) -> vec3<f32> {
  let low = min(colour.r, min(colour.g, colour.b));
  let offset = select(0.04, low - 6.25 * low * low, low < 0.08);
  var c = colour - offset;
  let peak = max(c.r, max(c.g, c.b));
  if (peak < 0.76) { return c; }
  let d = 0.24;
  let compressed = 1.0 - d * d / (peak + d - 0.76);
  c = c * (compressed / peak);
  let g = 1.0 - 1.0 / (0.15 * (peak - compressed) + 1.0);
  return mix(c, vec3<f32>(compressed), g);
}

fn srgb(c: vec3<f32>) -> vec3<f32> {
  let v = max(c, vec3<f32>(0.0));
  return select(1.055 * pow(v, vec3<f32>(1.0 / 2.4)) - 0.055, 12.92 * v,
                v <= vec3<f32>(0.0031308));
}

// Exposed radiance as written: tone mapped, or kept within a half float; then encoded.
fn shown(colour: vec3<f32>) -> vec3<f32> {
  var c = select(min(colour, vec3<f32>(60000.0)), neutral(colour), toneMap);
  if (encodeSrgb) { c = srgb(c); }
  return c;
}

fn skyColor(direction: vec3<f32>) -> vec3<f32> {
  let d = normalize(direction);
  var colour = mix(frame.horizon.rgb, frame.zenith.rgb, sqrt(saturate(d.y)));
  if (d.y < 0.0) {
    colour = mix(frame.horizon.rgb, frame.nadir.rgb, smoothstep(0.0, 0.3, -d.y));
  }
  if (frame.sun.w > 0.0) {
    let c = max(dot(d, frame.sun.xyz), 0.0);
    var disc = 0.0;
    if (frame.nadir.w < 1.0) {
      disc = smoothstep(frame.nadir.w, mix(frame.nadir.w, 1.0, 0.15), c);
    }
    colour += frame.sunColor.rgb * (frame.horizon.w * pow(c, 16.0) + 8.0 * disc);
  }
  return colour;
}

// Provisional shading: base colour under the hemisphere light, plus emission.
@fragment fn fragmentMain(in: VertexOut, @builtin(front_facing) front: bool)
    -> @location(0) vec4<f32> {
  let fragment = fragmentDraw(in.slot);
  let gradientScale = exp2(frame.temporal.x);
  let dx = dpdx(in.uv) * gradientScale;
  let dy = dpdy(in.uv) * gradientScale;
  let texel = textureSampleGrad(textures, textureSampler, in.uv, max(in.layers.x, 0), dx, dy);
  let base = select(vec4<f32>(1.0), texel, in.layers.x >= 0);
  let albedo = in.color * base;
  if (albedo.a < fragment.params.x) { discard; }
  let n = normalize(select(-in.normal, in.normal, front));
  let hemisphere = mix(frame.ground.rgb, frame.sky.rgb, n.y * 0.5 + 0.5);
  var shadow = 1.0;
  if (maskedShadows) {
    shadow = textureLoad(shadowMask, vec2<i32>(in.clip.xy), 0, 0).r;
  }
  let colour = (albedo.rgb * hemisphere * shadow + in.emissive) * frame.eye.w;
  let alpha = select(1.0, albedo.a, fragment.params.y > 0.0);
  return vec4<f32>(shown(colour), alpha);
}

struct SkyOut {
  @builtin(position) clip: vec4<f32>,
  @location(0) ndc: vec2<f32>,
}

@vertex fn skyVertex(@builtin(vertex_index) i: u32) -> SkyOut {
  let ndc = vec2<f32>(f32((i << 1u) & 2u), f32(i & 2u)) * 2.0 - 1.0;
  var out: SkyOut;
  out.clip = vec4<f32>(ndc, farDepth, 1.0);
  out.ndc = ndc;
  return out;
}

@fragment fn skyFragment(in: SkyOut) -> @location(0) vec4<f32> {
  let point = frame.inverseViewProjection * vec4<f32>(in.ndc, farDepth, 1.0);
  let colour = skyColor(point.xyz / point.w - frame.eye.xyz) * frame.eye.w;
  return vec4<f32>(shown(colour), 1.0);
}

// Emission alone, exposed: the glow pass's source.
@fragment fn glowFragment(in: VertexOut) -> @location(0) vec4<f32> {
  return vec4<f32>(in.emissive * frame.eye.w, 1.0);
}

// The world normal facing the eye and the distance along the view.
fn facingNormal(in: VertexOut, front: bool) -> vec4<f32> {
  let n = normalize(select(-in.normal, in.normal, front));
  return vec4<f32>(n, in.depth);
}

@fragment fn normalFragment(in: VertexOut, @builtin(front_facing) front: bool)
    -> @location(0) vec4<f32> {
  return facingNormal(in, front);
}

struct MotionOut {
  @builtin(position) @invariant clip: vec4<f32>,
  @location(0) world: vec3<f32>,
  @location(1) normal: vec3<f32>,
  @location(7) depth: f32,
  @location(12) current: vec4<f32>,
  @location(13) previous: vec4<f32>,
}

@vertex fn motionVertex(in: VertexIn) -> MotionOut {
  let placed = place(in);
  var out: MotionOut;
  out.clip = placed.clip;
  out.world = placed.world;
  out.normal = placed.normal;
  out.depth = placed.depth;
  out.current = frame.previousViewProjection * vec4<f32>(placed.world, 1.0);
  out.previous = frame.previousViewProjection * previousPlace(in.index, in.position);
  return out;
}

struct MotionTargets {
  @location(0) normal: vec4<f32>,
  @location(1) motion: vec2<f32>,
}

@fragment fn motionFragment(in: MotionOut, @builtin(front_facing) front: bool) -> MotionTargets {
  var out: MotionTargets;
  let n = normalize(select(-in.normal, in.normal, front));
  out.normal = vec4<f32>(n, in.depth);
  out.motion = vec2<f32>(4.0, 4.0);
  if (in.current.w > 1e-6 && in.previous.w > 1e-6) {
    out.motion = (in.previous.xy / in.previous.w - in.current.xy / in.current.w) *
                 vec2<f32>(0.5, -0.5);
  }
  return out;
}

struct ScreenOut {
  @builtin(position) clip: vec4<f32>,
  @location(0) uv: vec2<f32>,
  @location(1) @interpolate(flat) layer: u32,
}

fn fullScreen(i: u32) -> ScreenOut {
  let ndc = vec2<f32>(f32((i << 1u) & 2u), f32(i & 2u)) * 2.0 - 1.0;
  var out: ScreenOut;
  out.clip = vec4<f32>(ndc, 0.0, 1.0);
  out.uv = ndc * vec2<f32>(0.5, -0.5) + 0.5;
  return out;
}

@vertex fn maskVertex(@builtin(vertex_index) i: u32, @builtin(instance_index) layer: u32)
    -> ScreenOut {
  var out = fullScreen(i);
  out.layer = layer;
  return out;
}

// Per layer, four channels of light shadow; 1 where nothing shadows.
@fragment fn maskShadow(in: ScreenOut) -> @location(0) vec4<f32> {
  let depth = textureLoad(maskDepth, vec2<i32>(in.clip.xy), 0);
  let channels = frame.maskLights[in.layer % 4u];
  var shadow = vec4<f32>(1.0);
  if (depth < 0.0) { shadow = vec4<f32>(channels == vec4<u32>(0u)); }  // no surface behind
  return shadow;
}

@vertex fn volumeVertex(@builtin(vertex_index) i: u32) -> ScreenOut {
  return fullScreen(i);
}

struct MarchTargets {
  @location(0) light: vec4<f32>,
  @location(1) distance: f32,
}

@fragment fn marchVolume(in: ScreenOut) -> MarchTargets {
  let size = vec2<f32>(textureDimensions(volumeDepth));
  let depth = textureLoad(volumeDepth, vec2<i32>(in.uv * size), 0);
  let ndc = vec2<f32>(in.uv.x * 2.0 - 1.0, 1.0 - in.uv.y * 2.0);
  let point = frame.inverseViewProjection * vec4<f32>(ndc, depth, 1.0);
  var out: MarchTargets;
  out.light = vec4<f32>(0.0, 0.0, 0.0, 1.0);
  out.distance = min(length(point.xyz / point.w - frame.eye.xyz), frame.volume.x);
  return out;
}

@fragment fn compositeVolume(in: ScreenOut) -> @location(0) vec4<f32> {
  let size = vec2<f32>(textureDimensions(volumeLight));
  let texel = vec2<i32>(min(in.uv * size, size - 1.0));
  let light = textureLoad(volumeLight, texel, 0);
  let distance = textureLoad(volumeDistance, texel, 0).r;
  return select(light, vec4<f32>(0.0, 0.0, 0.0, 1.0), distance < 0.0);
}
