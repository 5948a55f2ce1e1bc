// Model shading: the frame record, the frame and model bindings, vertex placement, the scene
// and sky passes, shadow and reflection sampling, and the auxiliary passes (normals, motion,
// glow, haze march and composite, shadow mask). model-skin.wgsl comes first.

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

// ---- Small helpers.

fn luminance(c: vec3<f32>) -> f32 {
  return dot(c, vec3<f32>(0.2126, 0.7152, 0.0722));
}

fn sh(c: array<vec4<f32>, 9>, n: vec3<f32>) -> vec3<f32> {
  let value = c[0].rgb + c[1].rgb * n.x + c[2].rgb * n.y + c[3].rgb * n.z +
              c[4].rgb * (n.x * n.y) + c[5].rgb * (n.y * n.z) + c[6].rgb * (n.x * n.z) +
              c[7].rgb * (3.0 * n.y * n.y - 1.0) + c[8].rgb * (n.x * n.x - n.z * n.z);
  return max(value, vec3<f32>(0.0));
}

// Interleaved gradient noise, turned every frame.
fn ign(pixel: vec2<f32>) -> f32 {
  return fract(52.9829189 * fract(dot(pixel, vec2<f32>(0.06711056, 0.00583715))) +
               frame.shadowTexel.z);
}

// Golden-angle spiral on the unit disk.
fn disk(i: u32, n: u32, turn: f32) -> vec2<f32> {
  let angle = f32(i) * 2.3999632 + turn;
  return vec2<f32>(cos(angle), sin(angle)) * sqrt((f32(i) + 0.5) / f32(n));
}

// Clip point to texture UV (x right, y down).
fn clipUv(p: vec4<f32>) -> vec2<f32> {
  return p.xy / p.w * vec2<f32>(0.5, -0.5) + 0.5;
}

fn insideUv(uv: vec2<f32>) -> bool {
  return all(uv >= vec2<f32>(0.0)) && all(uv <= vec2<f32>(1.0));
}

fn lightKind(light: Light) -> u32 {
  return u32(round(light.direction.w));
}

fn isTube(light: Light) -> bool {
  return lightKind(light) != 0u && dot(light.extent.xyz, light.extent.xyz) > 0.0;
}

// The written-this-frame bit of a texture layer.
fn written(fragment: FragmentDraw, layer: i32) -> bool {
  if (layer < 0 || layer > 255) { return false; }
  let l = u32(layer);
  return ((fragment.written[l / 128u][(l / 32u) % 4u] >> (l % 32u)) & 1u) != 0u;
}

// 1 + the shadow-mask channel of a light slot, 0 for none.
fn shadowSlot(slot: u32) -> u32 {
  let word = frame.shadowSlots[slot / 16u][(slot / 4u) % 4u];
  return (word >> (8u * (slot % 4u))) & 255u;
}

// ---- Shadow sampling. Every tap goes through `compareTap`, which counts them.

var<private> shadowTaps: u32;

fn compareTap(uv: vec2<f32>, layer: u32, reference: f32) -> f32 {
  shadowTaps += 1u;
  return textureSampleCompareLevel(shadowMaps, shadowSampler, uv, layer, reference);
}

fn mapDepth(uv: vec2<f32>, layer: u32) -> f32 {
  let size = vec2<i32>(textureDimensions(shadowMaps));
  let texel = clamp(vec2<i32>(floor(uv * vec2<f32>(size))), vec2<i32>(0), size - 1);
  return textureLoad(shadowMaps, texel, layer, 0);
}

// The receiver's depth gradient over the map's UV, from two points along its plane.
fn receiverGrade(m: mat4x4<f32>, uv: vec2<f32>, depth: f32, at: vec3<f32>, n: vec3<f32>)
    -> vec2<f32> {
  let helper = select(vec3<f32>(0.0, 1.0, 0.0), vec3<f32>(1.0, 0.0, 0.0), abs(n.y) > 0.9);
  let side = normalize(cross(n, helper));
  let along = cross(n, side);
  let pa = m * vec4<f32>(at + side * 0.05, 1.0);
  let pb = m * vec4<f32>(at + along * 0.05, 1.0);
  if (pa.w <= 0.0 || pb.w <= 0.0) { return vec2<f32>(0.0); }
  let da = clipUv(pa) - uv;
  let db = clipUv(pb) - uv;
  let za = pa.z / pa.w - depth;
  let zb = pb.z / pb.w - depth;
  let det = da.x * db.y - da.y * db.x;
  if (abs(det) <= 1e-12) { return vec2<f32>(0.0); }
  return vec2<f32>(za * db.y - zb * da.y, zb * da.x - za * db.x) / det;
}

struct MapPoint {
  uv: vec2<f32>,
  depth: f32,
  grade: vec2<f32>,
  slack: f32,
  layer: u32,
}

fn planeTap(point: MapPoint, offset: vec2<f32>) -> f32 {
  return compareTap(point.uv + offset, point.layer,
                    point.depth + dot(point.grade, offset) - point.slack);
}

// Blocker search shared by the sized lights: the mean blocker value over the taps that count.
struct Blockers {
  found: bool,
  mean: f32,
}

fn searchBlockers(point: MapPoint, light: Light, params: vec4<f32>, receiver: f32, span: f32,
                  turn: f32, most: f32) -> Blockers {
  let kind = lightKind(light);
  let near = light.shadow.z;
  let far = light.shadow.w;
  let tangent = light.cones.z / sqrt(max(1.0 - light.cones.z * light.cones.z, 1e-6));
  var every = 0.0;
  var everyCount = 0.0;
  var cone = 0.0;
  var coneCount = 0.0;
  for (var i = 0u; i < 8u; i++) {
    let angle = f32(i) * 2.3999632 + turn;
    let d = vec2<f32>(cos(angle), sin(angle)) * sqrt(f32(i) / 7.0) * most;
    let z = mapDepth(point.uv + d, point.layer);
    if (z >= point.depth + dot(point.grade, d) - point.slack) { continue; }
    var value: f32;
    var inCone: bool;
    if (kind == 0u) {
      value = z;
      inCone = length(d) * params.w <= (point.depth - z) * params.z * tangent;
    } else {
      value = far * near / (far - z * (far - near));
      inCone = length(d) * value * span <= light.cones.z * (receiver - value);
    }
    every += value;
    everyCount += 1.0;
    if (inCone) {
      cone += value;
      coneCount += 1.0;
    }
  }
  var out: Blockers;
  out.found = everyCount > 0.0;
  out.mean = select(every / max(everyCount, 1.0), cone / max(coneCount, 1.0), coneCount > 0.0);
  return out;
}

fn filteredDisk(point: MapPoint, spread: f32, turn: f32) -> f32 {
  var sum = 0.0;
  for (var i = 0u; i < 12u; i++) { sum += planeTap(point, disk(i, 12u, turn) * spread); }
  return sum / 12.0;
}

// A point or spot light with a radius, seen through a perspective view.
fn softShadow(light: Light, point: MapPoint, params: vec4<f32>, world: vec3<f32>, n: vec3<f32>,
              turn: f32) -> f32 {
  let near = light.shadow.z;
  let far = light.shadow.w;
  let receiver = far * near / (far - point.depth * (far - near));
  let span = 2.0 * params.z * receiver;
  let least = frame.shadowTexel.x * frame.shadowTexel.y;
  let most = 0.02;
  let blockers = searchBlockers(point, light, params, receiver, span, turn, most);
  if (!blockers.found) { return 1.0; }
  let toLight = normalize(light.position.xyz - world);
  let spread = clamp(light.cones.z * (receiver - blockers.mean) / (blockers.mean * span) *
                     abs(dot(n, toLight)), least, most);
  return filteredDisk(point, spread, turn);
}

// A directional light with a disc: the blocker search and spread in map depth.
fn sunShadow(light: Light, point: MapPoint, params: vec4<f32>, n: vec3<f32>, turn: f32) -> f32 {
  let s = light.cones.z;
  let tangent = s / sqrt(max(1.0 - s * s, 1e-6));
  let least = frame.shadowTexel.x * frame.shadowTexel.y;
  let most = 0.02;
  let blockers = searchBlockers(point, light, params, 0.0, 0.0, turn, most);
  if (!blockers.found) { return 1.0; }
  let spread = clamp((point.depth - blockers.mean) * params.z * tangent / params.w *
                     abs(dot(n, light.direction.xyz)), least, most);
  return filteredDisk(point, spread, turn);
}

fn normalOffset(light: Light, view: u32, world: vec3<f32>) -> f32 {
  let params = frame.shadowParams[view];
  return select(params.x, params.x * distance(world, light.position.xyz), params.y > 0.0);
}

fn viewShadow(light: Light, view: u32, world: vec3<f32>, n: vec3<f32>, plane: vec3<f32>,
              turn: f32) -> f32 {
  let params = frame.shadowParams[view];
  let at = world + n * normalOffset(light, view, world);
  let m = frame.shadowMatrices[view];
  let p = m * vec4<f32>(at, 1.0);
  if (p.w <= 0.0) { return 1.0; }
  let uv = clipUv(p);
  let depth = p.z / p.w;
  if (!insideUv(uv) || depth < 0.0 || depth > 1.0) { return 1.0; }
  var point: MapPoint;
  point.uv = uv;
  point.depth = depth;
  point.grade = receiverGrade(m, uv, depth, at, plane);
  point.slack = length(point.grade) * 1.5 / f32(textureDimensions(shadowMaps).x) + 1e-6;
  point.layer = view;
  let kind = lightKind(light);
  if (kind == 0u && light.cones.z > 0.0) { return sunShadow(light, point, params, n, turn); }
  if (kind != 0u && light.cones.z > 0.0 && params.z > 0.0) {
    return softShadow(light, point, params, world, n, turn);
  }
  let texel = frame.shadowTexel.x;
  let radius = frame.shadowTexel.y;
  var sum = 0.0;
  if (radius > 1.01) {
    for (var i = 0u; i < 12u; i++) { sum += planeTap(point, disk(i, 12u, turn) * radius * texel); }
    return sum / 12.0;
  }
  for (var y = -1; y <= 1; y++) {
    for (var x = -1; x <= 1; x++) { sum += planeTap(point, vec2<f32>(f32(x), f32(y)) * texel); }
  }
  return sum / 9.0;
}

// The cube face of a direction: +x 0, -x 1, +y 2, -y 3, +z 4, -z 5; x wins ties, then y.
fn cubeFace(d: vec3<f32>) -> u32 {
  let a = abs(d);
  if (a.x >= a.y && a.x >= a.z) { return select(1u, 0u, d.x >= 0.0); }
  if (a.y >= a.z) { return select(3u, 2u, d.y >= 0.0); }
  return select(5u, 4u, d.z >= 0.0);
}

// The cascade a view depth falls in (the splits below it, at most k - 1).
fn cascadeOf(depth: f32, k: u32) -> u32 {
  var c = 0u;
  for (var i = 0u; i + 1u < k; i++) {
    if (depth > frame.cascadeSplits[i]) { c = i + 1u; }
  }
  return c;
}

// Visibility of a light from a point: n the geometric normal, plane the face normal, depth the
// distance along the view.
fn shadowed(light: Light, world: vec3<f32>, n: vec3<f32>, plane: vec3<f32>, depth: f32,
            pixel: vec2<f32>) -> f32 {
  if (light.shadow.x < 0.0) { return 1.0; }
  let turn = 2.0 * pi * ign(pixel);
  let first = u32(light.shadow.x);
  let count = u32(light.shadow.y);
  let kind = lightKind(light);
  if (kind == 0u) {
    let k = clamp(count, 1u, 4u);
    let reach = frame.cascadeSplits[k - 1u];
    if (depth > reach) { return 1.0; }
    let c = cascadeOf(depth, k);
    var lit = viewShadow(light, first + c, world, n, plane, turn);
    if (c + 1u < k) {
      let split = frame.cascadeSplits[c];
      let previous = select(0.0, frame.cascadeSplits[max(c, 1u) - 1u], c > 0u);
      let band = 0.2 * (split - previous);
      let blend = saturate((depth - split + band) / band);
      if (blend > 0.0) {
        lit = mix(lit, viewShadow(light, first + c + 1u, world, n, plane, turn), blend);
      }
    }
    return mix(lit, 1.0, smoothstep(0.9 * reach, reach, depth));
  }
  if (kind == 1u || count == 6u) {
    let d = world + n * normalOffset(light, first, world) - light.position.xyz;
    return viewShadow(light, first + cubeFace(d), world, n, plane, turn);
  }
  return viewShadow(light, first, world, n, plane, turn);
}

// One filtered tap in the cascade or cube face `shadowed` would choose: the haze's shadow.
fn volumeShadow(light: Light, world: vec3<f32>, depth: f32) -> f32 {
  if (light.shadow.x < 0.0) { return 1.0; }
  let first = u32(light.shadow.x);
  let count = u32(light.shadow.y);
  let kind = lightKind(light);
  var view = first;
  if (kind == 0u) {
    let k = clamp(count, 1u, 4u);
    if (depth > frame.cascadeSplits[k - 1u]) { return 1.0; }
    view = first + cascadeOf(depth, k);
  } else if (kind == 1u || count == 6u) {
    view = first + cubeFace(world - light.position.xyz);
  }
  let p = frame.shadowMatrices[view] * vec4<f32>(world, 1.0);
  if (p.w <= 0.0) { return 1.0; }
  let uv = clipUv(p);
  let z = p.z / p.w;
  if (!insideUv(uv) || z < 0.0 || z > 1.0) { return 1.0; }
  return compareTap(uv, view, z);
}

fn surfaceDistance(uv: vec2<f32>) -> f32 {
  let size = vec2<i32>(textureDimensions(surfaces));
  let texel = clamp(vec2<i32>(uv * vec2<f32>(size)), vec2<i32>(0), size - 1);
  return textureLoad(surfaces, texel, 0).a;
}

// Screen-space contact shadow toward l over `reach` metres.
fn contactShadow(l: vec3<f32>, reach: f32, world: vec3<f32>, pixel: vec2<f32>) -> f32 {
  let noise = ign(pixel);
  let origin = frame.viewProjection * vec4<f32>(world, 1.0);
  let toward = frame.viewProjection * vec4<f32>(l * (reach / 8.0), 0.0);
  var last = origin.w;
  for (var i = 0u; i < 8u; i++) {
    let p = origin + toward * (f32(i) + noise);
    if (p.w <= 0.0) { return 1.0; }
    let uv = clipUv(p);
    if (!insideUv(uv)) { return 1.0; }
    let scene = surfaceDistance(uv);
    let behind = p.w - scene;
    if (scene > 0.0 && behind > 0.003 * p.w + 0.002 &&
        behind < 2.0 * abs(p.w - last) + 0.25 * reach) {
      return 0.0;
    }
    last = p.w;
  }
  return 1.0;
}

// The four texels of `values` around uv, each weighted against bleeding across depth edges by
// how far its distance (that channel of `distances`) lies from `depth`, relative to share x depth.
fn edgeAware(values: texture_2d<f32>, distances: texture_2d<f32>, channel: u32, uv: vec2<f32>,
             depth: f32, share: f32) -> vec4<f32> {
  let size = vec2<i32>(textureDimensions(values));
  let at = uv * vec2<f32>(size) - 0.5;
  let base = vec2<i32>(floor(at));
  let f = fract(at);
  var sum = vec4<f32>(0.0);
  var weights = 0.0;
  for (var k = 0; k < 4; k++) {
    let o = vec2<i32>(k & 1, k >> 1u);
    let texel = clamp(base + o, vec2<i32>(0), size - 1);
    let bilinear = select(1.0 - f.x, f.x, o.x == 1) * select(1.0 - f.y, f.y, o.y == 1);
    let there = textureLoad(distances, texel, 0)[channel];
    let w = (bilinear + 0.001) / (1.0 + abs(there - depth) / (share * depth + 0.001));
    sum += textureLoad(values, texel, 0) * w;
    weights += w;
  }
  return sum / weights;
}

fn ambientVisibility(uv: vec2<f32>, depth: f32) -> f32 {
  return edgeAware(occlusionMap, occlusionMap, 1u, uv, depth, 0.01).r;
}

fn indirectLight(uv: vec2<f32>, depth: f32) -> vec4<f32> {
  return edgeAware(indirectMap, indirectGeometry, 2u, uv, depth, 0.01);
}

// Parallax-corrected reflection from probe `index`, faded in from its box's faces.
fn probeReflection(index: u32, world: vec3<f32>, r: vec3<f32>, n: vec3<f32>, roughness: f32,
                   local: vec3<f32>, fallback: vec3<f32>) -> vec3<f32> {
  let probe = frame.reflections[index];
  let low = probe.low.xyz;
  let high = probe.high.xyz;
  let inside = min(world - low, high - world);
  let fade = saturate(min(inside.x, min(inside.y, inside.z)) / max(probe.low.w, 1e-4));
  if (fade <= 0.0) { return fallback; }
  let safe = select(r, vec3<f32>(1e-6), abs(r) < vec3<f32>(1e-6));
  let exits = max((high - world) / safe, (low - world) / safe);
  let along = min(exits.x, min(exits.y, exits.z));
  let projected = world + r * max(along, 0.0) - probe.position.xyz;
  let direction = mix(projected, r * max(length(projected), 0.001), roughness * roughness);
  let layer = i32(round(probe.high.w / 6.0));
  var seen = textureSampleLevel(reflectionMaps, environmentSampler, direction, layer,
                                roughness * probe.position.w).rgb;
  seen *= clamp(luminance(local) / max(luminance(sh(probe.irradiance, n)), 1e-4), 0.0, 1.25);
  return mix(fallback, seen, fade);
}

// Screen-space reflection along r: the colour of last frame's picture and a confidence.
fn screenReflection(world: vec3<f32>, r: vec3<f32>, roughness: f32, pixel: vec2<f32>) -> vec4<f32> {
  let steps = max(u32(frame.reflect.z), 1u);
  let reach = frame.reflect.y;
  let first = 0.04;
  let grow = pow(reach / first, 1.0 / f32(steps));
  var far = first * pow(grow, ign(pixel));
  var near = 0.0;
  let origin = frame.viewProjection * vec4<f32>(world, 1.0);
  let toward = frame.viewProjection * vec4<f32>(r, 0.0);
  var hit = false;
  for (var i = 0u; i < steps; i++) {
    let p = origin + toward * far;
    if (p.w <= 0.0) { break; }
    let uv = clipUv(p);
    if (!insideUv(uv)) { break; }
    let scene = surfaceDistance(uv);
    let behind = p.w - scene;
    if (scene > 0.0 && behind > 0.003 * p.w + 0.002 && behind < frame.reflect.w + (far - near)) {
      hit = true;
      break;
    }
    near = far;
    far *= grow;
  }
  if (!hit) { return vec4<f32>(0.0); }
  for (var i = 0; i < 4; i++) {
    let middle = 0.5 * (near + far);
    let p = origin + toward * middle;
    let scene = select(0.0, surfaceDistance(clipUv(p)), p.w > 0.0);
    if (scene > 0.0 && p.w - scene > 0.003 * p.w + 0.002) { far = middle; } else { near = middle; }
  }
  let now = origin + toward * far;
  let before = frame.previousViewProjection * vec4<f32>(world + r * far, 1.0);
  if (before.w <= 0.0 || now.w <= 0.0) { return vec4<f32>(0.0); }
  let uvNow = clipUv(now);
  let uvBefore = clipUv(before);
  let edges = min(min(uvNow, 1.0 - uvNow), min(uvBefore, 1.0 - uvBefore));
  let confidence = smoothstep(0.0, 0.06, min(edges.x, edges.y)) *
                   (1.0 - smoothstep(0.6, 1.0, far / reach)) *
                   (1.0 - smoothstep(0.35, 0.65, roughness));
  let level = roughness * f32(textureNumLevels(lastScene) - 1u) * 2.0;
  let colour = textureSampleLevel(lastScene, environmentSampler, uvBefore, level).rgb /
               max(frame.eye.w, 1e-6);
  return vec4<f32>(colour, confidence);
}

// ---- Lights and the BRDF pieces.

struct Arrival {
  l: vec3<f32>,
  energy: vec3<f32>,
  size: f32,         // squared radius over squared distance
  nearest: vec3<f32>,  // the nearest spot of the light (point and spot lights)
}

fn arrive(light: Light, world: vec3<f32>) -> Arrival {
  var out: Arrival;
  let kind = lightKind(light);
  if (kind == 0u) {
    out.l = -light.direction.xyz;
    out.energy = light.color.rgb;
    out.size = 0.0;
    out.nearest = world + out.l;
    return out;
  }
  let position = light.position.xyz;
  let e = light.extent.xyz;
  var nearest = position;
  let ee = dot(e, e);
  if (ee > 0.0) { nearest = position + e * clamp(dot(world - position, e) / ee, -1.0, 1.0); }
  let toLight = nearest - world;
  let d2 = max(dot(toLight, toLight), 1e-4);
  out.l = toLight / sqrt(d2);
  out.energy = light.color.rgb / d2;
  out.size = light.cones.z * light.cones.z / d2;
  out.nearest = nearest;
  let range = light.position.w;
  if (range > 0.0) {
    let ratio = d2 / (range * range);
    let window = saturate(1.0 - ratio * ratio);
    out.energy *= window * window;
  }
  if (kind == 2u) {
    let c = dot(-out.l, light.direction.xyz);
    if (light.cones.x > light.cones.y) {
      out.energy *= smoothstep(light.cones.y, light.cones.x, c);
    } else {
      out.energy *= step(light.cones.y, c);
    }
  }
  return out;
}

// The share of a tube light's energy at a point, against its nearest spot.
fn tubeShare(light: Light, world: vec3<f32>) -> f32 {
  if (!isTube(light)) { return 1.0; }
  let half = length(light.extent.xyz);
  let axis = light.extent.xyz / half;
  let relative = world - light.position.xyz;
  let a = dot(relative, axis);
  let h2 = max(dot(relative, relative) - a * a, 1e-4);
  let h = sqrt(h2);
  let mean = (atan((half - a) / h) + atan((half + a) / h)) / (2.0 * half * h);
  let outside = abs(a) - min(abs(a), half);
  return mean * max(h2 + outside * outside, 1e-4);
}

// A tube's cosine term, scaled to its nearest spot's distance.
fn tubeCosine(light: Light, world: vec3<f32>, n: vec3<f32>, nearest: vec3<f32>) -> f32 {
  let e = light.extent.xyz;
  var a = light.position.xyz - e - world;
  var b = light.position.xyz + e - world;
  let na = dot(n, a);
  let nb = dot(n, b);
  if (na <= 0.0 && nb <= 0.0) { return 0.0; }
  if (na < 0.0) { a = a + (b - a) * (na / (na - nb)); }
  if (nb < 0.0) { b = b + (a - b) * (nb / (nb - dot(n, a))); }
  let la = max(length(a), 1e-4);
  let lb = max(length(b), 1e-4);
  let thick = max(light.cones.z, 0.01);
  let along = (dot(n, a) / la + dot(n, b) / lb) * length(b - a) /
              max(la * lb + dot(a, b), 2.0 * thick * thick);
  let toNearest = nearest - world;
  return along / (2.0 * length(e)) * max(dot(toNearest, toNearest), 1e-4);
}

// The cosine term of a sphere light covering `size` (squared radius over squared distance).
fn sizedCosine(nl: f32, size: f32) -> f32 {
  let s = min(size / (1.0 + size), 0.9999);
  var e = pi * s * max(nl, 0.0);
  if (nl * nl <= s) {
    let sine = sqrt(max(1.0 - nl * nl, 1e-6));
    let x = sqrt(1.0 / s - 1.0);
    let y = clamp(-x * nl / sine, -1.0, 1.0);
    let edge = sine * sqrt(1.0 - y * y);
    e = (nl * acos(y) - x * edge) * s + atan(edge / x);
  }
  return max(e, 0.0) / (pi * size);
}

fn ggx(nh: f32, a: f32) -> f32 {
  let a2 = a * a;
  let d = nh * nh * (a2 - 1.0) + 1.0;
  return a2 / (pi * d * d);
}

fn visibility(nv: f32, nl: f32, a: f32) -> f32 {
  let a2 = a * a;
  return 0.5 / (nl * sqrt(nv * nv * (1.0 - a2) + a2) + nv * sqrt(nl * nl * (1.0 - a2) + a2));
}

// A lobe of covering (a squared) widened by a line of angular size `line`: the sphere's widening
// applied to the tube's angular size. Used by tube lights only.
fn widened(covering: f32, line: f32, vh: f32) -> f32 {
  return covering + 0.25 * line * (3.0 * sqrt(covering) + line) / (vh + 0.001);
}

// The specular highlight of a light, from its representative point nearest the reflected ray.
// `spread` replaces the cosine when at least 0.
fn highlight(light: Light, l: vec3<f32>, world: vec3<f32>, n: vec3<f32>, v: vec3<f32>,
             r: vec3<f32>, nv: f32, alpha: f32, f0: vec3<f32>, spread: f32) -> vec3<f32> {
  let kind = lightKind(light);
  let radius = light.cones.z;
  var direction = l;
  var sphere = 0.0;
  var line = 0.0;
  let tube = isTube(light);
  if (kind != 0u && (radius > 0.0 || tube)) {
    var toLight = light.position.xyz - world;
    if (tube) {
      let e = light.extent.xyz;
      let first = toLight - e;
      let along = 2.0 * e;
      let ra = dot(r, along);
      let t = (dot(r, first) * ra - dot(first, along)) / max(dot(along, along) - ra * ra, 1e-8);
      let ends = dot(normalize(first), normalize(first + along));
      line = sqrt((1.0001 - ends) / max(1.0 + ends, 1e-4));
      toLight = first + along * saturate(t);
    }
    sphere = saturate(radius / sqrt(max(dot(toLight, toLight), 1e-8)));
    let offset = dot(toLight, r) * r - toLight;
    toLight += offset * saturate(radius / sqrt(max(dot(offset, offset), 1e-8)));
    direction = toLight / sqrt(max(dot(toLight, toLight), 1e-8));
  } else if (kind == 0u && radius > 0.0) {
    let s = radius;
    sphere = s;
    let c = sqrt(max(1.0 - s * s, 0.0));
    if (dot(l, r) < c) {
      let part = r - l * dot(l, r);
      direction = l * c + s * part / sqrt(max(dot(part, part), 1e-8));
    } else {
      direction = r;
    }
  }
  let nl = dot(n, direction);
  if (nl <= 0.0) { return vec3<f32>(0.0); }
  let h = normalize(v + direction);
  let vh = max(dot(v, h), 0.0);
  let a2 = alpha * alpha;
  let covering = a2 + 0.25 * sphere * (3.0 * alpha + sphere) / (vh + 0.001);
  var scale = a2 / covering;
  if (line > 0.0) { scale *= sqrt(covering / widened(covering, line, vh)); }
  let fresnel = f0 + (1.0 - f0) * pow(1.0 - vh, 5.0);
  let cosine = select(nl, spread, spread >= 0.0);
  return ggx(max(dot(n, h), 0.0), alpha) * visibility(nv, nl, alpha) * cosine * fresnel * scale;
}

fn fogAmount(world: vec3<f32>) -> f32 {
  let density = frame.fog.x;
  if (density <= 0.0) { return 0.0; }
  let ray = world - frame.eye.xyz;
  let lowest = frame.eye.y - frame.fog.y + min(ray.y, 0.0);
  let rise = frame.fog.z * abs(ray.y);
  var depth = density * length(ray) * exp(min(-frame.fog.z * lowest, 80.0));
  if (rise > 1e-4) { depth *= (1.0 - exp(-rise)) / rise; }
  return min(1.0 - exp(-depth), frame.fog.w);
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

// ---- The scene pass.

// What one shaded point offers to each light.
struct Surface {
  world: vec3<f32>,
  n: vec3<f32>,
  geometric: vec3<f32>,
  plane: vec3<f32>,
  v: vec3<f32>,
  r: vec3<f32>,
  nv: f32,
  alpha: f32,
  f0: vec3<f32>,
  diffuse: vec3<f32>,
  depth: f32,
  pixel: vec2<f32>,
  opaque: bool,
}

fn directLight(s: Surface, slot: u32, compensation: vec3<f32>) -> vec3<f32> {
  let light = lights[slot];
  let arrival = arrive(light, s.world);
  var energy = arrival.energy;
  var colour = vec3<f32>(0.0);
  if (light.extent.w > 0.0) {
    colour += (s.diffuse + 0.15) * energy * light.extent.w * pow(1.0 - s.nv, 4.0) *
              saturate(dot(-s.v, arrival.l)) * tubeShare(light, s.world);
  }
  let nl = dot(s.n, arrival.l);
  var cosine: f32;
  var spread = -1.0;
  if (isTube(light)) {
    cosine = tubeCosine(light, s.world, s.n, arrival.nearest);
    spread = cosine;
  } else if (arrival.size > 1e-4) {
    cosine = sizedCosine(nl, arrival.size);
  } else {
    cosine = max(nl, 0.0);
  }
  if (cosine <= 0.0 || all(energy == vec3<f32>(0.0))) { return colour; }
  let channel = select(0u, shadowSlot(slot), maskedShadows);
  if (channel > 0u) {
    let c = channel - 1u;
    energy *= textureLoad(shadowMask, vec2<i32>(s.pixel), i32(c / 4u), 0)[c % 4u];
  } else if (!maskedShadows) {
    energy *= shadowed(light, s.world, s.geometric, s.plane, s.depth, s.pixel);
  }
  let reach = light.color.w;
  if (channel == 0u && reach > 0.0 && frame.occlusion.z > 0.0 && s.opaque) {
    var limit = reach;
    if (lightKind(light) != 0u) { limit = min(reach, distance(arrival.nearest, s.world)); }
    energy *= contactShadow(arrival.l, limit, s.world, s.pixel);
  }
  let fresnel = s.f0 + (1.0 - s.f0) * pow(1.0 - dot(s.v, normalize(arrival.l + s.v)), 5.0);
  let specular = highlight(light, arrival.l, s.world, s.n, s.v, s.r, s.nv, s.alpha, s.f0, spread);
  return colour + ((1.0 - fresnel) * s.diffuse / pi * cosine + specular * compensation) * energy;
}

// The specular part of a baked light, whose diffuse part the lightmap holds.
fn bakedHighlight(s: Surface, number: u32, compensation: vec3<f32>) -> vec3<f32> {
  if (number == 0u) { return vec3<f32>(0.0); }
  let entry = frame.bakedLights[number / 4u][number % 4u];
  if (entry == 0u) { return vec3<f32>(0.0); }
  let light = lights[entry - 1u];
  let arrival = arrive(light, s.world);
  var spread = -1.0;
  if (isTube(light)) { spread = tubeCosine(light, s.world, s.n, arrival.nearest); }
  return highlight(light, arrival.l, s.world, s.n, s.v, s.r, s.nv, s.alpha, s.f0, spread) *
         compensation * arrival.energy;
}

fn multiBounce(visible: f32, albedo: vec3<f32>) -> vec3<f32> {
  let a = 2.0404 * albedo - 0.3324;
  let b = -4.7951 * albedo + 0.6417;
  let c = 2.7552 * albedo + 0.6903;
  let v = vec3<f32>(visible);
  return max(v, ((v * a + b) * v + c) * v);
}

fn specularOcclusion(nv: f32, visible: f32, alpha: f32) -> f32 {
  return saturate(pow(nv + visible, exp2(-16.0 * alpha - 1.0)) - 1.0 + visible);
}

// The screen UV of a world point in this view.
fn screenUv(world: vec3<f32>) -> vec2<f32> {
  return clipUv(frame.viewProjection * vec4<f32>(world, 1.0));
}

@fragment fn fragmentMain(in: VertexOut, @builtin(front_facing) front: bool)
    -> @location(0) vec4<f32> {
  // 1. The draw's fragment fields and the face's own normal.
  let fragment = fragmentDraw(in.slot);
  let vertexNormal = normalize(in.normal);
  let facing = select(-1.0, 1.0, front);
  let crossed = cross(dpdx(in.world), dpdy(in.world));
  var plane = select(vertexNormal, normalize(crossed), dot(crossed, crossed) > 1e-24);

  // 2. Textures, sampled only where a layer exists.
  let gradientScale = exp2(frame.temporal.x);
  let dx = dpdx(in.uv) * gradientScale;
  let dy = dpdy(in.uv) * gradientScale;
  var base = vec4<f32>(1.0);
  if (in.layers.x >= 0) {
    base = textureSampleGrad(textures, textureSampler, in.uv, in.layers.x, dx, dy);
  }
  var normalTexel = vec4<f32>(0.5, 0.5, 1.0, 1.0);
  if (in.layers.y >= 0) {
    normalTexel = textureSampleGrad(dataTextures, textureSampler, in.uv, in.layers.y, dx, dy);
  }
  var materialTexel = vec4<f32>(1.0);
  if (in.layers.z >= 0) {
    materialTexel = textureSampleGrad(dataTextures, textureSampler, in.uv, in.layers.z, dx, dy);
  }
  var emissiveTexel = vec4<f32>(1.0);
  if (in.layers.w >= 0) {
    emissiveTexel = textureSampleGrad(textures, textureSampler, in.uv, in.layers.w, dx, dy);
  }

  // 3. Alpha cutoff.
  let albedo = in.color * base;
  if (albedo.a < fragment.params.x) { discard; }

  // 4. Geometric and mapped normals, both flipped on back faces.
  let geometric = vertexNormal * facing;
  if (dot(plane, geometric) < 0.0) { plane = -plane; }
  var n = geometric;
  if (in.layers.y >= 0) {
    let orthogonal = in.tangent.xyz - n * dot(in.tangent.xyz, n);
    if (dot(orthogonal, orthogonal) > 1e-8) {
      let t = normalize(orthogonal);
      let b = cross(n, t) * in.tangent.w;
      let local = (normalTexel.xyz * 2.0 - 1.0) * vec3<f32>(in.normalScale, in.normalScale, 1.0);
      n = normalize(t * facing * local.x + b * local.y + n * local.z);
    }
  }

  // 5. Material.
  let v = normalize(frame.eye.xyz - in.world);
  var roughness = clamp(in.material.x * materialTexel.g, 0.04, 1.0);
  let dn = dpdx(n);
  let dm = dpdy(n);
  let a = roughness * roughness;
  roughness = sqrt(sqrt(min(a * a + min(0.3 * (dot(dn, dn) + dot(dm, dm)), 0.2), 1.0)));
  let alpha = roughness * roughness;
  let metal = saturate(in.material.y * materialTexel.b);
  let f0 = mix(vec3<f32>(0.04), albedo.rgb, metal);
  let diffuse = albedo.rgb * (1.0 - metal);
  let nv = max(dot(n, v), 0.0001);
  let r = reflect(-v, n);
  let opaque = fragment.params.y <= 0.0;

  // 6. Environment BRDF and multiple-scattering compensation.
  let c = roughness * vec4<f32>(-1.0, -0.0275, -0.572, 0.022) + vec4<f32>(1.0, 0.0425, 1.04, -0.04);
  let fit = min(c.x * c.x, exp2(-9.28 * nv)) * c.x + c.y;
  let scaleBias = vec2<f32>(-1.04, 1.04) * fit + c.zw;
  let compensation = 1.0 + f0 * (1.0 / (scaleBias.x + scaleBias.y) - 1.0);

  // 7. Lightmap.
  var lightmapped = false;
  var baked = vec3<f32>(0.0);
  var marks = vec4<f32>(0.0);
  if (all(in.lightmapUv >= vec2<f32>(0.0))) {
    let size = vec2<f32>(textureDimensions(lightmap)) * vec2<f32>(1.0, 0.5);
    let at = clamp(in.lightmapUv, 0.5 / size, 1.0 - 0.5 / size);
    marks = textureLoad(lightmap, vec2<i32>(at * size + vec2<f32>(0.0, size.y)), 0);
    lightmapped = marks.b > 0.5;
    if (lightmapped) {
      let top = textureSampleLevel(lightmap, textureSampler, at * vec2<f32>(1.0, 0.5), 0.0);
      baked = top.rgb * top.a * fragment.surface.y;
    }
  }

  // 8. Ambient: hemisphere, sky environment, probes.
  let sourceBits = u32(fragment.surface.z);
  let holdsAmbient = lightmapped && (sourceBits & 2u) != 0u;
  var hemisphere = mix(frame.ground.rgb, frame.sky.rgb, n.y * 0.5 + 0.5);
  var reflected = mix(frame.ground.rgb, frame.sky.rgb, r.y * 0.5 + 0.5);
  if (frame.environment.x > 0.0) {
    hemisphere = mix(hemisphere, sh(frame.irradiance, n), frame.environment.x);
    let seen = textureSampleLevel(environmentMap, environmentSampler, r,
                                  roughness * frame.environment.y).rgb;
    reflected = mix(reflected, seen, frame.environment.x);
  }
  if ((sourceBits & 1u) != 0u) { hemisphere = sh(draws[in.slot].probe, n); }
  if (fragment.surface.w > 0.0) {
    let local = select(hemisphere + baked, baked, holdsAmbient);
    reflected = probeReflection(u32(fragment.surface.w) - 1u, in.world, r, n, roughness, local,
                                reflected);
  }

  // 9. Screen reflections.
  if (frame.reflect.x > 0.0 && opaque && roughness < 0.65 && frame.occlusion.z > 0.0) {
    var ray = r;
    if (roughness > 0.08) {
      let p = in.clip.xy;
      let noise = vec2<f32>(fract(dot(p, vec2<f32>(0.06711056, 0.00583715))),
                            fract(dot(p + 17.0, vec2<f32>(0.00583715, 0.06711056))));
      let xi = fract(52.9829189 * noise + frame.shadowTexel.z * vec2<f32>(1.0, 0.618));
      let cosTheta = sqrt((1.0 - xi.y) / (1.0 + (alpha * alpha - 1.0) * xi.y));
      let sinTheta = sqrt(max(1.0 - cosTheta * cosTheta, 0.0));
      let phi = 2.0 * pi * xi.x;
      let helper = select(vec3<f32>(0.0, 1.0, 0.0), vec3<f32>(1.0, 0.0, 0.0), abs(n.y) > 0.9);
      let tx = normalize(cross(helper, n));
      let ty = cross(n, tx);
      let h = normalize(tx * (sinTheta * cos(phi)) + ty * (sinTheta * sin(phi)) + n * cosTheta);
      ray = reflect(-v, h);
      if (dot(ray, geometric) <= 0.0) { ray = r; }
    }
    let hit = screenReflection(in.world, ray, roughness, in.clip.xy);
    reflected = mix(reflected, hit.rgb, hit.a * frame.reflect.x);
  }

  // 10.
  if (holdsAmbient) { hemisphere = vec3<f32>(0.0); }

  // 11. Screen-space occlusion and bounce light.
  var ambient = vec3<f32>(1.0);
  var reflectance = 1.0;
  var bounce = vec3<f32>(0.0);
  if (opaque && (frame.occlusion.x > 0.0 || frame.occlusion.y > 0.0)) {
    let uv = screenUv(in.world);
    var visible = 1.0;
    if (frame.occlusion.x > 0.0) { visible = ambientVisibility(uv, in.depth); }
    ambient = multiBounce(visible, diffuse);
    if (frame.occlusion.y > 0.0) {
      let g = indirectLight(uv, in.depth);
      visible = min(visible, g.a);
      ambient = vec3<f32>(visible);
      if (!holdsAmbient) { bounce = g.rgb * frame.occlusion.y / max(frame.eye.w, 1e-6); }
    }
    reflectance = specularOcclusion(nv, visible, alpha);
  }

  // 12. The material's own occlusion.
  if (in.layers.z >= 0 && fragment.occlusionStrength > 0.0) {
    let held = mix(1.0, materialTexel.r, saturate(fragment.occlusionStrength));
    ambient *= held;
    reflectance *= specularOcclusion(nv, held, alpha);
  }

  // 13. Ambient light.
  let horizon = saturate(1.0 + 1.3 * dot(r, geometric));
  let specular = f0 * scaleBias.x + scaleBias.y;
  var colour = diffuse * (1.0 - specular) * (hemisphere * ambient + bounce) +
               specular * compensation * reflected * reflectance * horizon * horizon;

  // 14. Direct light through the light clusters.
  var s: Surface;
  s.world = in.world;
  s.n = n;
  s.geometric = geometric;
  s.plane = plane;
  s.v = v;
  s.r = r;
  s.nv = nv;
  s.alpha = alpha;
  s.f0 = f0;
  s.diffuse = diffuse;
  s.depth = in.depth;
  s.pixel = in.clip.xy;
  s.opaque = opaque;
  let slots = u32(frame.sky.w);
  let count = select(slots, u32(frame.temporal.z), lightmapped);
  if (count > 0u) {
    let clip = frame.viewProjection * vec4<f32>(in.world, 1.0);
    let cell = clamp(floor((clip.xy / clip.w * 0.5 + 0.5) * 16.0), vec2<f32>(0.0), vec2<f32>(15.0));
    let near = max(frame.clusterView.w, 1e-4);
    let along = dot(in.world - frame.eye.xyz, frame.clusterView.xyz);
    let slice = clamp(floor(log(max(along, near) / near) * frame.clusterGrid.x), 0.0, 23.0);
    let words = min(8u, (slots + 31u) / 32u);
    let start = ((u32(slice) * 16u + u32(cell.y)) * 16u + u32(cell.x)) * words;
    for (var word = 0u; word < words && word * 32u < count; word++) {
      var bits = clusters[start + word];
      let left = count - word * 32u;
      if (left < 32u) { bits &= (1u << left) - 1u; }
      while (bits != 0u) {
        let slot = word * 32u + countTrailingZeros(bits);
        bits &= bits - 1u;
        colour += directLight(s, slot, compensation);
      }
    }
  }

  // 15. Baked light.
  if (lightmapped) {
    colour += (1.0 - f0) * diffuse * baked * mix(vec3<f32>(1.0), ambient, frame.occlusion.w);
    colour += bakedHighlight(s, u32(round(marks.r * 255.0)), compensation);
    colour += bakedHighlight(s, u32(round(marks.g * 255.0)), compensation);
  }

  // 16. Emission, fog, exposure, tone mapping.
  let emissive = in.emissive * emissiveTexel.rgb;
  colour = mix(colour + emissive, skyColor(in.world - frame.eye.xyz), fogAmount(in.world));
  colour *= frame.eye.w;
  var alphaOut = select(1.0, albedo.a, !opaque);
  if (frame.temporal.y > 0.0 && opaque && fragment.params.x < 0.0) {
    alphaOut = min(select(1.0, base.a, written(fragment, in.layers.x)),
                   select(1.0, emissiveTexel.a, written(fragment, in.layers.w)));
  }
  return vec4<f32>(shown(colour), alphaOut);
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

// ---- The auxiliary passes.

// Alpha masking: only an alpha-tested draw samples its base texture. The gradients are taken
// by the caller, in uniform control flow.
fn masked(slot: u32, alpha: f32, uv: vec2<f32>, layer: i32, dx: vec2<f32>, dy: vec2<f32>) -> bool {
  let cutoff = draws[slot].params.x;
  if (cutoff < 0.0) { return false; }
  var a = alpha;
  if (layer >= 0) { a *= textureSampleGrad(textures, textureSampler, uv, layer, dx, dy).a; }
  return a < cutoff;
}

fn maskedOut(in: VertexOut) -> bool {
  let scale = exp2(frame.temporal.x);
  return masked(in.slot, in.color.a, in.uv, in.layers.x, dpdx(in.uv) * scale, dpdy(in.uv) * scale);
}

// Emission alone, faded by the fog and exposed: the glow pass's source.
@fragment fn glowFragment(in: VertexOut) -> @location(0) vec4<f32> {
  let scale = exp2(frame.temporal.x);
  let dx = dpdx(in.uv) * scale;
  let dy = dpdy(in.uv) * scale;
  if (masked(in.slot, in.color.a, in.uv, in.layers.x, dx, dy)) { discard; }
  var emissive = in.emissive;
  if (in.layers.w >= 0) {
    emissive *= textureSampleGrad(textures, textureSampler, in.uv, in.layers.w, dx, dy).rgb;
  }
  return vec4<f32>(emissive * (1.0 - fogAmount(in.world)) * frame.eye.w, 1.0);
}

// The world normal facing the eye and the distance along the view.
@fragment fn normalFragment(in: VertexOut, @builtin(front_facing) front: bool)
    -> @location(0) vec4<f32> {
  if (maskedOut(in)) { discard; }
  let n = normalize(in.normal) * select(-1.0, 1.0, front);
  return vec4<f32>(n, in.depth);
}

struct MotionOut {
  @builtin(position) @invariant clip: vec4<f32>,
  @location(0) world: vec3<f32>,
  @location(1) normal: vec3<f32>,
  @location(2) color: vec4<f32>,
  @location(5) uv: vec2<f32>,
  @location(6) @interpolate(flat) layers: vec4<i32>,
  @location(7) depth: f32,
  @location(11) @interpolate(flat) slot: u32,
  @location(12) current: vec4<f32>,
  @location(13) previous: vec4<f32>,
}

@vertex fn motionVertex(in: VertexIn) -> MotionOut {
  let placed = place(in);
  var out: MotionOut;
  out.clip = placed.clip;
  out.world = placed.world;
  out.normal = placed.normal;
  out.color = placed.color;
  out.uv = placed.uv;
  out.layers = placed.layers;
  out.depth = placed.depth;
  out.slot = placed.slot;
  out.current = frame.previousViewProjection * vec4<f32>(placed.world, 1.0);
  out.previous = frame.previousViewProjection * previousPlace(in.index, in.position);
  return out;
}

struct MotionTargets {
  @location(0) normal: vec4<f32>,
  @location(1) motion: vec2<f32>,
}

@fragment fn motionFragment(in: MotionOut, @builtin(front_facing) front: bool) -> MotionTargets {
  let scale = exp2(frame.temporal.x);
  if (masked(in.slot, in.color.a, in.uv, in.layers.x, dpdx(in.uv) * scale, dpdy(in.uv) * scale)) {
    discard;
  }
  var out: MotionTargets;
  let n = normalize(in.normal) * select(-1.0, 1.0, front);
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

// The world point under a screen UV at a depth-buffer value.
fn unproject(uv: vec2<f32>, depth: f32) -> vec3<f32> {
  let ndc = vec2<f32>(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);
  let point = frame.inverseViewProjection * vec4<f32>(ndc, depth, 1.0);
  return point.xyz / point.w;
}

@vertex fn maskVertex(@builtin(vertex_index) i: u32, @builtin(instance_index) layer: u32)
    -> ScreenOut {
  var out = fullScreen(i);
  out.layer = layer;
  return out;
}

// Per layer, four channels of light shadow; 1 where nothing shadows or nothing is.
@fragment fn maskShadow(in: ScreenOut) -> @location(0) vec4<f32> {
  var shadow = vec4<f32>(1.0);
  let size = vec2<f32>(textureDimensions(surfaces));
  let texel = vec2<i32>(min(in.uv * size, size - 1.0));
  let surface = textureLoad(surfaces, texel, 0);
  if (surface.a <= 0.0) { return shadow; }
  let depthSize = vec2<f32>(textureDimensions(maskDepth));
  let depth = textureLoad(maskDepth, vec2<i32>(min(in.uv * depthSize, depthSize - 1.0)), 0);
  let world = unproject(in.uv, depth);
  let n = normalize(surface.xyz);
  let channels = frame.maskLights[min(in.layer, 3u)];
  for (var c = 0u; c < 4u; c++) {
    if (channels[c] == 0u) { continue; }
    let light = lights[channels[c] - 1u];
    let arrival = arrive(light, world);
    if (all(arrival.energy == vec3<f32>(0.0))) { continue; }
    var lit = shadowed(light, world, n, n, surface.a, in.clip.xy);
    let reach = light.color.w;
    if (reach > 0.0 && frame.occlusion.z > 0.0) {
      var limit = reach;
      if (lightKind(light) != 0u) { limit = min(reach, distance(arrival.nearest, world)); }
      lit *= contactShadow(arrival.l, limit, world, in.clip.xy);
    }
    shadow[c] = lit;
  }
  return shadow;
}

@vertex fn volumeVertex(@builtin(vertex_index) i: u32) -> ScreenOut {
  return fullScreen(i);
}

// The haze's optical depth along the ray from the eye to t metres, in closed form: density
// haze.x exp(-haze.z max(y - haze.y, 0)); the first volume.w + 0.5 metres do not count.
fn hazeHeight(y: f32) -> f32 {
  let f = frame.haze.z;
  let above = max(y - frame.haze.y, 0.0);
  var part = above;
  if (f > 1e-5) { part = (1.0 - exp(-f * above)) / f; }
  return min(y, frame.haze.y) + part;
}

fn hazeDepth(direction: vec3<f32>, t: f32) -> f32 {
  let start = frame.volume.w + 0.5;
  if (t <= start) { return 0.0; }
  let y0 = frame.eye.y + direction.y * start;
  let y1 = frame.eye.y + direction.y * t;
  if (abs(direction.y) < 1e-4) {
    let density = frame.haze.x * exp(-frame.haze.z * max(y0 - frame.haze.y, 0.0));
    return density * (t - start);
  }
  return frame.haze.x * (hazeHeight(y1) - hazeHeight(y0)) / direction.y;
}

// The part of a ray inside the cone a spot shines into (outer cone, its own half-space).
fn coneSpan(light: Light, direction: vec3<f32>, span: vec2<f32>) -> vec2<f32> {
  let axis = light.direction.xyz;
  let cosine = light.cones.y;
  let co = frame.eye.xyz - light.position.xyz;
  let da = dot(direction, axis);
  let ca = dot(co, axis);
  let c2 = cosine * cosine;
  let qa = da * da - c2;
  let qb = 2.0 * (da * ca - c2 * dot(direction, co));
  let qc = ca * ca - c2 * dot(co, co);
  var cuts = array<f32, 4>(span.x, span.y, span.y, span.y);
  if (abs(qa) > 1e-8) {
    let disc = qb * qb - 4.0 * qa * qc;
    if (disc >= 0.0) {
      let root = sqrt(disc);
      let t0 = (-qb - root) / (2.0 * qa);
      let t1 = (-qb + root) / (2.0 * qa);
      cuts[1] = clamp(min(t0, t1), span.x, span.y);
      cuts[2] = clamp(max(t0, t1), span.x, span.y);
    }
  } else if (abs(qb) > 1e-8) {
    cuts[1] = clamp(-qc / qb, span.x, span.y);
  }
  var out = vec2<f32>(1.0, 0.0);
  for (var k = 0; k < 3; k++) {
    let a = cuts[k];
    let b = cuts[k + 1];
    if (b <= a) { continue; }
    let probe = co + direction * (0.5 * (a + b));
    let along = dot(probe, axis);
    if (along >= 0.0 && along * along >= c2 * dot(probe, probe)) {
      if (out.y < out.x) {
        out = vec2<f32>(a, b);
      } else {
        out = vec2<f32>(min(out.x, a), max(out.y, b));
      }
    }
  }
  return out;
}

// The ray's interval lit by a light: all of it for a directional light; the range sphere grown
// by a tube's half length for point and spot lights, and a spot without a tube also its cone.
fn lightSpan(light: Light, direction: vec3<f32>, begin: f32, total: f32) -> vec2<f32> {
  var span = vec2<f32>(begin, total);
  let kind = lightKind(light);
  if (kind == 0u) { return span; }
  let range = light.position.w;
  if (range > 0.0) {
    let radius = range + length(light.extent.xyz);
    let co = frame.eye.xyz - light.position.xyz;
    let b = dot(co, direction);
    let disc = b * b - (dot(co, co) - radius * radius);
    if (disc < 0.0) { return vec2<f32>(1.0, 0.0); }
    let root = sqrt(disc);
    span = vec2<f32>(max(begin, -b - root), min(total, -b + root));
  }
  if (kind == 2u && !isTube(light) && span.y > span.x) { span = coneSpan(light, direction, span); }
  return span;
}

fn phase(c: f32, g: f32) -> f32 {
  let x = max(1.0 + g * g - 2.0 * g * c, 1e-4);
  return (1.0 - g * g) / (4.0 * pi * pow(x, 1.5));
}

struct MarchTargets {
  @location(0) light: vec4<f32>,
  @location(1) distance: f32,
}

fn sceneDistance(uv: vec2<f32>) -> f32 {
  let size = vec2<f32>(textureDimensions(volumeDepth));
  let depth = textureLoad(volumeDepth, vec2<i32>(min(uv * size, size - 1.0)), 0);
  return distance(unproject(uv, depth), frame.eye.xyz);
}

@fragment fn marchVolume(in: ScreenOut) -> MarchTargets {
  let size = vec2<f32>(textureDimensions(volumeDepth));
  let depth = textureLoad(volumeDepth, vec2<i32>(min(in.uv * size, size - 1.0)), 0);
  let ray = unproject(in.uv, depth) - frame.eye.xyz;
  let rayLength = max(sqrt(dot(ray, ray)), 1e-6);
  let direction = ray / rayLength;
  let total = min(rayLength, frame.volume.x);
  let begin = min(frame.volume.w, total);
  let steps = max(frame.volume.y, 1.0);
  let noise = ign(in.clip.xy);
  let forward = frame.clusterView.xyz;
  var gathered = vec3<f32>(0.0);
  let lightCount = min(u32(frame.volume.z), 8u);
  for (var k = 0u; k < lightCount; k++) {
    let light = lights[frame.volumeLights[k / 4u][k % 4u]];
    let span = lightSpan(light, direction, begin, total);
    if (span.y <= span.x) { continue; }
    let count = clamp(ceil(steps * (span.y - span.x) / max(total - begin, 0.001)),
                      min(4.0, steps), steps);
    let step = (span.y - span.x) / count;
    let first = span.x + noise * step;
    let entering = exp(-hazeDepth(direction, span.x));
    let leaving = exp(-hazeDepth(direction, span.y));
    var thinning = exp(-frame.haze.z * (frame.eye.y + direction.y * first - frame.haze.y));
    let ratio = exp(-frame.haze.z * direction.y * step);
    let kind = lightKind(light);
    let single = kind == 2u && light.shadow.x >= 0.0 && light.shadow.y == 0.0;
    var spotStart = vec4<f32>(0.0);
    var spotStep = vec4<f32>(0.0);
    if (single) {
      let m = frame.shadowMatrices[u32(light.shadow.x)];
      spotStart = m * vec4<f32>(frame.eye.xyz + direction * first, 1.0);
      spotStep = m * vec4<f32>(direction * step, 0.0);
    }
    for (var i = 0u; i < u32(count); i++) {
      let t = first + f32(i) * step;
      let point = frame.eye.xyz + direction * t;
      let density = frame.haze.x * min(thinning, 1.0) *
                    smoothstep(frame.volume.w, frame.volume.w + 1.0, t);
      thinning *= ratio;
      if (density <= 0.0) { continue; }
      let arrival = arrive(light, point);
      if (all(arrival.energy == vec3<f32>(0.0))) { continue; }
      let energy = arrival.energy * tubeShare(light, point);
      var softening = 1.0;
      if (kind != 0u) {
        let d2 = dot(arrival.nearest - point, arrival.nearest - point);
        softening = d2 / (d2 + light.cones.z * light.cones.z + 0.04);
      }
      var shadow = 1.0;
      if (single) {
        let p = spotStart + spotStep * f32(i);
        if (p.w > 0.0) {
          let uv = clipUv(p);
          let z = p.z / p.w;
          if (insideUv(uv) && z >= 0.0 && z <= 1.0) {
            shadow = compareTap(uv, u32(light.shadow.x), z);
          }
        }
      } else {
        shadow = volumeShadow(light, point, dot(point - frame.eye.xyz, forward));
      }
      let along = saturate((t - span.x) / max(span.y - span.x, 1e-6));
      let transmittance = mix(entering, leaving, along);
      let optical = density * step;
      var kept = 1.0 - exp(-optical);
      if (optical < 0.1) { kept = optical * (1.0 - optical * (0.5 - optical / 6.0)); }
      gathered += transmittance * energy * softening * light.cones.w *
                  phase(dot(direction, arrival.l), frame.haze.w) * shadow * kept;
    }
  }
  var out: MarchTargets;
  out.light = vec4<f32>(gathered * frame.eye.w, exp(-hazeDepth(direction, total)));
  out.distance = rayLength;
  return out;
}

// The marched light for this pixel from the four reduced texels around it, weighted against
// bleeding across depth edges.
@fragment fn compositeVolume(in: ScreenOut) -> @location(0) vec4<f32> {
  return edgeAware(volumeLight, volumeDistance, 0u, in.uv, sceneDistance(in.uv), 0.02);
}
