#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RasterDevice.h"
#include "platform/RasterKernels.h"

namespace {

using namespace Platform;

constexpr int kDeviceW = 32;
constexpr int kDeviceH = 24;

Matrix4 Identity()
{
    Matrix4 m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Pixel-space orthographic projection, y down, as the engine's cameras use.
Matrix4 PixelOrtho(float w, float h)
{
    Matrix4 m = Identity();
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = -2.0f / h;
    m.m[2][2] = 1.0f / 1000.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

class RasterDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = std::make_unique<RasterDevice>(nullptr, PresentParameters{kDeviceW, kDeviceH, true});
        ASSERT_EQ(device->CreateTexture(kDeviceW, kDeviceH, UsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default, target),
                  GfxResult::Ok);
        device->SetRenderTarget(target);
        device->SetTransform(TransformKind::Projection, PixelOrtho(kDeviceW, kDeviceH));
        device->SetTransform(TransformKind::View, Identity());
        device->SetTransform(TransformKind::World, Identity());
        device->SetAlphaBlendEnable(true);
        device->SetBlendOp(BlendOp::Add);
        device->SetSrcBlend(BlendFactor::SrcAlpha);
        device->SetDestBlend(BlendFactor::InvSrcAlpha);
        device->SetColorOp(StageOp::SelectDiffuse);
        device->SetAlphaOp(StageOp::SelectDiffuse);
        device->Clear(0xFF000000u);
    }

    std::vector<uint32_t> Read() { return Read(target, kDeviceW, kDeviceH); }
    static std::vector<uint32_t> Read(const TexturePtr& tex, int w, int h)
    {
        std::vector<uint32_t> out(static_cast<size_t>(w) * h);
        LockedRect r;
        EXPECT_EQ(tex->LockRect(r, nullptr, RasterTexture::LockReadOnly), GfxResult::Ok);
        for (int y = 0; y < h; ++y)
            std::memcpy(out.data() + static_cast<size_t>(y) * w, static_cast<const uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch,
                        static_cast<size_t>(w) * 4);
        tex->UnlockRect();
        return out;
    }

    // The patterned target the pictures with clear texels are drawn over.
    static uint32_t Pattern(int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 0x070B0D + y * 0x0D0705); }
    static void PaintPattern(const TexturePtr& tex, int w, int h)
    {
        LockedRect r;
        ASSERT_EQ(tex->LockRect(r), GfxResult::Ok);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch)[x] = Pattern(x, y);
        tex->UnlockRect();
    }
    // A picture of w x h texels with colour in every texel and the alpha
    // alpha(x, y) gives, made as an ordinary texture and as a render-target
    // twin (always sampled pixel by pixel, so the reference for drawings that
    // pass over clear texels).
    template <class Alpha>
    void MakePictureAndTwin(int w, int h, Alpha alpha, TexturePtr& picture, TexturePtr& twin)
    {
        ASSERT_EQ(device->CreateTexture(w, h, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, picture), GfxResult::Ok);
        ASSERT_EQ(device->CreateTexture(w, h, UsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default, twin), GfxResult::Ok);
        for (const TexturePtr& tex : {picture, twin}) {
            LockedRect r;
            ASSERT_EQ(tex->LockRect(r), GfxResult::Ok);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch)[x] =
                        alpha(x, y) << 24 | (static_cast<uint32_t>(x * 0x1F3D + y * 0x2B1) & 0xFFFFFF);
            tex->UnlockRect();
        }
    }

    // A render target of w x h made current, with pixel coordinates, where
    // textures are modulated by the vertex colour.
    void DrawIntoModulated(int w, int h, TexturePtr& big)
    {
        ASSERT_EQ(device->CreateTexture(w, h, UsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default, big), GfxResult::Ok);
        device->SetRenderTarget(big);
        device->SetTransform(TransformKind::Projection, PixelOrtho(static_cast<float>(w), static_cast<float>(h)));
        device->SetColorOp(StageOp::Modulate);
        device->SetAlphaOp(StageOp::Modulate);
    }

    // Pixels that differ from the pattern.
    static int Changed(const std::vector<uint32_t>& px, int w, int h)
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += px[static_cast<size_t>(y) * w + x] != Pattern(x, y);
        return n;
    }

    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t color)
    {
        const RasterVertex v[3] = {{x0, y0, 0, color, 0, 0}, {x1, y1, 0, color, 0, 0}, {x2, y2, 0, color, 0, 0}};
        device->DrawPrimitiveUP(v, 1);
    }

    // A quad strip (top-right, bottom-right, top-left, bottom-left) with the
    // pixel centres of its corners at (l, t) .. (r - 1, b - 1).
    void Quad(float l, float t, float r, float b, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
    {
        const RasterVertex v[4] = {{r - 0.5f, t - 0.5f, 0, color, u1, v0},
                                   {r - 0.5f, b - 0.5f, 0, color, u1, v1},
                                   {l - 0.5f, t - 0.5f, 0, color, u0, v0},
                                   {l - 0.5f, b - 0.5f, 0, color, u0, v1}};
        device->DrawPrimitiveUP(v, 2);
    }

    int Count(const std::vector<uint32_t>& px, uint32_t value)
    {
        int n = 0;
        for (uint32_t p : px)
            n += (p & 0x00FFFFFFu) == value;
        return n;
    }

    std::unique_ptr<RasterDevice> device;
    TexturePtr target;
};

TEST_F(RasterDeviceTest, CullingFollowsTheWindingAndTheMode)
{
    struct Case {
        CullMode mode;
        bool clockwiseDrawn, counterDrawn;
    } cases[] = {
        {CullMode::CounterClockwise, true, false},
        {CullMode::Clockwise, false, true},
        {CullMode::None, true, true},
    };
    for (const Case& c : cases) {
        device->Clear(0xFF000000u);
        device->SetCullMode(c.mode);
        Triangle(2, 2, 12, 2, 2, 12, 0xFFFF0000u);    // clockwise on a y-down screen
        Triangle(20, 2, 20, 12, 30, 2, 0xFF00FF00u);  // counter-clockwise
        const auto px = Read();
        EXPECT_EQ(Count(px, 0xFF0000) > 0, c.clockwiseDrawn) << static_cast<int>(c.mode);
        EXPECT_EQ(Count(px, 0x00FF00) > 0, c.counterDrawn) << static_cast<int>(c.mode);
    }
}

// Adjacent triangles that share edges in any direction: additive colour 1 on
// black shows every pixel drawn twice as 2 and every pixel missed as 0.
TEST_F(RasterDeviceTest, FillRuleDrawsSharedEdgesExactlyOnce)
{
    device->SetDestBlend(BlendFactor::One); // additive
    const float cx = 15.3f, cy = 11.7f;
    const int spokes = 7;
    std::vector<std::pair<float, float>> ring;
    for (int i = 0; i < spokes; ++i) {
        // A square ring around the centre so that the fan exactly covers a box.
        const float a = static_cast<float>(i) * 6.2831853f / spokes;
        ring.push_back({cx + 10.0f * std::cos(a), cy + 10.0f * std::sin(a)});
    }
    for (int i = 0; i < spokes; ++i) {
        const auto& p = ring[static_cast<size_t>(i)];
        const auto& q = ring[static_cast<size_t>((i + 1) % spokes)];
        device->SetCullMode(CullMode::None);
        Triangle(cx, cy, p.first, p.second, q.first, q.second, 0xFF010101u);
    }
    // And a grid of axis-aligned quads drawn as separate triangles.
    for (int gx = 0; gx < 3; ++gx) {
        Triangle(0.25f + gx * 1.5f, 0.25f, 1.75f + gx * 1.5f, 0.25f, 0.25f + gx * 1.5f, 3.75f, 0xFF010101u);
        Triangle(1.75f + gx * 1.5f, 0.25f, 1.75f + gx * 1.5f, 3.75f, 0.25f + gx * 1.5f, 3.75f, 0xFF010101u);
    }
    const auto px = Read();
    EXPECT_EQ(Count(px, 0x020202), 0);
    // The fan's polygon is convex: each row of it is one gap-free run.
    for (int y = 0; y < kDeviceH; ++y) {
        int first = -1, last = -1, drawn = 0;
        for (int x = 8; x < kDeviceW; ++x)
            if ((px[static_cast<size_t>(y) * kDeviceW + x] & 0xFFFFFF) == 0x010101) {
                if (first < 0)
                    first = x;
                last = x;
                ++drawn;
            }
        if (first >= 0) {
            EXPECT_EQ(drawn, last - first + 1) << "row " << y;
        }
    }
    // The strip of quads spans 0.25 .. 4.75 by 0.25 .. 3.75: the pixel
    // centres 1..4 by 1..3, each once, and nothing around them.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 3;
            EXPECT_EQ(px[static_cast<size_t>(y) * kDeviceW + x] & 0xFFFFFF, inside ? 0x010101u : 0u) << x << "," << y;
        }
}

TEST_F(RasterDeviceTest, DepthOutsideZeroToOneIsClipped)
{
    // A quad whose left half lies at z < 0 and right half inside.
    const RasterVertex v[4] = {{19.5f, -0.5f, 0.5f, 0xFFFFFFFFu, 0, 0},
                               {19.5f, 9.5f, 0.5f, 0xFFFFFFFFu, 0, 0},
                               {-0.5f, -0.5f, -0.5f, 0xFFFFFFFFu, 0, 0},
                               {-0.5f, 9.5f, -0.5f, 0xFFFFFFFFu, 0, 0}};
    // The projection maps z by 1/1000: scale the world so that the quad's
    // z reaches from -500 to +500.
    Matrix4 world = Identity();
    world.m[2][2] = 1000.0f;
    device->SetTransform(TransformKind::World, world);
    device->DrawPrimitiveUP(v, 2);
    const auto px = Read();
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(px[static_cast<size_t>(5) * kDeviceW + x] & 0xFFFFFF, x < 10 ? 0u : 0xFFFFFFu) << x;
}

TEST_F(RasterDeviceTest, TexturesWrapAndRenderTargetsWithoutAlphaSampleOpaque)
{
    TexturePtr tex;
    ASSERT_EQ(device->CreateTexture(4, 1, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, tex), GfxResult::Ok);
    LockedRect r;
    ASSERT_EQ(tex->LockRect(r), GfxResult::Ok);
    for (int i = 0; i < 4; ++i)
        static_cast<uint32_t*>(r.bits)[i] = 0xFF000000u | static_cast<uint32_t>(i + 1) * 0x10;
    tex->UnlockRect();
    device->SetTexture(tex);
    device->SetColorOp(StageOp::Modulate);
    device->SetAlphaOp(StageOp::Modulate);
    // Eight pixels over u 0.5 .. 2.5: texels 2 3 0 1 2 3 0 1.
    Quad(0, 0, 8, 1, 0xFFFFFFFFu, 0.5f, 0.0f, 2.5f, 1.0f);

    // An X8R8G8B8 render target whose alpha byte holds 0 samples as opaque.
    TexturePtr x8;
    ASSERT_EQ(device->CreateTexture(2, 1, UsageRenderTarget, PixelFormat::X8R8G8B8, Pool::Default, x8), GfxResult::Ok);
    ASSERT_EQ(x8->LockRect(r), GfxResult::Ok);
    static_cast<uint32_t*>(r.bits)[0] = 0x00AABBCCu;
    static_cast<uint32_t*>(r.bits)[1] = 0x00112233u;
    x8->UnlockRect();
    device->SetTexture(x8);
    Quad(0, 2, 2, 3, 0xFFFFFFFFu);
    const auto px = Read();
    const uint32_t want[8] = {0x30, 0x40, 0x10, 0x20, 0x30, 0x40, 0x10, 0x20};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(px[static_cast<size_t>(x)] & 0xFFFFFF, want[x]) << x;
    EXPECT_EQ(px[static_cast<size_t>(2) * kDeviceW + 0], 0xFFAABBCCu);
    EXPECT_EQ(px[static_cast<size_t>(2) * kDeviceW + 1], 0xFF112233u);
}

TEST_F(RasterDeviceTest, EachBlendOperationAndFactorFollowsTheRoundingRule)
{
    struct Case {
        BlendOp op;
        BlendFactor src, dst;
        uint32_t color, background, want;
    } cases[] = {
        {BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0x80C80000u, 0xFF006400u, 0xBF643200u},
        {BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::One, 0x80C80000u, 0xFF646400u, 0xFFC86400u},
        {BlendOp::RevSubtract, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0x80646464u, 0xFFC8C8C8u, 0x3F323232u},
        {BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::SrcColor, 0xFF808080u, 0xFF646464u, 0xFFB2B2B2u},
        {BlendOp::Add, BlendFactor::One, BlendFactor::Zero, 0x12345678u, 0xFFFFFFFFu, 0x12345678u},
        // Any other pair goes through the general path with the same rule:
        // s x d + d x 0 = Mul(0x80, 0x64) = 50.
        {BlendOp::Add, BlendFactor::DestColor, BlendFactor::Zero, 0xFF808080u, 0xFF646464u, 0xFF323232u},
        // Alpha 0 leaves the pixel as it was over, added and subtracted, but
        // not in the source-colour blend: Mul(0x64, 0x80) = 50, alpha 0.
        {BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0x00C80000u, 0xFF006400u, 0xFF006400u},
        {BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::One, 0x00C8C8C8u, 0xFF646464u, 0xFF646464u},
        {BlendOp::RevSubtract, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0x00646464u, 0xFFC8C8C8u, 0xFFC8C8C8u},
        {BlendOp::Add, BlendFactor::SrcAlpha, BlendFactor::SrcColor, 0x00808080u, 0xFF646464u, 0x00323232u},
    };
    for (const Case& c : cases) {
        device->SetAlphaBlendEnable(false);
        device->SetColorOp(StageOp::SelectDiffuse);
        device->SetAlphaOp(StageOp::SelectDiffuse);
        Quad(0, 0, 4, 4, c.background);
        device->SetAlphaBlendEnable(true);
        device->SetBlendOp(c.op);
        device->SetSrcBlend(c.src);
        device->SetDestBlend(c.dst);
        Quad(0, 0, 4, 4, c.color);
        const auto px = Read();
        EXPECT_EQ(px[static_cast<size_t>(kDeviceW) + 1], c.want) << std::hex << c.color << " over " << c.background;
    }
}

TEST_F(RasterDeviceTest, CornerColoursAreInterpolatedAcrossTheQuad)
{
    device->SetAlphaBlendEnable(false);
    // 16 pixels from red 0 to red 32 at the outer edges: pixel x has 2x + 1.
    const RasterVertex v[4] = {{15.5f, -0.5f, 0, 0xFF200000u, 0, 0},
                               {15.5f, 0.5f, 0, 0xFF200000u, 0, 0},
                               {-0.5f, -0.5f, 0, 0xFF000000u, 0, 0},
                               {-0.5f, 0.5f, 0, 0xFF000000u, 0, 0}};
    device->DrawPrimitiveUP(v, 2);
    const auto px = Read();
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(px[static_cast<size_t>(x)], 0xFF000000u | static_cast<uint32_t>(2 * x + 1) << 16) << x;
}

// A picture tinted by its vertex colour, one texel per pixel, and a fade
// whose colour changes only from row to row, each blended over a patterned
// target: every pixel as the formula gives it (the tint, then alpha over;
// the row's colour, then alpha over), with the reference kernels.
TEST_F(RasterDeviceTest, TintedPicturesAndRowFadesBlendOverAsTheFormulaSays)
{
    const KernelTable& ref = ScalarKernels();
    const auto over = [&](uint32_t below, uint32_t source) {
        ref.blend[static_cast<int>(BlendKind::AlphaOver)](&below, &source, 1);
        return below;
    };
    TexturePtr picture, twin;
    MakePictureAndTwin(
        kDeviceW, kDeviceH,
        [](int x, int y) -> uint32_t {
            return (x * 37 + y * 11) % 5 == 0 ? 0 : static_cast<uint32_t>(x * 29 + y * 7) & 255;
        },
        picture, twin);
    const std::vector<uint32_t> texels = Read(picture, kDeviceW, kDeviceH);
    constexpr uint32_t kTint = 0xC080FF40u;
    PaintPattern(target, kDeviceW, kDeviceH);
    device->SetColorOp(StageOp::Modulate);
    device->SetAlphaOp(StageOp::Modulate);
    device->SetTexture(picture);
    Quad(0, 0, kDeviceW, kDeviceH, kTint);
    std::vector<uint32_t> px = Read();
    for (int y = 0; y < kDeviceH; ++y)
        for (int x = 0; x < kDeviceW; ++x) {
            uint32_t tinted = texels[static_cast<size_t>(y) * kDeviceW + x];
            ref.modulate(&tinted, kTint, 1);
            ASSERT_EQ(px[static_cast<size_t>(y) * kDeviceW + x], over(Pattern(x, y), tinted)) << x << "," << y;
        }

    // Alpha from 0 at the top edge to 0xC0 at the bottom one, red from 0 to
    // 0x30: row y has alpha 8y + 4 and red 2y + 1.
    PaintPattern(target, kDeviceW, kDeviceH);
    device->SetTexture(nullptr);
    device->SetColorOp(StageOp::SelectDiffuse);
    device->SetAlphaOp(StageOp::SelectDiffuse);
    const float r = kDeviceW - 0.5f, b = kDeviceH - 0.5f;
    const RasterVertex fade[4] = {{r, -0.5f, 0, 0x00000000u, 0, 0},
                                  {r, b, 0, 0xC0300000u, 0, 0},
                                  {-0.5f, -0.5f, 0, 0x00000000u, 0, 0},
                                  {-0.5f, b, 0, 0xC0300000u, 0, 0}};
    device->DrawPrimitiveUP(fade, 2);
    px = Read();
    for (int y = 0; y < kDeviceH; ++y)
        for (int x = 0; x < kDeviceW; ++x) {
            const uint32_t row = static_cast<uint32_t>(8 * y + 4) << 24 | static_cast<uint32_t>(2 * y + 1) << 16;
            ASSERT_EQ(px[static_cast<size_t>(y) * kDeviceW + x], over(Pattern(x, y), row)) << x << "," << y;
        }
}

TEST_F(RasterDeviceTest, NonFiniteVerticesDrawNothing)
{
    const float nan = std::nanf("");
    const RasterVertex v[3] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0}, {nan, 10, 0, 0xFFFFFFFFu, 0, 0}, {0, 10, 0, 0xFFFFFFFFu, 0, 0}};
    device->DrawPrimitiveUP(v, 1);
    const RasterVertex w[3] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0}, {INFINITY, 0, 0, 0xFFFFFFFFu, 0, 0}, {0, 10, 0, 0xFFFFFFFFu, 0, 0}};
    device->DrawPrimitiveUP(w, 1);
    EXPECT_EQ(Count(Read(), 0xFFFFFF), 0);
}

TEST_F(RasterDeviceTest, ResultCodesOfBadCalls)
{
    TexturePtr t;
    EXPECT_EQ(device->CreateTexture(0, 4, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, t), GfxResult::InvalidCall);
    EXPECT_EQ(device->CreateTexture(-5, 4, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, t), GfxResult::InvalidCall);
    EXPECT_EQ(device->CreateTexture(1 << 20, 1 << 20, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, t),
              GfxResult::InvalidCall);
    EXPECT_EQ(t, nullptr);
    ASSERT_EQ(device->CreateTexture(4, 4, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, t), GfxResult::Ok);
    EXPECT_EQ(device->SetRenderTarget(t), GfxResult::InvalidCall); // not a render target
    LockedRect r;
    const Rect outside{2, 2, 6, 6};
    EXPECT_EQ(t->LockRect(r, &outside), GfxResult::InvalidCall);
    EXPECT_EQ(t->UnlockRect(), GfxResult::InvalidCall);
    EXPECT_EQ(device->DrawPrimitive(0, 2), GfxResult::InvalidCall); // no stream
}

// A lock of a texture with pending draws sees them; a draw recorded before a
// lock that changes its texture still shows the old picture.
TEST_F(RasterDeviceTest, DrawsTakeEffectAsIfRunWhenCalled)
{
    TexturePtr tex;
    ASSERT_EQ(device->CreateTexture(1, 1, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, tex), GfxResult::Ok);
    LockedRect r;
    ASSERT_EQ(tex->LockRect(r), GfxResult::Ok);
    *static_cast<uint32_t*>(r.bits) = 0xFF0000FFu;
    tex->UnlockRect();
    device->SetTexture(tex);
    device->SetColorOp(StageOp::Modulate);
    device->SetAlphaOp(StageOp::Modulate);
    Quad(0, 0, 2, 2, 0xFFFFFFFFu);
    ASSERT_EQ(tex->LockRect(r), GfxResult::Ok);
    *static_cast<uint32_t*>(r.bits) = 0xFF00FF00u;
    tex->UnlockRect();
    Quad(2, 0, 4, 2, 0xFFFFFFFFu);
    const auto px = Read();
    EXPECT_EQ(px[0], 0xFF0000FFu);
    EXPECT_EQ(px[2], 0xFF00FF00u);
}

// Opaque draws that together cover what lies under them, each only in part
// (a picture split where its texels wrap, a panel beside another): what they
// leave uncovered is drawn, and the frame is the one each draw executed on
// its own gives.
TEST_F(RasterDeviceTest, DrawsPartlyCoveredByOpaqueOnesShowWhereTheyAreNot)
{
    struct Draw {
        float l, t, r, b;
        uint32_t color;
    };
    // The target tiled by 8 x 8 panels, but for the tiles (column, row) left
    // out, in the order a scene change by tiles draws them.
    auto Panels = [](std::vector<std::pair<int, int>> out) {
        std::vector<Draw> panels;
        for (int row = 0; row < kDeviceH / 8; ++row)
            for (int column = 0; column < kDeviceW / 8; ++column)
                if (std::find(out.begin(), out.end(), std::make_pair(column, row)) == out.end())
                    panels.push_back(Draw{column * 8.0f, row * 8.0f, column * 8.0f + 8, row * 8.0f + 8,
                                          (column + row) % 2 != 0 ? 0xFF00FF00u : 0xFF000000u});
        return panels;
    };
    // Red shows through wherever the opaque green draws leave the ones
    // beneath uncovered.
    const Draw under[] = {{0, 0, kDeviceW, kDeviceH, 0x80FF0000u}, {4, 3, 29, 20, 0x600000FFu}};
    struct Case {
        const char* what;
        std::vector<Draw> over;
        int shows;
    } cases[] = {
        {"two halves side by side", {{0, 0, 20, kDeviceH, 0xFF00FF00u}, {20, 0, kDeviceW, kDeviceH, 0xFF00C000u}}, 0},
        {"a column left uncovered", {{0, 0, 19, kDeviceH, 0xFF00FF00u}, {20, 0, kDeviceW, kDeviceH, 0xFF00C000u}}, kDeviceH},
        {"left part, then the top of the rest", {{0, 0, 12, kDeviceH, 0xFF00FF00u}, {12, 0, kDeviceW, 10, 0xFF00C000u}}, 20 * 14},
        {"the top, then the bottom, overlapping", {{0, 0, kDeviceW, 14, 0xFF00FF00u}, {0, 9, kDeviceW, kDeviceH, 0xFF00C000u}}, 0},
        {"the top, then a corner of the bottom", {{0, 0, kDeviceW, 14, 0xFF00FF00u}, {0, 14, 25, kDeviceH, 0xFF00C000u}}, 7 * 10},
        {"inside, cutting nothing", {{5, 5, 15, 15, 0xFF00FF00u}, {16, 2, 30, 22, 0xFF00C000u}}, kDeviceW * kDeviceH - 100 - 280},
        {"panels edge to edge, two left out", Panels({{1, 1}, {3, 2}}), 2 * 8 * 8},
        {"panels edge to edge, none left out", Panels({}), 0},
        {"two rows of panels, a strip between them",
         {{0, 0, 16, 11, 0xFF00FF00u}, {16, 0, kDeviceW, 11, 0xFF00C000u}, {-4, 13, 10, kDeviceH + 3, 0xFF00FF00u},
          {10, 13, 22, kDeviceH, 0xFF00C000u}, {22, 13, kDeviceW + 5, kDeviceH, 0xFF00FF00u}},
         kDeviceW * 2},
        {"panels over each other, a corner left", {{0, 0, 20, 20, 0xFF00FF00u}, {10, 10, kDeviceW, kDeviceH, 0xFF00C000u},
                                                   {0, 10, 12, kDeviceH, 0xFF00FF00u}, {15, 0, kDeviceW, 6, 0xFF00C000u}},
         12 * 4},
    };
    auto red = [](const std::vector<uint32_t>& px) {
        return static_cast<int>(std::count_if(px.begin(), px.end(), [](uint32_t p) { return (p & 0x00FF0000u) != 0; }));
    };
    for (const Case& c : cases) {
        // The reference: every draw executed before the next is recorded.
        std::vector<uint32_t> want;
        for (bool oneList : {false, true}) {
            // A target of its own each time: nothing kept from a frame before.
            TexturePtr fresh;
            ASSERT_EQ(device->CreateTexture(kDeviceW, kDeviceH, UsageRenderTarget, PixelFormat::A8R8G8B8, Pool::Default, fresh),
                      GfxResult::Ok);
            device->SetRenderTarget(fresh);
            device->Clear(0xFF203040u);
            for (const std::vector<Draw>& draws : {std::vector<Draw>(std::begin(under), std::end(under)), c.over})
                for (const Draw& d : draws) {
                    if (!oneList)
                        device->Flush();
                    Quad(d.l, d.t, d.r, d.b, d.color);
                }
            const std::vector<uint32_t> px = Read(fresh, kDeviceW, kDeviceH);
            EXPECT_EQ(red(px), c.shows) << c.what << (oneList ? ", one list" : ", one at a time");
            if (!oneList)
                want = px;
            else
                EXPECT_EQ(px, want) << c.what;
        }
    }
}

TEST_F(RasterDeviceTest, ALargeTextureMadeAfterAnotherIsFreedStartsClear)
{
    // Large enough for pages of their own, which a freed texture hands on.
    constexpr int kW = 512, kH = 256;
    for (int round = 0; round < 3; ++round) {
        TexturePtr texture;
        ASSERT_EQ(device->CreateTexture(kW, kH, 0, PixelFormat::A8R8G8B8, Pool::Managed, texture), GfxResult::Ok);
        LockedRect r;
        ASSERT_EQ(texture->LockRect(r), GfxResult::Ok);
        int dirty = 0;
        for (int y = 0; y < kH; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch);
            for (int x = 0; x < kW; ++x) {
                dirty += row[x] != 0;
                row[x] = 0xFFFFFFFFu;
            }
        }
        texture->UnlockRect();
        EXPECT_EQ(dirty, 0) << "round " << round;
    }
}

// The runs of texels with alpha in each row, as the plain scan of a row
// finds them (a gap shorter than kRunGap joins two runs), and the tiles with
// alpha: rows of clear and solid stretches of every length, so groups of
// texels that are wholly clear, wholly solid or mixed all occur, with tails.
TEST(AlphaCoverageTest, RunsAndTilesAreThoseTheTexelsGive)
{
    constexpr int kW = 77, kH = 9;
    std::vector<uint32_t> texels(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int stretch = (x / (y + 2) + y) % 3; // 0 clear, 1 solid, 2 faint every other texel
            const uint32_t alpha = stretch == 1 ? 255u : stretch == 2 && (x + y) % 2 == 0 ? 1u : 0u;
            texels[static_cast<size_t>(y) * kW + x] = alpha << 24 | 0x123456u;
        }
    const AlphaCoverage coverage(texels.data(), kW, kH);
    for (int y = 0; y < kH; ++y) {
        std::vector<std::pair<int, int>> want;
        for (int x = 0; x < kW; ++x) {
            if ((texels[static_cast<size_t>(y) * kW + x] >> 24) == 0)
                continue;
            if (!want.empty() && x - want.back().second < AlphaCoverage::kRunGap)
                want.back().second = x + 1;
            else
                want.emplace_back(x, x + 1);
        }
        std::vector<std::pair<int, int>> got;
        for (const AlphaCoverage::Run* r = coverage.RunsBegin(y); r != coverage.RunsEnd(y); ++r)
            got.emplace_back(r->begin, r->end);
        EXPECT_EQ(got, want) << "row " << y;
    }
    for (int y0 = 0; y0 < kH; y0 += 2)
        for (int x0 = 0; x0 < kW; x0 += 3) {
            const int x1 = std::min(kW - 1, x0 + 5), y1 = std::min(kH - 1, y0 + 1);
            bool any = false;
            // AnyAlpha answers for whole 4 x 4 tiles around the area.
            for (int y = y0 & ~3; y <= std::min(kH - 1, y1 | 3); ++y)
                for (int x = x0 & ~3; x <= std::min(kW - 1, x1 | 3); ++x)
                    any = any || (texels[static_cast<size_t>(y) * kW + x] >> 24) != 0;
            EXPECT_EQ(coverage.AnyAlpha(x0, y0, x1, y1), any) << x0 << "," << y0;
        }
}

// What a picture's first draw needs to know of its pixels can be worked out
// ahead, and holds only until the pixels change again.
TEST_F(RasterDeviceTest, APicturePreparedAheadStaysPreparedUntilItChanges)
{
    for (const uint32_t texel : {0x80FF0000u, 0xFF00FF00u}) {
        TexturePtr picture;
        ASSERT_EQ(device->CreateTexture(8, 4, 0, PixelFormat::A8R8G8B8, Pool::Managed, picture), GfxResult::Ok);
        LockedRect r;
        ASSERT_EQ(picture->LockRect(r), GfxResult::Ok);
        std::fill_n(static_cast<uint32_t*>(r.bits), 8 * 4, texel);
        picture->UnlockRect();
        EXPECT_FALSE(picture->IsPreparedForDrawing());
        picture->PrepareForDrawing();
        EXPECT_TRUE(picture->IsPreparedForDrawing()) << std::hex << texel;
        ASSERT_EQ(picture->LockRect(r), GfxResult::Ok);
        picture->UnlockRect();
        EXPECT_FALSE(picture->IsPreparedForDrawing()) << std::hex << texel;
    }
}


// Whether every texel is opaque, wherever the one that is not lies: in the
// first or the last whole block the scan takes at once, across a block's
// edge, or in the tail after the blocks.
TEST_F(RasterDeviceTest, OneTranslucentTexelAnywhereMakesAPictureNotOpaque)
{
    constexpr int kW = 300, kH = 5;
    for (const int at : {-1, 0, 255, 256, 700, 1279, 1280, 1499}) {
        SCOPED_TRACE(at);
        TexturePtr picture;
        ASSERT_EQ(device->CreateTexture(kW, kH, 0, PixelFormat::A8R8G8B8, Pool::Managed, picture), GfxResult::Ok);
        LockedRect r;
        ASSERT_EQ(picture->LockRect(r), GfxResult::Ok);
        ASSERT_EQ(r.pitch, kW * 4);
        auto* texels = static_cast<uint32_t*>(r.bits);
        std::fill_n(texels, kW * kH, 0xFF102030u);
        if (at >= 0)
            texels[at] = 0xFE102030u;
        picture->UnlockRect();
        EXPECT_EQ(picture->IsOpaque(), at < 0);
    }
}

// A picture clear but for a few texels, magnified and turned over a patterned
// target: the parts whose texels are all clear may be passed over, and the
// frame must be the one every pixel sampled gives. A render target is always
// sampled pixel by pixel, so a twin of the picture as one is the reference.
TEST_F(RasterDeviceTest, MagnifiedMostlyClearPicturesDrawAsIfEveryPixelWereSampled)
{
    constexpr int kTexW = 12, kTexH = 10;
    // Alpha in a few texels: the faintest, one on the edge that wraps, and a
    // small block.
    TexturePtr picture, twin;
    MakePictureAndTwin(
        kTexW, kTexH,
        [&](int x, int y) -> uint32_t {
            if (x == 2 && y == 3)
                return 1;
            if (x == kTexW - 1 && y == 0)
                return 255;
            return x >= 7 && x <= 8 && y >= 6 && y <= 7 ? 200 : 0;
        },
        picture, twin);

    // The quad (x, y, u, v) corners turned by angle about the target's centre.
    auto draw = [&](const TexturePtr& tex, float angle, float u0, float v0, float u1, float v1) {
        const float c = std::cos(angle), s = std::sin(angle);
        auto corner = [&](float x, float y, float u, float v) {
            const float dx = x - kDeviceW / 2.0f, dy = y - kDeviceH / 2.0f;
            return RasterVertex{kDeviceW / 2.0f + dx * c - dy * s, kDeviceH / 2.0f + dx * s + dy * c, 0, 0xC0E0FFFFu, u, v};
        };
        const RasterVertex v[4] = {corner(30, -2, u1, v0), corner(30, 26, u1, v1), corner(2, -2, u0, v0), corner(2, 26, u0, v1)};
        device->SetTexture(tex);
        device->DrawPrimitiveUP(v, 2);
    };
    struct Case {
        const char* what;
        TextureFilter filter;
        BlendOp op;
        BlendFactor dst;
        float angle, u0, v0, u1, v1;
    } cases[] = {
        // Point-sampled pictures drawn upright, or turned in alpha-over, take
        // paths of their own whatever the picture (rows repeated, the one-pass
        // kernel); these two reach the passing over of clear texels.
        {"nearly upright, point, additive", TextureFilter::Point, BlendOp::Add, BlendFactor::One, 0.05f, 0, 0, 1, 1},
        {"upright, linear", TextureFilter::Linear, BlendOp::Add, BlendFactor::InvSrcAlpha, 0, 0, 0, 1, 1},
        {"turned, point, additive", TextureFilter::Point, BlendOp::Add, BlendFactor::One, 0.4f, 0, 0, 1, 1},
        {"turned, linear, additive", TextureFilter::Linear, BlendOp::Add, BlendFactor::One, -0.7f, 0, 0, 1, 1},
        {"mirrored, subtracted", TextureFilter::Point, BlendOp::RevSubtract, BlendFactor::InvSrcAlpha, 0.2f, 1, 0, 0, 1},
        {"repeated twice", TextureFilter::Linear, BlendOp::Add, BlendFactor::InvSrcAlpha, 0.1f, -0.5f, 0.25f, 1.5f, 2.25f},
    };
    device->SetColorOp(StageOp::Modulate);
    device->SetAlphaOp(StageOp::Modulate);
    for (const Case& c : cases) {
        std::vector<uint32_t> frames[2];
        for (int which = 0; which < 2; ++which) {
            PaintPattern(target, kDeviceW, kDeviceH);
            device->SetSamplerFilter(c.filter, c.filter);
            device->SetBlendOp(c.op);
            device->SetSrcBlend(BlendFactor::SrcAlpha);
            device->SetDestBlend(c.dst);
            draw(which == 0 ? picture : twin, c.angle, c.u0, c.v0, c.u1, c.v1);
            frames[which] = Read();
        }
        EXPECT_EQ(frames[0], frames[1]) << c.what;
        // The few texels with alpha did show.
        EXPECT_GT(Changed(frames[0], kDeviceW, kDeviceH), 8) << c.what;
    }
}

// A ring, clear in the middle, grown about the target's centre: once the
// ring has passed beyond the target's corners, only clear texels fall on it
// and the draw may be passed over whole. Every frame must be the one every
// pixel sampled gives (a render-target twin of the ring is the reference),
// while the ring is inside, crossing the corners, or gone past them.
TEST_F(RasterDeviceTest, ARingGrownPastTheTargetDrawsAsIfEveryPixelWereSampled)
{
    constexpr int kSize = 64;
    TexturePtr ring, twin;
    MakePictureAndTwin(
        kSize, kSize,
        [&](int x, int y) -> uint32_t {
            const float d = std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f);
            return d >= 24.0f && d < 31.0f ? static_cast<uint32_t>(40 + (x * 7 + y * 3) % 200) : 0;
        },
        ring, twin);
    auto draw = [&](const TexturePtr& tex, float scale, float angle) {
        const float c = std::cos(angle), s = std::sin(angle), h = kSize / 2.0f * scale;
        auto corner = [&](float dx, float dy, float u, float v) {
            return RasterVertex{kDeviceW / 2.0f + dx * c - dy * s, kDeviceH / 2.0f + dx * s + dy * c, 0, 0xFFFFFFFFu, u, v};
        };
        const RasterVertex v[4] = {corner(h, -h, 1, 0), corner(h, h, 1, 1), corner(-h, -h, 0, 0), corner(-h, h, 0, 1)};
        device->SetTexture(tex);
        device->DrawPrimitiveUP(v, 2);
    };
    struct Case {
        const char* what;
        float scale, angle;
        bool shows;
    } cases[] = {
        {"inside the target", 0.5f, 0.0f, true},
        {"crossing the corners", 0.8f, 0.0f, true},
        {"crossing the corners, turned", 0.75f, 0.6f, true},
        {"past the corners", 1.3f, 0.0f, false},
        {"past the corners, turned", 1.4f, 0.3f, false},
        {"far past", 9.0f, 0.0f, false},
    };
    device->SetColorOp(StageOp::Modulate);
    device->SetAlphaOp(StageOp::Modulate);
    device->SetSrcBlend(BlendFactor::SrcAlpha);
    for (const Case& c : cases)
        for (TextureFilter filter : {TextureFilter::Point, TextureFilter::Linear})
            for (BlendFactor dst : {BlendFactor::InvSrcAlpha, BlendFactor::One}) {
                std::vector<uint32_t> frames[2];
                for (int which = 0; which < 2; ++which) {
                    device->Clear(0xFF204060u);
                    device->SetSamplerFilter(filter, filter);
                    device->SetDestBlend(dst);
                    draw(which == 0 ? ring : twin, c.scale, c.angle);
                    frames[which] = Read();
                }
                EXPECT_EQ(frames[0], frames[1]) << c.what << " linear " << (filter == TextureFilter::Linear);
                EXPECT_EQ(Count(frames[0], 0x204060u) < kDeviceW * kDeviceH, c.shows) << c.what;
            }
}

// Pictures drawn upright over a patterned target, their rows broken by
// clear stretches (a gap shorter than the coverage joins, long ones, a clear
// edge column, whole clear rows, the faintest alpha): each row blends only
// the pixels that read texels with alpha. Every frame must be the one every
// pixel sampled gives (a render-target twin of the picture, drawn with the
// scalar kernels on one thread, is the reference), magnified and minified,
// mirrored, clipped, repeated, with every instruction set and thread count.
TEST_F(RasterDeviceTest, UprightPicturesWithClearStretchesDrawAsIfEveryPixelWereSampled)
{
    constexpr int kTexW = 37, kTexH = 23, kW = 509, kH = 301;
    TexturePtr picture, twin, big;
    MakePictureAndTwin(
        kTexW, kTexH,
        [&](int x, int y) -> uint32_t {
            if (y % 5 == 4)
                return 0;
            if ((x >= 3 && x < 6) || x == 8 || (x >= 20 + y % 3 && x < 31))
                return static_cast<uint32_t>(60 + (x * 11 + y * 7) % 190);
            if (x == 14 && y % 3 == 0)
                return 1;
            return x == kTexW - 1 ? 255 : 0;
        },
        picture, twin);
    ASSERT_NO_FATAL_FAILURE(DrawIntoModulated(kW, kH, big));
    device->SetSrcBlend(BlendFactor::SrcAlpha);

    struct Case {
        const char* what;
        float l, t, r, b, u0, v0, u1, v1;
        TextureFilter filter;
        BlendOp op;
        BlendFactor dst;
    } cases[] = {
        {"magnified, clipped on every side", -31, -17, 528, 330, 0, 0, 1, 1, TextureFilter::Point, BlendOp::Add,
         BlendFactor::InvSrcAlpha},
        {"magnified 2.5 times", 20, 30, 112.5f, 87.5f, 0, 0, 1, 1, TextureFilter::Point, BlendOp::Add,
         BlendFactor::InvSrcAlpha},
        {"magnified across, not down", 5, 5, 400, 28, 0, 0, 1, 1, TextureFilter::Point, BlendOp::Add,
         BlendFactor::InvSrcAlpha},
        {"minified", 10, 10, 33, 24, 0, 0, 1, 1, TextureFilter::Point, BlendOp::Add, BlendFactor::InvSrcAlpha},
        {"mirrored", 40, 3, 151, 280, 1, 0, 0, 1, TextureFilter::Point, BlendOp::Add, BlendFactor::InvSrcAlpha},
        {"upside down, additive", 7, 9, 500, 300, 0, 1, 1, 0, TextureFilter::Point, BlendOp::Add, BlendFactor::One},
        {"filtered, magnified", -3, 2, 330, 211, 0, 0, 1, 1, TextureFilter::Linear, BlendOp::Add,
         BlendFactor::InvSrcAlpha},
        {"filtered, mirrored, subtracted", 60, 40, 170, 117, 1, 0, 0, 1, TextureFilter::Linear, BlendOp::RevSubtract,
         BlendFactor::InvSrcAlpha},
        {"filtered, minified", 100, 100, 127, 117, 0, 0, 1, 1, TextureFilter::Linear, BlendOp::Add,
         BlendFactor::InvSrcAlpha},
        {"repeated", 0, 0, 509, 301, -0.5f, -0.25f, 1.5f, 2.0f, TextureFilter::Point, BlendOp::Add,
         BlendFactor::InvSrcAlpha},
    };
    const int threadsBefore = device->GetThreadCount();
    std::vector<std::pair<const KernelTable*, int>> runs = {{&ScalarKernels(), 3}};
    for (const KernelTable* t : {Sse2Kernels(), Avx2Kernels(), Avx512Kernels()})
        if (t != nullptr)
            for (int threads : {1, 3})
                runs.emplace_back(t, threads);
    auto frame = [&](const TexturePtr& tex, const Case& c) {
        PaintPattern(big, kW, kH);
        device->SetSamplerFilter(c.filter, c.filter);
        device->SetBlendOp(c.op);
        device->SetDestBlend(c.dst);
        device->SetTexture(tex);
        // Three draws over each other: work enough to be shared by threads.
        for (uint32_t color : {0xFFFFFFFFu, 0xA0FFC080u, 0x60FFFFFFu})
            Quad(c.l, c.t, c.r, c.b, color, c.u0, c.v0, c.u1, c.v1);
        return Read(big, kW, kH);
    };
    for (const Case& c : cases) {
        OverrideKernels(&ScalarKernels());
        device->SetThreadCount(1);
        const std::vector<uint32_t> reference = frame(twin, c);
        EXPECT_GT(Changed(reference, kW, kH), 40) << c.what;
        for (const auto& [kernels, threads] : runs) {
            OverrideKernels(kernels);
            device->SetThreadCount(threads);
            EXPECT_EQ(frame(picture, c), reference) << c.what << ", " << kernels->name << ", threads " << threads;
        }
    }
    OverrideKernels(nullptr);
    device->SetThreadCount(threadsBefore);
}

// Sprites drawn one texel per pixel, upright, as rain and the screens' parts
// are: each row of pixels takes its row of texels straight, cut to where the
// picture has alpha. Every pixel must be the texel at its place, tinted and
// blended over as the formula says, whatever the kernels, wherever the sprite
// is cut by the target's edges, and after the picture changes where it was
// clear. The render-target twin is read whole, never cut.
TEST_F(RasterDeviceTest, SpritesDrawnOneTexelPerPixelBlendAsTheFormulaSays)
{
    constexpr int kTexW = 21, kTexH = 19;
    // A streak two texels wide leaning across the picture, rows clear but for
    // a texel at one edge or the other, a clear row and an opaque one.
    auto alpha = [](int x, int y) -> uint32_t {
        if (y == 4)
            return 0;
        if (y == 9)
            return 255;
        if (y % 5 == 2)
            return x == (y % 2 == 0 ? 0 : kTexW - 1) ? 200 : 0;
        const int at = kTexW - 3 - y;
        return x == at ? 230 : x == at + 1 ? 90 : 0;
    };
    TexturePtr picture, twin;
    MakePictureAndTwin(kTexW, kTexH, alpha, picture, twin);
    const KernelTable& ref = ScalarKernels();
    std::vector<const KernelTable*> tables = {&ref};
    for (const KernelTable* t : {Sse2Kernels(), Avx2Kernels(), Avx512Kernels()})
        if (t != nullptr)
            tables.push_back(t);
    struct Case {
        const char* what;
        int left, top;
        uint32_t tint;
        TextureFilter filter;
    } cases[] = {
        {"inside, untinted", 5, 2, 0xFFFFFFFFu, TextureFilter::Point},
        {"inside, faint white", 6, 3, 0x41FFFFFFu, TextureFilter::Point},
        {"cut at the left and top, coloured", -7, -5, 0xC080FF40u, TextureFilter::Point},
        {"cut at the right and bottom, faint white", 13, 8, 0x41FFFFFFu, TextureFilter::Point},
        {"filtered on texel centres", 3, 1, 0x80FFFFFFu, TextureFilter::Linear},
    };
    auto expected = [&](const std::vector<uint32_t>& texels, const Case& c) {
        std::vector<uint32_t> want(static_cast<size_t>(kDeviceW) * kDeviceH);
        for (int y = 0; y < kDeviceH; ++y)
            for (int x = 0; x < kDeviceW; ++x) {
                uint32_t pixel = Pattern(x, y);
                const int tx = x - c.left, ty = y - c.top;
                if (tx >= 0 && tx < kTexW && ty >= 0 && ty < kTexH) {
                    uint32_t texel = texels[static_cast<size_t>(ty) * kTexW + tx];
                    ref.modulate(&texel, c.tint, 1);
                    ref.blend[static_cast<int>(BlendKind::AlphaOver)](&pixel, &texel, 1);
                }
                want[static_cast<size_t>(y) * kDeviceW + x] = pixel;
            }
        return want;
    };
    device->SetColorOp(StageOp::Modulate);
    device->SetAlphaOp(StageOp::Modulate);
    auto frame = [&](const TexturePtr& tex, const Case& c) {
        PaintPattern(target, kDeviceW, kDeviceH);
        device->SetSamplerFilter(c.filter, c.filter);
        device->SetTexture(tex);
        Quad(static_cast<float>(c.left), static_cast<float>(c.top), static_cast<float>(c.left + kTexW),
             static_cast<float>(c.top + kTexH), c.tint);
        return Read();
    };
    for (int round = 0; round < 2; ++round) {
        const std::vector<uint32_t> texels = Read(picture, kTexW, kTexH);
        for (const Case& c : cases) {
            const std::vector<uint32_t> want = expected(texels, c);
            EXPECT_GT(Changed(want, kDeviceW, kDeviceH), 20) << c.what;
            for (const KernelTable* t : tables) {
                OverrideKernels(t);
                EXPECT_EQ(frame(picture, c), want) << c.what << ", " << t->name << ", round " << round;
                EXPECT_EQ(frame(twin, c), want) << c.what << ", " << t->name << ", twin, round " << round;
            }
        }
        // Texels where the picture was clear are given alpha: its rows are
        // cut anew.
        for (const TexturePtr& tex : {picture, twin}) {
            LockedRect r;
            ASSERT_EQ(tex->LockRect(r), GfxResult::Ok);
            for (int y : {4, 11})
                for (int x : {0, 10, kTexW - 1})
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch)[x] |=
                        0xE0000000u;
            tex->UnlockRect();
        }
    }
    OverrideKernels(nullptr);
}

// The shifted copies of a blurred layer, each window cut at the picture's
// edges so that their bounds differ, at the blur's faint alpha: drawn
// together they pass over their shared part once (the kernels' copies pass
// is used), and every frame equals the copies drawn one at a time with the
// scalar kernels, whatever the kernels and threads.
TEST_F(RasterDeviceTest, ShiftedCopiesDrawTogetherAsOneAtATime)
{
    constexpr int kW = 128, kH = 64;
    TexturePtr picture, twin, big;
    MakePictureAndTwin(kW, kH, [](int x, int y) -> uint32_t { return static_cast<uint32_t>((x * 5 + y * 3) % 256); },
                       picture, twin);
    ASSERT_NO_FATAL_FAILURE(DrawIntoModulated(kW, kH, big));
    device->SetSamplerFilter(TextureFilter::Point, TextureFilter::Point);
    device->SetTexture(picture);

    struct Offset {
        int dx, dy;
    };
    struct Case {
        const char* what;
        std::vector<Offset> offsets;
        uint32_t color;
        bool shared; // whether the copies have pixels in common
    } cases[] = {
        {"the blur's eight directions", {{-2, -2}, {0, -2}, {2, -2}, {-2, 0}, {2, 0}, {-2, 2}, {0, 2}, {2, 2}}, 0x28FFFFFFu, true},
        {"two far apart, opaque tint", {{-3, 5}, {7, -1}}, 0xFFC0E0FFu, true},
        {"no pixel in common", {{-100, 0}, {100, 0}}, 0x80FFFFFFu, false},
    };
    // The copy at (dx, dy) shows the picture's window from (dx, dy), cut
    // where it would leave the picture, at its own place.
    auto copy = [&](const Offset& o, uint32_t color) {
        const int l = std::max(o.dx, 0), t = std::max(o.dy, 0);
        const int r = std::min(o.dx + kW, kW), b = std::min(o.dy + kH, kH);
        if (l >= r || t >= b)
            return;
        Quad(static_cast<float>(l - o.dx), static_cast<float>(t - o.dy), static_cast<float>(r - o.dx),
             static_cast<float>(b - o.dy), color, static_cast<float>(l) / kW, static_cast<float>(t) / kH,
             static_cast<float>(r) / kW, static_cast<float>(b) / kH);
    };
    static int s_copiesPasses = 0;
    static const KernelTable* s_under = nullptr;
    KernelTable counting = ScalarKernels();
    counting.overCopies = [](uint32_t* dst, const uint32_t* const* src, int copies, uint32_t color, int count) {
        // A lone tinted copy is drawn through the kernel too; only passes
        // of several copies together count.
        s_copiesPasses += copies > 1 ? 1 : 0;
        s_under->overCopies(dst, src, copies, color, count);
    };
    std::vector<const KernelTable*> tables = {&ScalarKernels()};
    for (const KernelTable* t : {Sse2Kernels(), Avx2Kernels(), Avx512Kernels()})
        if (t != nullptr)
            tables.push_back(t);
    const int threadsBefore = device->GetThreadCount();
    for (const Case& c : cases) {
        OverrideKernels(&ScalarKernels());
        device->SetThreadCount(1);
        PaintPattern(big, kW, kH);
        for (const Offset& o : c.offsets) {
            copy(o, c.color);
            Read(big, kW, kH); // drawn before the next is given
        }
        const std::vector<uint32_t> oneAtATime = Read(big, kW, kH);
        EXPECT_GT(Changed(oneAtATime, kW, kH), kW * kH / 4) << c.what;
        for (const KernelTable* t : tables)
            for (int threads : {1, 3}) {
                s_under = t;
                counting.name = t->name;
                OverrideKernels(&counting);
                device->SetThreadCount(threads);
                s_copiesPasses = 0;
                PaintPattern(big, kW, kH);
                for (const Offset& o : c.offsets)
                    copy(o, c.color);
                EXPECT_EQ(Read(big, kW, kH), oneAtATime) << c.what << ", " << t->name << ", threads " << threads;
                EXPECT_EQ(s_copiesPasses > 0, c.shared) << c.what << ", " << t->name << ", threads " << threads;
            }
    }
    OverrideKernels(nullptr);
    device->SetThreadCount(threadsBefore);
}

} // namespace
