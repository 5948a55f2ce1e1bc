// temporal.wgsl: no pipeline of the framework uses this module yet.
