#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/TextureBoard.h"
#include "objects/StopMotionAnimation.h"
#include "platform/Clock.h"
#include "tests/objects/ObjectFixture.h"

using Objects::StopMotionAnimation;

namespace {

uint32_t g_now = 0;
uint32_t FakeClock()
{
    return g_now;
}

void Int(std::string& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

// A frame table as the file stores it.
std::string FrameTable(const std::string& picture, int sheetWidth, int frameWidth, int frameHeight,
                       const std::vector<int>& durations, int countOverride = -1)
{
    std::string out;
    Int(out, static_cast<int32_t>(picture.size()));
    out += picture;
    Int(out, sheetWidth);
    Int(out, 0);
    Int(out, frameWidth);
    Int(out, frameHeight);
    Int(out, countOverride >= 0 ? countOverride : static_cast<int32_t>(durations.size()));
    for (int d : durations) {
        Int(out, d);
        Int(out, 0);
    }
    return out;
}

// Sheet of 4 x 2 frames of 4 x 2 pixels; frame i has colour 0x10 * (i + 1) in
// red, its row inside the frame in green and its column in blue.
uint32_t SheetPixel(int x, int y)
{
    const int frame = (y / 2) * 4 + x / 4;
    return 0xFF000000u | static_cast<uint32_t>(0x10 * (frame + 1)) << 16 | static_cast<uint32_t>(y % 2) << 8 |
           static_cast<uint32_t>(x % 4);
}

class StopMotionAnimationTest : public Testing::ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        g_now = 1000;
        Platform::SetClockSource(&FakeClock);
        WritePicture("Animation/sheet.png", 16, 4, SheetPixel);
    }
    void TearDown() override
    {
        Platform::SetClockSource(nullptr);
        ObjectFixture::TearDown();
    }
    void WriteTable(const std::string& name, const std::string& bytes)
    {
        game.Write("Resource/Texture/Animation/" + name + ".frm", bytes);
    }
    std::vector<int> Run(StopMotionAnimation& a, const std::vector<uint32_t>& times)
    {
        std::vector<int> frames;
        for (uint32_t t : times) {
            g_now = t;
            a.Update();
            frames.push_back(a.frameIndex);
        }
        return frames;
    }
};

TEST_F(StopMotionAnimationTest, LoopingAndPlayingOnceByTheClock)
{
    WriteTable("walk", FrameTable("sheet.png", 16, 4, 2, {100, 50, 100}));
    for (int mode : {StopMotionAnimation::Looping, StopMotionAnimation::PlayingOnce}) {
        StopMotionAnimation a;
        ASSERT_TRUE(a.Load("walk"));
        a.mode = mode;
        a.frameStartTime = 1000;
        // At most one frame a call, however late the update comes.
        const auto frames = Run(a, {1099, 1100, 1149, 1150, 1249, 1250, 1400, 1450, 1700});
        if (mode == StopMotionAnimation::Looping) {
            EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 0, 1, 2, 0}));
            EXPECT_EQ(a.mode, StopMotionAnimation::Looping);
        } else {
            EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 0, 0, 0, 0}));
            EXPECT_EQ(a.mode, StopMotionAnimation::Stopped);
        }
    }
}

TEST_F(StopMotionAnimationTest, ClockWrapAndIndexOutsideTheFrames)
{
    WriteTable("walk", FrameTable("sheet.png", 16, 4, 2, {100, 100}));
    StopMotionAnimation a;
    ASSERT_TRUE(a.Load("walk"));
    a.mode = StopMotionAnimation::Looping;
    a.frameStartTime = 0xFFFFFFF0u;
    EXPECT_EQ(Run(a, {0x40u, 0x54u}), (std::vector<int>{0, 1}));
    a.frameIndex = 9; // taken as frame 0
    a.frameStartTime = 0;
    EXPECT_EQ(Run(a, {100}), (std::vector<int>{1}));
}

TEST_F(StopMotionAnimationTest, EmptyFrameTableLoadsAndNeverAdvances)
{
    WriteTable("still", FrameTable("sheet.png", 16, 4, 2, {}));
    StopMotionAnimation a;
    ASSERT_TRUE(a.Load("still"));
    ASSERT_NE(a.GetBoard(), nullptr);
    a.mode = StopMotionAnimation::Looping;
    EXPECT_EQ(Run(a, {5000, 90000}), (std::vector<int>{0, 0}));
    BeginFrame(0);
    a.Draw();
    EndFrame();
}

TEST_F(StopMotionAnimationTest, FramePositionsOnTheSheet)
{
    StopMotionAnimation a;
    a.sheetWidth = 1024;
    a.frameWidth = 256;
    a.frameHeight = 128;
    a.frameCount = 8;
    int32_t u = -1, v = -1;
    ASSERT_TRUE(a.FramePosition(5, u, v));
    EXPECT_EQ(u, 256);
    EXPECT_EQ(v, 128);
    EXPECT_FALSE(a.FramePosition(8, u, v));
    EXPECT_FALSE(a.FramePosition(-1, u, v));
    a.sheetWidth = 100; // narrower than a frame: no columns
    EXPECT_FALSE(a.FramePosition(0, u, v));
}

TEST_F(StopMotionAnimationTest, DrawsTheCurrentFrameUprightOrMirrored)
{
    WriteTable("walk", FrameTable("sheet.png", 16, 4, 2, {100, 100, 100, 100, 100, 100}));
    StopMotionAnimation a;
    ASSERT_TRUE(a.Load("walk"));
    a.frameIndex = 5; // column 1, row 1
    a.x = 10;
    a.y = 10;
    struct Case {
        int flipH, flipV;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        a.flipH = c.flipH;
        a.flipV = c.flipV;
        BeginFrame(0);
        a.Draw();
        const auto px = EndFrame();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // The horizontal flip wins when both are set.
                const int column = c.flipH ? 3 - x : x;
                const int row = (c.flipV && !c.flipH) ? 1 - y : y;
                EXPECT_EQ(At(px, 10 + x, 10 + y),
                          0x600000u | static_cast<uint32_t>(row) << 8 | static_cast<uint32_t>(column))
                    << c.flipH << c.flipV << " " << x << "," << y;
            }
        EXPECT_EQ(At(px, 14, 10), 0u);
    }
}

TEST_F(StopMotionAnimationTest, BadTablesDoNotLoad)
{
    std::string cutName;
    Int(cutName, 20);
    cutName += "sheet";
    std::string negative;
    Int(negative, -1);
    const std::string good = FrameTable("sheet.png", 16, 4, 2, {100, 100});
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"negative name length", negative},
        {"name past the end", cutName},
        {"header cut", good.substr(0, 20)},
        {"frames cut", good.substr(0, good.size() - 4)},
        {"count past the end", FrameTable("sheet.png", 16, 4, 2, {100, 100}, 1000000)},
        {"frame width 0", FrameTable("sheet.png", 16, 0, 2, {100})},
        {"frame height 0", FrameTable("sheet.png", 16, 4, 0, {100})},
        {"missing picture", FrameTable("nothing.png", 16, 4, 2, {100})},
    };
    for (const auto& c : cases) {
        WriteTable("bad", c.bytes);
        StopMotionAnimation a;
        EXPECT_FALSE(a.Load("bad")) << c.what;
        EXPECT_EQ(a.GetBoard(), nullptr) << c.what;
        a.mode = StopMotionAnimation::Looping;
        a.Update();
        a.Draw();
    }
    StopMotionAnimation a;
    EXPECT_FALSE(a.Load(""));
    EXPECT_FALSE(a.Load("absent"));

    // Frames read before the failure stay; none beyond the bytes there are.
    WriteTable("bad", FrameTable("sheet.png", 16, 4, 2, {100, 100}, 1000000));
    StopMotionAnimation partial;
    EXPECT_FALSE(partial.Load("bad"));
    EXPECT_EQ(partial.durations.size(), 2u);
}

TEST_F(StopMotionAnimationTest, PictureNameIsCodePage932CutAtZero)
{
    // "火花.png" in code page 932, then a zero byte and rubbish.
    const std::string name = std::string("\x89\xCE\x89\xD4.png\0junk", 13);
    WritePicture("Animation/火花.png", 16, 4, SheetPixel);
    WriteTable("spark", FrameTable(name, 16, 4, 2, {100}));
    StopMotionAnimation a;
    ASSERT_TRUE(a.Load("spark"));
    EXPECT_EQ(a.pictureName, "火花.png");
}

TEST_F(StopMotionAnimationTest, FramesBeyondTheSheetStayInsideTheTexture)
{
    // Eight frames claimed on a sheet with rows for only two: the later
    // frames' rectangles lie below the picture.
    WriteTable("tall", FrameTable("sheet.png", 16, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    StopMotionAnimation a;
    ASSERT_TRUE(a.Load("tall"));
    a.frameIndex = 11;
    BeginFrame(0);
    a.Draw();
    EndFrame();
}

} // namespace
