// The pose pass: places the vertices of a posed part in world space, one invocation a vertex.

struct Job {
  model: mat4x4<f32>,
  normal0: vec4<f32>,
  normal1: vec4<f32>,
  normal2: vec4<f32>,
  previous: mat4x4<f32>,
  span: vec4<u32>,   // first vertex, vertex count, first posed vertex, first joint + 1
  morph: vec4<u32>,  // first weight, targets, first delta - first vertex, vertices
  flags: vec4<u32>,  // x bit 0 surface stream, bit 1 motion data
}

struct PosedVertex {
  position: vec4<f32>,
  normal: vec4<f32>,
  tangent: vec4<f32>,
  previous: vec4<f32>,
}

@group(0) @binding(0) var<uniform> job: Job;
@group(0) @binding(1) var<storage, read_write> posed: array<PosedVertex>;
@group(0) @binding(2) var<storage, read> joints: array<mat4x4<f32>>;
@group(0) @binding(3) var<storage, read> morphWeights: array<f32>;

@group(1) @binding(0) var<storage, read> positions: array<f32>;
@group(1) @binding(1) var<storage, read> attributes: array<u32>;
@group(1) @binding(2) var<storage, read> skinVertices: array<u32>;
@group(1) @binding(3) var<storage, read> surfaceVertices: array<f32>;
@group(1) @binding(4) var<storage, read> morphDeltas: array<f32>;

// The rest normal: two signed 16-bit values of the octahedral encoding, folded back when z < 0.
fn restNormal(word: u32) -> vec3<f32> {
  let e = unpack2x16snorm(word);
  var n = vec3<f32>(e.x, e.y, 1.0 - abs(e.x) - abs(e.y));
  let fold = max(-n.z, 0.0);
  n.x = n.x + select(fold, -fold, n.x >= 0.0);
  n.y = n.y + select(fold, -fold, n.y >= 0.0);
  return normalize(n);
}

// The least rotation that takes unit vector a to unit vector b, applied to v.
fn turn(v: vec3<f32>, a: vec3<f32>, b: vec3<f32>) -> vec3<f32> {
  let c = dot(a, b);
  let k = cross(a, b);
  return v * c + cross(k, v) + k * (dot(k, v) / (1.0 + c));
}

fn cofactorOver(m: mat4x4<f32>) -> mat3x3<f32> {
  let x = m[0].xyz;
  let y = m[1].xyz;
  let z = m[2].xyz;
  let det = dot(x, cross(y, z));
  if (abs(det) < 1e-12) {
    return mat3x3<f32>(vec3<f32>(1.0, 0.0, 0.0), vec3<f32>(0.0, 1.0, 0.0), vec3<f32>(0.0, 0.0, 1.0));
  }
  return mat3x3<f32>(cross(y, z) / det, cross(z, x) / det, cross(x, y) / det);
}

// The weighted sum of the vertex's four joint matrices, from the first or the second half.
fn skinMatrix(vertex: u32, half: u32) -> mat4x4<f32> {
  let at = vertex * 6u;
  let first = job.span.w - 1u + half;
  let pair0 = skinVertices[at];
  let pair1 = skinVertices[at + 1u];
  let indices = vec4<u32>(pair0 & 0xFFFFu, pair0 >> 16u, pair1 & 0xFFFFu, pair1 >> 16u);
  var m = mat4x4<f32>();
  for (var k = 0u; k < 4u; k = k + 1u) {
    let w = bitcast<f32>(skinVertices[at + 2u + k]);
    m = m + joints[first + indices[k]] * w;
  }
  return m;
}

// Places one vertex of the job's part: morphed, then skinned or placed by the part's matrices.
@compute @workgroup_size(64) fn pose(@builtin(global_invocation_id) id: vec3<u32>) {
  if (id.x >= job.span.y) { return; }
  let vertex = job.span.x + id.x;
  let motion = (job.flags.x & 2u) != 0u;
  var position = vec3<f32>(positions[vertex * 3u], positions[vertex * 3u + 1u],
                           positions[vertex * 3u + 2u]);
  var previous = position;
  let rest = restNormal(attributes[vertex * 8u]);
  var normal = rest;

  let targets = job.morph.y;
  let weightHalf = select(0u, arrayLength(&morphWeights) / 2u, motion);
  for (var t = 0u; t < targets; t = t + 1u) {
    let w = morphWeights[job.morph.x + t];
    let wp = select(w, morphWeights[weightHalf + job.morph.x + t], motion);
    if (w == 0.0 && wp == 0.0) { continue; }
    let at = (job.morph.z + t * job.morph.w + vertex) * 6u;
    let dp = vec3<f32>(morphDeltas[at], morphDeltas[at + 1u], morphDeltas[at + 2u]);
    let dn = vec3<f32>(morphDeltas[at + 3u], morphDeltas[at + 4u], morphDeltas[at + 5u]);
    position = position + w * dp;
    previous = previous + wp * dp;
    normal = normal + w * dn;
  }

  var tangent = vec4<f32>(1.0, 0.0, 0.0, 1.0);
  if ((job.flags.x & 1u) != 0u) {
    let at = vertex * 8u;
    tangent = vec4<f32>(surfaceVertices[at], surfaceVertices[at + 1u], surfaceVertices[at + 2u],
                        surfaceVertices[at + 3u]);
  }
  let lengthSquared = dot(normal, normal);
  if (targets > 0u && lengthSquared > 1e-12) {
    let morphed = normal / sqrt(lengthSquared);
    if (dot(rest, morphed) > -0.999) {
      tangent = vec4<f32>(turn(tangent.xyz, rest, morphed), tangent.w);
    }
  }

  var place = job.model;
  var before = job.previous;
  var normals = mat3x3<f32>(job.normal0.xyz, job.normal1.xyz, job.normal2.xyz);
  if (job.span.w > 0u) {
    place = skinMatrix(vertex, 0u);
    before = place;
    if (motion) { before = skinMatrix(vertex, arrayLength(&joints) / 2u); }
    normals = cofactorOver(place);
  }
  let mirrored = dot(place[0].xyz, cross(place[1].xyz, place[2].xyz)) < 0.0;

  var out: PosedVertex;
  out.position = vec4<f32>((place * vec4<f32>(position, 1.0)).xyz, 1.0);
  out.normal = vec4<f32>(normals * normal, 0.0);
  out.tangent = vec4<f32>(mat3x3<f32>(place[0].xyz, place[1].xyz, place[2].xyz) * tangent.xyz,
                          select(tangent.w, -tangent.w, mirrored));
  out.previous = vec4<f32>((before * vec4<f32>(previous, 1.0)).xyz, 1.0);
  posed[job.span.z + id.x] = out;
}
