#pragma once

#include <cstdint>

namespace Platform {

// The vocabulary of the software drawing device. It keeps the shape of the
// Direct3D 9 device the engine was designed around (render states, one
// texture stage, world/view/projection, triangle strips of position + colour
// + one texture coordinate) so that drawing code reads as it would there.

// Result codes the drawing code logs by name.
enum class GfxResult {
    Ok,
    DeviceLost,
    DeviceNotReset,
    InvalidCall,
    OutOfVideoMemory,
    OutOfMemory,
    DriverInternalError,
    Fail,
};

inline bool Succeeded(GfxResult r) { return r == GfxResult::Ok; }

// 32-bit pixels stored as one little-endian uint32 0xAARRGGBB per pixel, so the
// bytes of a pixel are blue, green, red, alpha. X8R8G8B8 surfaces carry a byte
// in the alpha position that is never read: sampling gives alpha 255.
enum class PixelFormat : uint8_t { A8R8G8B8, X8R8G8B8 };

enum class Pool : uint8_t { Managed, Default, SystemMem };

enum TextureUsage : uint32_t {
    UsageNone = 0,
    UsageRenderTarget = 1,
};

enum class BlendOp : uint8_t { Add, Subtract, RevSubtract };
enum class BlendFactor : uint8_t { Zero, One, SrcAlpha, InvSrcAlpha, SrcColor, InvSrcColor, DestAlpha, DestColor };
enum class TextureFilter : uint8_t { Point, Linear };
enum class CullMode : uint8_t { None, Clockwise, CounterClockwise };
// Texture stage 0 colour/alpha operation: modulate the texture by the diffuse
// colour, or take the diffuse colour alone.
enum class StageOp : uint8_t { Modulate, SelectDiffuse, SelectTexture };
enum class TransformKind : uint8_t { World, View, Projection };

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    // Pixels inside (0 when empty), in 64 bits.
    int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(right - left) * (bottom - top); }
    bool Contains(const Rect& inner) const
    {
        return inner.left >= left && inner.top >= top && inner.right <= right && inner.bottom <= bottom;
    }
    // The overlap (empty when none), and the smallest rectangle around both.
    static Rect Overlap(const Rect& a, const Rect& b)
    {
        return Rect{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                    a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    }
    static Rect Box(const Rect& a, const Rect& b)
    {
        return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                    a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
    }
};

struct LockedRect {
    int pitch = 0; // bytes per row
    void* bits = nullptr;
};

// Row-vector convention: a point p is transformed as p x M; the translation
// sits in the fourth row.
struct Matrix4 {
    float m[4][4];
};

struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

// One vertex: position, diffuse colour (ARGB), one texture coordinate. 24 bytes.
struct RasterVertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(RasterVertex) == 24, "vertex layout is 24 bytes");

const char* ResultName(GfxResult result);

} // namespace Platform
