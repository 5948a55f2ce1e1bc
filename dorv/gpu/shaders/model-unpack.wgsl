// Unpacks a block-compressed texture array into RGBA8 texels.

@group(0) @binding(0) var packed: texture_2d_array<f32>;
@group(0) @binding(1) var unpacked: texture_storage_2d_array<rgba8unorm, write>;

@compute @workgroup_size(8, 8) fn unpack(@builtin(global_invocation_id) id: vec3<u32>) {
  let size = textureDimensions(unpacked);
  if (id.x >= size.x || id.y >= size.y) { return; }
  textureStore(unpacked, id.xy, id.z, textureLoad(packed, id.xy, id.z, 0));
}
