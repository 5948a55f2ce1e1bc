// The WebGPU C interface of the prebuilt library the framework links, as far as Dorv uses it:
// instance, adapter, device (toggles, pipeline-cache hooks, error scopes, loss and error
// callbacks), shader modules, render and compute pipelines (also asynchronous), buffers and their
// mapping, textures, samplers, bind groups, command encoding, queue, and surfaces (Xlib, HWND).
//
// Names and values follow the standard webgpu.h of the library's build, so code reads as usual.
// Differences from the C header: members carry the library's documented defaults as default
// member initialisers (a descriptor made with `{}` is valid as far as its defaults go, and a
// chained struct already names its sType), enums are 32-bit, and every struct's size, alignment
// and field offsets are pinned by static_assert against the library's measured layouts.
// C++ only. Thread rules are WebGPU's own: objects are used from the thread that processes the
// instance's events unless the API says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// ---- Constants
inline constexpr uint64_t WGPU_WHOLE_SIZE = UINT64_MAX;
inline constexpr size_t WGPU_WHOLE_MAP_SIZE = SIZE_MAX;
inline constexpr uint32_t WGPU_COPY_STRIDE_UNDEFINED = UINT32_MAX;
inline constexpr uint32_t WGPU_LIMIT_U32_UNDEFINED = UINT32_MAX;
inline constexpr uint64_t WGPU_LIMIT_U64_UNDEFINED = UINT64_MAX;
inline constexpr uint32_t WGPU_ARRAY_LAYER_COUNT_UNDEFINED = UINT32_MAX;
inline constexpr uint32_t WGPU_MIP_LEVEL_COUNT_UNDEFINED = UINT32_MAX;
inline constexpr float WGPU_DEPTH_CLEAR_VALUE_UNDEFINED = std::numeric_limits<float>::quiet_NaN();
inline constexpr uint32_t WGPU_DEPTH_SLICE_UNDEFINED = UINT32_MAX;
inline constexpr uint32_t WGPU_QUERY_SET_INDEX_UNDEFINED = UINT32_MAX;
inline constexpr size_t WGPU_STRLEN = SIZE_MAX;

typedef uint32_t WGPUBool;
typedef uint64_t WGPUFlags;

// ---- Enumerations (values of the library build)
enum WGPUWaitStatus : uint32_t {
  WGPUWaitStatus_Success = 0x00000001,
  WGPUWaitStatus_TimedOut = 0x00000002,
  WGPUWaitStatus_Error = 0x00000003,
  WGPUWaitStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUFeatureLevel : uint32_t {
  WGPUFeatureLevel_Undefined = 0x00000000,
  WGPUFeatureLevel_Compatibility = 0x00000001,
  WGPUFeatureLevel_Core = 0x00000002,
  WGPUFeatureLevel_Force32 = 0x7FFFFFFF,
};
enum WGPUPowerPreference : uint32_t {
  WGPUPowerPreference_Undefined = 0x00000000,
  WGPUPowerPreference_LowPower = 0x00000001,
  WGPUPowerPreference_HighPerformance = 0x00000002,
  WGPUPowerPreference_Force32 = 0x7FFFFFFF,
};
enum WGPUBackendType : uint32_t {
  WGPUBackendType_Undefined = 0x00000000,
  WGPUBackendType_Null = 0x00000001,
  WGPUBackendType_WebGPU = 0x00000002,
  WGPUBackendType_D3D11 = 0x00000003,
  WGPUBackendType_D3D12 = 0x00000004,
  WGPUBackendType_Metal = 0x00000005,
  WGPUBackendType_Vulkan = 0x00000006,
  WGPUBackendType_OpenGL = 0x00000007,
  WGPUBackendType_OpenGLES = 0x00000008,
  WGPUBackendType_Force32 = 0x7FFFFFFF,
};
enum WGPUCallbackMode : uint32_t {
  WGPUCallbackMode_WaitAnyOnly = 0x00000001,
  WGPUCallbackMode_AllowProcessEvents = 0x00000002,
  WGPUCallbackMode_AllowSpontaneous = 0x00000003,
  WGPUCallbackMode_Force32 = 0x7FFFFFFF,
};
enum WGPURequestAdapterStatus : uint32_t {
  WGPURequestAdapterStatus_Success = 0x00000001,
  WGPURequestAdapterStatus_CallbackCancelled = 0x00000002,
  WGPURequestAdapterStatus_Unavailable = 0x00000003,
  WGPURequestAdapterStatus_Error = 0x00000004,
  WGPURequestAdapterStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUWGSLLanguageFeatureName : uint32_t {
  WGPUWGSLLanguageFeatureName_ReadonlyAndReadwriteStorageTextures = 0x00000001,
  WGPUWGSLLanguageFeatureName_Packed4x8IntegerDotProduct = 0x00000002,
  WGPUWGSLLanguageFeatureName_UnrestrictedPointerParameters = 0x00000003,
  WGPUWGSLLanguageFeatureName_PointerCompositeAccess = 0x00000004,
  WGPUWGSLLanguageFeatureName_SizedBindingArray = 0x00000005,
  WGPUWGSLLanguageFeatureName_TexelBuffers = 0x00000006,
  WGPUWGSLLanguageFeatureName_ChromiumTestingUnimplemented = 0x00050000,
  WGPUWGSLLanguageFeatureName_ChromiumTestingUnsafeExperimental = 0x00050001,
  WGPUWGSLLanguageFeatureName_ChromiumTestingExperimental = 0x00050002,
  WGPUWGSLLanguageFeatureName_ChromiumTestingShippedWithKillswitch = 0x00050003,
  WGPUWGSLLanguageFeatureName_ChromiumTestingShipped = 0x00050004,
  WGPUWGSLLanguageFeatureName_Force32 = 0x7FFFFFFF,
};
enum WGPUStatus : uint32_t {
  WGPUStatus_Success = 0x00000001,
  WGPUStatus_Error = 0x00000002,
  WGPUStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUAdapterType : uint32_t {
  WGPUAdapterType_DiscreteGPU = 0x00000001,
  WGPUAdapterType_IntegratedGPU = 0x00000002,
  WGPUAdapterType_CPU = 0x00000003,
  WGPUAdapterType_Unknown = 0x00000004,
  WGPUAdapterType_Force32 = 0x7FFFFFFF,
};
enum WGPUFeatureName : uint32_t {
  WGPUFeatureName_DepthClipControl = 0x00000001,
  WGPUFeatureName_Depth32FloatStencil8 = 0x00000002,
  WGPUFeatureName_TimestampQuery = 0x00000003,
  WGPUFeatureName_TextureCompressionBC = 0x00000004,
  WGPUFeatureName_TextureCompressionBCSliced3D = 0x00000005,
  WGPUFeatureName_TextureCompressionETC2 = 0x00000006,
  WGPUFeatureName_TextureCompressionASTC = 0x00000007,
  WGPUFeatureName_TextureCompressionASTCSliced3D = 0x00000008,
  WGPUFeatureName_IndirectFirstInstance = 0x00000009,
  WGPUFeatureName_ShaderF16 = 0x0000000A,
  WGPUFeatureName_RG11B10UfloatRenderable = 0x0000000B,
  WGPUFeatureName_BGRA8UnormStorage = 0x0000000C,
  WGPUFeatureName_Float32Filterable = 0x0000000D,
  WGPUFeatureName_Float32Blendable = 0x0000000E,
  WGPUFeatureName_ClipDistances = 0x0000000F,
  WGPUFeatureName_DualSourceBlending = 0x00000010,
  WGPUFeatureName_Subgroups = 0x00000011,
  WGPUFeatureName_CoreFeaturesAndLimits = 0x00000012,
  WGPUFeatureName_DawnInternalUsages = 0x00050000,
  WGPUFeatureName_DawnMultiPlanarFormats = 0x00050001,
  WGPUFeatureName_DawnNative = 0x00050002,
  WGPUFeatureName_ChromiumExperimentalTimestampQueryInsidePasses = 0x00050003,
  WGPUFeatureName_ImplicitDeviceSynchronization = 0x00050004,
  WGPUFeatureName_TransientAttachments = 0x00050006,
  WGPUFeatureName_MSAARenderToSingleSampled = 0x00050007,
  WGPUFeatureName_D3D11MultithreadProtected = 0x00050008,
  WGPUFeatureName_ANGLETextureSharing = 0x00050009,
  WGPUFeatureName_PixelLocalStorageCoherent = 0x0005000A,
  WGPUFeatureName_PixelLocalStorageNonCoherent = 0x0005000B,
  WGPUFeatureName_Unorm16TextureFormats = 0x0005000C,
  WGPUFeatureName_Snorm16TextureFormats = 0x0005000D,
  WGPUFeatureName_MultiPlanarFormatExtendedUsages = 0x0005000E,
  WGPUFeatureName_MultiPlanarFormatP010 = 0x0005000F,
  WGPUFeatureName_HostMappedPointer = 0x00050010,
  WGPUFeatureName_MultiPlanarRenderTargets = 0x00050011,
  WGPUFeatureName_MultiPlanarFormatNv12a = 0x00050012,
  WGPUFeatureName_FramebufferFetch = 0x00050013,
  WGPUFeatureName_BufferMapExtendedUsages = 0x00050014,
  WGPUFeatureName_AdapterPropertiesMemoryHeaps = 0x00050015,
  WGPUFeatureName_AdapterPropertiesD3D = 0x00050016,
  WGPUFeatureName_AdapterPropertiesVk = 0x00050017,
  WGPUFeatureName_R8UnormStorage = 0x00050018,
  WGPUFeatureName_DawnFormatCapabilities = 0x00050019,
  WGPUFeatureName_DawnDrmFormatCapabilities = 0x0005001A,
  WGPUFeatureName_Norm16TextureFormats = 0x0005001B,
  WGPUFeatureName_MultiPlanarFormatNv16 = 0x0005001C,
  WGPUFeatureName_MultiPlanarFormatNv24 = 0x0005001D,
  WGPUFeatureName_MultiPlanarFormatP210 = 0x0005001E,
  WGPUFeatureName_MultiPlanarFormatP410 = 0x0005001F,
  WGPUFeatureName_SharedTextureMemoryVkDedicatedAllocation = 0x00050020,
  WGPUFeatureName_SharedTextureMemoryAHardwareBuffer = 0x00050021,
  WGPUFeatureName_SharedTextureMemoryDmaBuf = 0x00050022,
  WGPUFeatureName_SharedTextureMemoryOpaqueFD = 0x00050023,
  WGPUFeatureName_SharedTextureMemoryZirconHandle = 0x00050024,
  WGPUFeatureName_SharedTextureMemoryDXGISharedHandle = 0x00050025,
  WGPUFeatureName_SharedTextureMemoryD3D11Texture2D = 0x00050026,
  WGPUFeatureName_SharedTextureMemoryIOSurface = 0x00050027,
  WGPUFeatureName_SharedTextureMemoryEGLImage = 0x00050028,
  WGPUFeatureName_SharedFenceVkSemaphoreOpaqueFD = 0x00050029,
  WGPUFeatureName_SharedFenceSyncFD = 0x0005002A,
  WGPUFeatureName_SharedFenceVkSemaphoreZirconHandle = 0x0005002B,
  WGPUFeatureName_SharedFenceDXGISharedHandle = 0x0005002C,
  WGPUFeatureName_SharedFenceMTLSharedEvent = 0x0005002D,
  WGPUFeatureName_SharedBufferMemoryD3D12Resource = 0x0005002E,
  WGPUFeatureName_StaticSamplers = 0x0005002F,
  WGPUFeatureName_YCbCrVulkanSamplers = 0x00050030,
  WGPUFeatureName_ShaderModuleCompilationOptions = 0x00050031,
  WGPUFeatureName_DawnLoadResolveTexture = 0x00050032,
  WGPUFeatureName_DawnPartialLoadResolveTexture = 0x00050033,
  WGPUFeatureName_MultiDrawIndirect = 0x00050034,
  WGPUFeatureName_DawnTexelCopyBufferRowAlignment = 0x00050035,
  WGPUFeatureName_FlexibleTextureViews = 0x00050036,
  WGPUFeatureName_ChromiumExperimentalSubgroupMatrix = 0x00050037,
  WGPUFeatureName_SharedFenceEGLSync = 0x00050038,
  WGPUFeatureName_DawnDeviceAllocatorControl = 0x00050039,
  WGPUFeatureName_TextureFormatsTier1 = 0x0005003A,
  WGPUFeatureName_Force32 = 0x7FFFFFFF,
};
enum WGPUDeviceLostReason : uint32_t {
  WGPUDeviceLostReason_Unknown = 0x00000001,
  WGPUDeviceLostReason_Destroyed = 0x00000002,
  WGPUDeviceLostReason_CallbackCancelled = 0x00000003,
  WGPUDeviceLostReason_FailedCreation = 0x00000004,
  WGPUDeviceLostReason_Force32 = 0x7FFFFFFF,
};
enum WGPUErrorType : uint32_t {
  WGPUErrorType_NoError = 0x00000001,
  WGPUErrorType_Validation = 0x00000002,
  WGPUErrorType_OutOfMemory = 0x00000003,
  WGPUErrorType_Internal = 0x00000004,
  WGPUErrorType_Unknown = 0x00000005,
  WGPUErrorType_Force32 = 0x7FFFFFFF,
};
enum WGPURequestDeviceStatus : uint32_t {
  WGPURequestDeviceStatus_Success = 0x00000001,
  WGPURequestDeviceStatus_CallbackCancelled = 0x00000002,
  WGPURequestDeviceStatus_Error = 0x00000003,
  WGPURequestDeviceStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUBufferBindingType : uint32_t {
  WGPUBufferBindingType_BindingNotUsed = 0x00000000,
  WGPUBufferBindingType_Undefined = 0x00000001,
  WGPUBufferBindingType_Uniform = 0x00000002,
  WGPUBufferBindingType_Storage = 0x00000003,
  WGPUBufferBindingType_ReadOnlyStorage = 0x00000004,
  WGPUBufferBindingType_Force32 = 0x7FFFFFFF,
};
enum WGPUSamplerBindingType : uint32_t {
  WGPUSamplerBindingType_BindingNotUsed = 0x00000000,
  WGPUSamplerBindingType_Undefined = 0x00000001,
  WGPUSamplerBindingType_Filtering = 0x00000002,
  WGPUSamplerBindingType_NonFiltering = 0x00000003,
  WGPUSamplerBindingType_Comparison = 0x00000004,
  WGPUSamplerBindingType_Force32 = 0x7FFFFFFF,
};
enum WGPUTextureSampleType : uint32_t {
  WGPUTextureSampleType_BindingNotUsed = 0x00000000,
  WGPUTextureSampleType_Undefined = 0x00000001,
  WGPUTextureSampleType_Float = 0x00000002,
  WGPUTextureSampleType_UnfilterableFloat = 0x00000003,
  WGPUTextureSampleType_Depth = 0x00000004,
  WGPUTextureSampleType_Sint = 0x00000005,
  WGPUTextureSampleType_Uint = 0x00000006,
  WGPUTextureSampleType_Force32 = 0x7FFFFFFF,
};
enum WGPUTextureViewDimension : uint32_t {
  WGPUTextureViewDimension_Undefined = 0x00000000,
  WGPUTextureViewDimension_1D = 0x00000001,
  WGPUTextureViewDimension_2D = 0x00000002,
  WGPUTextureViewDimension_2DArray = 0x00000003,
  WGPUTextureViewDimension_Cube = 0x00000004,
  WGPUTextureViewDimension_CubeArray = 0x00000005,
  WGPUTextureViewDimension_3D = 0x00000006,
  WGPUTextureViewDimension_Force32 = 0x7FFFFFFF,
};
enum WGPUStorageTextureAccess : uint32_t {
  WGPUStorageTextureAccess_BindingNotUsed = 0x00000000,
  WGPUStorageTextureAccess_Undefined = 0x00000001,
  WGPUStorageTextureAccess_WriteOnly = 0x00000002,
  WGPUStorageTextureAccess_ReadOnly = 0x00000003,
  WGPUStorageTextureAccess_ReadWrite = 0x00000004,
  WGPUStorageTextureAccess_Force32 = 0x7FFFFFFF,
};
enum WGPUTextureFormat : uint32_t {
  WGPUTextureFormat_Undefined = 0x00000000,
  WGPUTextureFormat_R8Unorm = 0x00000001,
  WGPUTextureFormat_R8Snorm = 0x00000002,
  WGPUTextureFormat_R8Uint = 0x00000003,
  WGPUTextureFormat_R8Sint = 0x00000004,
  WGPUTextureFormat_R16Uint = 0x00000005,
  WGPUTextureFormat_R16Sint = 0x00000006,
  WGPUTextureFormat_R16Float = 0x00000007,
  WGPUTextureFormat_RG8Unorm = 0x00000008,
  WGPUTextureFormat_RG8Snorm = 0x00000009,
  WGPUTextureFormat_RG8Uint = 0x0000000A,
  WGPUTextureFormat_RG8Sint = 0x0000000B,
  WGPUTextureFormat_R32Float = 0x0000000C,
  WGPUTextureFormat_R32Uint = 0x0000000D,
  WGPUTextureFormat_R32Sint = 0x0000000E,
  WGPUTextureFormat_RG16Uint = 0x0000000F,
  WGPUTextureFormat_RG16Sint = 0x00000010,
  WGPUTextureFormat_RG16Float = 0x00000011,
  WGPUTextureFormat_RGBA8Unorm = 0x00000012,
  WGPUTextureFormat_RGBA8UnormSrgb = 0x00000013,
  WGPUTextureFormat_RGBA8Snorm = 0x00000014,
  WGPUTextureFormat_RGBA8Uint = 0x00000015,
  WGPUTextureFormat_RGBA8Sint = 0x00000016,
  WGPUTextureFormat_BGRA8Unorm = 0x00000017,
  WGPUTextureFormat_BGRA8UnormSrgb = 0x00000018,
  WGPUTextureFormat_RGB10A2Uint = 0x00000019,
  WGPUTextureFormat_RGB10A2Unorm = 0x0000001A,
  WGPUTextureFormat_RG11B10Ufloat = 0x0000001B,
  WGPUTextureFormat_RGB9E5Ufloat = 0x0000001C,
  WGPUTextureFormat_RG32Float = 0x0000001D,
  WGPUTextureFormat_RG32Uint = 0x0000001E,
  WGPUTextureFormat_RG32Sint = 0x0000001F,
  WGPUTextureFormat_RGBA16Uint = 0x00000020,
  WGPUTextureFormat_RGBA16Sint = 0x00000021,
  WGPUTextureFormat_RGBA16Float = 0x00000022,
  WGPUTextureFormat_RGBA32Float = 0x00000023,
  WGPUTextureFormat_RGBA32Uint = 0x00000024,
  WGPUTextureFormat_RGBA32Sint = 0x00000025,
  WGPUTextureFormat_Stencil8 = 0x00000026,
  WGPUTextureFormat_Depth16Unorm = 0x00000027,
  WGPUTextureFormat_Depth24Plus = 0x00000028,
  WGPUTextureFormat_Depth24PlusStencil8 = 0x00000029,
  WGPUTextureFormat_Depth32Float = 0x0000002A,
  WGPUTextureFormat_Depth32FloatStencil8 = 0x0000002B,
  WGPUTextureFormat_BC1RGBAUnorm = 0x0000002C,
  WGPUTextureFormat_BC1RGBAUnormSrgb = 0x0000002D,
  WGPUTextureFormat_BC2RGBAUnorm = 0x0000002E,
  WGPUTextureFormat_BC2RGBAUnormSrgb = 0x0000002F,
  WGPUTextureFormat_BC3RGBAUnorm = 0x00000030,
  WGPUTextureFormat_BC3RGBAUnormSrgb = 0x00000031,
  WGPUTextureFormat_BC4RUnorm = 0x00000032,
  WGPUTextureFormat_BC4RSnorm = 0x00000033,
  WGPUTextureFormat_BC5RGUnorm = 0x00000034,
  WGPUTextureFormat_BC5RGSnorm = 0x00000035,
  WGPUTextureFormat_BC6HRGBUfloat = 0x00000036,
  WGPUTextureFormat_BC6HRGBFloat = 0x00000037,
  WGPUTextureFormat_BC7RGBAUnorm = 0x00000038,
  WGPUTextureFormat_BC7RGBAUnormSrgb = 0x00000039,
  WGPUTextureFormat_ETC2RGB8Unorm = 0x0000003A,
  WGPUTextureFormat_ETC2RGB8UnormSrgb = 0x0000003B,
  WGPUTextureFormat_ETC2RGB8A1Unorm = 0x0000003C,
  WGPUTextureFormat_ETC2RGB8A1UnormSrgb = 0x0000003D,
  WGPUTextureFormat_ETC2RGBA8Unorm = 0x0000003E,
  WGPUTextureFormat_ETC2RGBA8UnormSrgb = 0x0000003F,
  WGPUTextureFormat_EACR11Unorm = 0x00000040,
  WGPUTextureFormat_EACR11Snorm = 0x00000041,
  WGPUTextureFormat_EACRG11Unorm = 0x00000042,
  WGPUTextureFormat_EACRG11Snorm = 0x00000043,
  WGPUTextureFormat_ASTC4x4Unorm = 0x00000044,
  WGPUTextureFormat_ASTC4x4UnormSrgb = 0x00000045,
  WGPUTextureFormat_ASTC5x4Unorm = 0x00000046,
  WGPUTextureFormat_ASTC5x4UnormSrgb = 0x00000047,
  WGPUTextureFormat_ASTC5x5Unorm = 0x00000048,
  WGPUTextureFormat_ASTC5x5UnormSrgb = 0x00000049,
  WGPUTextureFormat_ASTC6x5Unorm = 0x0000004A,
  WGPUTextureFormat_ASTC6x5UnormSrgb = 0x0000004B,
  WGPUTextureFormat_ASTC6x6Unorm = 0x0000004C,
  WGPUTextureFormat_ASTC6x6UnormSrgb = 0x0000004D,
  WGPUTextureFormat_ASTC8x5Unorm = 0x0000004E,
  WGPUTextureFormat_ASTC8x5UnormSrgb = 0x0000004F,
  WGPUTextureFormat_ASTC8x6Unorm = 0x00000050,
  WGPUTextureFormat_ASTC8x6UnormSrgb = 0x00000051,
  WGPUTextureFormat_ASTC8x8Unorm = 0x00000052,
  WGPUTextureFormat_ASTC8x8UnormSrgb = 0x00000053,
  WGPUTextureFormat_ASTC10x5Unorm = 0x00000054,
  WGPUTextureFormat_ASTC10x5UnormSrgb = 0x00000055,
  WGPUTextureFormat_ASTC10x6Unorm = 0x00000056,
  WGPUTextureFormat_ASTC10x6UnormSrgb = 0x00000057,
  WGPUTextureFormat_ASTC10x8Unorm = 0x00000058,
  WGPUTextureFormat_ASTC10x8UnormSrgb = 0x00000059,
  WGPUTextureFormat_ASTC10x10Unorm = 0x0000005A,
  WGPUTextureFormat_ASTC10x10UnormSrgb = 0x0000005B,
  WGPUTextureFormat_ASTC12x10Unorm = 0x0000005C,
  WGPUTextureFormat_ASTC12x10UnormSrgb = 0x0000005D,
  WGPUTextureFormat_ASTC12x12Unorm = 0x0000005E,
  WGPUTextureFormat_ASTC12x12UnormSrgb = 0x0000005F,
  WGPUTextureFormat_R16Unorm = 0x00050000,
  WGPUTextureFormat_RG16Unorm = 0x00050001,
  WGPUTextureFormat_RGBA16Unorm = 0x00050002,
  WGPUTextureFormat_R16Snorm = 0x00050003,
  WGPUTextureFormat_RG16Snorm = 0x00050004,
  WGPUTextureFormat_RGBA16Snorm = 0x00050005,
  WGPUTextureFormat_R8BG8Biplanar420Unorm = 0x00050006,
  WGPUTextureFormat_R10X6BG10X6Biplanar420Unorm = 0x00050007,
  WGPUTextureFormat_R8BG8A8Triplanar420Unorm = 0x00050008,
  WGPUTextureFormat_R8BG8Biplanar422Unorm = 0x00050009,
  WGPUTextureFormat_R8BG8Biplanar444Unorm = 0x0005000A,
  WGPUTextureFormat_R10X6BG10X6Biplanar422Unorm = 0x0005000B,
  WGPUTextureFormat_R10X6BG10X6Biplanar444Unorm = 0x0005000C,
  WGPUTextureFormat_External = 0x0005000D,
  WGPUTextureFormat_Force32 = 0x7FFFFFFF,
};
enum WGPUCreatePipelineAsyncStatus : uint32_t {
  WGPUCreatePipelineAsyncStatus_Success = 0x00000001,
  WGPUCreatePipelineAsyncStatus_CallbackCancelled = 0x00000002,
  WGPUCreatePipelineAsyncStatus_ValidationError = 0x00000003,
  WGPUCreatePipelineAsyncStatus_InternalError = 0x00000004,
  WGPUCreatePipelineAsyncStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUQueryType : uint32_t {
  WGPUQueryType_Occlusion = 0x00000001,
  WGPUQueryType_Timestamp = 0x00000002,
  WGPUQueryType_Force32 = 0x7FFFFFFF,
};
enum WGPUVertexStepMode : uint32_t {
  WGPUVertexStepMode_Undefined = 0x00000000,
  WGPUVertexStepMode_Vertex = 0x00000001,
  WGPUVertexStepMode_Instance = 0x00000002,
  WGPUVertexStepMode_Force32 = 0x7FFFFFFF,
};
enum WGPUVertexFormat : uint32_t {
  WGPUVertexFormat_Uint8 = 0x00000001,
  WGPUVertexFormat_Uint8x2 = 0x00000002,
  WGPUVertexFormat_Uint8x4 = 0x00000003,
  WGPUVertexFormat_Sint8 = 0x00000004,
  WGPUVertexFormat_Sint8x2 = 0x00000005,
  WGPUVertexFormat_Sint8x4 = 0x00000006,
  WGPUVertexFormat_Unorm8 = 0x00000007,
  WGPUVertexFormat_Unorm8x2 = 0x00000008,
  WGPUVertexFormat_Unorm8x4 = 0x00000009,
  WGPUVertexFormat_Snorm8 = 0x0000000A,
  WGPUVertexFormat_Snorm8x2 = 0x0000000B,
  WGPUVertexFormat_Snorm8x4 = 0x0000000C,
  WGPUVertexFormat_Uint16 = 0x0000000D,
  WGPUVertexFormat_Uint16x2 = 0x0000000E,
  WGPUVertexFormat_Uint16x4 = 0x0000000F,
  WGPUVertexFormat_Sint16 = 0x00000010,
  WGPUVertexFormat_Sint16x2 = 0x00000011,
  WGPUVertexFormat_Sint16x4 = 0x00000012,
  WGPUVertexFormat_Unorm16 = 0x00000013,
  WGPUVertexFormat_Unorm16x2 = 0x00000014,
  WGPUVertexFormat_Unorm16x4 = 0x00000015,
  WGPUVertexFormat_Snorm16 = 0x00000016,
  WGPUVertexFormat_Snorm16x2 = 0x00000017,
  WGPUVertexFormat_Snorm16x4 = 0x00000018,
  WGPUVertexFormat_Float16 = 0x00000019,
  WGPUVertexFormat_Float16x2 = 0x0000001A,
  WGPUVertexFormat_Float16x4 = 0x0000001B,
  WGPUVertexFormat_Float32 = 0x0000001C,
  WGPUVertexFormat_Float32x2 = 0x0000001D,
  WGPUVertexFormat_Float32x3 = 0x0000001E,
  WGPUVertexFormat_Float32x4 = 0x0000001F,
  WGPUVertexFormat_Uint32 = 0x00000020,
  WGPUVertexFormat_Uint32x2 = 0x00000021,
  WGPUVertexFormat_Uint32x3 = 0x00000022,
  WGPUVertexFormat_Uint32x4 = 0x00000023,
  WGPUVertexFormat_Sint32 = 0x00000024,
  WGPUVertexFormat_Sint32x2 = 0x00000025,
  WGPUVertexFormat_Sint32x3 = 0x00000026,
  WGPUVertexFormat_Sint32x4 = 0x00000027,
  WGPUVertexFormat_Unorm10_10_10_2 = 0x00000028,
  WGPUVertexFormat_Unorm8x4BGRA = 0x00000029,
  WGPUVertexFormat_Force32 = 0x7FFFFFFF,
};
enum WGPUPrimitiveTopology : uint32_t {
  WGPUPrimitiveTopology_Undefined = 0x00000000,
  WGPUPrimitiveTopology_PointList = 0x00000001,
  WGPUPrimitiveTopology_LineList = 0x00000002,
  WGPUPrimitiveTopology_LineStrip = 0x00000003,
  WGPUPrimitiveTopology_TriangleList = 0x00000004,
  WGPUPrimitiveTopology_TriangleStrip = 0x00000005,
  WGPUPrimitiveTopology_Force32 = 0x7FFFFFFF,
};
enum WGPUIndexFormat : uint32_t {
  WGPUIndexFormat_Undefined = 0x00000000,
  WGPUIndexFormat_Uint16 = 0x00000001,
  WGPUIndexFormat_Uint32 = 0x00000002,
  WGPUIndexFormat_Force32 = 0x7FFFFFFF,
};
enum WGPUFrontFace : uint32_t {
  WGPUFrontFace_Undefined = 0x00000000,
  WGPUFrontFace_CCW = 0x00000001,
  WGPUFrontFace_CW = 0x00000002,
  WGPUFrontFace_Force32 = 0x7FFFFFFF,
};
enum WGPUCullMode : uint32_t {
  WGPUCullMode_Undefined = 0x00000000,
  WGPUCullMode_None = 0x00000001,
  WGPUCullMode_Front = 0x00000002,
  WGPUCullMode_Back = 0x00000003,
  WGPUCullMode_Force32 = 0x7FFFFFFF,
};
enum WGPUOptionalBool : uint32_t {
  WGPUOptionalBool_False = 0x00000000,
  WGPUOptionalBool_True = 0x00000001,
  WGPUOptionalBool_Undefined = 0x00000002,
  WGPUOptionalBool_Force32 = 0x7FFFFFFF,
};
enum WGPUCompareFunction : uint32_t {
  WGPUCompareFunction_Undefined = 0x00000000,
  WGPUCompareFunction_Never = 0x00000001,
  WGPUCompareFunction_Less = 0x00000002,
  WGPUCompareFunction_Equal = 0x00000003,
  WGPUCompareFunction_LessEqual = 0x00000004,
  WGPUCompareFunction_Greater = 0x00000005,
  WGPUCompareFunction_NotEqual = 0x00000006,
  WGPUCompareFunction_GreaterEqual = 0x00000007,
  WGPUCompareFunction_Always = 0x00000008,
  WGPUCompareFunction_Force32 = 0x7FFFFFFF,
};
enum WGPUStencilOperation : uint32_t {
  WGPUStencilOperation_Undefined = 0x00000000,
  WGPUStencilOperation_Keep = 0x00000001,
  WGPUStencilOperation_Zero = 0x00000002,
  WGPUStencilOperation_Replace = 0x00000003,
  WGPUStencilOperation_Invert = 0x00000004,
  WGPUStencilOperation_IncrementClamp = 0x00000005,
  WGPUStencilOperation_DecrementClamp = 0x00000006,
  WGPUStencilOperation_IncrementWrap = 0x00000007,
  WGPUStencilOperation_DecrementWrap = 0x00000008,
  WGPUStencilOperation_Force32 = 0x7FFFFFFF,
};
enum WGPUBlendOperation : uint32_t {
  WGPUBlendOperation_Undefined = 0x00000000,
  WGPUBlendOperation_Add = 0x00000001,
  WGPUBlendOperation_Subtract = 0x00000002,
  WGPUBlendOperation_ReverseSubtract = 0x00000003,
  WGPUBlendOperation_Min = 0x00000004,
  WGPUBlendOperation_Max = 0x00000005,
  WGPUBlendOperation_Force32 = 0x7FFFFFFF,
};
enum WGPUBlendFactor : uint32_t {
  WGPUBlendFactor_Undefined = 0x00000000,
  WGPUBlendFactor_Zero = 0x00000001,
  WGPUBlendFactor_One = 0x00000002,
  WGPUBlendFactor_Src = 0x00000003,
  WGPUBlendFactor_OneMinusSrc = 0x00000004,
  WGPUBlendFactor_SrcAlpha = 0x00000005,
  WGPUBlendFactor_OneMinusSrcAlpha = 0x00000006,
  WGPUBlendFactor_Dst = 0x00000007,
  WGPUBlendFactor_OneMinusDst = 0x00000008,
  WGPUBlendFactor_DstAlpha = 0x00000009,
  WGPUBlendFactor_OneMinusDstAlpha = 0x0000000A,
  WGPUBlendFactor_SrcAlphaSaturated = 0x0000000B,
  WGPUBlendFactor_Constant = 0x0000000C,
  WGPUBlendFactor_OneMinusConstant = 0x0000000D,
  WGPUBlendFactor_Src1 = 0x0000000E,
  WGPUBlendFactor_OneMinusSrc1 = 0x0000000F,
  WGPUBlendFactor_Src1Alpha = 0x00000010,
  WGPUBlendFactor_OneMinusSrc1Alpha = 0x00000011,
  WGPUBlendFactor_Force32 = 0x7FFFFFFF,
};
enum WGPUAddressMode : uint32_t {
  WGPUAddressMode_Undefined = 0x00000000,
  WGPUAddressMode_ClampToEdge = 0x00000001,
  WGPUAddressMode_Repeat = 0x00000002,
  WGPUAddressMode_MirrorRepeat = 0x00000003,
  WGPUAddressMode_Force32 = 0x7FFFFFFF,
};
enum WGPUFilterMode : uint32_t {
  WGPUFilterMode_Undefined = 0x00000000,
  WGPUFilterMode_Nearest = 0x00000001,
  WGPUFilterMode_Linear = 0x00000002,
  WGPUFilterMode_Force32 = 0x7FFFFFFF,
};
enum WGPUMipmapFilterMode : uint32_t {
  WGPUMipmapFilterMode_Undefined = 0x00000000,
  WGPUMipmapFilterMode_Nearest = 0x00000001,
  WGPUMipmapFilterMode_Linear = 0x00000002,
  WGPUMipmapFilterMode_Force32 = 0x7FFFFFFF,
};
enum WGPUTextureDimension : uint32_t {
  WGPUTextureDimension_Undefined = 0x00000000,
  WGPUTextureDimension_1D = 0x00000001,
  WGPUTextureDimension_2D = 0x00000002,
  WGPUTextureDimension_3D = 0x00000003,
  WGPUTextureDimension_Force32 = 0x7FFFFFFF,
};
enum WGPUErrorFilter : uint32_t {
  WGPUErrorFilter_Validation = 0x00000001,
  WGPUErrorFilter_OutOfMemory = 0x00000002,
  WGPUErrorFilter_Internal = 0x00000003,
  WGPUErrorFilter_Force32 = 0x7FFFFFFF,
};
enum WGPUPopErrorScopeStatus : uint32_t {
  WGPUPopErrorScopeStatus_Success = 0x00000001,
  WGPUPopErrorScopeStatus_CallbackCancelled = 0x00000002,
  WGPUPopErrorScopeStatus_Error = 0x00000003,
  WGPUPopErrorScopeStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUQueueWorkDoneStatus : uint32_t {
  WGPUQueueWorkDoneStatus_Success = 0x00000001,
  WGPUQueueWorkDoneStatus_CallbackCancelled = 0x00000002,
  WGPUQueueWorkDoneStatus_Error = 0x00000003,
  WGPUQueueWorkDoneStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUTextureAspect : uint32_t {
  WGPUTextureAspect_Undefined = 0x00000000,
  WGPUTextureAspect_All = 0x00000001,
  WGPUTextureAspect_StencilOnly = 0x00000002,
  WGPUTextureAspect_DepthOnly = 0x00000003,
  WGPUTextureAspect_Plane0Only = 0x00050000,
  WGPUTextureAspect_Plane1Only = 0x00050001,
  WGPUTextureAspect_Plane2Only = 0x00050002,
  WGPUTextureAspect_Force32 = 0x7FFFFFFF,
};
enum WGPUMapAsyncStatus : uint32_t {
  WGPUMapAsyncStatus_Success = 0x00000001,
  WGPUMapAsyncStatus_CallbackCancelled = 0x00000002,
  WGPUMapAsyncStatus_Error = 0x00000003,
  WGPUMapAsyncStatus_Aborted = 0x00000004,
  WGPUMapAsyncStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUBufferMapState : uint32_t {
  WGPUBufferMapState_Unmapped = 0x00000001,
  WGPUBufferMapState_Pending = 0x00000002,
  WGPUBufferMapState_Mapped = 0x00000003,
  WGPUBufferMapState_Force32 = 0x7FFFFFFF,
};
enum WGPUCompilationInfoRequestStatus : uint32_t {
  WGPUCompilationInfoRequestStatus_Success = 0x00000001,
  WGPUCompilationInfoRequestStatus_CallbackCancelled = 0x00000002,
  WGPUCompilationInfoRequestStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUCompilationMessageType : uint32_t {
  WGPUCompilationMessageType_Error = 0x00000001,
  WGPUCompilationMessageType_Warning = 0x00000002,
  WGPUCompilationMessageType_Info = 0x00000003,
  WGPUCompilationMessageType_Force32 = 0x7FFFFFFF,
};
enum WGPULoadOp : uint32_t {
  WGPULoadOp_Undefined = 0x00000000,
  WGPULoadOp_Load = 0x00000001,
  WGPULoadOp_Clear = 0x00000002,
  WGPULoadOp_ExpandResolveTexture = 0x00050003,
  WGPULoadOp_Force32 = 0x7FFFFFFF,
};
enum WGPUStoreOp : uint32_t {
  WGPUStoreOp_Undefined = 0x00000000,
  WGPUStoreOp_Store = 0x00000001,
  WGPUStoreOp_Discard = 0x00000002,
  WGPUStoreOp_Force32 = 0x7FFFFFFF,
};
enum WGPUCompositeAlphaMode : uint32_t {
  WGPUCompositeAlphaMode_Auto = 0x00000000,
  WGPUCompositeAlphaMode_Opaque = 0x00000001,
  WGPUCompositeAlphaMode_Premultiplied = 0x00000002,
  WGPUCompositeAlphaMode_Unpremultiplied = 0x00000003,
  WGPUCompositeAlphaMode_Inherit = 0x00000004,
  WGPUCompositeAlphaMode_Force32 = 0x7FFFFFFF,
};
enum WGPUPresentMode : uint32_t {
  WGPUPresentMode_Undefined = 0x00000000,
  WGPUPresentMode_Fifo = 0x00000001,
  WGPUPresentMode_FifoRelaxed = 0x00000002,
  WGPUPresentMode_Immediate = 0x00000003,
  WGPUPresentMode_Mailbox = 0x00000004,
  WGPUPresentMode_Force32 = 0x7FFFFFFF,
};
enum WGPUSurfaceGetCurrentTextureStatus : uint32_t {
  WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal = 0x00000001,
  WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal = 0x00000002,
  WGPUSurfaceGetCurrentTextureStatus_Timeout = 0x00000003,
  WGPUSurfaceGetCurrentTextureStatus_Outdated = 0x00000004,
  WGPUSurfaceGetCurrentTextureStatus_Lost = 0x00000005,
  WGPUSurfaceGetCurrentTextureStatus_Error = 0x00000006,
  WGPUSurfaceGetCurrentTextureStatus_Force32 = 0x7FFFFFFF,
};
enum WGPUSType : uint32_t {
  WGPUSType_ShaderSourceSPIRV = 0x00000001,
  WGPUSType_ShaderSourceWGSL = 0x00000002,
  WGPUSType_RenderPassMaxDrawCount = 0x00000003,
  WGPUSType_SurfaceSourceMetalLayer = 0x00000004,
  WGPUSType_SurfaceSourceWindowsHWND = 0x00000005,
  WGPUSType_SurfaceSourceXlibWindow = 0x00000006,
  WGPUSType_SurfaceSourceWaylandSurface = 0x00000007,
  WGPUSType_SurfaceSourceAndroidNativeWindow = 0x00000008,
  WGPUSType_SurfaceSourceXCBWindow = 0x00000009,
  WGPUSType_SurfaceColorManagement = 0x0000000A,
  WGPUSType_RequestAdapterWebXROptions = 0x0000000B,
  WGPUSType_CompatibilityModeLimits = 0x00020000,
  WGPUSType_TextureBindingViewDimensionDescriptor = 0x00020001,
  WGPUSType_EmscriptenSurfaceSourceCanvasHTMLSelector = 0x00040000,
  WGPUSType_SurfaceDescriptorFromWindowsCoreWindow = 0x00050000,
  WGPUSType_ExternalTextureBindingEntry = 0x00050001,
  WGPUSType_ExternalTextureBindingLayout = 0x00050002,
  WGPUSType_SurfaceDescriptorFromWindowsUWPSwapChainPanel = 0x00050003,
  WGPUSType_DawnTextureInternalUsageDescriptor = 0x00050004,
  WGPUSType_DawnEncoderInternalUsageDescriptor = 0x00050005,
  WGPUSType_DawnInstanceDescriptor = 0x00050006,
  WGPUSType_DawnCacheDeviceDescriptor = 0x00050007,
  WGPUSType_DawnAdapterPropertiesPowerPreference = 0x00050008,
  WGPUSType_DawnBufferDescriptorErrorInfoFromWireClient = 0x00050009,
  WGPUSType_DawnTogglesDescriptor = 0x0005000A,
  WGPUSType_DawnShaderModuleSPIRVOptionsDescriptor = 0x0005000B,
  WGPUSType_RequestAdapterOptionsLUID = 0x0005000C,
  WGPUSType_RequestAdapterOptionsGetGLProc = 0x0005000D,
  WGPUSType_RequestAdapterOptionsD3D11Device = 0x0005000E,
  WGPUSType_DawnRenderPassColorAttachmentRenderToSingleSampled = 0x0005000F,
  WGPUSType_RenderPassPixelLocalStorage = 0x00050010,
  WGPUSType_PipelineLayoutPixelLocalStorage = 0x00050011,
  WGPUSType_BufferHostMappedPointer = 0x00050012,
  WGPUSType_AdapterPropertiesMemoryHeaps = 0x00050013,
  WGPUSType_AdapterPropertiesD3D = 0x00050014,
  WGPUSType_AdapterPropertiesVk = 0x00050015,
  WGPUSType_DawnWireWGSLControl = 0x00050016,
  WGPUSType_DawnWGSLBlocklist = 0x00050017,
  WGPUSType_DawnDrmFormatCapabilities = 0x00050018,
  WGPUSType_ShaderModuleCompilationOptions = 0x00050019,
  WGPUSType_ColorTargetStateExpandResolveTextureDawn = 0x0005001A,
  WGPUSType_RenderPassDescriptorExpandResolveRect = 0x0005001B,
  WGPUSType_SharedTextureMemoryVkDedicatedAllocationDescriptor = 0x0005001C,
  WGPUSType_SharedTextureMemoryAHardwareBufferDescriptor = 0x0005001D,
  WGPUSType_SharedTextureMemoryDmaBufDescriptor = 0x0005001E,
  WGPUSType_SharedTextureMemoryOpaqueFDDescriptor = 0x0005001F,
  WGPUSType_SharedTextureMemoryZirconHandleDescriptor = 0x00050020,
  WGPUSType_SharedTextureMemoryDXGISharedHandleDescriptor = 0x00050021,
  WGPUSType_SharedTextureMemoryD3D11Texture2DDescriptor = 0x00050022,
  WGPUSType_SharedTextureMemoryIOSurfaceDescriptor = 0x00050023,
  WGPUSType_SharedTextureMemoryEGLImageDescriptor = 0x00050024,
  WGPUSType_SharedTextureMemoryInitializedBeginState = 0x00050025,
  WGPUSType_SharedTextureMemoryInitializedEndState = 0x00050026,
  WGPUSType_SharedTextureMemoryVkImageLayoutBeginState = 0x00050027,
  WGPUSType_SharedTextureMemoryVkImageLayoutEndState = 0x00050028,
  WGPUSType_SharedTextureMemoryD3DSwapchainBeginState = 0x00050029,
  WGPUSType_SharedFenceVkSemaphoreOpaqueFDDescriptor = 0x0005002A,
  WGPUSType_SharedFenceVkSemaphoreOpaqueFDExportInfo = 0x0005002B,
  WGPUSType_SharedFenceSyncFDDescriptor = 0x0005002C,
  WGPUSType_SharedFenceSyncFDExportInfo = 0x0005002D,
  WGPUSType_SharedFenceVkSemaphoreZirconHandleDescriptor = 0x0005002E,
  WGPUSType_SharedFenceVkSemaphoreZirconHandleExportInfo = 0x0005002F,
  WGPUSType_SharedFenceDXGISharedHandleDescriptor = 0x00050030,
  WGPUSType_SharedFenceDXGISharedHandleExportInfo = 0x00050031,
  WGPUSType_SharedFenceMTLSharedEventDescriptor = 0x00050032,
  WGPUSType_SharedFenceMTLSharedEventExportInfo = 0x00050033,
  WGPUSType_SharedBufferMemoryD3D12ResourceDescriptor = 0x00050034,
  WGPUSType_StaticSamplerBindingLayout = 0x00050035,
  WGPUSType_YCbCrVkDescriptor = 0x00050036,
  WGPUSType_SharedTextureMemoryAHardwareBufferProperties = 0x00050037,
  WGPUSType_AHardwareBufferProperties = 0x00050038,
  WGPUSType_DawnTexelCopyBufferRowAlignmentLimits = 0x0005003A,
  WGPUSType_AdapterPropertiesSubgroupMatrixConfigs = 0x0005003B,
  WGPUSType_SharedFenceEGLSyncDescriptor = 0x0005003C,
  WGPUSType_SharedFenceEGLSyncExportInfo = 0x0005003D,
  WGPUSType_DawnInjectedInvalidSType = 0x0005003E,
  WGPUSType_DawnCompilationMessageUtf16 = 0x0005003F,
  WGPUSType_DawnFakeBufferOOMForTesting = 0x00050040,
  WGPUSType_SurfaceDescriptorFromWindowsWinUISwapChainPanel = 0x00050041,
  WGPUSType_DawnDeviceAllocatorControl = 0x00050042,
  WGPUSType_DawnHostMappedPointerLimits = 0x00050043,
  WGPUSType_RenderPassDescriptorResolveRect = 0x00050044,
  WGPUSType_RequestAdapterWebGPUBackendOptions = 0x00050045,
  WGPUSType_DawnFakeDeviceInitializeErrorForTesting = 0x00050046,
  WGPUSType_Force32 = 0x7FFFFFFF,
};

// ---- Flags (64-bit)
typedef WGPUFlags WGPUShaderStage;
inline constexpr WGPUShaderStage WGPUShaderStage_None = 0x0000000000000000;
inline constexpr WGPUShaderStage WGPUShaderStage_Vertex = 0x0000000000000001;
inline constexpr WGPUShaderStage WGPUShaderStage_Fragment = 0x0000000000000002;
inline constexpr WGPUShaderStage WGPUShaderStage_Compute = 0x0000000000000004;
typedef WGPUFlags WGPUBufferUsage;
inline constexpr WGPUBufferUsage WGPUBufferUsage_None = 0x0000000000000000;
inline constexpr WGPUBufferUsage WGPUBufferUsage_MapRead = 0x0000000000000001;
inline constexpr WGPUBufferUsage WGPUBufferUsage_MapWrite = 0x0000000000000002;
inline constexpr WGPUBufferUsage WGPUBufferUsage_CopySrc = 0x0000000000000004;
inline constexpr WGPUBufferUsage WGPUBufferUsage_CopyDst = 0x0000000000000008;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Index = 0x0000000000000010;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Vertex = 0x0000000000000020;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Uniform = 0x0000000000000040;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Storage = 0x0000000000000080;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Indirect = 0x0000000000000100;
inline constexpr WGPUBufferUsage WGPUBufferUsage_QueryResolve = 0x0000000000000200;
typedef WGPUFlags WGPUColorWriteMask;
inline constexpr WGPUColorWriteMask WGPUColorWriteMask_None = 0x0000000000000000;
inline constexpr WGPUColorWriteMask WGPUColorWriteMask_Red = 0x0000000000000001;
inline constexpr WGPUColorWriteMask WGPUColorWriteMask_Green = 0x0000000000000002;
inline constexpr WGPUColorWriteMask WGPUColorWriteMask_Blue = 0x0000000000000004;
inline constexpr WGPUColorWriteMask WGPUColorWriteMask_Alpha = 0x0000000000000008;
inline constexpr WGPUColorWriteMask WGPUColorWriteMask_All = 0x000000000000000F;
typedef WGPUFlags WGPUTextureUsage;
inline constexpr WGPUTextureUsage WGPUTextureUsage_None = 0x0000000000000000;
inline constexpr WGPUTextureUsage WGPUTextureUsage_CopySrc = 0x0000000000000001;
inline constexpr WGPUTextureUsage WGPUTextureUsage_CopyDst = 0x0000000000000002;
inline constexpr WGPUTextureUsage WGPUTextureUsage_TextureBinding = 0x0000000000000004;
inline constexpr WGPUTextureUsage WGPUTextureUsage_StorageBinding = 0x0000000000000008;
inline constexpr WGPUTextureUsage WGPUTextureUsage_RenderAttachment = 0x0000000000000010;
inline constexpr WGPUTextureUsage WGPUTextureUsage_TransientAttachment = 0x0000000000000020;
inline constexpr WGPUTextureUsage WGPUTextureUsage_StorageAttachment = 0x0000000000000040;
typedef WGPUFlags WGPUMapMode;
inline constexpr WGPUMapMode WGPUMapMode_None = 0x0000000000000000;
inline constexpr WGPUMapMode WGPUMapMode_Read = 0x0000000000000001;
inline constexpr WGPUMapMode WGPUMapMode_Write = 0x0000000000000002;

// ---- Objects
typedef struct WGPUInstanceImpl* WGPUInstance;
typedef struct WGPUSurfaceImpl* WGPUSurface;
typedef struct WGPUAdapterImpl* WGPUAdapter;
typedef struct WGPUDeviceImpl* WGPUDevice;
typedef struct WGPUBindGroupImpl* WGPUBindGroup;
typedef struct WGPUBindGroupLayoutImpl* WGPUBindGroupLayout;
typedef struct WGPUBufferImpl* WGPUBuffer;
typedef struct WGPUSamplerImpl* WGPUSampler;
typedef struct WGPUTextureViewImpl* WGPUTextureView;
typedef struct WGPUCommandEncoderImpl* WGPUCommandEncoder;
typedef struct WGPUComputePipelineImpl* WGPUComputePipeline;
typedef struct WGPUPipelineLayoutImpl* WGPUPipelineLayout;
typedef struct WGPUShaderModuleImpl* WGPUShaderModule;
typedef struct WGPUQuerySetImpl* WGPUQuerySet;
typedef struct WGPURenderPipelineImpl* WGPURenderPipeline;
typedef struct WGPUTextureImpl* WGPUTexture;
typedef struct WGPUQueueImpl* WGPUQueue;
typedef struct WGPUCommandBufferImpl* WGPUCommandBuffer;
typedef struct WGPUComputePassEncoderImpl* WGPUComputePassEncoder;
typedef struct WGPURenderPassEncoderImpl* WGPURenderPassEncoder;

struct WGPUSurfaceDescriptor;
struct WGPUStringView;
struct WGPUFutureWaitInfo;
struct WGPUFuture;
struct WGPURequestAdapterOptions;
struct WGPURequestAdapterCallbackInfo;
struct WGPULimits;
struct WGPUAdapterInfo;
struct WGPUSupportedFeatures;
struct WGPUDeviceDescriptor;
struct WGPUQueueDescriptor;
struct WGPUDeviceLostCallbackInfo;
struct WGPUUncapturedErrorCallbackInfo;
struct WGPURequestDeviceCallbackInfo;
struct WGPUBindGroupDescriptor;
struct WGPUBindGroupEntry;
struct WGPUBindGroupLayoutDescriptor;
struct WGPUBindGroupLayoutEntry;
struct WGPUBufferBindingLayout;
struct WGPUSamplerBindingLayout;
struct WGPUTextureBindingLayout;
struct WGPUStorageTextureBindingLayout;
struct WGPUBufferDescriptor;
struct WGPUCommandEncoderDescriptor;
struct WGPUComputePipelineDescriptor;
struct WGPUComputeState;
struct WGPUConstantEntry;
struct WGPUCreateComputePipelineAsyncCallbackInfo;
struct WGPUPipelineLayoutDescriptor;
struct WGPUQuerySetDescriptor;
struct WGPURenderPipelineDescriptor;
struct WGPUVertexState;
struct WGPUVertexBufferLayout;
struct WGPUVertexAttribute;
struct WGPUPrimitiveState;
struct WGPUDepthStencilState;
struct WGPUStencilFaceState;
struct WGPUMultisampleState;
struct WGPUFragmentState;
struct WGPUColorTargetState;
struct WGPUBlendState;
struct WGPUBlendComponent;
struct WGPUCreateRenderPipelineAsyncCallbackInfo;
struct WGPUSamplerDescriptor;
struct WGPUShaderModuleDescriptor;
struct WGPUTextureDescriptor;
struct WGPUExtent3D;
struct WGPUPopErrorScopeCallbackInfo;
struct WGPUQueueWorkDoneCallbackInfo;
struct WGPUTexelCopyTextureInfo;
struct WGPUOrigin3D;
struct WGPUTexelCopyBufferLayout;
struct WGPUBufferMapCallbackInfo;
struct WGPUTextureViewDescriptor;
struct WGPUCompilationInfoCallbackInfo;
struct WGPUCompilationInfo;
struct WGPUCompilationMessage;
struct WGPUCommandBufferDescriptor;
struct WGPUComputePassDescriptor;
struct WGPUPassTimestampWrites;
struct WGPURenderPassDescriptor;
struct WGPURenderPassColorAttachment;
struct WGPUColor;
struct WGPURenderPassDepthStencilAttachment;
struct WGPUTexelCopyBufferInfo;
struct WGPUSurfaceConfiguration;
struct WGPUSurfaceCapabilities;
struct WGPUSurfaceTexture;
struct WGPUDawnTogglesDescriptor;
struct WGPUDawnCacheDeviceDescriptor;
struct WGPUShaderSourceWGSL;
struct WGPUSurfaceSourceXlibWindow;
struct WGPUSurfaceSourceWindowsHWND;
struct WGPUCompatibilityModeLimits;
struct WGPUInstanceDescriptor;
struct WGPUInstanceCapabilities;

struct WGPUChainedStruct {
  WGPUChainedStruct* next = nullptr;
  WGPUSType sType{};
};

// ---- Callbacks and hooks (each callback gets the two user pointers of its info record)
typedef void (*WGPURequestAdapterCallback)(WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPUDeviceLostCallback)(WGPUDevice const* device, WGPUDeviceLostReason reason, WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPUUncapturedErrorCallback)(WGPUDevice const* device, WGPUErrorType type, WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPURequestDeviceCallback)(WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPUCreateComputePipelineAsyncCallback)(WGPUCreatePipelineAsyncStatus status, WGPUComputePipeline pipeline, WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPUCreateRenderPipelineAsyncCallback)(WGPUCreatePipelineAsyncStatus status, WGPURenderPipeline pipeline, WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPUPopErrorScopeCallback)(WGPUPopErrorScopeStatus status, WGPUErrorType type, WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPUQueueWorkDoneCallback)(WGPUQueueWorkDoneStatus status, WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPUBufferMapCallback)(WGPUMapAsyncStatus status, WGPUStringView message, void* userdata1, void* userdata2);
typedef void (*WGPUCompilationInfoCallback)(WGPUCompilationInfoRequestStatus status, WGPUCompilationInfo const* compilationInfo, void* userdata1, void* userdata2);
typedef size_t (*WGPUDawnLoadCacheDataFunction)(void const* key, size_t keySize, void* value, size_t valueSize, void* userdata);
typedef void (*WGPUDawnStoreCacheDataFunction)(void const* key, size_t keySize, void const* value, size_t valueSize, void* userdata);

// ---- Structures (defaults as the library documents them; layouts checked at the end)
struct WGPUStringView {
  char const* data = nullptr;
  size_t length = WGPU_STRLEN;
};
struct WGPUSurfaceDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
};
struct WGPUFuture {
  uint64_t id{};
};
struct WGPUFutureWaitInfo {
  WGPUFuture future{};
  WGPUBool completed = 0;
};
struct WGPURequestAdapterOptions {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUFeatureLevel featureLevel = WGPUFeatureLevel_Core;
  WGPUPowerPreference powerPreference{};
  WGPUBool forceFallbackAdapter = 0;
  WGPUBackendType backendType{};
  WGPUSurface compatibleSurface{};
};
struct WGPURequestAdapterCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUCallbackMode mode{};
  WGPURequestAdapterCallback callback{};
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPULimits {
  WGPUChainedStruct* nextInChain = nullptr;
  uint32_t maxTextureDimension1D = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxTextureDimension2D = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxTextureDimension3D = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxTextureArrayLayers = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxBindGroups = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxBindGroupsPlusVertexBuffers = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxBindingsPerBindGroup = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxDynamicUniformBuffersPerPipelineLayout = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxDynamicStorageBuffersPerPipelineLayout = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxSampledTexturesPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxSamplersPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxStorageBuffersPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxStorageTexturesPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxUniformBuffersPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  uint64_t maxUniformBufferBindingSize = WGPU_LIMIT_U64_UNDEFINED;
  uint64_t maxStorageBufferBindingSize = WGPU_LIMIT_U64_UNDEFINED;
  uint32_t minUniformBufferOffsetAlignment = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t minStorageBufferOffsetAlignment = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxVertexBuffers = WGPU_LIMIT_U32_UNDEFINED;
  uint64_t maxBufferSize = WGPU_LIMIT_U64_UNDEFINED;
  uint32_t maxVertexAttributes = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxVertexBufferArrayStride = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxInterStageShaderVariables = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxColorAttachments = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxColorAttachmentBytesPerSample = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxComputeWorkgroupStorageSize = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxComputeInvocationsPerWorkgroup = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxComputeWorkgroupSizeX = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxComputeWorkgroupSizeY = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxComputeWorkgroupSizeZ = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxComputeWorkgroupsPerDimension = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxImmediateSize = WGPU_LIMIT_U32_UNDEFINED;
};
struct WGPUAdapterInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView vendor{};
  WGPUStringView architecture{};
  WGPUStringView device{};
  WGPUStringView description{};
  WGPUBackendType backendType{};
  WGPUAdapterType adapterType{};
  uint32_t vendorID{};
  uint32_t deviceID{};
  uint32_t subgroupMinSize{};
  uint32_t subgroupMaxSize{};
};
struct WGPUSupportedFeatures {
  size_t featureCount{};
  WGPUFeatureName const* features = nullptr;
};
struct WGPUQueueDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
};
struct WGPUDeviceLostCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUCallbackMode mode{};
  WGPUDeviceLostCallback callback = nullptr;
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPUUncapturedErrorCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUUncapturedErrorCallback callback = nullptr;
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPUDeviceDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  size_t requiredFeatureCount = 0;
  WGPUFeatureName const* requiredFeatures = nullptr;
  WGPULimits const* requiredLimits = nullptr;
  WGPUQueueDescriptor defaultQueue{};
  WGPUDeviceLostCallbackInfo deviceLostCallbackInfo{};
  WGPUUncapturedErrorCallbackInfo uncapturedErrorCallbackInfo{};
};
struct WGPURequestDeviceCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUCallbackMode mode{};
  WGPURequestDeviceCallback callback{};
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPUBindGroupDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  WGPUBindGroupLayout layout{};
  size_t entryCount{};
  WGPUBindGroupEntry const* entries = nullptr;
};
struct WGPUBindGroupEntry {
  WGPUChainedStruct* nextInChain = nullptr;
  uint32_t binding{};
  WGPUBuffer buffer{};
  uint64_t offset = 0;
  uint64_t size = WGPU_WHOLE_SIZE;
  WGPUSampler sampler{};
  WGPUTextureView textureView{};
};
struct WGPUBindGroupLayoutDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  size_t entryCount{};
  WGPUBindGroupLayoutEntry const* entries = nullptr;
};
struct WGPUBufferBindingLayout {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUBufferBindingType type = WGPUBufferBindingType_Uniform;
  WGPUBool hasDynamicOffset = 0;
  uint64_t minBindingSize = 0;
};
struct WGPUSamplerBindingLayout {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUSamplerBindingType type = WGPUSamplerBindingType_Filtering;
};
struct WGPUTextureBindingLayout {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUTextureSampleType sampleType = WGPUTextureSampleType_Float;
  WGPUTextureViewDimension viewDimension = WGPUTextureViewDimension_2D;
  WGPUBool multisampled = 0;
};
struct WGPUStorageTextureBindingLayout {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStorageTextureAccess access = WGPUStorageTextureAccess_WriteOnly;
  WGPUTextureFormat format{};
  WGPUTextureViewDimension viewDimension = WGPUTextureViewDimension_2D;
};
struct WGPUBindGroupLayoutEntry {
  WGPUChainedStruct* nextInChain = nullptr;
  uint32_t binding{};
  WGPUShaderStage visibility{};
  uint32_t bindingArraySize = 0;
  WGPUBufferBindingLayout buffer{{}, {}, {}, {}};
  WGPUSamplerBindingLayout sampler{{}, {}};
  WGPUTextureBindingLayout texture{{}, {}, {}, {}};
  WGPUStorageTextureBindingLayout storageTexture{{}, {}, {}, {}};
};
struct WGPUBufferDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  WGPUBufferUsage usage{};
  uint64_t size{};
  WGPUBool mappedAtCreation = 0;
};
struct WGPUCommandEncoderDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
};
struct WGPUComputeState {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUShaderModule module{};
  WGPUStringView entryPoint{};
  size_t constantCount = 0;
  WGPUConstantEntry const* constants = nullptr;
};
struct WGPUComputePipelineDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  WGPUPipelineLayout layout{};
  WGPUComputeState compute{};
};
struct WGPUConstantEntry {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView key{};
  double value{};
};
struct WGPUCreateComputePipelineAsyncCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUCallbackMode mode{};
  WGPUCreateComputePipelineAsyncCallback callback{};
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPUPipelineLayoutDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  size_t bindGroupLayoutCount{};
  WGPUBindGroupLayout const* bindGroupLayouts = nullptr;
  uint32_t immediateSize = 0;
};
struct WGPUQuerySetDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  WGPUQueryType type{};
  uint32_t count{};
};
struct WGPUVertexState {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUShaderModule module{};
  WGPUStringView entryPoint{};
  size_t constantCount = 0;
  WGPUConstantEntry const* constants = nullptr;
  size_t bufferCount = 0;
  WGPUVertexBufferLayout const* buffers = nullptr;
};
struct WGPUPrimitiveState {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUPrimitiveTopology topology = WGPUPrimitiveTopology_TriangleList;
  WGPUIndexFormat stripIndexFormat{};
  WGPUFrontFace frontFace = WGPUFrontFace_CCW;
  WGPUCullMode cullMode = WGPUCullMode_None;
  WGPUBool unclippedDepth = 0;
};
struct WGPUMultisampleState {
  WGPUChainedStruct* nextInChain = nullptr;
  uint32_t count = 1;
  uint32_t mask = 0xFFFFFFFF;
  WGPUBool alphaToCoverageEnabled = 0;
};
struct WGPURenderPipelineDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  WGPUPipelineLayout layout{};
  WGPUVertexState vertex{};
  WGPUPrimitiveState primitive{};
  WGPUDepthStencilState const* depthStencil = nullptr;
  WGPUMultisampleState multisample{};
  WGPUFragmentState const* fragment = nullptr;
};
struct WGPUVertexBufferLayout {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUVertexStepMode stepMode{};
  uint64_t arrayStride{};
  size_t attributeCount{};
  WGPUVertexAttribute const* attributes = nullptr;
};
struct WGPUVertexAttribute {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUVertexFormat format{};
  uint64_t offset{};
  uint32_t shaderLocation{};
};
struct WGPUStencilFaceState {
  WGPUCompareFunction compare = WGPUCompareFunction_Always;
  WGPUStencilOperation failOp = WGPUStencilOperation_Keep;
  WGPUStencilOperation depthFailOp = WGPUStencilOperation_Keep;
  WGPUStencilOperation passOp = WGPUStencilOperation_Keep;
};
struct WGPUDepthStencilState {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUTextureFormat format{};
  WGPUOptionalBool depthWriteEnabled{};
  WGPUCompareFunction depthCompare{};
  WGPUStencilFaceState stencilFront{};
  WGPUStencilFaceState stencilBack{};
  uint32_t stencilReadMask = 0xFFFFFFFF;
  uint32_t stencilWriteMask = 0xFFFFFFFF;
  int32_t depthBias = 0;
  float depthBiasSlopeScale = 0.f;
  float depthBiasClamp = 0.f;
};
struct WGPUFragmentState {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUShaderModule module{};
  WGPUStringView entryPoint{};
  size_t constantCount = 0;
  WGPUConstantEntry const* constants = nullptr;
  size_t targetCount{};
  WGPUColorTargetState const* targets = nullptr;
};
struct WGPUColorTargetState {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUTextureFormat format{};
  WGPUBlendState const* blend = nullptr;
  WGPUColorWriteMask writeMask = WGPUColorWriteMask_All;
};
struct WGPUBlendComponent {
  WGPUBlendOperation operation = WGPUBlendOperation_Add;
  WGPUBlendFactor srcFactor = WGPUBlendFactor_One;
  WGPUBlendFactor dstFactor = WGPUBlendFactor_Zero;
};
struct WGPUBlendState {
  WGPUBlendComponent color{};
  WGPUBlendComponent alpha{};
};
struct WGPUCreateRenderPipelineAsyncCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUCallbackMode mode{};
  WGPUCreateRenderPipelineAsyncCallback callback{};
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPUSamplerDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  WGPUAddressMode addressModeU = WGPUAddressMode_ClampToEdge;
  WGPUAddressMode addressModeV = WGPUAddressMode_ClampToEdge;
  WGPUAddressMode addressModeW = WGPUAddressMode_ClampToEdge;
  WGPUFilterMode magFilter = WGPUFilterMode_Nearest;
  WGPUFilterMode minFilter = WGPUFilterMode_Nearest;
  WGPUMipmapFilterMode mipmapFilter = WGPUMipmapFilterMode_Nearest;
  float lodMinClamp = 0.f;
  float lodMaxClamp = 32.f;
  WGPUCompareFunction compare{};
  uint16_t maxAnisotropy = 1;
};
struct WGPUShaderModuleDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
};
struct WGPUExtent3D {
  uint32_t width{};
  uint32_t height = 1;
  uint32_t depthOrArrayLayers = 1;
};
struct WGPUTextureDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  WGPUTextureUsage usage{};
  WGPUTextureDimension dimension = WGPUTextureDimension_2D;
  WGPUExtent3D size{};
  WGPUTextureFormat format{};
  uint32_t mipLevelCount = 1;
  uint32_t sampleCount = 1;
  size_t viewFormatCount = 0;
  WGPUTextureFormat const* viewFormats = nullptr;
};
struct WGPUPopErrorScopeCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUCallbackMode mode{};
  WGPUPopErrorScopeCallback callback{};
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPUQueueWorkDoneCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUCallbackMode mode{};
  WGPUQueueWorkDoneCallback callback{};
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPUOrigin3D {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
};
struct WGPUTexelCopyTextureInfo {
  WGPUTexture texture{};
  uint32_t mipLevel = 0;
  WGPUOrigin3D origin{};
  WGPUTextureAspect aspect = WGPUTextureAspect_All;
};
struct WGPUTexelCopyBufferLayout {
  uint64_t offset = 0;
  uint32_t bytesPerRow = WGPU_COPY_STRIDE_UNDEFINED;
  uint32_t rowsPerImage = WGPU_COPY_STRIDE_UNDEFINED;
};
struct WGPUBufferMapCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUCallbackMode mode{};
  WGPUBufferMapCallback callback{};
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPUTextureViewDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  WGPUTextureFormat format{};
  WGPUTextureViewDimension dimension{};
  uint32_t baseMipLevel = 0;
  uint32_t mipLevelCount = WGPU_MIP_LEVEL_COUNT_UNDEFINED;
  uint32_t baseArrayLayer = 0;
  uint32_t arrayLayerCount = WGPU_ARRAY_LAYER_COUNT_UNDEFINED;
  WGPUTextureAspect aspect = WGPUTextureAspect_All;
  WGPUTextureUsage usage{};
};
struct WGPUCompilationInfoCallbackInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUCallbackMode mode{};
  WGPUCompilationInfoCallback callback{};
  void* userdata1 = nullptr;
  void* userdata2 = nullptr;
};
struct WGPUCompilationInfo {
  WGPUChainedStruct* nextInChain = nullptr;
  size_t messageCount{};
  WGPUCompilationMessage const* messages = nullptr;
};
struct WGPUCompilationMessage {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView message{};
  WGPUCompilationMessageType type{};
  uint64_t lineNum{};
  uint64_t linePos{};
  uint64_t offset{};
  uint64_t length{};
};
struct WGPUCommandBufferDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
};
struct WGPUComputePassDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  WGPUPassTimestampWrites const* timestampWrites = nullptr;
};
struct WGPUPassTimestampWrites {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUQuerySet querySet{};
  uint32_t beginningOfPassWriteIndex = WGPU_QUERY_SET_INDEX_UNDEFINED;
  uint32_t endOfPassWriteIndex = WGPU_QUERY_SET_INDEX_UNDEFINED;
};
struct WGPURenderPassDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUStringView label{};
  size_t colorAttachmentCount{};
  WGPURenderPassColorAttachment const* colorAttachments = nullptr;
  WGPURenderPassDepthStencilAttachment const* depthStencilAttachment = nullptr;
  WGPUQuerySet occlusionQuerySet{};
  WGPUPassTimestampWrites const* timestampWrites = nullptr;
};
struct WGPUColor {
  double r{};
  double g{};
  double b{};
  double a{};
};
struct WGPURenderPassColorAttachment {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUTextureView view{};
  uint32_t depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  WGPUTextureView resolveTarget{};
  WGPULoadOp loadOp{};
  WGPUStoreOp storeOp{};
  WGPUColor clearValue{};
};
struct WGPURenderPassDepthStencilAttachment {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUTextureView view{};
  WGPULoadOp depthLoadOp{};
  WGPUStoreOp depthStoreOp{};
  float depthClearValue = WGPU_DEPTH_CLEAR_VALUE_UNDEFINED;
  WGPUBool depthReadOnly = 0;
  WGPULoadOp stencilLoadOp{};
  WGPUStoreOp stencilStoreOp{};
  uint32_t stencilClearValue = 0;
  WGPUBool stencilReadOnly = 0;
};
struct WGPUTexelCopyBufferInfo {
  WGPUTexelCopyBufferLayout layout{};
  WGPUBuffer buffer{};
};
struct WGPUSurfaceConfiguration {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUDevice device{};
  WGPUTextureFormat format{};
  WGPUTextureUsage usage = WGPUTextureUsage_RenderAttachment;
  uint32_t width{};
  uint32_t height{};
  size_t viewFormatCount = 0;
  WGPUTextureFormat const* viewFormats = nullptr;
  WGPUCompositeAlphaMode alphaMode = WGPUCompositeAlphaMode_Auto;
  WGPUPresentMode presentMode = WGPUPresentMode_Fifo;
};
struct WGPUSurfaceCapabilities {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUTextureUsage usages{};
  size_t formatCount{};
  WGPUTextureFormat const* formats = nullptr;
  size_t presentModeCount{};
  WGPUPresentMode const* presentModes = nullptr;
  size_t alphaModeCount{};
  WGPUCompositeAlphaMode const* alphaModes = nullptr;
};
struct WGPUSurfaceTexture {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUTexture texture{};
  WGPUSurfaceGetCurrentTextureStatus status{};
};
struct WGPUDawnTogglesDescriptor {
  WGPUChainedStruct chain{nullptr, WGPUSType_DawnTogglesDescriptor};
  size_t enabledToggleCount = 0;
  char const* const* enabledToggles = nullptr;
  size_t disabledToggleCount = 0;
  char const* const* disabledToggles = nullptr;
};
struct WGPUDawnCacheDeviceDescriptor {
  WGPUChainedStruct chain{nullptr, WGPUSType_DawnCacheDeviceDescriptor};
  WGPUStringView isolationKey{};
  WGPUDawnLoadCacheDataFunction loadDataFunction = nullptr;
  WGPUDawnStoreCacheDataFunction storeDataFunction = nullptr;
  void* functionUserdata = nullptr;
};
struct WGPUShaderSourceWGSL {
  WGPUChainedStruct chain{nullptr, WGPUSType_ShaderSourceWGSL};
  WGPUStringView code{};
};
struct WGPUSurfaceSourceXlibWindow {
  WGPUChainedStruct chain{nullptr, WGPUSType_SurfaceSourceXlibWindow};
  void* display = nullptr;
  uint64_t window{};
};
struct WGPUSurfaceSourceWindowsHWND {
  WGPUChainedStruct chain{nullptr, WGPUSType_SurfaceSourceWindowsHWND};
  void* hinstance = nullptr;
  void* hwnd = nullptr;
};
struct WGPUCompatibilityModeLimits {
  WGPUChainedStruct chain{nullptr, WGPUSType_CompatibilityModeLimits};
  uint32_t maxStorageBuffersInVertexStage = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxStorageTexturesInVertexStage = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxStorageBuffersInFragmentStage = WGPU_LIMIT_U32_UNDEFINED;
  uint32_t maxStorageTexturesInFragmentStage = WGPU_LIMIT_U32_UNDEFINED;
};
struct WGPUInstanceCapabilities {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUBool timedWaitAnyEnable = 0;
  size_t timedWaitAnyMaxCount = 0;
};
struct WGPUInstanceDescriptor {
  WGPUChainedStruct* nextInChain = nullptr;
  WGPUInstanceCapabilities capabilities{};
};

// ---- Functions
extern "C" {
WGPUInstance wgpuCreateInstance(WGPUInstanceDescriptor const* descriptor);
WGPUStatus wgpuGetInstanceCapabilities(WGPUInstanceCapabilities* capabilities);
void wgpuAdapterInfoFreeMembers(WGPUAdapterInfo value);
void wgpuSupportedFeaturesFreeMembers(WGPUSupportedFeatures value);
void wgpuSurfaceCapabilitiesFreeMembers(WGPUSurfaceCapabilities value);
// instance
WGPUSurface wgpuInstanceCreateSurface(WGPUInstance instance, WGPUSurfaceDescriptor const* descriptor);
void wgpuInstanceProcessEvents(WGPUInstance instance);
WGPUWaitStatus wgpuInstanceWaitAny(WGPUInstance instance, size_t futureCount, WGPUFutureWaitInfo* futures, uint64_t timeoutNS);
WGPUFuture wgpuInstanceRequestAdapter(WGPUInstance instance, WGPURequestAdapterOptions const* options, WGPURequestAdapterCallbackInfo callbackInfo);
WGPUBool wgpuInstanceHasWGSLLanguageFeature(WGPUInstance instance, WGPUWGSLLanguageFeatureName feature);
void wgpuInstanceAddRef(WGPUInstance instance);
void wgpuInstanceRelease(WGPUInstance instance);
// adapter
WGPUInstance wgpuAdapterGetInstance(WGPUAdapter adapter);
WGPUStatus wgpuAdapterGetLimits(WGPUAdapter adapter, WGPULimits* limits);
WGPUStatus wgpuAdapterGetInfo(WGPUAdapter adapter, WGPUAdapterInfo* info);
WGPUBool wgpuAdapterHasFeature(WGPUAdapter adapter, WGPUFeatureName feature);
void wgpuAdapterGetFeatures(WGPUAdapter adapter, WGPUSupportedFeatures* features);
WGPUFuture wgpuAdapterRequestDevice(WGPUAdapter adapter, WGPUDeviceDescriptor const* descriptor, WGPURequestDeviceCallbackInfo callbackInfo);
WGPUDevice wgpuAdapterCreateDevice(WGPUAdapter adapter, WGPUDeviceDescriptor const* descriptor);
void wgpuAdapterAddRef(WGPUAdapter adapter);
void wgpuAdapterRelease(WGPUAdapter adapter);
// device
WGPUBindGroup wgpuDeviceCreateBindGroup(WGPUDevice device, WGPUBindGroupDescriptor const* descriptor);
WGPUBindGroupLayout wgpuDeviceCreateBindGroupLayout(WGPUDevice device, WGPUBindGroupLayoutDescriptor const* descriptor);
WGPUBuffer wgpuDeviceCreateBuffer(WGPUDevice device, WGPUBufferDescriptor const* descriptor);
WGPUBuffer wgpuDeviceCreateErrorBuffer(WGPUDevice device, WGPUBufferDescriptor const* descriptor);
WGPUCommandEncoder wgpuDeviceCreateCommandEncoder(WGPUDevice device, WGPUCommandEncoderDescriptor const* descriptor);
WGPUComputePipeline wgpuDeviceCreateComputePipeline(WGPUDevice device, WGPUComputePipelineDescriptor const* descriptor);
WGPUFuture wgpuDeviceCreateComputePipelineAsync(WGPUDevice device, WGPUComputePipelineDescriptor const* descriptor, WGPUCreateComputePipelineAsyncCallbackInfo callbackInfo);
WGPUPipelineLayout wgpuDeviceCreatePipelineLayout(WGPUDevice device, WGPUPipelineLayoutDescriptor const* descriptor);
WGPUQuerySet wgpuDeviceCreateQuerySet(WGPUDevice device, WGPUQuerySetDescriptor const* descriptor);
WGPUFuture wgpuDeviceCreateRenderPipelineAsync(WGPUDevice device, WGPURenderPipelineDescriptor const* descriptor, WGPUCreateRenderPipelineAsyncCallbackInfo callbackInfo);
WGPURenderPipeline wgpuDeviceCreateRenderPipeline(WGPUDevice device, WGPURenderPipelineDescriptor const* descriptor);
WGPUSampler wgpuDeviceCreateSampler(WGPUDevice device, WGPUSamplerDescriptor const* descriptor);
WGPUShaderModule wgpuDeviceCreateShaderModule(WGPUDevice device, WGPUShaderModuleDescriptor const* descriptor);
WGPUShaderModule wgpuDeviceCreateErrorShaderModule(WGPUDevice device, WGPUShaderModuleDescriptor const* descriptor, WGPUStringView errorMessage);
WGPUTexture wgpuDeviceCreateTexture(WGPUDevice device, WGPUTextureDescriptor const* descriptor);
WGPUTexture wgpuDeviceCreateErrorTexture(WGPUDevice device, WGPUTextureDescriptor const* descriptor);
void wgpuDeviceDestroy(WGPUDevice device);
WGPUStatus wgpuDeviceGetLimits(WGPUDevice device, WGPULimits* limits);
WGPUFuture wgpuDeviceGetLostFuture(WGPUDevice device);
WGPUBool wgpuDeviceHasFeature(WGPUDevice device, WGPUFeatureName feature);
void wgpuDeviceGetFeatures(WGPUDevice device, WGPUSupportedFeatures* features);
WGPUStatus wgpuDeviceGetAdapterInfo(WGPUDevice device, WGPUAdapterInfo* adapterInfo);
WGPUAdapter wgpuDeviceGetAdapter(WGPUDevice device);
WGPUQueue wgpuDeviceGetQueue(WGPUDevice device);
void wgpuDeviceInjectError(WGPUDevice device, WGPUErrorType type, WGPUStringView message);
void wgpuDeviceForceLoss(WGPUDevice device, WGPUDeviceLostReason type, WGPUStringView message);
void wgpuDeviceTick(WGPUDevice device);
void wgpuDevicePushErrorScope(WGPUDevice device, WGPUErrorFilter filter);
WGPUFuture wgpuDevicePopErrorScope(WGPUDevice device, WGPUPopErrorScopeCallbackInfo callbackInfo);
void wgpuDeviceSetLabel(WGPUDevice device, WGPUStringView label);
void wgpuDeviceValidateTextureDescriptor(WGPUDevice device, WGPUTextureDescriptor const* descriptor);
void wgpuDeviceAddRef(WGPUDevice device);
void wgpuDeviceRelease(WGPUDevice device);
// queue
void wgpuQueueSubmit(WGPUQueue queue, size_t commandCount, WGPUCommandBuffer const* commands);
WGPUFuture wgpuQueueOnSubmittedWorkDone(WGPUQueue queue, WGPUQueueWorkDoneCallbackInfo callbackInfo);
void wgpuQueueWriteBuffer(WGPUQueue queue, WGPUBuffer buffer, uint64_t bufferOffset, void const* data, size_t size);
void wgpuQueueWriteTexture(WGPUQueue queue, WGPUTexelCopyTextureInfo const* destination, void const* data, size_t dataSize, WGPUTexelCopyBufferLayout const* dataLayout, WGPUExtent3D const* writeSize);
void wgpuQueueSetLabel(WGPUQueue queue, WGPUStringView label);
void wgpuQueueAddRef(WGPUQueue queue);
void wgpuQueueRelease(WGPUQueue queue);
// buffer
WGPUFuture wgpuBufferMapAsync(WGPUBuffer buffer, WGPUMapMode mode, size_t offset, size_t size, WGPUBufferMapCallbackInfo callbackInfo);
void* wgpuBufferGetMappedRange(WGPUBuffer buffer, size_t offset, size_t size);
void const* wgpuBufferGetConstMappedRange(WGPUBuffer buffer, size_t offset, size_t size);
WGPUStatus wgpuBufferWriteMappedRange(WGPUBuffer buffer, size_t offset, void const* data, size_t size);
WGPUStatus wgpuBufferReadMappedRange(WGPUBuffer buffer, size_t offset, void* data, size_t size);
void wgpuBufferSetLabel(WGPUBuffer buffer, WGPUStringView label);
WGPUBufferUsage wgpuBufferGetUsage(WGPUBuffer buffer);
uint64_t wgpuBufferGetSize(WGPUBuffer buffer);
WGPUBufferMapState wgpuBufferGetMapState(WGPUBuffer buffer);
void wgpuBufferUnmap(WGPUBuffer buffer);
void wgpuBufferDestroy(WGPUBuffer buffer);
void wgpuBufferAddRef(WGPUBuffer buffer);
void wgpuBufferRelease(WGPUBuffer buffer);
// texture
WGPUTextureView wgpuTextureCreateView(WGPUTexture texture, WGPUTextureViewDescriptor const* descriptor);
WGPUTextureView wgpuTextureCreateErrorView(WGPUTexture texture, WGPUTextureViewDescriptor const* descriptor);
void wgpuTextureSetLabel(WGPUTexture texture, WGPUStringView label);
uint32_t wgpuTextureGetWidth(WGPUTexture texture);
uint32_t wgpuTextureGetHeight(WGPUTexture texture);
uint32_t wgpuTextureGetDepthOrArrayLayers(WGPUTexture texture);
uint32_t wgpuTextureGetMipLevelCount(WGPUTexture texture);
uint32_t wgpuTextureGetSampleCount(WGPUTexture texture);
WGPUTextureDimension wgpuTextureGetDimension(WGPUTexture texture);
WGPUTextureFormat wgpuTextureGetFormat(WGPUTexture texture);
WGPUTextureUsage wgpuTextureGetUsage(WGPUTexture texture);
void wgpuTextureDestroy(WGPUTexture texture);
void wgpuTextureAddRef(WGPUTexture texture);
void wgpuTextureRelease(WGPUTexture texture);
// texture view
void wgpuTextureViewSetLabel(WGPUTextureView textureView, WGPUStringView label);
void wgpuTextureViewAddRef(WGPUTextureView textureView);
void wgpuTextureViewRelease(WGPUTextureView textureView);
// sampler
void wgpuSamplerSetLabel(WGPUSampler sampler, WGPUStringView label);
void wgpuSamplerAddRef(WGPUSampler sampler);
void wgpuSamplerRelease(WGPUSampler sampler);
// bind group
void wgpuBindGroupSetLabel(WGPUBindGroup bindGroup, WGPUStringView label);
void wgpuBindGroupAddRef(WGPUBindGroup bindGroup);
void wgpuBindGroupRelease(WGPUBindGroup bindGroup);
// bind group layout
void wgpuBindGroupLayoutSetLabel(WGPUBindGroupLayout bindGroupLayout, WGPUStringView label);
void wgpuBindGroupLayoutAddRef(WGPUBindGroupLayout bindGroupLayout);
void wgpuBindGroupLayoutRelease(WGPUBindGroupLayout bindGroupLayout);
// pipeline layout
void wgpuPipelineLayoutSetLabel(WGPUPipelineLayout pipelineLayout, WGPUStringView label);
void wgpuPipelineLayoutAddRef(WGPUPipelineLayout pipelineLayout);
void wgpuPipelineLayoutRelease(WGPUPipelineLayout pipelineLayout);
// shader module
WGPUFuture wgpuShaderModuleGetCompilationInfo(WGPUShaderModule shaderModule, WGPUCompilationInfoCallbackInfo callbackInfo);
void wgpuShaderModuleSetLabel(WGPUShaderModule shaderModule, WGPUStringView label);
void wgpuShaderModuleAddRef(WGPUShaderModule shaderModule);
void wgpuShaderModuleRelease(WGPUShaderModule shaderModule);
// render pipeline
WGPUBindGroupLayout wgpuRenderPipelineGetBindGroupLayout(WGPURenderPipeline renderPipeline, uint32_t groupIndex);
void wgpuRenderPipelineSetLabel(WGPURenderPipeline renderPipeline, WGPUStringView label);
void wgpuRenderPipelineAddRef(WGPURenderPipeline renderPipeline);
void wgpuRenderPipelineRelease(WGPURenderPipeline renderPipeline);
// compute pipeline
WGPUBindGroupLayout wgpuComputePipelineGetBindGroupLayout(WGPUComputePipeline computePipeline, uint32_t groupIndex);
void wgpuComputePipelineSetLabel(WGPUComputePipeline computePipeline, WGPUStringView label);
void wgpuComputePipelineAddRef(WGPUComputePipeline computePipeline);
void wgpuComputePipelineRelease(WGPUComputePipeline computePipeline);
// command encoder
WGPUCommandBuffer wgpuCommandEncoderFinish(WGPUCommandEncoder commandEncoder, WGPUCommandBufferDescriptor const* descriptor);
WGPUComputePassEncoder wgpuCommandEncoderBeginComputePass(WGPUCommandEncoder commandEncoder, WGPUComputePassDescriptor const* descriptor);
WGPURenderPassEncoder wgpuCommandEncoderBeginRenderPass(WGPUCommandEncoder commandEncoder, WGPURenderPassDescriptor const* descriptor);
void wgpuCommandEncoderCopyBufferToBuffer(WGPUCommandEncoder commandEncoder, WGPUBuffer source, uint64_t sourceOffset, WGPUBuffer destination, uint64_t destinationOffset, uint64_t size);
void wgpuCommandEncoderCopyBufferToTexture(WGPUCommandEncoder commandEncoder, WGPUTexelCopyBufferInfo const* source, WGPUTexelCopyTextureInfo const* destination, WGPUExtent3D const* copySize);
void wgpuCommandEncoderCopyTextureToBuffer(WGPUCommandEncoder commandEncoder, WGPUTexelCopyTextureInfo const* source, WGPUTexelCopyBufferInfo const* destination, WGPUExtent3D const* copySize);
void wgpuCommandEncoderCopyTextureToTexture(WGPUCommandEncoder commandEncoder, WGPUTexelCopyTextureInfo const* source, WGPUTexelCopyTextureInfo const* destination, WGPUExtent3D const* copySize);
void wgpuCommandEncoderClearBuffer(WGPUCommandEncoder commandEncoder, WGPUBuffer buffer, uint64_t offset, uint64_t size);
void wgpuCommandEncoderInjectValidationError(WGPUCommandEncoder commandEncoder, WGPUStringView message);
void wgpuCommandEncoderInsertDebugMarker(WGPUCommandEncoder commandEncoder, WGPUStringView markerLabel);
void wgpuCommandEncoderPopDebugGroup(WGPUCommandEncoder commandEncoder);
void wgpuCommandEncoderPushDebugGroup(WGPUCommandEncoder commandEncoder, WGPUStringView groupLabel);
void wgpuCommandEncoderResolveQuerySet(WGPUCommandEncoder commandEncoder, WGPUQuerySet querySet, uint32_t firstQuery, uint32_t queryCount, WGPUBuffer destination, uint64_t destinationOffset);
void wgpuCommandEncoderWriteBuffer(WGPUCommandEncoder commandEncoder, WGPUBuffer buffer, uint64_t bufferOffset, uint8_t const* data, uint64_t size);
void wgpuCommandEncoderWriteTimestamp(WGPUCommandEncoder commandEncoder, WGPUQuerySet querySet, uint32_t queryIndex);
void wgpuCommandEncoderSetLabel(WGPUCommandEncoder commandEncoder, WGPUStringView label);
void wgpuCommandEncoderAddRef(WGPUCommandEncoder commandEncoder);
void wgpuCommandEncoderRelease(WGPUCommandEncoder commandEncoder);
// command buffer
void wgpuCommandBufferSetLabel(WGPUCommandBuffer commandBuffer, WGPUStringView label);
void wgpuCommandBufferAddRef(WGPUCommandBuffer commandBuffer);
void wgpuCommandBufferRelease(WGPUCommandBuffer commandBuffer);
// render pass encoder
void wgpuRenderPassEncoderSetPipeline(WGPURenderPassEncoder renderPassEncoder, WGPURenderPipeline pipeline);
void wgpuRenderPassEncoderSetBindGroup(WGPURenderPassEncoder renderPassEncoder, uint32_t groupIndex, WGPUBindGroup group, size_t dynamicOffsetCount, uint32_t const* dynamicOffsets);
void wgpuRenderPassEncoderDraw(WGPURenderPassEncoder renderPassEncoder, uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex, uint32_t firstInstance);
void wgpuRenderPassEncoderDrawIndexed(WGPURenderPassEncoder renderPassEncoder, uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex, int32_t baseVertex, uint32_t firstInstance);
void wgpuRenderPassEncoderDrawIndirect(WGPURenderPassEncoder renderPassEncoder, WGPUBuffer indirectBuffer, uint64_t indirectOffset);
void wgpuRenderPassEncoderDrawIndexedIndirect(WGPURenderPassEncoder renderPassEncoder, WGPUBuffer indirectBuffer, uint64_t indirectOffset);
void wgpuRenderPassEncoderMultiDrawIndirect(WGPURenderPassEncoder renderPassEncoder, WGPUBuffer indirectBuffer, uint64_t indirectOffset, uint32_t maxDrawCount, WGPUBuffer drawCountBuffer, uint64_t drawCountBufferOffset);
void wgpuRenderPassEncoderMultiDrawIndexedIndirect(WGPURenderPassEncoder renderPassEncoder, WGPUBuffer indirectBuffer, uint64_t indirectOffset, uint32_t maxDrawCount, WGPUBuffer drawCountBuffer, uint64_t drawCountBufferOffset);
void wgpuRenderPassEncoderInsertDebugMarker(WGPURenderPassEncoder renderPassEncoder, WGPUStringView markerLabel);
void wgpuRenderPassEncoderPopDebugGroup(WGPURenderPassEncoder renderPassEncoder);
void wgpuRenderPassEncoderPushDebugGroup(WGPURenderPassEncoder renderPassEncoder, WGPUStringView groupLabel);
void wgpuRenderPassEncoderSetStencilReference(WGPURenderPassEncoder renderPassEncoder, uint32_t reference);
void wgpuRenderPassEncoderSetBlendConstant(WGPURenderPassEncoder renderPassEncoder, WGPUColor const* color);
void wgpuRenderPassEncoderSetViewport(WGPURenderPassEncoder renderPassEncoder, float x, float y, float width, float height, float minDepth, float maxDepth);
void wgpuRenderPassEncoderSetScissorRect(WGPURenderPassEncoder renderPassEncoder, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
void wgpuRenderPassEncoderSetVertexBuffer(WGPURenderPassEncoder renderPassEncoder, uint32_t slot, WGPUBuffer buffer, uint64_t offset, uint64_t size);
void wgpuRenderPassEncoderSetIndexBuffer(WGPURenderPassEncoder renderPassEncoder, WGPUBuffer buffer, WGPUIndexFormat format, uint64_t offset, uint64_t size);
void wgpuRenderPassEncoderBeginOcclusionQuery(WGPURenderPassEncoder renderPassEncoder, uint32_t queryIndex);
void wgpuRenderPassEncoderEndOcclusionQuery(WGPURenderPassEncoder renderPassEncoder);
void wgpuRenderPassEncoderPixelLocalStorageBarrier(WGPURenderPassEncoder renderPassEncoder);
void wgpuRenderPassEncoderEnd(WGPURenderPassEncoder renderPassEncoder);
void wgpuRenderPassEncoderSetLabel(WGPURenderPassEncoder renderPassEncoder, WGPUStringView label);
void wgpuRenderPassEncoderSetImmediateData(WGPURenderPassEncoder renderPassEncoder, uint32_t offset, void const* data, size_t size);
void wgpuRenderPassEncoderAddRef(WGPURenderPassEncoder renderPassEncoder);
void wgpuRenderPassEncoderRelease(WGPURenderPassEncoder renderPassEncoder);
// compute pass encoder
void wgpuComputePassEncoderInsertDebugMarker(WGPUComputePassEncoder computePassEncoder, WGPUStringView markerLabel);
void wgpuComputePassEncoderPopDebugGroup(WGPUComputePassEncoder computePassEncoder);
void wgpuComputePassEncoderPushDebugGroup(WGPUComputePassEncoder computePassEncoder, WGPUStringView groupLabel);
void wgpuComputePassEncoderSetPipeline(WGPUComputePassEncoder computePassEncoder, WGPUComputePipeline pipeline);
void wgpuComputePassEncoderSetBindGroup(WGPUComputePassEncoder computePassEncoder, uint32_t groupIndex, WGPUBindGroup group, size_t dynamicOffsetCount, uint32_t const* dynamicOffsets);
void wgpuComputePassEncoderDispatchWorkgroups(WGPUComputePassEncoder computePassEncoder, uint32_t workgroupCountX, uint32_t workgroupCountY, uint32_t workgroupCountZ);
void wgpuComputePassEncoderDispatchWorkgroupsIndirect(WGPUComputePassEncoder computePassEncoder, WGPUBuffer indirectBuffer, uint64_t indirectOffset);
void wgpuComputePassEncoderEnd(WGPUComputePassEncoder computePassEncoder);
void wgpuComputePassEncoderSetLabel(WGPUComputePassEncoder computePassEncoder, WGPUStringView label);
void wgpuComputePassEncoderSetImmediateData(WGPUComputePassEncoder computePassEncoder, uint32_t offset, void const* data, size_t size);
void wgpuComputePassEncoderAddRef(WGPUComputePassEncoder computePassEncoder);
void wgpuComputePassEncoderRelease(WGPUComputePassEncoder computePassEncoder);
// surface
void wgpuSurfaceConfigure(WGPUSurface surface, WGPUSurfaceConfiguration const* config);
WGPUStatus wgpuSurfaceGetCapabilities(WGPUSurface surface, WGPUAdapter adapter, WGPUSurfaceCapabilities* capabilities);
void wgpuSurfaceGetCurrentTexture(WGPUSurface surface, WGPUSurfaceTexture* surfaceTexture);
void wgpuSurfacePresent(WGPUSurface surface);
void wgpuSurfaceUnconfigure(WGPUSurface surface);
void wgpuSurfaceSetLabel(WGPUSurface surface, WGPUStringView label);
void wgpuSurfaceAddRef(WGPUSurface surface);
void wgpuSurfaceRelease(WGPUSurface surface);
// query set
void wgpuQuerySetSetLabel(WGPUQuerySet querySet, WGPUStringView label);
WGPUQueryType wgpuQuerySetGetType(WGPUQuerySet querySet);
uint32_t wgpuQuerySetGetCount(WGPUQuerySet querySet);
void wgpuQuerySetDestroy(WGPUQuerySet querySet);
void wgpuQuerySetAddRef(WGPUQuerySet querySet);
void wgpuQuerySetRelease(WGPUQuerySet querySet);
}  // extern "C"

// ---- Layouts of the library build
static_assert(sizeof(WGPUChainedStruct) == 16 && alignof(WGPUChainedStruct) == 8);
static_assert(offsetof(WGPUChainedStruct, next) == 0);
static_assert(offsetof(WGPUChainedStruct, sType) == 8);
static_assert(sizeof(WGPUStringView) == 16 && alignof(WGPUStringView) == 8);
static_assert(offsetof(WGPUStringView, data) == 0);
static_assert(offsetof(WGPUStringView, length) == 8);
static_assert(sizeof(WGPUSurfaceDescriptor) == 24 && alignof(WGPUSurfaceDescriptor) == 8);
static_assert(offsetof(WGPUSurfaceDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUSurfaceDescriptor, label) == 8);
static_assert(sizeof(WGPUFuture) == 8 && alignof(WGPUFuture) == 8);
static_assert(offsetof(WGPUFuture, id) == 0);
static_assert(sizeof(WGPUFutureWaitInfo) == 16 && alignof(WGPUFutureWaitInfo) == 8);
static_assert(offsetof(WGPUFutureWaitInfo, future) == 0);
static_assert(offsetof(WGPUFutureWaitInfo, completed) == 8);
static_assert(sizeof(WGPURequestAdapterOptions) == 32 && alignof(WGPURequestAdapterOptions) == 8);
static_assert(offsetof(WGPURequestAdapterOptions, nextInChain) == 0);
static_assert(offsetof(WGPURequestAdapterOptions, featureLevel) == 8);
static_assert(offsetof(WGPURequestAdapterOptions, powerPreference) == 12);
static_assert(offsetof(WGPURequestAdapterOptions, forceFallbackAdapter) == 16);
static_assert(offsetof(WGPURequestAdapterOptions, backendType) == 20);
static_assert(offsetof(WGPURequestAdapterOptions, compatibleSurface) == 24);
static_assert(sizeof(WGPURequestAdapterCallbackInfo) == 40 && alignof(WGPURequestAdapterCallbackInfo) == 8);
static_assert(offsetof(WGPURequestAdapterCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPURequestAdapterCallbackInfo, mode) == 8);
static_assert(offsetof(WGPURequestAdapterCallbackInfo, callback) == 16);
static_assert(offsetof(WGPURequestAdapterCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPURequestAdapterCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPULimits) == 152 && alignof(WGPULimits) == 8);
static_assert(offsetof(WGPULimits, nextInChain) == 0);
static_assert(offsetof(WGPULimits, maxTextureDimension1D) == 8);
static_assert(offsetof(WGPULimits, maxTextureDimension2D) == 12);
static_assert(offsetof(WGPULimits, maxTextureDimension3D) == 16);
static_assert(offsetof(WGPULimits, maxTextureArrayLayers) == 20);
static_assert(offsetof(WGPULimits, maxBindGroups) == 24);
static_assert(offsetof(WGPULimits, maxBindGroupsPlusVertexBuffers) == 28);
static_assert(offsetof(WGPULimits, maxBindingsPerBindGroup) == 32);
static_assert(offsetof(WGPULimits, maxDynamicUniformBuffersPerPipelineLayout) == 36);
static_assert(offsetof(WGPULimits, maxDynamicStorageBuffersPerPipelineLayout) == 40);
static_assert(offsetof(WGPULimits, maxSampledTexturesPerShaderStage) == 44);
static_assert(offsetof(WGPULimits, maxSamplersPerShaderStage) == 48);
static_assert(offsetof(WGPULimits, maxStorageBuffersPerShaderStage) == 52);
static_assert(offsetof(WGPULimits, maxStorageTexturesPerShaderStage) == 56);
static_assert(offsetof(WGPULimits, maxUniformBuffersPerShaderStage) == 60);
static_assert(offsetof(WGPULimits, maxUniformBufferBindingSize) == 64);
static_assert(offsetof(WGPULimits, maxStorageBufferBindingSize) == 72);
static_assert(offsetof(WGPULimits, minUniformBufferOffsetAlignment) == 80);
static_assert(offsetof(WGPULimits, minStorageBufferOffsetAlignment) == 84);
static_assert(offsetof(WGPULimits, maxVertexBuffers) == 88);
static_assert(offsetof(WGPULimits, maxBufferSize) == 96);
static_assert(offsetof(WGPULimits, maxVertexAttributes) == 104);
static_assert(offsetof(WGPULimits, maxVertexBufferArrayStride) == 108);
static_assert(offsetof(WGPULimits, maxInterStageShaderVariables) == 112);
static_assert(offsetof(WGPULimits, maxColorAttachments) == 116);
static_assert(offsetof(WGPULimits, maxColorAttachmentBytesPerSample) == 120);
static_assert(offsetof(WGPULimits, maxComputeWorkgroupStorageSize) == 124);
static_assert(offsetof(WGPULimits, maxComputeInvocationsPerWorkgroup) == 128);
static_assert(offsetof(WGPULimits, maxComputeWorkgroupSizeX) == 132);
static_assert(offsetof(WGPULimits, maxComputeWorkgroupSizeY) == 136);
static_assert(offsetof(WGPULimits, maxComputeWorkgroupSizeZ) == 140);
static_assert(offsetof(WGPULimits, maxComputeWorkgroupsPerDimension) == 144);
static_assert(offsetof(WGPULimits, maxImmediateSize) == 148);
static_assert(sizeof(WGPUAdapterInfo) == 96 && alignof(WGPUAdapterInfo) == 8);
static_assert(offsetof(WGPUAdapterInfo, nextInChain) == 0);
static_assert(offsetof(WGPUAdapterInfo, vendor) == 8);
static_assert(offsetof(WGPUAdapterInfo, architecture) == 24);
static_assert(offsetof(WGPUAdapterInfo, device) == 40);
static_assert(offsetof(WGPUAdapterInfo, description) == 56);
static_assert(offsetof(WGPUAdapterInfo, backendType) == 72);
static_assert(offsetof(WGPUAdapterInfo, adapterType) == 76);
static_assert(offsetof(WGPUAdapterInfo, vendorID) == 80);
static_assert(offsetof(WGPUAdapterInfo, deviceID) == 84);
static_assert(offsetof(WGPUAdapterInfo, subgroupMinSize) == 88);
static_assert(offsetof(WGPUAdapterInfo, subgroupMaxSize) == 92);
static_assert(sizeof(WGPUSupportedFeatures) == 16 && alignof(WGPUSupportedFeatures) == 8);
static_assert(offsetof(WGPUSupportedFeatures, featureCount) == 0);
static_assert(offsetof(WGPUSupportedFeatures, features) == 8);
static_assert(sizeof(WGPUQueueDescriptor) == 24 && alignof(WGPUQueueDescriptor) == 8);
static_assert(offsetof(WGPUQueueDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUQueueDescriptor, label) == 8);
static_assert(sizeof(WGPUDeviceLostCallbackInfo) == 40 && alignof(WGPUDeviceLostCallbackInfo) == 8);
static_assert(offsetof(WGPUDeviceLostCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPUDeviceLostCallbackInfo, mode) == 8);
static_assert(offsetof(WGPUDeviceLostCallbackInfo, callback) == 16);
static_assert(offsetof(WGPUDeviceLostCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPUDeviceLostCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPUUncapturedErrorCallbackInfo) == 32 && alignof(WGPUUncapturedErrorCallbackInfo) == 8);
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, callback) == 8);
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, userdata1) == 16);
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, userdata2) == 24);
static_assert(sizeof(WGPUDeviceDescriptor) == 144 && alignof(WGPUDeviceDescriptor) == 8);
static_assert(offsetof(WGPUDeviceDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUDeviceDescriptor, label) == 8);
static_assert(offsetof(WGPUDeviceDescriptor, requiredFeatureCount) == 24);
static_assert(offsetof(WGPUDeviceDescriptor, requiredFeatures) == 32);
static_assert(offsetof(WGPUDeviceDescriptor, requiredLimits) == 40);
static_assert(offsetof(WGPUDeviceDescriptor, defaultQueue) == 48);
static_assert(offsetof(WGPUDeviceDescriptor, deviceLostCallbackInfo) == 72);
static_assert(offsetof(WGPUDeviceDescriptor, uncapturedErrorCallbackInfo) == 112);
static_assert(sizeof(WGPURequestDeviceCallbackInfo) == 40 && alignof(WGPURequestDeviceCallbackInfo) == 8);
static_assert(offsetof(WGPURequestDeviceCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPURequestDeviceCallbackInfo, mode) == 8);
static_assert(offsetof(WGPURequestDeviceCallbackInfo, callback) == 16);
static_assert(offsetof(WGPURequestDeviceCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPURequestDeviceCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPUBindGroupDescriptor) == 48 && alignof(WGPUBindGroupDescriptor) == 8);
static_assert(offsetof(WGPUBindGroupDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUBindGroupDescriptor, label) == 8);
static_assert(offsetof(WGPUBindGroupDescriptor, layout) == 24);
static_assert(offsetof(WGPUBindGroupDescriptor, entryCount) == 32);
static_assert(offsetof(WGPUBindGroupDescriptor, entries) == 40);
static_assert(sizeof(WGPUBindGroupEntry) == 56 && alignof(WGPUBindGroupEntry) == 8);
static_assert(offsetof(WGPUBindGroupEntry, nextInChain) == 0);
static_assert(offsetof(WGPUBindGroupEntry, binding) == 8);
static_assert(offsetof(WGPUBindGroupEntry, buffer) == 16);
static_assert(offsetof(WGPUBindGroupEntry, offset) == 24);
static_assert(offsetof(WGPUBindGroupEntry, size) == 32);
static_assert(offsetof(WGPUBindGroupEntry, sampler) == 40);
static_assert(offsetof(WGPUBindGroupEntry, textureView) == 48);
static_assert(sizeof(WGPUBindGroupLayoutDescriptor) == 40 && alignof(WGPUBindGroupLayoutDescriptor) == 8);
static_assert(offsetof(WGPUBindGroupLayoutDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUBindGroupLayoutDescriptor, label) == 8);
static_assert(offsetof(WGPUBindGroupLayoutDescriptor, entryCount) == 24);
static_assert(offsetof(WGPUBindGroupLayoutDescriptor, entries) == 32);
static_assert(sizeof(WGPUBufferBindingLayout) == 24 && alignof(WGPUBufferBindingLayout) == 8);
static_assert(offsetof(WGPUBufferBindingLayout, nextInChain) == 0);
static_assert(offsetof(WGPUBufferBindingLayout, type) == 8);
static_assert(offsetof(WGPUBufferBindingLayout, hasDynamicOffset) == 12);
static_assert(offsetof(WGPUBufferBindingLayout, minBindingSize) == 16);
static_assert(sizeof(WGPUSamplerBindingLayout) == 16 && alignof(WGPUSamplerBindingLayout) == 8);
static_assert(offsetof(WGPUSamplerBindingLayout, nextInChain) == 0);
static_assert(offsetof(WGPUSamplerBindingLayout, type) == 8);
static_assert(sizeof(WGPUTextureBindingLayout) == 24 && alignof(WGPUTextureBindingLayout) == 8);
static_assert(offsetof(WGPUTextureBindingLayout, nextInChain) == 0);
static_assert(offsetof(WGPUTextureBindingLayout, sampleType) == 8);
static_assert(offsetof(WGPUTextureBindingLayout, viewDimension) == 12);
static_assert(offsetof(WGPUTextureBindingLayout, multisampled) == 16);
static_assert(sizeof(WGPUStorageTextureBindingLayout) == 24 && alignof(WGPUStorageTextureBindingLayout) == 8);
static_assert(offsetof(WGPUStorageTextureBindingLayout, nextInChain) == 0);
static_assert(offsetof(WGPUStorageTextureBindingLayout, access) == 8);
static_assert(offsetof(WGPUStorageTextureBindingLayout, format) == 12);
static_assert(offsetof(WGPUStorageTextureBindingLayout, viewDimension) == 16);
static_assert(sizeof(WGPUBindGroupLayoutEntry) == 120 && alignof(WGPUBindGroupLayoutEntry) == 8);
static_assert(offsetof(WGPUBindGroupLayoutEntry, nextInChain) == 0);
static_assert(offsetof(WGPUBindGroupLayoutEntry, binding) == 8);
static_assert(offsetof(WGPUBindGroupLayoutEntry, visibility) == 16);
static_assert(offsetof(WGPUBindGroupLayoutEntry, bindingArraySize) == 24);
static_assert(offsetof(WGPUBindGroupLayoutEntry, buffer) == 32);
static_assert(offsetof(WGPUBindGroupLayoutEntry, sampler) == 56);
static_assert(offsetof(WGPUBindGroupLayoutEntry, texture) == 72);
static_assert(offsetof(WGPUBindGroupLayoutEntry, storageTexture) == 96);
static_assert(sizeof(WGPUBufferDescriptor) == 48 && alignof(WGPUBufferDescriptor) == 8);
static_assert(offsetof(WGPUBufferDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUBufferDescriptor, label) == 8);
static_assert(offsetof(WGPUBufferDescriptor, usage) == 24);
static_assert(offsetof(WGPUBufferDescriptor, size) == 32);
static_assert(offsetof(WGPUBufferDescriptor, mappedAtCreation) == 40);
static_assert(sizeof(WGPUCommandEncoderDescriptor) == 24 && alignof(WGPUCommandEncoderDescriptor) == 8);
static_assert(offsetof(WGPUCommandEncoderDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUCommandEncoderDescriptor, label) == 8);
static_assert(sizeof(WGPUComputeState) == 48 && alignof(WGPUComputeState) == 8);
static_assert(offsetof(WGPUComputeState, nextInChain) == 0);
static_assert(offsetof(WGPUComputeState, module) == 8);
static_assert(offsetof(WGPUComputeState, entryPoint) == 16);
static_assert(offsetof(WGPUComputeState, constantCount) == 32);
static_assert(offsetof(WGPUComputeState, constants) == 40);
static_assert(sizeof(WGPUComputePipelineDescriptor) == 80 && alignof(WGPUComputePipelineDescriptor) == 8);
static_assert(offsetof(WGPUComputePipelineDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUComputePipelineDescriptor, label) == 8);
static_assert(offsetof(WGPUComputePipelineDescriptor, layout) == 24);
static_assert(offsetof(WGPUComputePipelineDescriptor, compute) == 32);
static_assert(sizeof(WGPUConstantEntry) == 32 && alignof(WGPUConstantEntry) == 8);
static_assert(offsetof(WGPUConstantEntry, nextInChain) == 0);
static_assert(offsetof(WGPUConstantEntry, key) == 8);
static_assert(offsetof(WGPUConstantEntry, value) == 24);
static_assert(sizeof(WGPUCreateComputePipelineAsyncCallbackInfo) == 40 && alignof(WGPUCreateComputePipelineAsyncCallbackInfo) == 8);
static_assert(offsetof(WGPUCreateComputePipelineAsyncCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPUCreateComputePipelineAsyncCallbackInfo, mode) == 8);
static_assert(offsetof(WGPUCreateComputePipelineAsyncCallbackInfo, callback) == 16);
static_assert(offsetof(WGPUCreateComputePipelineAsyncCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPUCreateComputePipelineAsyncCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPUPipelineLayoutDescriptor) == 48 && alignof(WGPUPipelineLayoutDescriptor) == 8);
static_assert(offsetof(WGPUPipelineLayoutDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUPipelineLayoutDescriptor, label) == 8);
static_assert(offsetof(WGPUPipelineLayoutDescriptor, bindGroupLayoutCount) == 24);
static_assert(offsetof(WGPUPipelineLayoutDescriptor, bindGroupLayouts) == 32);
static_assert(offsetof(WGPUPipelineLayoutDescriptor, immediateSize) == 40);
static_assert(sizeof(WGPUQuerySetDescriptor) == 32 && alignof(WGPUQuerySetDescriptor) == 8);
static_assert(offsetof(WGPUQuerySetDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUQuerySetDescriptor, label) == 8);
static_assert(offsetof(WGPUQuerySetDescriptor, type) == 24);
static_assert(offsetof(WGPUQuerySetDescriptor, count) == 28);
static_assert(sizeof(WGPUVertexState) == 64 && alignof(WGPUVertexState) == 8);
static_assert(offsetof(WGPUVertexState, nextInChain) == 0);
static_assert(offsetof(WGPUVertexState, module) == 8);
static_assert(offsetof(WGPUVertexState, entryPoint) == 16);
static_assert(offsetof(WGPUVertexState, constantCount) == 32);
static_assert(offsetof(WGPUVertexState, constants) == 40);
static_assert(offsetof(WGPUVertexState, bufferCount) == 48);
static_assert(offsetof(WGPUVertexState, buffers) == 56);
static_assert(sizeof(WGPUPrimitiveState) == 32 && alignof(WGPUPrimitiveState) == 8);
static_assert(offsetof(WGPUPrimitiveState, nextInChain) == 0);
static_assert(offsetof(WGPUPrimitiveState, topology) == 8);
static_assert(offsetof(WGPUPrimitiveState, stripIndexFormat) == 12);
static_assert(offsetof(WGPUPrimitiveState, frontFace) == 16);
static_assert(offsetof(WGPUPrimitiveState, cullMode) == 20);
static_assert(offsetof(WGPUPrimitiveState, unclippedDepth) == 24);
static_assert(sizeof(WGPUMultisampleState) == 24 && alignof(WGPUMultisampleState) == 8);
static_assert(offsetof(WGPUMultisampleState, nextInChain) == 0);
static_assert(offsetof(WGPUMultisampleState, count) == 8);
static_assert(offsetof(WGPUMultisampleState, mask) == 12);
static_assert(offsetof(WGPUMultisampleState, alphaToCoverageEnabled) == 16);
static_assert(sizeof(WGPURenderPipelineDescriptor) == 168 && alignof(WGPURenderPipelineDescriptor) == 8);
static_assert(offsetof(WGPURenderPipelineDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPURenderPipelineDescriptor, label) == 8);
static_assert(offsetof(WGPURenderPipelineDescriptor, layout) == 24);
static_assert(offsetof(WGPURenderPipelineDescriptor, vertex) == 32);
static_assert(offsetof(WGPURenderPipelineDescriptor, primitive) == 96);
static_assert(offsetof(WGPURenderPipelineDescriptor, depthStencil) == 128);
static_assert(offsetof(WGPURenderPipelineDescriptor, multisample) == 136);
static_assert(offsetof(WGPURenderPipelineDescriptor, fragment) == 160);
static_assert(sizeof(WGPUVertexBufferLayout) == 40 && alignof(WGPUVertexBufferLayout) == 8);
static_assert(offsetof(WGPUVertexBufferLayout, nextInChain) == 0);
static_assert(offsetof(WGPUVertexBufferLayout, stepMode) == 8);
static_assert(offsetof(WGPUVertexBufferLayout, arrayStride) == 16);
static_assert(offsetof(WGPUVertexBufferLayout, attributeCount) == 24);
static_assert(offsetof(WGPUVertexBufferLayout, attributes) == 32);
static_assert(sizeof(WGPUVertexAttribute) == 32 && alignof(WGPUVertexAttribute) == 8);
static_assert(offsetof(WGPUVertexAttribute, nextInChain) == 0);
static_assert(offsetof(WGPUVertexAttribute, format) == 8);
static_assert(offsetof(WGPUVertexAttribute, offset) == 16);
static_assert(offsetof(WGPUVertexAttribute, shaderLocation) == 24);
static_assert(sizeof(WGPUStencilFaceState) == 16 && alignof(WGPUStencilFaceState) == 4);
static_assert(offsetof(WGPUStencilFaceState, compare) == 0);
static_assert(offsetof(WGPUStencilFaceState, failOp) == 4);
static_assert(offsetof(WGPUStencilFaceState, depthFailOp) == 8);
static_assert(offsetof(WGPUStencilFaceState, passOp) == 12);
static_assert(sizeof(WGPUDepthStencilState) == 72 && alignof(WGPUDepthStencilState) == 8);
static_assert(offsetof(WGPUDepthStencilState, nextInChain) == 0);
static_assert(offsetof(WGPUDepthStencilState, format) == 8);
static_assert(offsetof(WGPUDepthStencilState, depthWriteEnabled) == 12);
static_assert(offsetof(WGPUDepthStencilState, depthCompare) == 16);
static_assert(offsetof(WGPUDepthStencilState, stencilFront) == 20);
static_assert(offsetof(WGPUDepthStencilState, stencilBack) == 36);
static_assert(offsetof(WGPUDepthStencilState, stencilReadMask) == 52);
static_assert(offsetof(WGPUDepthStencilState, stencilWriteMask) == 56);
static_assert(offsetof(WGPUDepthStencilState, depthBias) == 60);
static_assert(offsetof(WGPUDepthStencilState, depthBiasSlopeScale) == 64);
static_assert(offsetof(WGPUDepthStencilState, depthBiasClamp) == 68);
static_assert(sizeof(WGPUFragmentState) == 64 && alignof(WGPUFragmentState) == 8);
static_assert(offsetof(WGPUFragmentState, nextInChain) == 0);
static_assert(offsetof(WGPUFragmentState, module) == 8);
static_assert(offsetof(WGPUFragmentState, entryPoint) == 16);
static_assert(offsetof(WGPUFragmentState, constantCount) == 32);
static_assert(offsetof(WGPUFragmentState, constants) == 40);
static_assert(offsetof(WGPUFragmentState, targetCount) == 48);
static_assert(offsetof(WGPUFragmentState, targets) == 56);
static_assert(sizeof(WGPUColorTargetState) == 32 && alignof(WGPUColorTargetState) == 8);
static_assert(offsetof(WGPUColorTargetState, nextInChain) == 0);
static_assert(offsetof(WGPUColorTargetState, format) == 8);
static_assert(offsetof(WGPUColorTargetState, blend) == 16);
static_assert(offsetof(WGPUColorTargetState, writeMask) == 24);
static_assert(sizeof(WGPUBlendComponent) == 12 && alignof(WGPUBlendComponent) == 4);
static_assert(offsetof(WGPUBlendComponent, operation) == 0);
static_assert(offsetof(WGPUBlendComponent, srcFactor) == 4);
static_assert(offsetof(WGPUBlendComponent, dstFactor) == 8);
static_assert(sizeof(WGPUBlendState) == 24 && alignof(WGPUBlendState) == 4);
static_assert(offsetof(WGPUBlendState, color) == 0);
static_assert(offsetof(WGPUBlendState, alpha) == 12);
static_assert(sizeof(WGPUCreateRenderPipelineAsyncCallbackInfo) == 40 && alignof(WGPUCreateRenderPipelineAsyncCallbackInfo) == 8);
static_assert(offsetof(WGPUCreateRenderPipelineAsyncCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPUCreateRenderPipelineAsyncCallbackInfo, mode) == 8);
static_assert(offsetof(WGPUCreateRenderPipelineAsyncCallbackInfo, callback) == 16);
static_assert(offsetof(WGPUCreateRenderPipelineAsyncCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPUCreateRenderPipelineAsyncCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPUSamplerDescriptor) == 64 && alignof(WGPUSamplerDescriptor) == 8);
static_assert(offsetof(WGPUSamplerDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUSamplerDescriptor, label) == 8);
static_assert(offsetof(WGPUSamplerDescriptor, addressModeU) == 24);
static_assert(offsetof(WGPUSamplerDescriptor, addressModeV) == 28);
static_assert(offsetof(WGPUSamplerDescriptor, addressModeW) == 32);
static_assert(offsetof(WGPUSamplerDescriptor, magFilter) == 36);
static_assert(offsetof(WGPUSamplerDescriptor, minFilter) == 40);
static_assert(offsetof(WGPUSamplerDescriptor, mipmapFilter) == 44);
static_assert(offsetof(WGPUSamplerDescriptor, lodMinClamp) == 48);
static_assert(offsetof(WGPUSamplerDescriptor, lodMaxClamp) == 52);
static_assert(offsetof(WGPUSamplerDescriptor, compare) == 56);
static_assert(offsetof(WGPUSamplerDescriptor, maxAnisotropy) == 60);
static_assert(sizeof(WGPUShaderModuleDescriptor) == 24 && alignof(WGPUShaderModuleDescriptor) == 8);
static_assert(offsetof(WGPUShaderModuleDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUShaderModuleDescriptor, label) == 8);
static_assert(sizeof(WGPUExtent3D) == 12 && alignof(WGPUExtent3D) == 4);
static_assert(offsetof(WGPUExtent3D, width) == 0);
static_assert(offsetof(WGPUExtent3D, height) == 4);
static_assert(offsetof(WGPUExtent3D, depthOrArrayLayers) == 8);
static_assert(sizeof(WGPUTextureDescriptor) == 80 && alignof(WGPUTextureDescriptor) == 8);
static_assert(offsetof(WGPUTextureDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUTextureDescriptor, label) == 8);
static_assert(offsetof(WGPUTextureDescriptor, usage) == 24);
static_assert(offsetof(WGPUTextureDescriptor, dimension) == 32);
static_assert(offsetof(WGPUTextureDescriptor, size) == 36);
static_assert(offsetof(WGPUTextureDescriptor, format) == 48);
static_assert(offsetof(WGPUTextureDescriptor, mipLevelCount) == 52);
static_assert(offsetof(WGPUTextureDescriptor, sampleCount) == 56);
static_assert(offsetof(WGPUTextureDescriptor, viewFormatCount) == 64);
static_assert(offsetof(WGPUTextureDescriptor, viewFormats) == 72);
static_assert(sizeof(WGPUPopErrorScopeCallbackInfo) == 40 && alignof(WGPUPopErrorScopeCallbackInfo) == 8);
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, mode) == 8);
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, callback) == 16);
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPUQueueWorkDoneCallbackInfo) == 40 && alignof(WGPUQueueWorkDoneCallbackInfo) == 8);
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, mode) == 8);
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, callback) == 16);
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPUOrigin3D) == 12 && alignof(WGPUOrigin3D) == 4);
static_assert(offsetof(WGPUOrigin3D, x) == 0);
static_assert(offsetof(WGPUOrigin3D, y) == 4);
static_assert(offsetof(WGPUOrigin3D, z) == 8);
static_assert(sizeof(WGPUTexelCopyTextureInfo) == 32 && alignof(WGPUTexelCopyTextureInfo) == 8);
static_assert(offsetof(WGPUTexelCopyTextureInfo, texture) == 0);
static_assert(offsetof(WGPUTexelCopyTextureInfo, mipLevel) == 8);
static_assert(offsetof(WGPUTexelCopyTextureInfo, origin) == 12);
static_assert(offsetof(WGPUTexelCopyTextureInfo, aspect) == 24);
static_assert(sizeof(WGPUTexelCopyBufferLayout) == 16 && alignof(WGPUTexelCopyBufferLayout) == 8);
static_assert(offsetof(WGPUTexelCopyBufferLayout, offset) == 0);
static_assert(offsetof(WGPUTexelCopyBufferLayout, bytesPerRow) == 8);
static_assert(offsetof(WGPUTexelCopyBufferLayout, rowsPerImage) == 12);
static_assert(sizeof(WGPUBufferMapCallbackInfo) == 40 && alignof(WGPUBufferMapCallbackInfo) == 8);
static_assert(offsetof(WGPUBufferMapCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPUBufferMapCallbackInfo, mode) == 8);
static_assert(offsetof(WGPUBufferMapCallbackInfo, callback) == 16);
static_assert(offsetof(WGPUBufferMapCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPUBufferMapCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPUTextureViewDescriptor) == 64 && alignof(WGPUTextureViewDescriptor) == 8);
static_assert(offsetof(WGPUTextureViewDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUTextureViewDescriptor, label) == 8);
static_assert(offsetof(WGPUTextureViewDescriptor, format) == 24);
static_assert(offsetof(WGPUTextureViewDescriptor, dimension) == 28);
static_assert(offsetof(WGPUTextureViewDescriptor, baseMipLevel) == 32);
static_assert(offsetof(WGPUTextureViewDescriptor, mipLevelCount) == 36);
static_assert(offsetof(WGPUTextureViewDescriptor, baseArrayLayer) == 40);
static_assert(offsetof(WGPUTextureViewDescriptor, arrayLayerCount) == 44);
static_assert(offsetof(WGPUTextureViewDescriptor, aspect) == 48);
static_assert(offsetof(WGPUTextureViewDescriptor, usage) == 56);
static_assert(sizeof(WGPUCompilationInfoCallbackInfo) == 40 && alignof(WGPUCompilationInfoCallbackInfo) == 8);
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, nextInChain) == 0);
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, mode) == 8);
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, callback) == 16);
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPUCompilationInfo) == 24 && alignof(WGPUCompilationInfo) == 8);
static_assert(offsetof(WGPUCompilationInfo, nextInChain) == 0);
static_assert(offsetof(WGPUCompilationInfo, messageCount) == 8);
static_assert(offsetof(WGPUCompilationInfo, messages) == 16);
static_assert(sizeof(WGPUCompilationMessage) == 64 && alignof(WGPUCompilationMessage) == 8);
static_assert(offsetof(WGPUCompilationMessage, nextInChain) == 0);
static_assert(offsetof(WGPUCompilationMessage, message) == 8);
static_assert(offsetof(WGPUCompilationMessage, type) == 24);
static_assert(offsetof(WGPUCompilationMessage, lineNum) == 32);
static_assert(offsetof(WGPUCompilationMessage, linePos) == 40);
static_assert(offsetof(WGPUCompilationMessage, offset) == 48);
static_assert(offsetof(WGPUCompilationMessage, length) == 56);
static_assert(sizeof(WGPUCommandBufferDescriptor) == 24 && alignof(WGPUCommandBufferDescriptor) == 8);
static_assert(offsetof(WGPUCommandBufferDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUCommandBufferDescriptor, label) == 8);
static_assert(sizeof(WGPUComputePassDescriptor) == 32 && alignof(WGPUComputePassDescriptor) == 8);
static_assert(offsetof(WGPUComputePassDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUComputePassDescriptor, label) == 8);
static_assert(offsetof(WGPUComputePassDescriptor, timestampWrites) == 24);
static_assert(sizeof(WGPUPassTimestampWrites) == 24 && alignof(WGPUPassTimestampWrites) == 8);
static_assert(offsetof(WGPUPassTimestampWrites, nextInChain) == 0);
static_assert(offsetof(WGPUPassTimestampWrites, querySet) == 8);
static_assert(offsetof(WGPUPassTimestampWrites, beginningOfPassWriteIndex) == 16);
static_assert(offsetof(WGPUPassTimestampWrites, endOfPassWriteIndex) == 20);
static_assert(sizeof(WGPURenderPassDescriptor) == 64 && alignof(WGPURenderPassDescriptor) == 8);
static_assert(offsetof(WGPURenderPassDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPURenderPassDescriptor, label) == 8);
static_assert(offsetof(WGPURenderPassDescriptor, colorAttachmentCount) == 24);
static_assert(offsetof(WGPURenderPassDescriptor, colorAttachments) == 32);
static_assert(offsetof(WGPURenderPassDescriptor, depthStencilAttachment) == 40);
static_assert(offsetof(WGPURenderPassDescriptor, occlusionQuerySet) == 48);
static_assert(offsetof(WGPURenderPassDescriptor, timestampWrites) == 56);
static_assert(sizeof(WGPUColor) == 32 && alignof(WGPUColor) == 8);
static_assert(offsetof(WGPUColor, r) == 0);
static_assert(offsetof(WGPUColor, g) == 8);
static_assert(offsetof(WGPUColor, b) == 16);
static_assert(offsetof(WGPUColor, a) == 24);
static_assert(sizeof(WGPURenderPassColorAttachment) == 72 && alignof(WGPURenderPassColorAttachment) == 8);
static_assert(offsetof(WGPURenderPassColorAttachment, nextInChain) == 0);
static_assert(offsetof(WGPURenderPassColorAttachment, view) == 8);
static_assert(offsetof(WGPURenderPassColorAttachment, depthSlice) == 16);
static_assert(offsetof(WGPURenderPassColorAttachment, resolveTarget) == 24);
static_assert(offsetof(WGPURenderPassColorAttachment, loadOp) == 32);
static_assert(offsetof(WGPURenderPassColorAttachment, storeOp) == 36);
static_assert(offsetof(WGPURenderPassColorAttachment, clearValue) == 40);
static_assert(sizeof(WGPURenderPassDepthStencilAttachment) == 48 && alignof(WGPURenderPassDepthStencilAttachment) == 8);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, nextInChain) == 0);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, view) == 8);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, depthLoadOp) == 16);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, depthStoreOp) == 20);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, depthClearValue) == 24);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, depthReadOnly) == 28);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, stencilLoadOp) == 32);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, stencilStoreOp) == 36);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, stencilClearValue) == 40);
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, stencilReadOnly) == 44);
static_assert(sizeof(WGPUTexelCopyBufferInfo) == 24 && alignof(WGPUTexelCopyBufferInfo) == 8);
static_assert(offsetof(WGPUTexelCopyBufferInfo, layout) == 0);
static_assert(offsetof(WGPUTexelCopyBufferInfo, buffer) == 16);
static_assert(sizeof(WGPUSurfaceConfiguration) == 64 && alignof(WGPUSurfaceConfiguration) == 8);
static_assert(offsetof(WGPUSurfaceConfiguration, nextInChain) == 0);
static_assert(offsetof(WGPUSurfaceConfiguration, device) == 8);
static_assert(offsetof(WGPUSurfaceConfiguration, format) == 16);
static_assert(offsetof(WGPUSurfaceConfiguration, usage) == 24);
static_assert(offsetof(WGPUSurfaceConfiguration, width) == 32);
static_assert(offsetof(WGPUSurfaceConfiguration, height) == 36);
static_assert(offsetof(WGPUSurfaceConfiguration, viewFormatCount) == 40);
static_assert(offsetof(WGPUSurfaceConfiguration, viewFormats) == 48);
static_assert(offsetof(WGPUSurfaceConfiguration, alphaMode) == 56);
static_assert(offsetof(WGPUSurfaceConfiguration, presentMode) == 60);
static_assert(sizeof(WGPUSurfaceCapabilities) == 64 && alignof(WGPUSurfaceCapabilities) == 8);
static_assert(offsetof(WGPUSurfaceCapabilities, nextInChain) == 0);
static_assert(offsetof(WGPUSurfaceCapabilities, usages) == 8);
static_assert(offsetof(WGPUSurfaceCapabilities, formatCount) == 16);
static_assert(offsetof(WGPUSurfaceCapabilities, formats) == 24);
static_assert(offsetof(WGPUSurfaceCapabilities, presentModeCount) == 32);
static_assert(offsetof(WGPUSurfaceCapabilities, presentModes) == 40);
static_assert(offsetof(WGPUSurfaceCapabilities, alphaModeCount) == 48);
static_assert(offsetof(WGPUSurfaceCapabilities, alphaModes) == 56);
static_assert(sizeof(WGPUSurfaceTexture) == 24 && alignof(WGPUSurfaceTexture) == 8);
static_assert(offsetof(WGPUSurfaceTexture, nextInChain) == 0);
static_assert(offsetof(WGPUSurfaceTexture, texture) == 8);
static_assert(offsetof(WGPUSurfaceTexture, status) == 16);
static_assert(sizeof(WGPUDawnTogglesDescriptor) == 48 && alignof(WGPUDawnTogglesDescriptor) == 8);
static_assert(offsetof(WGPUDawnTogglesDescriptor, chain) == 0);
static_assert(offsetof(WGPUDawnTogglesDescriptor, enabledToggleCount) == 16);
static_assert(offsetof(WGPUDawnTogglesDescriptor, enabledToggles) == 24);
static_assert(offsetof(WGPUDawnTogglesDescriptor, disabledToggleCount) == 32);
static_assert(offsetof(WGPUDawnTogglesDescriptor, disabledToggles) == 40);
static_assert(sizeof(WGPUDawnCacheDeviceDescriptor) == 56 && alignof(WGPUDawnCacheDeviceDescriptor) == 8);
static_assert(offsetof(WGPUDawnCacheDeviceDescriptor, chain) == 0);
static_assert(offsetof(WGPUDawnCacheDeviceDescriptor, isolationKey) == 16);
static_assert(offsetof(WGPUDawnCacheDeviceDescriptor, loadDataFunction) == 32);
static_assert(offsetof(WGPUDawnCacheDeviceDescriptor, storeDataFunction) == 40);
static_assert(offsetof(WGPUDawnCacheDeviceDescriptor, functionUserdata) == 48);
static_assert(sizeof(WGPUShaderSourceWGSL) == 32 && alignof(WGPUShaderSourceWGSL) == 8);
static_assert(offsetof(WGPUShaderSourceWGSL, chain) == 0);
static_assert(offsetof(WGPUShaderSourceWGSL, code) == 16);
static_assert(sizeof(WGPUSurfaceSourceXlibWindow) == 32 && alignof(WGPUSurfaceSourceXlibWindow) == 8);
static_assert(offsetof(WGPUSurfaceSourceXlibWindow, chain) == 0);
static_assert(offsetof(WGPUSurfaceSourceXlibWindow, display) == 16);
static_assert(offsetof(WGPUSurfaceSourceXlibWindow, window) == 24);
static_assert(sizeof(WGPUSurfaceSourceWindowsHWND) == 32 && alignof(WGPUSurfaceSourceWindowsHWND) == 8);
static_assert(offsetof(WGPUSurfaceSourceWindowsHWND, chain) == 0);
static_assert(offsetof(WGPUSurfaceSourceWindowsHWND, hinstance) == 16);
static_assert(offsetof(WGPUSurfaceSourceWindowsHWND, hwnd) == 24);
static_assert(sizeof(WGPUCompatibilityModeLimits) == 32 && alignof(WGPUCompatibilityModeLimits) == 8);
static_assert(offsetof(WGPUCompatibilityModeLimits, chain) == 0);
static_assert(offsetof(WGPUCompatibilityModeLimits, maxStorageBuffersInVertexStage) == 16);
static_assert(offsetof(WGPUCompatibilityModeLimits, maxStorageTexturesInVertexStage) == 20);
static_assert(offsetof(WGPUCompatibilityModeLimits, maxStorageBuffersInFragmentStage) == 24);
static_assert(offsetof(WGPUCompatibilityModeLimits, maxStorageTexturesInFragmentStage) == 28);
static_assert(sizeof(WGPUInstanceCapabilities) == 24 && alignof(WGPUInstanceCapabilities) == 8);
static_assert(offsetof(WGPUInstanceCapabilities, nextInChain) == 0);
static_assert(offsetof(WGPUInstanceCapabilities, timedWaitAnyEnable) == 8);
static_assert(offsetof(WGPUInstanceCapabilities, timedWaitAnyMaxCount) == 16);
static_assert(sizeof(WGPUInstanceDescriptor) == 32 && alignof(WGPUInstanceDescriptor) == 8);
static_assert(offsetof(WGPUInstanceDescriptor, nextInChain) == 0);
static_assert(offsetof(WGPUInstanceDescriptor, capabilities) == 8);
