// Shadow map passes: depth from the shadow view, opaque or alpha-tested. model-skin.wgsl comes
// first.

@group(0) @binding(0) var<uniform> shadowView: mat4x4<f32>;
@group(2) @binding(0) var textures: texture_2d_array<f32>;
@group(2) @binding(1) var textureSampler: sampler;

fn shadowPlace(index: u32, instance: u32, position: vec3<f32>) -> vec4<f32> {
  draw = draws[instances[instance]];
  var world = (draw.model * vec4<f32>(position, 1.0)).xyz;
  if (draw.posed.x > 0u) { world = posedVertex(index).position.xyz; }
  return shadowView * vec4<f32>(world, 1.0);
}

@vertex fn shadowDepth(@builtin(vertex_index) index: u32,
                       @builtin(instance_index) instance: u32,
                       @location(0) position: vec3<f32>) -> @builtin(position) vec4<f32> {
  return shadowPlace(index, instance, position);
}

struct MaskOut {
  @builtin(position) clip: vec4<f32>,
  @location(0) alpha: f32,
  @location(1) uv: vec2<f32>,
  @location(2) @interpolate(flat) layer: i32,
  @location(3) @interpolate(flat) slot: u32,
}

@vertex fn shadowVertex(@builtin(vertex_index) index: u32,
                        @builtin(instance_index) instance: u32,
                        @location(0) position: vec3<f32>,
                        @location(2) color: vec4<f32>,
                        @location(5) uv: vec2<f32>,
                        @location(3) emissive: vec4<f32>) -> MaskOut {
  var out: MaskOut;
  out.clip = shadowPlace(index, instance, position);
  out.alpha = color.a * draw.baseColor.a;
  out.uv = uv;
  out.layer = select(i32(round(emissive.w)), draw.maps.x, draw.maps.x >= 0);
  out.slot = instances[instance];
  return out;
}

// Only an alpha-tested draw reads its base texture; gradients are taken before the branch.
@fragment fn shadowMask(in: MaskOut) {
  let cutoff = draws[in.slot].params.x;
  let dx = dpdx(in.uv);
  let dy = dpdy(in.uv);
  if (cutoff >= 0.0) {
    var alpha = in.alpha;
    if (in.layer >= 0) {
      alpha *= textureSampleGrad(textures, textureSampler, in.uv, in.layer, dx, dy).a;
    }
    if (alpha < cutoff) { discard; }
  }
}
