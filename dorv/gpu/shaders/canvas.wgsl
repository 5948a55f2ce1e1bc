// canvas.wgsl: the UI canvas. Every shape record is one instance of a four-vertex strip whose
// attributes are the whole record; the vertex stage hands the record and its clip state on, and
// the fragment stage computes the shape's colour and coverage analytically. The sRGB constants (kSrgb*) are placed in front of this text by the renderer.
// Output is premultiplied; canvasFragmentEncoded writes sRGB-encoded values for plain unorm targets.

struct Shape {
  quad: vec4f,
  transform: vec4f,
  placement: vec4f,
  box: vec4f,
  radii: vec4f,
  box2: vec4f,
  radii2: vec4f,
  fill: vec4f,
  stroke: vec4f,
  paint: vec4f,
  geometry: vec4f,
  uv: vec4f,
  texture: vec4f,
  params: vec4f,
}

struct View {
  transform: mat4x4f,
  // x: backdrop values are sRGB-encoded, y: a backdrop is bound, z/w: atlas0/atlas1 are paired
  flags: vec4f,
}

@group(0) @binding(0) var atlas0: texture_2d_array<f32>;
@group(0) @binding(1) var atlas1: texture_2d_array<f32>;
@group(0) @binding(2) var atlasSampler: sampler;
@group(0) @binding(3) var preview: texture_2d<f32>;
@group(0) @binding(4) var<uniform> view: View;
@group(0) @binding(5) var backdrop: texture_2d<f32>;
@group(0) @binding(6) var atlas2: texture_2d_array<f32>;

// The records as storage stay bound with every canvas; the stages read them as attributes.
@group(1) @binding(0) var<storage, read> shapes: array<Shape>;
@group(1) @binding(1) var<storage, read> data: array<vec4f>;
@group(1) @binding(2) var<uniform> info: vec4f;

const kTau: f32 = 6.283185307;

// What the fragment stage reads of the record and of its clip state travels as outputs that are
// the same for every fragment of a shape (reading them from storage per fragment costs more):
// flat, except that the kind and the clip-state index ride along with uv, recovered by rounding.
struct VertexOut {
  @builtin(position) position: vec4f,
  @location(0) position2: vec4f,  // local.xy, canvas.xy
  @location(1) uvKind: vec4f,     // uv.xy, kind, clip-state index
  @location(2) @interpolate(flat) box: vec4f,
  @location(3) @interpolate(flat) radii: vec4f,
  @location(4) @interpolate(flat) box2: vec4f,
  @location(5) @interpolate(flat) radii2: vec4f,
  @location(6) @interpolate(flat) fill: vec4f,
  @location(7) @interpolate(flat) stroke: vec4f,
  @location(8) @interpolate(flat) paint: vec4f,
  @location(9) @interpolate(flat) geometry: vec4f,
  @location(10) @interpolate(flat) texture: vec4f,
  @location(11) @interpolate(flat) params: vec4f,
  @location(12) @interpolate(flat) clipBounds: vec4f,
  @location(13) @interpolate(flat) clipRound: vec4f,
  @location(14) @interpolate(flat) clipRadii: vec4f,
  @location(15) @interpolate(flat) effects: vec4f,  // w: 1 when the clip has feathered edges
}

// The whole shape record, one instance's attributes.
struct ShapeIn {
  @location(0) quad: vec4f,
  @location(1) transform: vec4f,
  @location(2) placement: vec4f,
  @location(3) uv: vec4f,
  @location(4) box: vec4f,
  @location(5) radii: vec4f,
  @location(6) box2: vec4f,
  @location(7) radii2: vec4f,
  @location(8) fill: vec4f,
  @location(9) stroke: vec4f,
  @location(10) paint: vec4f,
  @location(11) geometry: vec4f,
  @location(12) texture: vec4f,
  @location(13) params: vec4f,
}

@vertex
fn canvasVertex(@builtin(vertex_index) k: u32, shape: ShapeIn) -> VertexOut {
  let t = vec2f(f32(k & 1u), f32(k >> 1u));
  let local = shape.quad.xy + t * shape.quad.zw;
  let transform = shape.transform;
  let canvas = vec2f(transform.x * local.x + transform.z * local.y,
                     transform.y * local.x + transform.w * local.y) + shape.placement.xy;
  let ndc = vec2f(2.0 * canvas.x / info.x - 1.0, 1.0 - 2.0 * canvas.y / info.y);
  var out: VertexOut;
  out.position = view.transform * vec4f(ndc, 0.0, 1.0);
  out.position2 = vec4f(local, canvas);
  out.uvKind = vec4f(mix(shape.uv.xy, shape.uv.zw, t), shape.placement.zw);
  out.box = shape.box;
  out.radii = shape.radii;
  out.box2 = shape.box2;
  out.radii2 = shape.radii2;
  out.fill = shape.fill;
  out.stroke = shape.stroke;
  out.paint = shape.paint;
  out.geometry = shape.geometry;
  out.texture = shape.texture;
  out.params = shape.params;
  let at = u32(shape.placement.w);
  out.clipBounds = data[at];
  out.clipRound = data[at + 1u];
  out.clipRadii = data[at + 2u];
  out.effects = vec4f(data[at + 4u].xyz, select(0.0, 1.0, any(data[at + 3u] > vec4f(0.0))));
  return out;
}

// --- Shared functions

fn cover(d: f32, aa: f32) -> f32 {
  return clamp(0.5 - d / aa, 0.0, 1.0);
}

// Signed distance to a rounded box centred at the origin; radii tl, tr, br, bl (y grows down).
fn roundBox(p: vec2f, half: vec2f, r4: vec4f) -> f32 {
  var r = select(r4.x, r4.y, p.x > 0.0);
  if (p.y > 0.0) {
    r = select(r4.w, r4.z, p.x > 0.0);
  }
  let q = abs(p) - half + vec2f(r);
  return min(max(q.x, q.y), 0.0) + length(max(q, vec2f(0.0))) - r;
}

fn segmentDistance(p: vec2f, a: vec2f, b: vec2f) -> f32 {
  let pa = p - a;
  let ba = b - a;
  let h = clamp(dot(pa, ba) / max(dot(ba, ba), 0.0001), 0.0, 1.0);
  return length(pa - ba * h);
}

// Negative inside, either winding.
fn triangleDistance(p: vec2f, p0: vec2f, p1: vec2f, p2: vec2f) -> f32 {
  let e0 = p1 - p0;
  let e1 = p2 - p1;
  let e2 = p0 - p2;
  let v0 = p - p0;
  let v1 = p - p1;
  let v2 = p - p2;
  let q0 = v0 - e0 * clamp(dot(v0, e0) / max(dot(e0, e0), 1e-6), 0.0, 1.0);
  let q1 = v1 - e1 * clamp(dot(v1, e1) / max(dot(e1, e1), 1e-6), 0.0, 1.0);
  let q2 = v2 - e2 * clamp(dot(v2, e2) / max(dot(e2, e2), 1e-6), 0.0, 1.0);
  let s = select(1.0, -1.0, e0.x * e2.y - e0.y * e2.x < 0.0);
  let d = min(min(vec2f(dot(q0, q0), s * (v0.x * e0.y - v0.y * e0.x)),
                  vec2f(dot(q1, q1), s * (v1.x * e1.y - v1.y * e1.x))),
              vec2f(dot(q2, q2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}

// Arc stroke around the origin: box.z radius, box.w half width; params.x start and params.y sweep
// (radians clockwise from up), params.z round caps.
fn arcDistance(p: vec2f, box: vec4f, params: vec4f) -> f32 {
  let r = box.z;
  let hw = box.w;
  if (params.y >= 6.283) {
    return abs(length(p) - r) - hw;
  }
  let middle = params.x + params.y * 0.5;
  let cm = cos(middle);
  let sm = sin(middle);
  var q = vec2f(p.x * cm + p.y * sm, p.y * cm - p.x * sm);
  q.x = abs(q.x);
  let half = params.y * 0.5;
  let end = vec2f(sin(half), -cos(half));
  if (atan2(q.x, -q.y) <= half) {
    return abs(length(q) - r) - hw;
  }
  if (params.z > 0.5) {
    return length(q - end * r) - hw;
  }
  return segmentDistance(q, end * (r - hw), end * (r + hw));
}

fn erfSigned(x: f32) -> f32 {
  let t = 1.0 / (1.0 + 0.3275911 * abs(x));
  let y = 1.0 - (((((1.061405429 * t - 1.453152027) * t) + 1.421413741) * t - 0.284496736) * t
                 + 0.254829592) * t * exp(-x * x);
  return select(-y, y, x >= 0.0);
}

fn decode3(c: vec3f) -> vec3f {
  let low = c / kSrgbLinearSlope;
  let high = pow((max(c, vec3f(0.0)) + vec3f(kSrgbOffset)) / kSrgbScale, vec3f(kSrgbGamma));
  return select(high, low, c <= vec3f(kSrgbDecodeKnee));
}

fn encode3(linear: vec3f) -> vec3f {
  let c = max(linear, vec3f(0.0));
  let low = c * kSrgbLinearSlope;
  let high = kSrgbScale * pow(c, vec3f(1.0 / kSrgbGamma)) - vec3f(kSrgbOffset);
  return select(high, low, c <= vec3f(kSrgbEncodeKnee));
}

fn premultiply(c: vec4f) -> vec4f {
  return vec4f(c.rgb * c.a, c.a);
}

fn straight(c: vec4f) -> vec4f {
  if (c.a <= 0.0) {
    return vec4f(0.0);
  }
  return vec4f(c.rgb / c.a, c.a);
}

// The CSS saturate and brightness filters on an sRGB-encoded colour.
fn filtered(c: vec3f, s: f32, brightness: f32) -> vec3f {
  let m = mat3x3f(
      vec3f(0.213 + 0.787 * s, 0.213 - 0.213 * s, 0.213 - 0.213 * s),
      vec3f(0.715 - 0.715 * s, 0.715 + 0.285 * s, 0.715 - 0.715 * s),
      vec3f(0.072 - 0.072 * s, 0.072 - 0.072 * s, 0.072 + 0.928 * s));
  return clamp(m * c * brightness, vec3f(0.0), vec3f(1.0));
}

// --- Paints

// Stored gradient colours are premultiplied sRGB: the result is decoded and premultiplied again.
fn decodedPremultiplied(c: vec4f) -> vec4f {
  return vec4f(decode3(straight(c).rgb) * c.a, c.a);
}

fn gradient(first: u32, count: u32, t: f32) -> vec4f {
  if (count == 0u) {
    return vec4f(0.0);
  }
  if (t <= data[first + 1u].x) {
    return decodedPremultiplied(data[first]);
  }
  var c = data[first + 2u * (count - 1u)];
  for (var k = 1u; k < count; k++) {
    let offset = data[first + 2u * k + 1u].x;
    if (t <= offset) {
      let before = data[first + 2u * (k - 1u) + 1u].x;
      let f = clamp((t - before) / max(offset - before, 1e-6), 0.0, 1.0);
      c = mix(data[first + 2u * (k - 1u)], data[first + 2u * k], f);
      break;
    }
  }
  return decodedPremultiplied(c);
}

fn paintAt(s: Shape, p: vec2f) -> vec4f {
  let kind = s.paint.x;
  if (kind < 0.5) {
    return premultiply(s.fill);
  }
  let first = u32(s.paint.y);
  let count = u32(s.paint.z);
  let g = s.geometry;
  var t = 0.0;
  if (kind < 1.5) {
    let line = g.zw - g.xy;
    t = dot(p - g.xy, line) / max(dot(line, line), 1e-6);
  } else if (kind < 2.5) {
    t = length((p - g.xy) / max(g.zw, vec2f(1e-4)));
  } else if (kind < 3.5) {
    t = fract((atan2(p.x - g.x, g.y - p.y) - g.z) / kTau);
  } else {
    let cell = floor((p - g.xy) / max(g.z, 1e-4));
    let odd = (i32(cell.x) + i32(cell.y)) & 1;
    return decodedPremultiplied(data[first + select(0u, 2u, odd != 0 && count > 1u)]);
  }
  return gradient(first, count, t);
}

// --- Kinds

fn boxColor(s: Shape, p: vec2f, aa: f32) -> vec4f {
  var outer = 1.0;
  var inner = 0.0;
  if (s.params.y < 0.5) {
    outer = cover(roundBox(p - s.box.xy, s.box.zw, s.radii), aa);
    if (s.box2.z >= 0.0) {
      inner = cover(roundBox(p - s.box2.xy, s.box2.zw, s.radii2), aa);
    }
  }
  let ring = clamp(outer - inner, 0.0, 1.0);
  let fill = paintAt(s, p);
  if (s.params.x > 0.5) {
    return fill * ring;
  }
  let border = premultiply(s.stroke) * ring;
  return border + fill * outer * (1.0 - border.a);
}

fn shadowColor(s: Shape, p: vec2f, aa: f32) -> vec4f {
  let sigma = max(s.params.x, 0.4 * aa);
  let d = roundBox(p - s.box.xy, s.box.zw, s.radii);
  var alpha = 0.5 * (1.0 - erfSigned(d / (sigma * 1.41421356)));
  if (s.params.y > 0.5) {
    let element = cover(roundBox(p - s.box2.xy, s.box2.zw, s.radii2), aa);
    if (s.params.y > 1.5) {
      alpha = (1.0 - alpha) * element;
    } else {
      alpha = alpha * (1.0 - element);
    }
  }
  return premultiply(s.fill) * alpha;
}

fn loadLayer(slot: f32, uv: vec2f, layer: i32) -> vec4f {
  if (slot > 1.5) {
    let size = vec2i(textureDimensions(atlas2));
    return textureLoad(atlas2, clamp(vec2i(floor(uv * vec2f(size))), vec2i(0), size - 1), layer, 0);
  }
  if (slot > 0.5) {
    let size = vec2i(textureDimensions(atlas1));
    return textureLoad(atlas1, clamp(vec2i(floor(uv * vec2f(size))), vec2i(0), size - 1), layer, 0);
  }
  let size = vec2i(textureDimensions(atlas0));
  return textureLoad(atlas0, clamp(vec2i(floor(uv * vec2f(size))), vec2i(0), size - 1), layer, 0);
}

fn sampleLayer(slot: f32, uv: vec2f, layer: i32) -> vec4f {
  if (slot > 1.5) {
    return textureSampleLevel(atlas2, atlasSampler, uv, layer, 0.0);
  }
  if (slot > 0.5) {
    return textureSampleLevel(atlas1, atlasSampler, uv, layer, 0.0);
  }
  return textureSampleLevel(atlas0, atlasSampler, uv, layer, 0.0);
}

fn textureColor(s: Shape, p: vec2f, uvIn: vec2f, aa: f32, uvWidth: f32) -> vec4f {
  let mode = s.texture.z;
  let layer = i32(s.texture.x);
  let slot = s.texture.y;
  var uv = uvIn;
  var outside = 0.0;
  var texel: vec4f;
  if (mode > 0.5 && mode < 2.5) {
    texel = loadLayer(slot, uv, layer);
  } else {
    if (mode > 2.5) {
      let clamped = clamp(uv, s.box.xy, s.box.zw);
      outside = length(max(abs(uv - clamped) * 256.0 - vec2f(0.5), vec2f(0.0)));
      uv = clamped;
    }
    texel = sampleLayer(slot, uv, layer);
  }
  let paired = slot > 1.5 || (slot > 0.5 && view.flags.w > 0.5) ||
               (slot <= 0.5 && view.flags.z > 0.5);
  let field = select(encode3(vec3f(texel.r)).x, texel.r, paired);
  let sample = select(texel, vec4f(1.0, 1.0, 1.0, texel.g), paired);
  if (mode < 1.5) {
    var rounded = 1.0;
    if (s.box2.z >= 0.0) {
      rounded = cover(roundBox(p - s.box2.xy, s.box2.zw, s.radii2), aa);
    }
    return premultiply(s.fill * sample) * rounded;
  }
  if (mode < 3.5) {
    return premultiply(vec4f(s.fill.rgb, s.fill.a * sample.a));
  }
  let range = s.params.z;
  let distance = field - outside / range;
  let edge = 0.5 + s.texture.w;
  let width = max(uvWidth, s.params.y);
  var colour = premultiply(s.fill) * clamp((distance - edge) * range / width + 0.5, 0.0, 1.0);
  if (s.params.x > 0.0) {
    let outline = clamp((distance - edge + s.params.x / range) * range / width + 0.5, 0.0, 1.0);
    colour += premultiply(s.stroke) * outline * (1.0 - colour.a);
  }
  return colour;
}

fn previewColor(s: Shape, uv: vec2f) -> vec4f {
  let size = vec2i(textureDimensions(preview));
  let texel = textureLoad(preview, clamp(vec2i(floor(uv * vec2f(size))), vec2i(0), size - 1), 0);
  if (s.params.x > 0.5) {
    return texel * premultiply(s.fill);
  }
  return premultiply(s.fill * texel);
}

// A rounded panel (box, corner radius radii.x) with a tail below its bottom edge: params.x wide
// on each side of the centre line, ending params.y below the edge; params.z != 0 draws a ring.
fn bubbleColor(s: Shape, p: vec2f, aa: f32) -> vec4f {
  let q = p - s.box.xy;
  let panel = roundBox(q, s.box.zw, vec4f(s.radii.x));
  let bottom = s.box.w;
  let tail = triangleDistance(q, vec2f(-s.params.x, bottom - 1.0), vec2f(s.params.x, bottom - 1.0),
                              vec2f(0.0, bottom + s.params.y));
  let d = min(panel, tail);
  var alpha = cover(d, aa);
  if (s.params.z != 0.0) {
    alpha = alpha - cover(d + s.params.z, aa);
  }
  return paintAt(s, p) * alpha;
}

fn boxDistance(p: vec2f, centre: vec2f, half: vec2f) -> f32 {
  let q = abs(p - centre) - half;
  return min(max(q.x, q.y), 0.0) + length(max(q, vec2f(0.0)));
}

fn capsule(p: vec2f, a: vec2f, b: vec2f, r: f32) -> f32 {
  return segmentDistance(p, a, b) - r;
}

// The cursor silhouettes in logical pixels around the hotspot (0, 0).
fn cursorDistance(p: vec2f, shape: f32) -> f32 {
  if (shape < 0.5) {  // arrow
    let head = triangleDistance(p, vec2f(0.0, 0.0), vec2f(0.0, 16.0), vec2f(11.0, 11.0));
    let tail = capsule(p, vec2f(4.0, 11.0), vec2f(7.5, 18.5), 1.6);
    return min(head, tail);
  }
  if (shape < 1.5) {  // pointing hand
    let finger = capsule(p, vec2f(0.0, 2.0), vec2f(0.0, 10.0), 2.0);
    let palm = boxDistance(p, vec2f(3.5, 14.0), vec2f(5.5, 5.0)) - 1.5;
    return min(finger, palm);
  }
  if (shape < 3.5) {  // open or closed hand
    let reach = select(6.0, 2.0, shape > 2.5);
    var d = boxDistance(p, vec2f(0.0, 4.0), vec2f(6.0, 5.0)) - 2.0;
    for (var f = 0; f < 4; f++) {
      let x = -4.5 + 3.0 * f32(f);
      d = min(d, capsule(p, vec2f(x, 0.0), vec2f(x, -reach), 1.3));
    }
    return d;
  }
  if (shape < 4.5) {  // cross
    return min(boxDistance(p, vec2f(0.0), vec2f(8.0, 1.0)), boxDistance(p, vec2f(0.0), vec2f(1.0, 8.0)));
  }
  if (shape < 5.5) {  // double arrow, horizontal
    let bar = boxDistance(p, vec2f(0.0), vec2f(6.0, 1.0));
    let left = triangleDistance(p, vec2f(-10.0, 0.0), vec2f(-5.0, -4.5), vec2f(-5.0, 4.5));
    let right = triangleDistance(p, vec2f(10.0, 0.0), vec2f(5.0, -4.5), vec2f(5.0, 4.5));
    return min(bar, min(left, right));
  }
  let stem = boxDistance(p, vec2f(0.0), vec2f(0.75, 8.0));  // I-beam
  let top = boxDistance(p, vec2f(0.0, -8.0), vec2f(3.0, 0.75));
  let foot = boxDistance(p, vec2f(0.0, 8.0), vec2f(3.0, 0.75));
  return min(stem, min(top, foot));
}

// A built-in cursor: box.xy hotspot, box.z scale, box.w outline width, box2.w the cursor;
// a vertical gradient from fill to radii2, a bevel of rim width params.y lit from the top left,
// a lip of height params.x in stroke, and a soft shadow in radii at box2.xy with blur box2.z.
fn cursorColor(s: Shape, p: vec2f, aa: f32) -> vec4f {
  let scale = max(s.box.z, 1e-3);
  let q = (p - s.box.xy) / scale;
  let px = aa / scale;
  let d = cursorDistance(q, s.box2.w);
  let e = 0.05;
  let normal = normalize(vec2f(cursorDistance(q + vec2f(e, 0.0), s.box2.w) - d,
                               cursorDistance(q + vec2f(0.0, e), s.box2.w) - d) + vec2f(1e-6));
  let t = clamp((q.y + 10.0) / 30.0, 0.0, 1.0);
  var body = premultiply(mix(s.fill, s.radii2, t));
  if (s.params.y > 0.0) {
    let rim = clamp(1.0 + d / s.params.y, 0.0, 1.0);
    let light = dot(normal, vec2f(-0.7071, -0.7071));
    body = vec4f(clamp(body.rgb * (1.0 + 0.35 * light * rim), vec3f(0.0), body.aaa), body.a);
  }
  if (s.params.x > 0.0) {
    let below = cursorDistance(q - vec2f(0.0, s.params.x), s.box2.w);
    let lip = cover(-below, px) * cover(d, px);
    body = mix(body, premultiply(s.stroke), clamp(lip * step(0.0, normal.y), 0.0, 1.0));
  }
  let inside = cover(d, px);
  let outline = cover(d - max(s.box.w, 0.0), px);
  let blur = max(s.box2.z, 0.5);
  let shadowD = cursorDistance(q - s.box2.xy, s.box2.w);
  let shadow = premultiply(s.radii) * 0.5 * (1.0 - erfSigned(shadowD / (blur * 1.41421356)));
  let outlined = body * inside + premultiply(s.stroke) * (outline - inside);
  return outlined + shadow * (1.0 - outlined.a);
}

fn backdropColor(s: Shape, p: vec2f, canvas: vec2f, aa: f32) -> vec4f {
  if (view.flags.y < 0.5) {
    return vec4f(0.0);
  }
  let coverage = cover(roundBox(p - s.box.xy, s.box.zw, s.radii), aa);
  let size = vec2f(textureDimensions(backdrop));
  let levels = f32(textureNumLevels(backdrop));
  let texel = info.x / size.x;
  let lod = clamp(log2(max(s.params.x / texel, 1e-3)), 0.0, levels - 1.0);
  let stepUv = exp2(floor(lod)) / size;
  let centre = canvas / info.xy;
  var sum = vec3f(0.0);
  for (var y = -1; y <= 1; y++) {
    for (var x = -1; x <= 1; x++) {
      let w = (2.0 - abs(f32(x))) * (2.0 - abs(f32(y)));
      sum += w * textureSampleLevel(backdrop, atlasSampler, centre + vec2f(f32(x), f32(y)) * stepUv, lod).rgb;
    }
  }
  var rgb = sum / 16.0;
  if (view.flags.x < 0.5) {
    rgb = encode3(rgb);
  }
  rgb = decode3(filtered(rgb, s.params.y, s.params.z));
  return vec4f(rgb, 1.0) * coverage;
}

// Segment (kind 5): params.x half width; round caps (params.y) or butt caps.
fn segmentKindDistance(s: Shape, p: vec2f) -> f32 {
  if (s.params.y > 0.5) {
    return segmentDistance(p, s.box.xy, s.box.zw) - s.params.x;
  }
  let span = length(s.box.zw - s.box.xy);
  let dir = select(vec2f(1.0, 0.0), (s.box.zw - s.box.xy) / span, span > 1e-6);
  let r = p - 0.5 * (s.box.xy + s.box.zw);
  let q = vec2f(dot(r, dir), dir.x * r.y - dir.y * r.x);
  return boxDistance(q, vec2f(0.0), vec2f(0.5 * span, s.params.x));
}

// --- Fragment

fn canvasColor(in: VertexOut) -> vec4f {
  let local = in.position2.xy;
  let uv = in.uvKind.xy;
  let aa = max(0.5 * (length(dpdx(local)) + length(dpdy(local))), 1e-4);
  let aaCanvas = max(0.5 * (length(dpdx(in.position2.zw)) + length(dpdy(in.position2.zw))), 1e-4);
  let uvWidth = max(0.5 * (length(dpdx(uv)) + length(dpdy(uv))) * 256.0, 1e-4);
  var s: Shape;
  s.placement = vec4f(0.0, 0.0, round(in.uvKind.zw));
  s.box = in.box;
  s.radii = in.radii;
  s.box2 = in.box2;
  s.radii2 = in.radii2;
  s.fill = in.fill;
  s.stroke = in.stroke;
  s.paint = in.paint;
  s.geometry = in.geometry;
  s.texture = in.texture;
  s.params = in.params;
  let kind = i32(s.placement.z);
  let p = local;
  var colour: vec4f;
  if (kind == 0) {
    colour = boxColor(s, p, aa);
  } else if (kind == 1) {
    colour = shadowColor(s, p, aa);
  } else if (kind == 2) {
    colour = textureColor(s, p, uv, aa, uvWidth);
  } else if (kind == 3) {
    colour = previewColor(s, uv);
  } else if (kind == 4) {
    colour = bubbleColor(s, p, aa);
  } else if (kind == 5) {
    colour = paintAt(s, p) * cover(segmentKindDistance(s, p), aa);
  } else if (kind == 6) {
    colour = paintAt(s, p) * cover(arcDistance(p - s.box.xy, s.box, s.params), aa);
  } else if (kind == 7) {
    colour = paintAt(s, p) * cover(triangleDistance(p, s.box.xy, s.box.zw, s.box2.xy), aa);
  } else if (kind == 9) {
    colour = cursorColor(s, p, aa);
  } else {
    colour = backdropColor(s, p, in.position2.zw, aa);
  }

  // Clip, opacity and effects of the shape's state.
  let bounds = in.clipBounds;
  let round = in.clipRound;
  let radii = in.clipRadii;
  let effects = in.effects;
  let c = in.position2.zw;
  var clip = cover(max(max(bounds.x - c.x, c.x - bounds.z), max(bounds.y - c.y, c.y - bounds.w)), aaCanvas);
  if (any(radii > vec4f(0.0))) {
    let centre = 0.5 * (round.xy + round.zw);
    clip *= cover(roundBox(c - centre, 0.5 * (round.zw - round.xy), radii), aaCanvas);
  }
  if (effects.w > 0.5) {
    let feather = data[u32(s.placement.w) + 3u];
    let inside = vec4f(c.y - round.y, round.z - c.x, round.w - c.y, c.x - round.x);
    let f = select(vec4f(1.0), clamp(inside / max(feather, vec4f(1e-6)), vec4f(0.0), vec4f(1.0)),
                   feather > vec4f(0.0));
    clip *= f.x * f.y * f.z * f.w;
  }
  colour *= clip * effects.x;
  if ((effects.y != 1.0 || effects.z != 1.0) && colour.a > 0.0) {
    let encoded = encode3(straight(colour).rgb);
    colour = vec4f(decode3(filtered(encoded, effects.z, effects.y)) * colour.a, colour.a);
  }
  return colour;
}

@fragment
fn canvasFragment(in: VertexOut) -> @location(0) vec4f {
  return canvasColor(in);
}

@fragment
fn canvasFragmentEncoded(in: VertexOut) -> @location(0) vec4f {
  let colour = canvasColor(in);
  return vec4f(encode3(straight(colour).rgb) * colour.a, colour.a);
}
