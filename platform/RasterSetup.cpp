#include "platform/RasterSetup.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

struct ClipVertex {
    double x, y, z, w; // clip space, then screen space after projection
    double u, v;       // texel coordinates
    double c[4];       // blue, green, red, alpha
};

struct Mat {
    double m[4][4];
};

Mat ToMat(const Matrix4& a)
{
    Mat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][j];
    return r;
}

Mat Mul(const Mat& a, const Mat& b)
{
    Mat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, double t)
{
    ClipVertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    r.w = a.w + (b.w - a.w) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    for (int k = 0; k < 4; ++k)
        r.c[k] = a.c[k] + (b.c[k] - a.c[k]) * t;
    return r;
}

// A convex polygon of a few vertices, kept on the stack: set-up runs for
// every draw of every frame and allocates nothing.
struct Poly {
    static constexpr size_t kCapacity = 16;
    ClipVertex v[kCapacity];
    size_t n = 0;
    size_t size() const { return n; }
    ClipVertex& operator[](size_t i) { return v[i]; }
    const ClipVertex& operator[](size_t i) const { return v[i]; }
    void push_back(const ClipVertex& x)
    {
        if (n < kCapacity)
            v[n++] = x;
    }
    ClipVertex* begin() { return v; }
    ClipVertex* end() { return v + n; }
};

struct NoSnap {
    void operator()(ClipVertex&) const {}
};

// Keeps the part of the polygon where dist(v) >= 0. snap puts a new vertex
// exactly onto the clipping line: an edge millions of pixels long meets it at
// a point that interpolation can only give to within a few ulps of the
// edge's length.
template <class Dist, class Snap = NoSnap>
void ClipPolygon(Poly& poly, Dist dist, Snap snap = Snap())
{
    if (poly.n == 0)
        return;
    bool allInside = true;
    for (size_t i = 0; i < poly.n && allInside; ++i)
        allInside = dist(poly.v[i]) >= 0;
    if (allInside)
        return;
    Poly out;
    for (size_t i = 0; i < poly.n; ++i) {
        const ClipVertex& a = poly.v[i];
        const ClipVertex& b = poly.v[(i + 1) % poly.n];
        const double da = dist(a), db = dist(b);
        if (da >= 0)
            out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            ClipVertex cut = Lerp(a, b, da / (da - db));
            snap(cut);
            out.push_back(cut);
        }
    }
    poly = out;
}

bool Finite(const ClipVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w) &&
           std::isfinite(v.u) && std::isfinite(v.v);
}

double SignedArea(const Poly& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const ClipVertex& s = p[i];
        const ClipVertex& t = p[(i + 1) % p.size()];
        a += s.x * t.y - t.x * s.y;
    }
    return a * 0.5;
}

struct PlaneD {
    double c, ax, ay;
};

PlaneD SolvePlane(const ClipVertex& p0, const ClipVertex& p1, const ClipVertex& p2, double a0, double a1, double a2)
{
    const double det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    PlaneD r{a0, 0, 0};
    if (det == 0)
        return r;
    r.ax = ((a1 - a0) * (p2.y - p0.y) - (a2 - a0) * (p1.y - p0.y)) / det;
    r.ay = ((a2 - a0) * (p1.x - p0.x) - (a1 - a0) * (p2.x - p0.x)) / det;
    r.c = a0 - r.ax * p0.x - r.ay * p0.y;
    return r;
}

// Rounds half away from zero, as llround does, without the library call.
// Only for values known to lie well inside the int64 range.
inline int64_t Round(double v) { return static_cast<int64_t>(v < 0 ? v - 0.5 : v + 0.5); }

// An attribute plane in fixed point must be evaluable at every pixel of a
// target (at most 2^14 pixels a side) without leaving int64. Planes from
// ordinary geometry are far inside these limits and are converted as they
// are; extreme geometry (vertices far off screen, slivers, huge texture
// coordinates) can give any double, which is brought inside them first.
constexpr double kFixed = 65536.0;
constexpr double kTexturePlaneLimit = 17592186044416.0; // 2^44 in fixed point: 2^28 texels
constexpr double kColorPlaneLimit = 70368744177664.0;   // 2^46 in fixed point
constexpr double kColorSlopeLimit = 268435456.0;        // 2^28 a pixel

bool WithinFixed(const PlaneD& p, double limit)
{
    return std::fabs(p.c * kFixed) <= limit && std::fabs(p.ax * kFixed) <= limit && std::fabs(p.ay * kFixed) <= limit;
}

AttributePlane ToFixed(const PlaneD& p)
{
    AttributePlane r;
    r.c0 = Round(p.c * kFixed);
    r.cx = Round(p.ax * kFixed);
    r.cy = Round(p.ay * kFixed);
    return r;
}

double OrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// A texture coordinate repeats with the texture's size, and pixels sit on
// integer coordinates: reducing the constant and both slopes modulo the size
// samples the same texels.
AttributePlane TextureToFixed(PlaneD p, int size)
{
    if (!WithinFixed(p, kTexturePlaneLimit)) {
        const double period = std::max(size, 1);
        p.c = std::fmod(OrZero(p.c), period);
        p.ax = std::fmod(OrZero(p.ax), period);
        p.ay = std::fmod(OrZero(p.ay), period);
    }
    return ToFixed(p);
}

// A colour plane too steep for fixed point belongs to a sliver a fraction of
// a pixel wide: its slopes are limited, and it keeps its value at a point
// inside the polygon (anchor), where every true value lies within 0..255.
AttributePlane ColorToFixed(PlaneD p, double anchorX, double anchorY)
{
    if (!WithinFixed(p, kColorPlaneLimit)) {
        const double at = std::clamp(OrZero(p.c + p.ax * anchorX + p.ay * anchorY), 0.0, 255.0);
        p.ax = std::clamp(OrZero(p.ax), -kColorSlopeLimit, kColorSlopeLimit);
        p.ay = std::clamp(OrZero(p.ay), -kColorSlopeLimit, kColorSlopeLimit);
        p.c = at - p.ax * anchorX - p.ay * anchorY;
    }
    return ToFixed(p);
}

// The texels one pixel step covers, as the fixed-point slope gives it.
double FixedStep(double slope)
{
    const double a = std::fabs(slope) * kFixed;
    return a < 1e18 ? std::fabs(static_cast<double>(Round(a))) : a;
}

int64_t FloorDiv256(int64_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }
int64_t CeilDiv256(int64_t v) { return -FloorDiv256(-v); }

Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.Empty())
        r = Rect{};
    return r;
}

// Builds the command of one polygon given in clip space.
void EmitPolygon(const PipelineState& state, const Rect& clip, BlendKind blend, Poly& poly,
                 uint32_t constColor, bool gradient, std::vector<DrawCommand>& out)
{
    // Depth: Direct3D keeps 0 <= z <= w.
    ClipPolygon(poly, [](const ClipVertex& v) { return v.z; });
    ClipPolygon(poly, [](const ClipVertex& v) { return v.w - v.z; });
    ClipPolygon(poly, [](const ClipVertex& v) { return v.w - 1e-9; });
    if (poly.size() < 3)
        return;
    const Viewport& vp = state.viewport;
    for (ClipVertex& v : poly) {
        const double x = v.x / v.w, y = v.y / v.w;
        // Pixel centres lie on integer coordinates: -1 maps onto the centre
        // of the viewport's first pixel.
        v.x = vp.x + (x + 1.0) * vp.width * 0.5;
        v.y = vp.y + (1.0 - y) * vp.height * 0.5;
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return;
    }
    double area = SignedArea(poly);
    if (!(std::fabs(area) > 1e-12))
        return;
    // Clockwise on a y-down screen is the front.
    if (state.cull == CullMode::CounterClockwise && area < 0)
        return;
    if (state.cull == CullMode::Clockwise && area > 0)
        return;
    if (area < 0)
        std::reverse(poly.begin(), poly.end());

    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Polygon;
    cmd.blend = blend;
    cmd.op = state.op;
    cmd.srcFactor = state.srcFactor;
    cmd.dstFactor = state.dstFactor;

    // Attribute planes from the widest triangle of the polygon.
    size_t best = 1;
    double bestArea = -1;
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        const double a = std::fabs((poly[i].x - poly[0].x) * (poly[i + 1].y - poly[0].y) -
                                   (poly[i + 1].x - poly[0].x) * (poly[i].y - poly[0].y));
        if (a > bestArea) {
            bestArea = a;
            best = i;
        }
    }
    const ClipVertex& p0 = poly[0];
    const ClipVertex& p1 = poly[best];
    const ClipVertex& p2 = poly[best + 1];
    const PlaneD planeU = SolvePlane(p0, p1, p2, p0.u, p1.u, p2.u);
    const PlaneD planeV = SolvePlane(p0, p1, p2, p0.v, p1.v, p2.v);
    PlaneD planeC[4];
    for (int k = 0; k < 4; ++k)
        planeC[k] = SolvePlane(p0, p1, p2, p0.c[k], p1.c[k], p2.c[k]);
    cmd.gradient = gradient;
    cmd.color = constColor;

    // A guard band keeps the fixed-point edge arithmetic small; the planes
    // above were taken before it, so it changes no pixel. Nothing becomes an
    // integer before it: the clipped polygon is what bounds the conversions.
    const double gl = clip.left - 2.0, gt = clip.top - 2.0, gr = clip.right + 2.0, gb = clip.bottom + 2.0;
    ClipPolygon(poly, [gl](const ClipVertex& v) { return v.x - gl; }, [gl](ClipVertex& v) { v.x = gl; });
    ClipPolygon(poly, [gr](const ClipVertex& v) { return gr - v.x; }, [gr](ClipVertex& v) { v.x = gr; });
    ClipPolygon(poly, [gt](const ClipVertex& v) { return v.y - gt; }, [gt](ClipVertex& v) { v.y = gt; });
    ClipPolygon(poly, [gb](const ClipVertex& v) { return gb - v.y; }, [gb](ClipVertex& v) { v.y = gb; });
    if (poly.size() < 3 || poly.size() > static_cast<size_t>(DrawCommand::kMaxVertices))
        return;
    const int textureWidth = state.texture != nullptr ? state.texture->Width() : 1;
    const int textureHeight = state.texture != nullptr ? state.texture->Height() : 1;
    cmd.u = TextureToFixed(planeU, textureWidth);
    cmd.v = TextureToFixed(planeV, textureHeight);
    double anchorX = 0, anchorY = 0;
    for (const ClipVertex& v : poly) {
        anchorX += v.x / static_cast<double>(poly.size());
        anchorY += v.y / static_cast<double>(poly.size());
    }
    for (int k = 0; k < 4; ++k)
        cmd.channel[k] = ColorToFixed(planeC[k], anchorX, anchorY);
    cmd.vertexCount = static_cast<int>(poly.size());
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (int i = 0; i < cmd.vertexCount; ++i) {
        cmd.vx[i] = Round(poly[i].x * 256.0);
        cmd.vy[i] = Round(poly[i].y * 256.0);
        minX = std::min(minX, cmd.vx[i]);
        maxX = std::max(maxX, cmd.vx[i]);
        minY = std::min(minY, cmd.vy[i]);
        maxY = std::max(maxY, cmd.vy[i]);
    }
    // An axis-aligned rectangle covers exactly the pixels whose centres lie in
    // [left, right) x [top, bottom) (the top-left rule); anything else gets a
    // conservative box.
    bool axisAligned = cmd.vertexCount == 4;
    for (int i = 0; i < cmd.vertexCount && axisAligned; ++i) {
        const int j = (i + 1) % cmd.vertexCount;
        axisAligned = cmd.vx[i] == cmd.vx[j] || cmd.vy[i] == cmd.vy[j];
        axisAligned = axisAligned && (cmd.vx[i] == minX || cmd.vx[i] == maxX) && (cmd.vy[i] == minY || cmd.vy[i] == maxY);
    }
    Rect box;
    if (axisAligned) {
        box = Rect{static_cast<int>(CeilDiv256(minX)), static_cast<int>(CeilDiv256(minY)),
                   static_cast<int>(CeilDiv256(maxX)), static_cast<int>(CeilDiv256(maxY))};
    } else {
        box = Rect{static_cast<int>(FloorDiv256(minX)), static_cast<int>(FloorDiv256(minY)),
                   static_cast<int>(CeilDiv256(maxX)) + 1, static_cast<int>(CeilDiv256(maxY)) + 1};
    }
    cmd.bounds = Intersect(box, clip);
    if (cmd.bounds.Empty())
        return;
    cmd.axisAligned = axisAligned;

    const TexturePtr& tex = state.texture;
    const bool colorTex = tex != nullptr && state.colorOp != StageOp::SelectDiffuse;
    const bool alphaTex = tex != nullptr && state.alphaOp != StageOp::SelectDiffuse;
    cmd.textured = colorTex || alphaTex;
    cmd.colorFromDiffuseOnly = cmd.textured && !colorTex;
    cmd.alphaFromDiffuseOnly = cmd.textured && !alphaTex;
    if (cmd.textured) {
        cmd.texture = tex;
        cmd.textureSerial = tex->Serial();
        cmd.textureChange = tex->ChangeCount();
        cmd.textureWidth = tex->Width();
        cmd.textureHeight = tex->Height();
        cmd.textureOpaqueFormat = tex->Format() == PixelFormat::X8R8G8B8;
        // Magnify or minify: chosen by how many texels one pixel step covers.
        const double step = FixedStep(planeU.ax) + FixedStep(planeV.ay);
        cmd.filter = step > 2.0 * kFixed ? state.minFilter : state.magFilter;
    }

    // Opaque: every pixel of the rectangle is written with alpha 255 and so
    // hides whatever lies below.
    if (axisAligned && !cmd.bounds.Empty()) {
        bool opaque = false;
        if (blend == BlendKind::Replace) {
            opaque = true;
        } else if (blend == BlendKind::AlphaOver && !gradient && (constColor >> 24) == 0xFF) {
            if (!cmd.textured || cmd.alphaFromDiffuseOnly)
                opaque = true;
            else
                opaque = cmd.textureOpaqueFormat || tex->IsOpaque();
        } else if (blend == BlendKind::AlphaOver && gradient) {
            opaque = false;
        }
        if (opaque) {
            cmd.opaque = true;
            cmd.opaqueRect = cmd.bounds;
        }
    }
    out.push_back(std::move(cmd));
}

} // namespace

BlendKind RasterSetup::ResolveBlend(const PipelineState& s)
{
    if (!s.blendEnable)
        return BlendKind::Replace;
    if (s.op == BlendOp::Add && s.srcFactor == BlendFactor::One && s.dstFactor == BlendFactor::Zero)
        return BlendKind::Replace;
    if (s.srcFactor == BlendFactor::SrcAlpha) {
        if (s.op == BlendOp::Add && s.dstFactor == BlendFactor::InvSrcAlpha)
            return BlendKind::AlphaOver;
        if (s.op == BlendOp::Add && s.dstFactor == BlendFactor::One)
            return BlendKind::Additive;
        if (s.op == BlendOp::RevSubtract && s.dstFactor == BlendFactor::InvSrcAlpha)
            return BlendKind::RevSubtract;
        if (s.op == BlendOp::Add && s.dstFactor == BlendFactor::SrcColor)
            return BlendKind::SrcColor;
    }
    return BlendKind::Generic;
}

void RasterSetup::BuildStrip(const PipelineState& state, int targetWidth, int targetHeight,
                             const RasterVertex* vertices, int vertexCount, std::vector<DrawCommand>& out)
{
    if (vertices == nullptr || vertexCount < 3)
        return;
    const Rect clip = Intersect(Rect{static_cast<int>(state.viewport.x), static_cast<int>(state.viewport.y),
                                     static_cast<int>(state.viewport.x + state.viewport.width),
                                     static_cast<int>(state.viewport.y + state.viewport.height)},
                                Rect{0, 0, targetWidth, targetHeight});
    if (clip.Empty())
        return;
    const Mat m = Mul(Mul(ToMat(state.world), ToMat(state.view)), ToMat(state.projection));
    const double tw = state.texture != nullptr ? state.texture->Width() : 0;
    const double th = state.texture != nullptr ? state.texture->Height() : 0;

    if (vertexCount > 64)
        vertexCount = 64; // the engine draws quads; a longer strip is cut
    ClipVertex cv[64];
    for (int i = 0; i < vertexCount; ++i) {
        const RasterVertex& in = vertices[i];
        ClipVertex& o = cv[i];
        const double p[4] = {in.x, in.y, in.z, 1.0};
        double r[4];
        for (int j = 0; j < 4; ++j)
            r[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + p[3] * m.m[3][j];
        o.x = r[0];
        o.y = r[1];
        o.z = r[2];
        o.w = r[3];
        o.u = static_cast<double>(in.u) * tw;
        o.v = static_cast<double>(in.v) * th;
        for (int k = 0; k < 4; ++k)
            o.c[k] = static_cast<double>((in.diffuse >> (8 * k)) & 0xFF);
        if (!Finite(o))
            return; // never rasterise what is not a number
    }
    const BlendKind blend = ResolveBlend(state);

    auto colorOf = [&](std::initializer_list<int> idx, uint32_t& color, bool& gradient) {
        color = vertices[*idx.begin()].diffuse;
        gradient = false;
        for (int i : idx)
            gradient = gradient || vertices[i].diffuse != color;
    };

    // The two triangles of a quad whose attributes lie on one plane are drawn
    // as one polygon: the same pixels (the fill rule gives each pixel of the
    // shared edge to exactly one triangle) with one span per row.
    if (vertexCount == 4) {
        Poly quad;
        quad.push_back(cv[0]);
        quad.push_back(cv[1]);
        quad.push_back(cv[3]);
        quad.push_back(cv[2]);
        // Coplanar attributes in clip space: v3 = v1 + v2 - v0 for every
        // component (a parallelogram with affine attributes).
        bool parallelogram = true;
        const ClipVertex& a = cv[0];
        const ClipVertex& b = cv[1];
        const ClipVertex& c = cv[2];
        const ClipVertex& d = cv[3];
        auto same = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * (1.0 + std::fabs(x) + std::fabs(y)); };
        parallelogram = same(d.x, b.x + c.x - a.x) && same(d.y, b.y + c.y - a.y) && same(d.z, b.z + c.z - a.z) &&
                        same(d.w, b.w + c.w - a.w) && same(d.u, b.u + c.u - a.u) && same(d.v, b.v + c.v - a.v);
        for (int k = 0; k < 4 && parallelogram; ++k)
            parallelogram = same(d.c[k], b.c[k] + c.c[k] - a.c[k]);
        // Both triangles must face the same way once the strip's alternation
        // is taken into account (a twisted quad is two triangles).
        if (parallelogram) {
            uint32_t color;
            bool gradient;
            colorOf({0, 1, 2, 3}, color, gradient);
            EmitPolygon(state, clip, blend, quad, color, gradient, out);
            return;
        }
    }
    for (int i = 0; i + 2 < vertexCount; ++i) {
        // Odd triangles of a strip are wound the other way round.
        const int i0 = (i & 1) ? i + 1 : i;
        const int i1 = (i & 1) ? i : i + 1;
        const int i2 = i + 2;
        uint32_t color;
        bool gradient;
        colorOf({i0, i1, i2}, color, gradient);
        Poly tri;
        tri.push_back(cv[i0]);
        tri.push_back(cv[i1]);
        tri.push_back(cv[i2]);
        EmitPolygon(state, clip, blend, tri, color, gradient, out);
    }
}

} // namespace Platform
