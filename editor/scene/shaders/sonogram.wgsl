// The sonogram: the recent spectrum history as a landscape receding towards a horizon. Each row
// of `history` holds one moment's 128 band levels; the newest row is at the front (the bottom of
// the picture), older ones further back, the landscape narrowing as it recedes.
struct Sonogram {
  palette: array<vec4f, 33>,  // linear colours at t = i / 32
  head: f32,       // history row at the front edge (with the part of a row still to come)
  rows: f32,       // rows in the history
  depthRows: f32, // rows between the front and the horizon
  horizon: f32,    // how strongly the distance is foreshortened
  narrowing: f32,  // how much narrower the horizon is than the front
  strength: f32,   // overall opacity
  size: f32,       // the target's side in pixels
  bands: f32,      // bands per row
}

@group(0) @binding(0) var history: texture_2d<f32>;
@group(0) @binding(1) var historySampler: sampler;
@group(0) @binding(2) var<uniform> sonogram: Sonogram;

// One row's level at band position u, with a quarter of each neighbouring row mixed in so that
// one row's noise does not speckle.
fn bandLevel(u: f32, v: f32) -> f32 {
  let rowStep = 1.0 / sonogram.rows;
  return 0.5 * textureSampleLevel(history, historySampler, vec2f(u, v), 0.0).r +
         0.25 * textureSampleLevel(history, historySampler, vec2f(u, v - rowStep), 0.0).r +
         0.25 * textureSampleLevel(history, historySampler, vec2f(u, v + rowStep), 0.0).r;
}

fn paletteAt(t: f32) -> vec3f {
  let f = clamp(t, 0.0, 1.0) * 32.0;
  let i = min(u32(f), 31u);
  return mix(sonogram.palette[i].rgb, sonogram.palette[i + 1u].rgb, f - f32(i));
}

@fragment
fn draw(@builtin(position) pixel: vec4f) -> @location(0) vec4f {
  let uv = pixel.xy / sonogram.size;
  let up = 1.0 - uv.y;
  let depth = up * (1.0 - sonogram.horizon) / (1.0 - up * sonogram.horizon);
  let x = 0.5 + (uv.x - 0.5) / (1.0 - sonogram.narrowing * depth);
  if (x < 0.0 || x > 1.0) {
    return vec4f(0.0);
  }
  let v = (sonogram.head - depth * sonogram.depthRows + 0.5) / sonogram.rows;
  let level = bandLevel(x, v);
  let side = 2.5 / sonogram.bands;
  let around = 0.5 * (bandLevel(x - side, v) + bandLevel(x + side, v));
  let ridge = max(level - around - 0.03, 0.0);
  let lit = 1.3 * level * level + 5.0 * ridge;
  let edges = smoothstep(0.0, 0.03, x) * smoothstep(0.0, 0.03, 1.0 - x);
  let fade = pow(1.0 - depth, 1.4) * edges;
  let colour = min(paletteAt(x) * (1.0 + 2.5 * ridge), vec3f(1.0));
  return vec4f(colour, clamp(lit * fade * sonogram.strength, 0.0, 1.0));
}
