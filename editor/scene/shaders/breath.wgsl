// The breath: a small smoke simulation on the N x N grid (cells (x, y), y down) that streams from
// round the lips, an ellipse of radii `mouth` round `centre`. Each substep runs, in order: forces,
// measureCurl, confine, measureDivergence, jacobi (repeated, ping-ponging the pressure), project
// and advect; the caller then copies velocityOut and dyeOut back.
struct Breath {
  drift: f32,     // cells per second the dye is carried outward beyond the lips
  dt: f32,        // seconds per substep
  strength: f32,  // how hard the mouth breathes, 0..1
  band: f32,      // width of the breathing ring round the lips, in lip radii
  centre: vec2f,
  mouth: vec2f,   // the lips' radii in cells
  color: vec4f,   // the smoke's colour, linear
  buoyancy: f32,
  vorticity: f32,
  velocityKeep: f32,  // share of velocity kept after one substep
  dyeKeep: f32,       // share of dye kept after one substep
  push: f32,
  emission: f32,
  spin: f32,
  time: f32,
}

@group(0) @binding(0) var<uniform> breath: Breath;
@group(0) @binding(1) var<storage, read_write> velocity: array<vec2f>;
@group(0) @binding(2) var<storage, read_write> velocityOut: array<vec2f>;
@group(0) @binding(3) var<storage, read_write> dye: array<vec4f>;  // premultiplied rgb, density
@group(0) @binding(4) var<storage, read_write> dyeOut: array<vec4f>;
@group(0) @binding(5) var<storage, read_write> pressure: array<f32>;
@group(0) @binding(6) var<storage, read_write> pressureOut: array<f32>;
@group(0) @binding(7) var<storage, read_write> scratch: array<vec2f>;  // curl, divergence

fn inGrid(id: vec3u) -> bool {
  return id.x < u32(N) && id.y < u32(N);
}

// Where a cell lies against the lips: 1 on the outline.
fn reachOf(p: vec2f) -> f32 {
  return length((p - breath.centre) / breath.mouth);
}

// The direction straight out of the ellipse at p (its normal on the outline); 0 at the centre.
fn outwardOf(p: vec2f) -> vec2f {
  let d = (p - breath.centre) / (breath.mouth * breath.mouth);
  let l = length(d);
  return select(vec2f(0.0), d / l, l > 1e-6);
}

fn quarterTurn(v: vec2f) -> vec2f {
  return vec2f(-v.y, v.x);
}

fn sampleVelocity(q: vec2f) -> vec2f {
  let b = bilinearAt(q);
  return mix(mix(velocity[b.c00], velocity[b.c10], b.f.x),
             mix(velocity[b.c01], velocity[b.c11], b.f.x), b.f.y);
}

fn sampleDye(q: vec2f) -> vec4f {
  let b = bilinearAt(q);
  return mix(mix(dye[b.c00], dye[b.c10], b.f.x), mix(dye[b.c01], dye[b.c11], b.f.x), b.f.y);
}

// Rising smoke, and the breath pushed out (and spun) round the lips, with dye where it blows.
@compute @workgroup_size(8, 8)
fn forces(@builtin(global_invocation_id) id: vec3u) {
  if (!inGrid(id)) { return; }
  let i = cellIndex(i32(id.x), i32(id.y));
  let p = vec2f(id.xy);
  let off = (reachOf(p) - 1.0) / breath.band;
  let angle = atan2(p.y - breath.centre.y, p.x - breath.centre.x);
  let lobes = 0.5 + 0.5 * sin(5.0 * angle + 2.1 * breath.time) * sin(3.0 * angle - 1.3 * breath.time);
  let flicker = 0.15 + 0.85 * smoothstep(0.35, 1.0, lobes);
  let breathed = exp(-off * off) * breath.strength * flicker;
  let outward = outwardOf(p);
  var v = velocity[i];
  v.y -= breath.dt * breath.buoyancy * dye[i].a;
  v += breath.dt * breathed * (breath.push * outward + breath.spin * quarterTurn(outward));
  velocity[i] = v;
  let amount = breath.dt * breathed * breath.emission;
  dye[i] += vec4f(breath.color.rgb * amount, amount);
}

@compute @workgroup_size(8, 8)
fn measureCurl(@builtin(global_invocation_id) id: vec3u) {
  if (!inGrid(id)) { return; }
  let x = i32(id.x);
  let y = i32(id.y);
  let i = cellIndex(x, y);
  let curl = 0.5 * ((velocity[cellIndex(x + 1, y)].y - velocity[cellIndex(x - 1, y)].y) -
                    (velocity[cellIndex(x, y + 1)].x - velocity[cellIndex(x, y - 1)].x));
  scratch[i] = vec2f(curl, scratch[i].y);
}

// Vorticity confinement: gives back the small swirls that the coarse grid smooths away.
@compute @workgroup_size(8, 8)
fn confine(@builtin(global_invocation_id) id: vec3u) {
  if (!inGrid(id)) { return; }
  let x = i32(id.x);
  let y = i32(id.y);
  let i = cellIndex(x, y);
  let gradient = 0.5 * vec2f(abs(scratch[cellIndex(x + 1, y)].x) - abs(scratch[cellIndex(x - 1, y)].x),
                             abs(scratch[cellIndex(x, y + 1)].x) - abs(scratch[cellIndex(x, y - 1)].x));
  let towards = gradient / (length(gradient) + 1e-5);
  // N x curl of the 3D formula, in the plane.
  velocity[i] += breath.dt * breath.vorticity * scratch[i].x * vec2f(towards.y, -towards.x);
}

// Walls left, right and at the bottom; the top is open.
@compute @workgroup_size(8, 8)
fn measureDivergence(@builtin(global_invocation_id) id: vec3u) {
  if (!inGrid(id)) { return; }
  let x = i32(id.x);
  let y = i32(id.y);
  let i = cellIndex(x, y);
  let left = select(velocity[cellIndex(x - 1, y)].x, 0.0, x == 0);
  let right = select(velocity[cellIndex(x + 1, y)].x, 0.0, x == N - 1);
  let bottom = select(velocity[cellIndex(x, y + 1)].y, 0.0, y == N - 1);
  let top = select(velocity[cellIndex(x, y - 1)].y, velocity[i].y, y == 0);
  scratch[i] = vec2f(scratch[i].x, 0.5 * (right - left + bottom - top));
}

// One Jacobi iteration of the pressure; the pressure above the open top is 0.
@compute @workgroup_size(8, 8)
fn jacobi(@builtin(global_invocation_id) id: vec3u) {
  if (!inGrid(id)) { return; }
  let x = i32(id.x);
  let y = i32(id.y);
  let i = cellIndex(x, y);
  let above = select(pressure[cellIndex(x, y - 1)], 0.0, y == 0);
  pressureOut[i] = 0.25 * (pressure[cellIndex(x - 1, y)] + pressure[cellIndex(x + 1, y)] + above +
                           pressure[cellIndex(x, y + 1)] - scratch[i].y);
}

// Takes the pressure gradient away, leaving the velocity free of divergence.
@compute @workgroup_size(8, 8)
fn project(@builtin(global_invocation_id) id: vec3u) {
  if (!inGrid(id)) { return; }
  let x = i32(id.x);
  let y = i32(id.y);
  let i = cellIndex(x, y);
  let above = select(pressure[cellIndex(x, y - 1)], 0.0, y == 0);
  var v = velocity[i] - 0.5 * vec2f(pressure[cellIndex(x + 1, y)] - pressure[cellIndex(x - 1, y)],
                                    pressure[cellIndex(x, y + 1)] - above);
  if (x == 0 || x == N - 1) { v.x = 0.0; }
  if (y == N - 1) { v.y = 0.0; }
  velocity[i] = v;
}

// Carries velocity and dye along the flow (the dye also drifts outward beyond the lips) and fades
// the dye towards the grid's edges.
@compute @workgroup_size(8, 8)
fn advect(@builtin(global_invocation_id) id: vec3u) {
  if (!inGrid(id)) { return; }
  let x = i32(id.x);
  let y = i32(id.y);
  let i = cellIndex(x, y);
  let p = vec2f(id.xy);
  let v = velocity[i];
  velocityOut[i] = sampleVelocity(p - breath.dt * v) * breath.velocityKeep;
  let carried = v + breath.drift * smoothstep(0.7, 1.1, reachOf(p)) * outwardOf(p);
  let edge = f32(min(min(x, N - 1 - x), min(y, N - 1 - y)));
  dyeOut[i] = sampleDye(p - breath.dt * carried) * breath.dyeKeep * clamp(edge / 4.0, 0.0, 1.0);
}
