#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "objects/Animation.h"
#include "objects/PixelSurface.h"

using Objects::Animation;
using Objects::AnimationParts;
using Objects::PixelSurface;

namespace {

std::unique_ptr<Animation> MakeAnimation(std::initializer_list<int> durations, int mode)
{
    auto a = std::make_unique<Animation>();
    int u = 0;
    for (int d : durations) {
        auto part = std::make_unique<AnimationParts>();
        part->duration = d;
        part->rect = {u, 0, 4, 4};
        u += 4;
        a->frames.push_back(std::move(part));
    }
    a->mode = mode;
    return a;
}

TEST(Animation, LoopingAndPlayingOnceStepByUpdateFrames)
{
    struct Step {
        int frame;
        int mode;
    };
    // Durations 2 and 0: frame 1 on the third update, then back to 0 (looping)
    // or resting on frame 1 as finished (once).
    const std::vector<Step> looping = {{0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}};
    const std::vector<Step> once = {{0, 2}, {0, 2}, {1, 2}, {1, 3}, {1, 3}, {1, 3}};
    for (const auto& [mode, steps] : {std::pair{1, looping}, std::pair{2, once}}) {
        auto a = MakeAnimation({2, 0}, mode);
        for (size_t i = 0; i < steps.size(); ++i) {
            a->Update();
            EXPECT_EQ(a->frameIndex, steps[i].frame) << "mode " << mode << " update " << i + 1;
            EXPECT_EQ(a->mode, steps[i].mode) << "mode " << mode << " update " << i + 1;
        }
    }
}

TEST(Animation, FrameChangedFlagAndStillStates)
{
    auto a = MakeAnimation({0, 0}, Animation::Finished);
    a->frameIndex = 1;
    a->frameChanged = 0;
    a->Update(); // finished: the counter passes the last frame's duration
    EXPECT_EQ(a->frameChanged, 1);
    EXPECT_EQ(a->frameIndex, 1);
    a->Draw(); // no board: nothing drawn, but the change is taken
    EXPECT_EQ(a->frameChanged, 0);

    auto stopped = MakeAnimation({0, 0}, Animation::Stopped);
    auto hidden = MakeAnimation({0, 0}, Animation::Looping);
    hidden->visible = 0;
    auto empty = MakeAnimation({}, Animation::Looping);
    for (int i = 0; i < 3; ++i) {
        stopped->Update();
        hidden->Update();
        empty->Update();
    }
    EXPECT_EQ(stopped->frameIndex, 0);
    EXPECT_EQ(hidden->frameIndex, 0);
    EXPECT_EQ(empty->frameIndex, 0);
    EXPECT_EQ(empty->GetWidth(), 0);
    EXPECT_EQ(stopped->GetWidth(), 4);
}

TEST(Animation, IndexSetOutsideTheFramesIsNeverRead)
{
    auto a = MakeAnimation({5, 5}, Animation::Looping);
    a->frameIndex = 7;
    a->Update();
    EXPECT_EQ(a->frameIndex, 0);
    a->frameIndex = -3;
    a->Update();
    EXPECT_EQ(a->frameIndex, 0);
}

struct Picture {
    std::vector<uint32_t> pixels;
    PixelSurface surface;
    Picture(int w, int h, uint32_t fill) : pixels(static_cast<size_t>(w * h), fill)
    {
        surface = {pixels.data(), w, h, w};
    }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * surface.pitch + x)]; }
};

TEST(PixelBlend, RuleForAlphaZeroOpaqueAndHalf)
{
    struct Case {
        uint32_t s, d, expected;
    };
    const Case cases[] = {
        {0x00FFFFFF, 0x80102030, 0x80102030}, // transparent source: unchanged
        {0xFF112233, 0x00FFFFFF, 0xFF112233}, // opaque source replaces
        // a = 128/255 in single precision: channels trunc(a*s + (1-a)*d), where
        // (1-a)*255 comes to just under 127; alpha max(da, trunc((1-a)*da + sa*a)).
        {0x80FF0000, 0xFF0000FF, 0xFF80007E},
        {0x80FF0000, 0x000000FF, 0x4080007E},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Objects::BlendPixel(c.s, c.d), c.expected) << std::hex << c.s << " on " << c.d;
}

TEST(Animation, ComposeClipsAtTheLeftEdgeKeepingPositions)
{
    // Sheet: 32 x 4, every pixel opaque with its column number in blue.
    Picture sheet(32, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 32; ++x)
            sheet.pixels[static_cast<size_t>(y * 32 + x)] = 0xFF000000u | static_cast<uint32_t>(x);
    Picture picture(8, 4, 0x00000000);
    auto a = std::make_unique<Animation>();
    auto part = std::make_unique<AnimationParts>();
    part->rect = {4, 0, 16, 2};
    a->frames.push_back(std::move(part));
    a->x = -10.0f;
    a->y = 1.0f;
    a->Compose(sheet.surface, picture.surface);
    // Column 0 of the picture takes column 10 of the rectangle (sheet column 14).
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(picture.At(x, 1), 0xFF000000u | static_cast<uint32_t>(14 + x)) << x;
    EXPECT_EQ(picture.At(6, 1), 0u); // the rectangle ends at picture column 5
    EXPECT_EQ(picture.At(0, 0), 0u);
    EXPECT_EQ(picture.At(0, 2), 0xFF00000Eu);
    EXPECT_EQ(picture.At(0, 3), 0u);
    EXPECT_EQ(a->frameChanged, 0);

    // Rectangles past the sheet and positions past the picture read and
    // write nothing outside either.
    a->frames[0]->rect = {30, 2, 100, 100};
    a->x = 6.0f;
    a->y = 3.0f;
    a->Compose(sheet.surface, picture.surface);
    EXPECT_EQ(picture.At(6, 3), 0xFF00001Eu);
    EXPECT_EQ(picture.At(7, 3), 0xFF00001Fu);
    a->frames[0]->rect = {-5, -5, 3, 3};
    a->Compose(sheet.surface, picture.surface);

    // Invisible: nothing composed, the flag stays.
    Picture untouched(8, 4, 0);
    a->visible = 0;
    a->frameChanged = 1;
    a->frames[0]->rect = {0, 0, 8, 4};
    a->x = 0;
    a->y = 0;
    a->Compose(sheet.surface, untouched.surface);
    EXPECT_EQ(untouched.At(0, 0), 0u);
    EXPECT_EQ(a->frameChanged, 1);
}

} // namespace
