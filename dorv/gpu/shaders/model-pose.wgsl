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

// Rigid placement; skinning and morphing join with frame preparation.
@compute @workgroup_size(64) fn pose(@builtin(global_invocation_id) id: vec3<u32>) {
  if (id.x >= job.span.y) { return; }
  let vertex = job.span.x + id.x;
  let local = vec4<f32>(positions[vertex * 3u], positions[vertex * 3u + 1u],
                        positions[vertex * 3u + 2u], 1.0);
  var out: PosedVertex;
  out.position = vec4<f32>((job.model * local).xyz, 1.0);
  out.normal = vec4<f32>(normalize(job.normal2.xyz), 0.0);
  out.tangent = vec4<f32>(1.0, 0.0, 0.0, 1.0);
  out.previous = vec4<f32>((job.previous * local).xyz, 1.0);
  posed[job.span.z + id.x] = out;
}
