#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/BenchPictures.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoardManager.h"
#include "platform/DamageRegion.h"
#include "platform/RasterKernels.h"
#include "platform/RasterThreadPool.h"

namespace {

// A frame of every kind of draw at the game size: an opaque background, see-
// through characters, a message window, letters, additive and reverse-
// subtract layers, rotated and scaled quads, corner colours.
class FrameTest : public ::testing::Test {
protected:
    static constexpr int kW = 1024;
    static constexpr int kH = 576;

    void SetUp() override
    {
        graphics = std::make_unique<Drawing::DirectXGraphics>();
        ASSERT_TRUE(graphics->Initialize(nullptr, kW, kH));
        manager = std::make_unique<Drawing::TextureBoardManager>();
        camera.SetScreen(kW, kH);
        background = Textured(kW, kH, [](int x, int y) { return 0xFF000000u | (x & 255) << 16 | (y & 255) << 8 | ((x ^ y) & 255); });
        for (int i = 0; i < 3; ++i) {
            auto* c = Textured(400, 576, [](int x, int y) {
                const int dx = x - 200, dy = y - 288;
                const int a = std::max(0, 255 - (dx * dx + dy * dy) / 300);
                return static_cast<uint32_t>(a) << 24 | (0x00C08040u ^ static_cast<uint32_t>(x * 3 + y));
            });
            c->x = 20 + i * 300;
            characters.push_back(c);
        }
        window = manager->CreateBoard(1000, 200, 0);
        window->SetVertexColors(0xC0203040u, 0xC0102030u, 0xC0405060u, 0xC0304050u, true);
        window->x = 12;
        window->y = 370;
        for (int i = 0; i < 60; ++i) {
            auto* l = Textured(24, 24, [](int x, int y) { return ((x + y) % 5 == 0 ? 0xFFu : 0x40u) << 24 | 0xFFFFFF; });
            l->x = 40 + (i % 30) * 30;
            l->y = 400 + (i / 30) * 30;
            letters.push_back(l);
        }
        glow = Textured(kW, kH, [](int x, int y) { return static_cast<uint32_t>((x + y) & 127) << 24 | 0x00FF8000u; });
        glow->blendMode = 1;
        shade = manager->CreateBoard(kW, kH, 0);
        shade->SetVertexColors(0x40FFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu, true);
        shade->blendMode = 2;
        spinner = Textured(128, 96, [](int x, int y) { return 0xC0000000u | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 2); });
        spinner->x = 600;
        spinner->y = 100;
        spinner->rotationZ = 0.6f;
        spinner->scale = 1.7f;
        oddPicture = Textured(37, 23, [](int x, int y) {
            return static_cast<uint32_t>(40 + (x * 7 + y * 11) % 200) << 24 | static_cast<uint32_t>(x * 6) << 16 | static_cast<uint32_t>(y * 11) << 8 | 0x80u;
        })->texture->GetDeviceTexture();
        finePicture = Textured(61, 45, [](int x, int y) { return 0xFF000000u | ((x ^ y) & 1 ? 0xFFFFFFu : static_cast<uint32_t>(x * y)); })
                          ->texture->GetDeviceTexture();
    }

    void TearDown() override
    {
        Platform::OverrideKernels(nullptr);
        manager.reset();
        graphics.reset();
    }

    template <class F>
    Drawing::TextureBoard* Textured(int w, int h, F f)
    {
        return Bench::Textured(*manager, w, h, f);
    }

    std::vector<uint32_t> Draw()
    {
        std::vector<Drawing::TextureBoard*> list = {background};
        list.insert(list.end(), characters.begin(), characters.end());
        list.insert(list.end(), {glow, shade, spinner, window});
        list.insert(list.end(), letters.begin(), letters.end());
        return Draw(list, true);
    }

    // The boards of `list` in order (a null one: the screen drawn over
    // itself), then, when asked, the sampled quads.
    std::vector<uint32_t> Draw(const std::vector<Drawing::TextureBoard*>& list, bool sampled = false)
    {
        Platform::RasterDevice* device = graphics->GetDevice();
        graphics->GetScreen()->BeginDraw(device);
        camera.Apply();
        for (auto* b : list) {
            if (b != nullptr)
                b->Draw();
            else
                DrawScreenOverItself();
        }
        if (sampled)
            DrawSampledQuads();
        graphics->GetScreen()->EndDraw(device);
        const Platform::TexturePtr& t = graphics->GetScreen()->GetRenderTarget();
        Platform::LockedRect r;
        t->LockRect(r, nullptr, Platform::RasterTexture::LockReadOnly);
        std::vector<uint32_t> px(static_cast<const uint32_t*>(r.bits), static_cast<const uint32_t*>(r.bits) + kW * kH);
        t->UnlockRect();
        return px;
    }

    // The device set to draw a picture tinted by its vertices' colour and
    // blended over what is there.
    Platform::RasterDevice* AlphaOverTinted()
    {
        Platform::RasterDevice* d = graphics->GetDevice();
        d->SetAlphaBlendEnable(true);
        d->SetBlendOp(Platform::BlendOp::Add);
        d->SetSrcBlend(Platform::BlendFactor::SrcAlpha);
        d->SetDestBlend(Platform::BlendFactor::InvSrcAlpha);
        d->SetColorOp(Platform::StageOp::Modulate);
        d->SetAlphaOp(Platform::StageOp::Modulate);
        d->SetCullMode(Platform::CullMode::None);
        return d;
    }

    // The screen as it is drawn so far, tinted and blended back over itself
    // texel for pixel: each pixel reads only itself, so the picture does not
    // depend on how the rows are shared among threads.
    void DrawScreenOverItself()
    {
        Platform::RasterDevice* d = AlphaOverTinted();
        Platform::Matrix4 world{};
        world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
        d->SetTransform(Platform::TransformKind::World, world);
        d->SetSamplerFilter(Platform::TextureFilter::Point, Platform::TextureFilter::Point);
        d->SetTexture(graphics->GetScreen()->GetRenderTarget());
        constexpr uint32_t kTint = 0xA0FF6040u;
        const Platform::RasterVertex v[4] = {{kW, 0, 0, kTint, 1, 0}, {kW, kH, 0, kTint, 1, 1},
                                             {0, 0, 0, kTint, 0, 0}, {0, kH, 0, kTint, 0, 1}};
        d->DrawPrimitiveUP(v, 2);
        d->SetTexture(nullptr);
    }

    // Quads drawn on the device itself with what boards never use: linear
    // filtering, texture coordinates past the edges (the picture repeats),
    // mirrored and minified pictures of odd sizes, turned and scaled.
    void DrawSampledQuads()
    {
        Platform::RasterDevice* d = AlphaOverTinted();
        constexpr uint32_t kWhite = 0xFFFFFFFFu, kShaded = 0xF0FFE0C0u;
        const Platform::TexturePtr none;
        struct Quad {
            const Platform::TexturePtr* texture;
            Platform::TextureFilter filter;
            float x, y, angle, scaleX, scaleY, u0, v0, u1, v1;
            uint32_t nearColor, farColor;
        } quads[] = {
            {&oddPicture, Platform::TextureFilter::Linear, 200, 150, 0.45f, 3.1f, 2.7f, 0, 0, 1, 1, kWhite, kShaded},
            {&oddPicture, Platform::TextureFilter::Linear, 480, 260, -1.2f, -2.3f, 2.3f, 0, 0, 1, 1, kWhite, kShaded}, // mirrored
            {&oddPicture, Platform::TextureFilter::Linear, 800, 420, 2.9f, 1.6f, 1.9f, -1.3f, 0.4f, 2.7f, -2.2f, kWhite, kShaded}, // repeats
            {&finePicture, Platform::TextureFilter::Linear, 900, 120, 0.2f, 0.37f, 0.41f, 0, 0, 4, 3, kWhite, kShaded}, // minified
            {&finePicture, Platform::TextureFilter::Point, 330, 480, -0.7f, 1.45f, -1.45f, 3, 2, -1, 0, kWhite, kShaded}, // mirrored, point
            // Turned, larger and point-sampled in one flat colour, as smoke
            // puffs are drawn: white with alpha, tinted, and fully clear.
            {&finePicture, Platform::TextureFilter::Point, 600, 300, 0.8f, 6.0f, 6.0f, 0, 0, 1, 1, 0xC8FFFFFFu, 0xC8FFFFFFu},
            {&oddPicture, Platform::TextureFilter::Point, 150, 400, -1.4f, 2.2f, -3.0f, -0.5f, 0, 1.5f, 2, 0xA0FF8040u, 0xA0FF8040u},
            {&oddPicture, Platform::TextureFilter::Point, 500, 200, 0.3f, 3.0f, 3.0f, 0, 0, 1, 1, 0x00FFFFFFu, 0x00FFFFFFu},
            // A flat colour over the whole frame, as a flash is.
            {&none, Platform::TextureFilter::Point, 512, 288, 0, 1024, 576, 0, 0, 1, 1, 0x78FFFFFFu, 0x78FFFFFFu},
        };
        for (const Quad& q : quads) {
            const Platform::TexturePtr& t = *q.texture;
            const float w = t != nullptr ? static_cast<float>(t->Width()) : 1.0f;
            const float h = t != nullptr ? static_cast<float>(t->Height()) : 1.0f;
            const float c = std::cos(q.angle), s = std::sin(q.angle);
            Platform::Matrix4 world{};
            world.m[0][0] = c * q.scaleX;
            world.m[0][1] = s * q.scaleX;
            world.m[1][0] = -s * q.scaleY;
            world.m[1][1] = c * q.scaleY;
            world.m[2][2] = 1.0f;
            world.m[3][0] = q.x;
            world.m[3][1] = q.y;
            world.m[3][3] = 1.0f;
            d->SetTransform(Platform::TransformKind::World, world);
            d->SetSamplerFilter(q.filter, q.filter);
            d->SetTexture(t);
            const Platform::RasterVertex v[4] = {{w / 2, -h / 2, 0, q.nearColor, q.u1, q.v0},
                                                 {w / 2, h / 2, 0, q.farColor, q.u1, q.v1},
                                                 {-w / 2, -h / 2, 0, q.nearColor, q.u0, q.v0},
                                                 {-w / 2, h / 2, 0, q.farColor, q.u0, q.v1}};
            d->DrawPrimitiveUP(v, 2);
        }
        d->SetTexture(nullptr);
    }

    std::unique_ptr<Drawing::DirectXGraphics> graphics;
    std::unique_ptr<Drawing::TextureBoardManager> manager;
    Drawing::Camera camera;
    Drawing::TextureBoard* background = nullptr;
    std::vector<Drawing::TextureBoard*> characters;
    std::vector<Drawing::TextureBoard*> letters;
    Drawing::TextureBoard* window = nullptr;
    Drawing::TextureBoard* glow = nullptr;
    Drawing::TextureBoard* shade = nullptr;
    Drawing::TextureBoard* spinner = nullptr;
    Platform::TexturePtr oddPicture;
    Platform::TexturePtr finePicture;
};

TEST_F(FrameTest, SameBytesWhateverTheThreadsAndInstructionSet)
{
    Platform::OverrideKernels(&Platform::ScalarKernels());
    graphics->GetDevice()->SetThreadCount(1);
    graphics->GetDevice()->ForgetFrames();
    const auto reference = Draw();
    struct Config {
        const Platform::KernelTable* kernels;
        int threads;
    };
    // Null kernels: the processor's best, with the count the game would use.
    const int machine = Platform::RasterThreadPool::ChooseThreadCount();
    std::vector<Config> configs = {{&Platform::ScalarKernels(), 4}, {&Platform::ScalarKernels(), 2},
                                   {Platform::Sse2Kernels(), 1},   {Platform::Sse2Kernels(), 3},
                                   {Platform::Sse2Kernels(), 8},   {nullptr, machine}};
    if (Platform::Avx2Kernels() != nullptr) {
        configs.push_back({Platform::Avx2Kernels(), 1});
        configs.push_back({Platform::Avx2Kernels(), 4});
        configs.push_back({Platform::Avx2Kernels(), 7});
    }
    if (Platform::Avx512Kernels() != nullptr) {
        configs.push_back({Platform::Avx512Kernels(), 1});
        configs.push_back({Platform::Avx512Kernels(), 3});
    }
    for (const Config& c : configs) {
        Platform::OverrideKernels(c.kernels);
        graphics->GetDevice()->SetThreadCount(c.threads);
        graphics->GetDevice()->ForgetFrames();
        const auto px = Draw();
        ASSERT_EQ(px.size(), reference.size());
        size_t diff = 0;
        while (diff < px.size() && px[diff] == reference[diff])
            ++diff;
        EXPECT_EQ(diff, px.size()) << (c.kernels != nullptr ? c.kernels->name : "best") << " x" << c.threads
                                   << " first difference at pixel " << diff;
    }
}

// The game draws with the count the machine gives, or the one the
// environment asks for.
TEST_F(FrameTest, TheGameTakesItsThreadCountFromTheMachineOrTheEnvironment)
{
    EXPECT_EQ(graphics->GetDevice()->GetThreadCount(), Platform::RasterThreadPool::ChooseThreadCount());
    const char* before = std::getenv("QV_DRAW_THREADS");
    const std::string saved = before != nullptr ? before : "";
    setenv("QV_DRAW_THREADS", "3", 1);
    manager.reset(); // the graphics service exists once
    graphics.reset();
    graphics = std::make_unique<Drawing::DirectXGraphics>();
    EXPECT_TRUE(graphics->Initialize(nullptr, 64, 48));
    EXPECT_EQ(graphics->GetDevice()->GetThreadCount(), 3);
    if (before != nullptr)
        setenv("QV_DRAW_THREADS", saved.c_str(), 1);
    else
        unsetenv("QV_DRAW_THREADS");
}

// Frames recomposed only where their draws changed are exactly the frames a
// full redraw gives, and a still frame recomposes nothing.
TEST_F(FrameTest, RecomposingOnlyTheChangesGivesTheFullPicture)
{
    Platform::RasterDevice* device = graphics->GetDevice();
    Draw();
    Draw();
    EXPECT_EQ(device->LastRecomposedPixels(), 0);
    for (int frame = 0; frame < 6; ++frame) {
        // Something different each frame: a move, a fade, a new letter
        // picture, a removed board, a rotation.
        switch (frame) {
        case 0:
            characters[1]->x += 7;
            break;
        case 1:
            window->quad->alpha = 200;
            break;
        case 2: {
            Platform::LockedRect r;
            letters[5]->texture->GetDeviceTexture()->LockRect(r);
            static_cast<uint32_t*>(r.bits)[3] = 0xFF00FF00u;
            letters[5]->texture->GetDeviceTexture()->UnlockRect();
            break;
        }
        case 3:
            manager->ReleaseBoard(letters.back());
            letters.pop_back();
            break;
        case 4:
            spinner->rotationZ += 0.1f;
            break;
        default:
            break;
        }
        const auto partial = Draw();
        const int64_t recomposed = device->LastRecomposedPixels();
        device->ForgetFrames();
        const auto full = Draw();
        EXPECT_EQ(partial, full) << "frame " << frame;
        if (frame < 5) {
            EXPECT_GT(recomposed, 0) << "frame " << frame;
            EXPECT_LT(recomposed, int64_t{kW} * kH) << "frame " << frame;
        } else {
            EXPECT_EQ(recomposed, 0);
        }
    }
}

// A still scene under a veil that changes over the whole screen every frame
// (characters and a glow under a fade): the scene's picture is kept from one
// frame to the next and copied, and every frame, whatever changed in the
// scene, gives the picture of a full redraw. The frames are played twice,
// each state set from the frame's number alone: once as the game draws them,
// once each in full.
TEST_F(FrameTest, AStillSceneKeptUnderAChangingVeilGivesTheFullPicture)
{
    Platform::RasterDevice* device = graphics->GetDevice();
    const float secondX = characters[2]->x;
    // Texels of a picture set to value, where they are not already.
    auto paint = [](Drawing::TextureBoard* board, uint32_t value) {
        const Platform::TexturePtr& t = board->texture->GetDeviceTexture();
        Platform::LockedRect r;
        t->LockRect(r, nullptr, Platform::RasterTexture::LockReadOnly);
        const bool painted = static_cast<const uint32_t*>(r.bits)[37] == value;
        t->UnlockRect();
        if (painted)
            return;
        t->LockRect(r);
        for (int i = 0; i < 4000; ++i)
            static_cast<uint32_t*>(r.bits)[i * 37] = value;
        t->UnlockRect();
    };
    // Frame 3 changes a character's picture, 5 moves another, 7 takes the
    // glow away, 9 changes the background's picture.
    auto frame = [&](int k) {
        const uint32_t veil = static_cast<uint32_t>(0x20 + 3 * k) << 24 | 0xFFFFFFu;
        shade->SetVertexColors(veil, veil, veil, veil, true);
        paint(characters[1], k >= 3 ? 0xFF00FF00u : 0xFF0000FFu);
        characters[2]->x = secondX + (k >= 5 ? 5.0f : 0.0f);
        paint(background, k >= 9 ? 0xFF123456u : 0xFF654321u);
        std::vector<Drawing::TextureBoard*> list = {background};
        list.insert(list.end(), characters.begin(), characters.end());
        if (k < 7)
            list.push_back(glow);
        list.insert(list.end(), {shade, window});
        return Draw(list);
    };
    constexpr int kFrames = 12;
    std::vector<std::vector<uint32_t>> partial;
    std::vector<size_t> kept;
    device->ForgetFrames();
    for (int k = 0; k < kFrames; ++k) {
        partial.push_back(frame(k));
        kept.push_back(device->LastDrawsKeptBeneath());
    }
    for (int k = 0; k < kFrames; ++k) {
        device->ForgetFrames();
        EXPECT_EQ(partial[static_cast<size_t>(k)], frame(k)) << "frame " << k;
        EXPECT_EQ(device->LastDrawsKeptBeneath(), 0u);
    }
    // The clear, the background, the characters and (until frame 7) the
    // glow, kept from an earlier frame; a change among them is drawn anew,
    // and what stays the same after it is kept again.
    const size_t scene = 2 + characters.size() + 1;
    EXPECT_EQ(kept[2], scene);
    EXPECT_EQ(kept[4], scene);
    EXPECT_EQ(kept[6], scene);
    EXPECT_EQ(kept[8], scene - 1);
    EXPECT_EQ(kept[11], scene - 1);
    for (int k : {3, 5, 9})
        EXPECT_LT(kept[static_cast<size_t>(k)], kept[static_cast<size_t>(k - 1)]) << "frame " << k;
}

// The screen drawn over itself above a still scene, under a veil that
// changes every frame, and the same with a frame drawn twice between the
// veil's changes: the scene is kept and copied, but the draw that reads the
// screen reads it as the frame has drawn it so far, never as the last frame
// left it, so every frame is the picture of a full redraw.
TEST_F(FrameTest, TheScreenDrawnOverItselfAboveAKeptSceneGivesTheFullPicture)
{
    Platform::RasterDevice* device = graphics->GetDevice();
    auto frame = [&](int veilStep) {
        const uint32_t veil = static_cast<uint32_t>(0x20 + 9 * veilStep) << 24 | 0xFFFFFFu;
        shade->SetVertexColors(veil, veil, veil, veil, true);
        std::vector<Drawing::TextureBoard*> list = {background};
        list.insert(list.end(), characters.begin(), characters.end());
        list.insert(list.end(), {nullptr, shade, window});
        return Draw(list);
    };
    const int steps[] = {0, 1, 2, 2, 3, 3, 3, 4, 5};
    std::vector<std::vector<uint32_t>> partial;
    size_t kept = 0;
    device->ForgetFrames();
    for (int step : steps) {
        partial.push_back(frame(step));
        kept = std::max(kept, device->LastDrawsKeptBeneath());
    }
    for (size_t k = 0; k < std::size(steps); ++k) {
        device->ForgetFrames();
        EXPECT_EQ(partial[k], frame(steps[k])) << "frame " << k;
    }
    // The clear, the background and the characters were kept.
    EXPECT_EQ(kept, 2 + characters.size());
}

// Changes at the two ends and in the middle of a long list of draws redraw
// the old and new bounds of the changed draws only, never the span between
// them, and give the picture of a full redraw.
TEST_F(FrameTest, ChangesAnywhereInTheListRedrawOnlyTheirOwnBounds)
{
    Platform::RasterDevice* device = graphics->GetDevice();
    auto tile = [&](int i) {
        auto* t = Textured(64, 64, [i](int x, int y) { return (x + y + i) % 3 == 0 ? 0x80FF0000u : 0xFF0000FFu | static_cast<uint32_t>(i) << 8; });
        t->x = static_cast<float>(8 + (i % 14) * 72);
        t->y = static_cast<float>(8 + (i / 14) * 72);
        return t;
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<Drawing::TextureBoard*>&)> change;
        int64_t most; // pixels the change may redraw
    };
    const int64_t one = 64 * 64;
    const std::vector<Case> cases = {
        {"first and last fade", [](auto& l) { l[1]->quad->alpha = 100; l.back()->quad->alpha = 90; }, 2 * one},
        {"first and last move", [](auto& l) { l[1]->x += 20; l.back()->y += 30; }, 4 * one},
        {"middle picture changes", [](auto& l) {
             Platform::LockedRect r;
             l[40]->texture->GetDeviceTexture()->LockRect(r);
             static_cast<uint32_t*>(r.bits)[0] = 0xFF00FF00u;
             l[40]->texture->GetDeviceTexture()->UnlockRect();
         }, one},
        {"middle removed", [](auto& l) { l.erase(l.begin() + 30); }, one},
        {"added at both ends and in the middle", [&](auto& l) {
             l.insert(l.begin() + 1, tile(70));
             l.insert(l.begin() + 35, tile(71));
             l.push_back(tile(72));
         }, 3 * one},
        {"two swapped in the middle", [](auto& l) { std::swap(l[20], l[21]); }, 2 * one},
    };
    for (const Case& c : cases) {
        std::vector<Drawing::TextureBoard*> list = {background};
        for (int i = 0; i < 60; ++i)
            list.push_back(tile(i));
        device->ForgetFrames();
        Draw(list);
        Draw(list);
        ASSERT_EQ(device->LastRecomposedPixels(), 0) << c.name;
        c.change(list);
        const auto partial = Draw(list);
        const int64_t recomposed = device->LastRecomposedPixels();
        device->ForgetFrames();
        EXPECT_EQ(partial, Draw(list)) << c.name;
        EXPECT_GT(recomposed, 0) << c.name;
        EXPECT_LE(recomposed, c.most + Platform::DamageRegion::kRectCost) << c.name;
    }
}

} // namespace
