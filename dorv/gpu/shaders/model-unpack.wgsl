// model-unpack.wgsl: no pipeline of the framework uses this module yet.
