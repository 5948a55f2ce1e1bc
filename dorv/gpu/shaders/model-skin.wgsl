// Declarations every model shader shares: the per-draw record, the posed vertices and the
// draw bindings of group 1, with the helpers that read them.

struct Draw {
  model: mat4x4<f32>,
  normal0: vec4<f32>,
  normal1: vec4<f32>,
  normal2: vec4<f32>,
  params: vec4<f32>,          // alpha cutoff (-1 none), blended, first joint, skinned
  surface: vec4<f32>,         // surface stream, lightmap range, light source bits, 1 + probe
  morph: vec4<u32>,           // first weight, targets, first delta - first vertex, vertices
  written: array<vec4<u32>, 2>,  // bit k: texture layer k written this frame
  baseColor: vec4<f32>,
  emissive: vec4<f32>,
  pbr: vec4<f32>,             // roughness, metalness, normal scale, occlusion strength
  maps: vec4<i32>,            // base colour, normal, metallic-roughness, emissive layer
  previous: mat4x4<f32>,
  posed: vec4<u32>,           // 1 + first posed vertex (0 not posed), first vertex
  probe: array<vec4<f32>, 9>,
}

struct Posed {
  position: vec4<f32>,
  normal: vec4<f32>,
  tangent: vec4<f32>,
  previous: vec4<f32>,
}

// What fragment stages read of a draw.
struct FragmentDraw {
  params: vec4<f32>,
  surface: vec4<f32>,
  written: array<vec4<u32>, 2>,
  occlusionStrength: f32,
}

@group(1) @binding(0) var<storage, read> draws: array<Draw>;
@group(1) @binding(1) var<storage, read> instances: array<u32>;
@group(1) @binding(2) var<storage, read> posed: array<Posed>;

// The draw being placed; vertex stages load it whole.
var<private> draw: Draw;

fn fragmentDraw(slot: u32) -> FragmentDraw {
  var out: FragmentDraw;
  out.params = draws[slot].params;
  out.surface = draws[slot].surface;
  out.written = draws[slot].written;
  out.occlusionStrength = draws[slot].pbr.w;
  return out;
}

// Octahedral-encoded unit vector.
fn octahedral(e: vec2<f32>) -> vec3<f32> {
  var n = vec3<f32>(e, 1.0 - abs(e.x) - abs(e.y));
  if (n.z < 0.0) {
    let folded = (1.0 - abs(n.yx)) * select(vec2<f32>(-1.0), vec2<f32>(1.0), n.xy >= vec2<f32>(0.0));
    n = vec3<f32>(folded, n.z);
  }
  return normalize(n);
}

fn posedVertex(v: u32) -> Posed {
  return posed[draw.posed.x - 1u + v - draw.posed.y];
}

fn previousPlace(v: u32, position: vec3<f32>) -> vec4<f32> {
  if (draw.posed.x > 0u) {
    return vec4<f32>(posedVertex(v).previous.xyz, 1.0);
  }
  return draw.previous * vec4<f32>(position, 1.0);
}
