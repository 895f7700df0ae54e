/*
 * Tests stop-motion animations whose frame tables are built byte by byte by FrameTable and written
 * under the game's animation resource folder. Load reads a table and its sheet picture, Update
 * advances frameIndex against a fake clock that SetUp installs, and Draw is checked pixel by pixel
 * against a sheet whose colours encode frame, row and column. Run drives Update over a list of
 * clock times. Refused tables must make Load return false, leave no board and log the file name,
 * while Update and Draw still run on the unloaded object.
 */
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/TextureBoard.h"
#include "objects/StopMotionAnimation.h"
#include "platform/Clock.h"
#include "tests/objects/ObjectFixture.h"

using Objects::StopMotionAnimation;

namespace {

// The fake clock's current time, read through FakeClock once SetUp installs it; tests move it
// before each Update.
uint32_t g_now = 0;
uint32_t FakeClock()
{
    return g_now;
}

// Appends v as four bytes, low byte first; -1 becomes four 0xFF bytes through the unsigned cast.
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
    // The field after the sheet width is always written as zero.
    Int(out, 0);
    Int(out, frameWidth);
    Int(out, frameHeight);
    // countOverride lets the stored count differ from the number of durations; the default -1 uses
    // durations.size().
    Int(out, countOverride >= 0 ? countOverride : static_cast<int32_t>(durations.size()));
    for (int d : durations) {
        Int(out, d);
        // Each frame's second field is zero; after a load it is kept one entry per frame in
        // frameReserved.
        Int(out, 0);
    }
    return out;
}

// Sheet of 4 x 2 frames of 4 x 2 pixels; frame i has colour 0x10 * (i + 1) in
// red, its row inside the frame in green and its column in blue.
uint32_t SheetPixel(int x, int y)
{
    // Frames are 4 x 2 pixels, four to a row: x = 13, y = 3 gives frame 7, so red 0x80, green 1
    // and blue 1.
    const int frame = (y / 2) * 4 + x / 4;
    return 0xFF000000u | static_cast<uint32_t>(0x10 * (frame + 1)) << 16 | static_cast<uint32_t>(y % 2) << 8 |
           static_cast<uint32_t>(x % 4);
}

class StopMotionAnimationTest : public Testing::ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // Starting at 1000 keeps early times clear of zero; TearDown removes the clock source
        // before the fixture tears down.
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
        // Load takes the bare name, and the folder and the .frm suffix are added here.
        game.Write("Resource/Texture/Animation/" + name + ".frm", bytes);
    }
    // A table compiled at build time from tests/objects/fixtures.
    void UseCompiledTable(const std::string& name)
    {
        WriteTable(name, Testing::ReadFile(Testing::BinaryDir() / "test-fixtures" / "objects" / (name + ".frm")));
    }
    std::vector<int> Run(StopMotionAnimation& a, const std::vector<uint32_t>& times)
    {
        std::vector<int> frames;
        for (uint32_t t : times) {
            // One Update per listed time, with frameIndex recorded after each.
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
        // Elapsed time is measured from 1000, the clock value SetUp gives.
        a.frameStartTime = 1000;
        // At most one frame a call, however late the update comes.
        const auto frames = Run(a, {1099, 1100, 1149, 1150, 1249, 1250, 1400, 1450, 1700});
        if (mode == StopMotionAnimation::Looping) {
            // With durations 100, 50, 100: 1100 reaches frame 1, 1150 frame 2, 1250 frame 0. Then
            // 1400 moves only to frame 1 although 150 ms passed, 1450 reaches 2 and 1700 reaches
            // 0.
            EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 0, 1, 2, 0}));
            EXPECT_EQ(a.mode, StopMotionAnimation::Looping);
        } else {
            // Once the last frame ends at 1250, the index returns to 0, the mode becomes Stopped
            // and later times change nothing.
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
    // Elapsed time wraps in unsigned arithmetic: from 0xFFFFFFF0, time 0x40 is 80 ms (frame 0) and
    // 0x54 is 100 ms (frame 1).
    EXPECT_EQ(Run(a, {0x40u, 0x54u}), (std::vector<int>{0, 1}));
    a.frameIndex = 9; // taken as frame 0
    a.frameStartTime = 0;
    // Index 9 is past the two frames, so it is read as frame 0, whose 100 ms have passed by time
    // 100.
    EXPECT_EQ(Run(a, {100}), (std::vector<int>{1}));
}

TEST_F(StopMotionAnimationTest, EmptyFrameTableLoadsAndNeverAdvances)
{
    // The compiled "empty" table: 256 x 128 frames on a 1024 wide "火花.png", no frames.
    WritePicture("Animation/火花.png", 16, 4, SheetPixel);
    UseCompiledTable("empty");
    StopMotionAnimation a;
    ASSERT_TRUE(a.Load("empty"));
    // A table with no frames still yields a board.
    ASSERT_NE(a.GetBoard(), nullptr);
    EXPECT_EQ(a.frameCount, 0);
    a.mode = StopMotionAnimation::Looping;
    // With frameCount 0, no time moves the index off 0.
    EXPECT_EQ(Run(a, {5000, 90000}), (std::vector<int>{0, 0}));
}

TEST_F(StopMotionAnimationTest, LoadingAgainReplacesTheWholeTable)
{
    WriteTable("three", FrameTable("sheet.png", 16, 4, 2, {100, 100, 100}));
    WriteTable("one", FrameTable("sheet.png", 16, 4, 2, {1000}));
    StopMotionAnimation a;
    ASSERT_TRUE(a.Load("three"));
    a.mode = StopMotionAnimation::Looping;
    a.frameIndex = 2;
    a.frameStartTime = 1000;
    ASSERT_TRUE(a.Load("one"));
    EXPECT_EQ(a.durations, (std::vector<int32_t>{1000}));
    EXPECT_EQ(a.frameReserved.size(), 1u);
    EXPECT_EQ(a.mode, StopMotionAnimation::Stopped);
    // The second load resets durations, per-frame fields, mode and index together.
    EXPECT_EQ(a.frameIndex, 0);
    // The one frame lasts its own 1000 ms, not the first table's 100.
    a.mode = StopMotionAnimation::Looping;
    a.frameIndex = 0;
    a.frameStartTime = 1000;
    g_now = 1100;
    a.Update();
    // At 1100 only 100 of the new frame's 1000 ms have passed, so the start time stays.
    EXPECT_EQ(a.frameStartTime, 1000u);
    g_now = 2000;
    a.Update();
    // At 2000 the full 1000 ms have passed, and the start time moves to the current clock.
    EXPECT_EQ(a.frameStartTime, 2000u);

    // A failed load leaves no board of the earlier table behind.
    WriteTable("bad", FrameTable("sheet.png", 16, 0, 2, {100}));
    // A frame width of 0 is refused, and the board from "one" does not survive.
    EXPECT_FALSE(a.Load("bad"));
    EXPECT_EQ(a.GetBoard(), nullptr);
}

TEST_F(StopMotionAnimationTest, SizesOutOfRangeAreRefusedAndLogged)
{
    struct Case {
        const char* what;
        int sheetWidth, frameWidth, frameHeight;
        std::vector<int> durations;
    };
    const std::vector<Case> cases = {
        {"INT_MIN sheet over a frame width of -1", INT_MIN, -1, 2, {100}},
        {"negative frame width", 16, -4, 2, {100}},
        {"negative frame height", 16, 4, -2, {100}},
        {"INT_MIN frame height", 16, 4, INT_MIN, {100}},
        {"zero sheet width", 0, 4, 2, {100}},
        {"negative sheet width", -16, 4, 2, {100}},
        {"rows past INT_MAX", 4, 4, INT_MAX / 2 + 1, {100, 100, 100}},
        {"negative duration", 16, 4, 2, {100, -1}},
        {"INT_MIN duration", 16, 4, 2, {INT_MIN}},
    };
    for (const auto& c : cases) {
        WriteTable("hostile", FrameTable("sheet.png", c.sheetWidth, c.frameWidth, c.frameHeight, c.durations));
        Testing::LogCapture log;
        StopMotionAnimation a;
        EXPECT_FALSE(a.Load("hostile")) << c.what;
        EXPECT_EQ(a.GetBoard(), nullptr) << c.what;
        // Every refusal names the table file in the log.
        EXPECT_TRUE(log.Contains("hostile.frm")) << c.what << ": " << log.All();
        a.mode = StopMotionAnimation::Looping;
        a.frameIndex = 1;
        // Calling Update and Draw on an object whose load failed must still be possible.
        a.Update();
        BeginFrame(0);
        a.Draw();
        EndFrame();
    }
    // Set by hand, the same values give no frame position instead of a fault.
    StopMotionAnimation a;
    // INT_MIN columns divided by a frame width of -1 has no int result, so FramePosition must
    // return false.
    a.sheetWidth = INT_MIN;
    a.frameWidth = -1;
    a.frameHeight = 2;
    a.frameCount = 1;
    int32_t u = 0, v = 0;
    EXPECT_FALSE(a.FramePosition(0, u, v));
    a.sheetWidth = 4;
    a.frameWidth = 4;
    a.frameHeight = INT_MAX;
    a.frameCount = 3;
    // With a height of INT_MAX, frame 0 sits at v = 0, but frame 2 would need 2 * INT_MAX.
    EXPECT_TRUE(a.FramePosition(0, u, v));
    EXPECT_FALSE(a.FramePosition(2, u, v));
}

TEST_F(StopMotionAnimationTest, FramePositionsOnTheSheet)
{
    StopMotionAnimation a;
    a.sheetWidth = 1024;
    a.frameWidth = 256;
    a.frameHeight = 128;
    a.frameCount = 8;
    int32_t u = -1, v = -1;
    // 1024 / 256 gives four columns, so frame 5 is column 1, row 1: u = 256, v = 128.
    ASSERT_TRUE(a.FramePosition(5, u, v));
    EXPECT_EQ(u, 256);
    EXPECT_EQ(v, 128);
    // Only indices 0 to frameCount - 1 have a position.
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
    // Red for frame 5 is 0x10 * 6 = 0x60, matching the expected colour below.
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
                // The vertical flip takes effect only when the horizontal one is off.
                const int row = (c.flipV && !c.flipH) ? 1 - y : y;
                EXPECT_EQ(At(px, 10 + x, 10 + y),
                          0x600000u | static_cast<uint32_t>(row) << 8 | static_cast<uint32_t>(column))
                    << c.flipH << c.flipV << " " << x << "," << y;
            }
        // The pixel just right of the 4-pixel-wide frame keeps the background.
        EXPECT_EQ(At(px, 14, 10), 0u);
    }
}

TEST_F(StopMotionAnimationTest, BadTablesDoNotLoad)
{
    std::string cutName;
    // A name length of 20 with only five name bytes after it.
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
    // An empty name and a table that was never written both fail.
    EXPECT_FALSE(a.Load("absent"));

    // The compiled "overlong" table claims a million frames and holds two:
    // those read stay, none beyond the bytes there are.
    WritePicture("Animation/火花.png", 16, 4, SheetPixel);
    UseCompiledTable("overlong");
    StopMotionAnimation partial;
    EXPECT_FALSE(partial.Load("overlong"));
    EXPECT_EQ(partial.GetBoard(), nullptr);
    // The failed load still keeps the durations it read before the bytes ran out.
    EXPECT_EQ(partial.durations, (std::vector<int32_t>{100, 100}));
}

TEST_F(StopMotionAnimationTest, PictureNameIsCodePage932CutAtZero)
{
    // "火花.png" in code page 932, then a zero byte and rubbish.
    const std::string name = std::string("\x89\xCE\x89\xD4.png\0junk", 13);
    WritePicture("Animation/火花.png", 16, 4, SheetPixel);
    WriteTable("spark", FrameTable(name, 16, 4, 2, {100}));
    StopMotionAnimation a;
    ASSERT_TRUE(a.Load("spark"));
    // The stored name is cut at the zero byte and converted to the name written by WritePicture.
    EXPECT_EQ(a.pictureName, "火花.png");
}

TEST_F(StopMotionAnimationTest, FramesBeyondTheSheetWrapInsideTheTexture)
{
    // Twelve frames claimed on a sheet with rows for only eight: frame 11's
    // rectangle lies below the picture. Texture addressing wraps, as the
    // device's default does, so it shows frame 3 of the top row: pixels of
    // the sheet, never memory past it.
    WriteTable("tall", FrameTable("sheet.png", 16, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    StopMotionAnimation a;
    ASSERT_TRUE(a.Load("tall"));
    // On four columns frame 11 is column 3, row 2, so v = 4, one full sheet height down, which
    // wraps to row 0: frame 3, pixels x 12 to 15.
    a.frameIndex = 11;
    a.x = 10;
    a.y = 10;
    BeginFrame(0);
    a.Draw();
    const auto px = EndFrame();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(px, 10 + x, 10 + y), SheetPixel(12 + x, y) & 0x00FFFFFFu) << x << "," << y;
}

} // namespace
