#pragma once

#include <cstdint>

#include "platform/RasterKernels.h"
#include "platform/RasterTexture.h"
#include "platform/RasterTypes.h"

namespace Platform {

// An attribute's plane in 16.16 fixed point: value(x, y) x 65536 at the
// pixel centre (x, y) is c0 + cx * x + cy * y. Evaluating it from integers
// makes a pixel's value independent of where its span or band begins.
struct AttributePlane {
    int64_t c0 = 0, cx = 0, cy = 0;
    int64_t At(int x, int y) const { return c0 + cx * x + cy * y; }
    bool operator==(const AttributePlane&) const = default;
};

// One recorded draw: a clear, or one convex polygon (a triangle, or the two
// triangles of a quad joined) already transformed, clipped and set up. It
// holds everything its pixels depend on, so two equal commands give the same
// pixels; that is what lets a still frame be recomposed only where its list
// of draws changed.
struct DrawCommand {
    static constexpr int kMaxVertices = 12;
    enum class Kind : uint8_t { Clear, Polygon };

    Kind kind = Kind::Polygon;
    BlendKind blend = BlendKind::AlphaOver;
    BlendOp op = BlendOp::Add;          // for BlendKind::Generic
    BlendFactor srcFactor = BlendFactor::One;
    BlendFactor dstFactor = BlendFactor::Zero;
    TextureFilter filter = TextureFilter::Point;
    bool textured = false;
    bool textureOpaqueFormat = false;   // X8R8G8B8: sampled alpha is 255
    bool gradient = false;              // colours vary across the polygon
    bool alphaFromDiffuseOnly = false;  // alpha op selects diffuse while colour modulates
    bool colorFromDiffuseOnly = false;
    bool opaque = false;                // covers opaqueRect with opaque pixels, hiding what lies below
    bool axisAligned = false;           // a rectangle: every row of bounds spans bounds' columns
    uint32_t color = 0;                 // the constant colour (clear colour, or diffuse when not gradient)
    Rect bounds;                        // every pixel it may touch lies inside
    Rect opaqueRect;
    int vertexCount = 0;
    int64_t vx[kMaxVertices] = {};      // 24.8 fixed point, clockwise on screen (y down)
    int64_t vy[kMaxVertices] = {};
    AttributePlane u, v;                // texel coordinates
    AttributePlane channel[4];          // blue, green, red, alpha, 0..255
    uint64_t textureSerial = 0;
    uint64_t textureChange = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    TexturePtr texture;                 // keeps the texture alive until executed

    // Same pixels? (The texture by identity and change count.)
    bool SameAs(const DrawCommand& o) const;
    // A clear of the whole target.
    bool ClearsAll(const RasterTexture& target) const
    {
        return kind == Kind::Clear && bounds.left <= 0 && bounds.top <= 0 && bounds.right >= target.Width() &&
               bounds.bottom >= target.Height();
    }
};

} // namespace Platform
