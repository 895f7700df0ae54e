/*
 * Tests the board-backed scene objects against frames rendered through ObjectFixture: BoardObject
 * drawing, alpha and corner colours, adopted boards, Background fades and moves, ColorBoard and
 * EventImage fades with removal through ObjectManager, and Animation drawn directly or composed
 * into a texture. Each drawing test writes a picture, builds and initializes the object, then
 * reads back the pixels between BeginFrame and EndFrame and compares them with the function that
 * produced the picture. Objects added to an ObjectManager are removed by it once their fade ends,
 * which the tests observe through IsPendingDeletion and Contains.
 */
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "objects/Animation.h"
#include "objects/Background.h"
#include "objects/BoardObject.h"
#include "objects/ColorBoard.h"
#include "objects/EventImage.h"
#include "objects/LockedSurface.h"
#include "objects/ObjectManager.h"
#include "objects/SystemVariables.h"
#include "tests/objects/ObjectFixture.h"
#include "graphics/TextureBoard.h"

using namespace Objects;

namespace {

class BoardObjectTest : public Testing::ObjectFixture {};

// Encodes the column in red (x * 8) and the row in green (y * 16) with a fixed blue of 0x40, so in
// a 16 x 8 picture every pixel is distinct and a drawn pixel tells which picture pixel it came
// from; for example Pattern(5, 3) is 0xFF283040.
uint32_t Pattern(int x, int y)
{
    return 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 16) << 8 | 0x40u;
}

TEST_F(BoardObjectTest, DrawsItsRectangleAtItsPositionAfterTheParent)
{
    WritePicture("UI/pic.png", 16, 8, Pattern);
    BoardObject board;
    board.pictureFile = "UI/pic.png";
    board.rect = {4, 2, 8, 4};
    board.x = 10.7f;
    board.y = 20.0f;
    board.offsetX = 0.3f; // 11 in all
    board.alpha = 255;
    board.Initialize();
    ASSERT_NE(board.GetBoard(), nullptr);
    EXPECT_EQ(board.GetWidth(), 8);
    EXPECT_EQ(board.GetHeight(), 4);

    const glm::mat4 parent = glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 1.0f, 0.0f));
    BeginFrame(0x000000);
    board.DrawWithTransform(&parent);
    const auto px = EndFrame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The position sums to 10.7 + 0.3 = 11 and the parent adds 3, so the 8 x 4 rectangle
            // starts at column 14; the row is 20 + 1 = 21. Screen pixel (14, 21) therefore holds
            // picture pixel (4, 2), the rectangle's origin.
            const bool inside = x >= 14 && x < 22 && y >= 21 && y < 25;
            // Frame pixels are compared without their top byte, so the expected pattern drops it
            // too.
            const uint32_t want = inside ? Pattern(x - 14 + 4, y - 21 + 2) & 0xFFFFFF : 0;
            ASSERT_EQ(At(px, x, y), want) << x << "," << y;
        }
}

TEST_F(BoardObjectTest, AlphaAndCornerColoursReachTheBoard)
{
    WritePicture("UI/white.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    BoardObject board;
    board.pictureFile = "UI/white.png";
    board.rect = {0, 0, 4, 4};
    board.alpha = 0x180; // only the low 8 bits count: 128
    board.colorLeftTop = board.colorLeftBottom = board.colorRightTop = board.colorRightBottom = 0xFFFF0000u;
    board.Initialize();
    BeginFrame(0x000000);
    board.Draw();
    const auto px = EndFrame();
    // Full red corner colours over white at alpha 128 on black give about half red, and green and
    // blue stay zero because the corner colours carry none.
    const uint32_t red = (At(px, 1, 1) >> 16) & 0xFF;
    EXPECT_NEAR(static_cast<int>(red), 128, 2);
    EXPECT_EQ(At(px, 1, 1) & 0xFFFF, 0u);
}

TEST_F(BoardObjectTest, MissingPictureDrawsNothing)
{
    Testing::LogCapture log;
    BoardObject board;
    board.pictureFile = "UI/none.png";
    board.rect = {0, 0, 8, 8};
    board.alpha = 255;
    board.Initialize();
    EXPECT_EQ(board.GetBoard(), nullptr);
    EXPECT_TRUE(log.Contains("none.png")) << log.All();
    BeginFrame(0x102030);
    board.Draw();
    const auto px = EndFrame();
    // The clear colour survives, which shows that nothing was drawn.
    EXPECT_EQ(At(px, 0, 0), 0x102030u);
}

TEST_F(BoardObjectTest, AnAdoptedBoardIsDrawnWithTheObjectsColoursAndGoesWithIt)
{
    // Counts the boards before the scope below so the test can show that the adopted board goes
    // away with its object.
    const size_t before = manager->GetBoardCount();
    {
        BoardObject colour;
        // A colour board without texture, as the transitions make them.
        colour.AdoptBoard(manager->CreateBoard(6, 4, 0));
        EXPECT_EQ(manager->GetBoardCount(), before + 1);
        EXPECT_EQ(colour.GetWidth(), 6);
        EXPECT_EQ(colour.GetHeight(), 4);
        colour.x = 2;
        colour.alpha = 255;
        colour.colorLeftTop = colour.colorLeftBottom = colour.colorRightTop = colour.colorRightBottom = 0xFF00FF00u;
        colour.Initialize(); // keeps the adopted board
        BeginFrame(0x000000);
        colour.Draw();
        const auto px = EndFrame();
        // With x = 2 the 6 x 4 board covers columns 2 to 7 and rows 0 to 3; the checks probe just
        // inside and just outside each edge.
        EXPECT_EQ(At(px, 1, 1), 0u);
        EXPECT_EQ(At(px, 2, 0), 0x00FF00u);
        EXPECT_EQ(At(px, 7, 3), 0x00FF00u);
        EXPECT_EQ(At(px, 8, 3), 0u);
        EXPECT_EQ(At(px, 2, 4), 0u);
    }
    // Leaving the scope destroyed the object, and the board count is back where it started.
    EXPECT_EQ(manager->GetBoardCount(), before);

    BoardObject empty;
    // Adopting null leaves an object with no board and zero size.
    empty.AdoptBoard(nullptr);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetBoard(), nullptr);
}

TEST_F(BoardObjectTest, BackgroundFadesAndRemovesItselfAfterThePass)
{
    struct Case {
        int alpha, step, state;
        int wantAlpha, wantState;
        bool removed;
    };
    // Each row is one Update: a fade in from 250 by 10 clamps at 255 and ends; from 100 it only
    // rises to 110; a fade out from 20 falls to 10; from 5 it clamps at 0, ends and marks the
    // background for deletion; with no fade the alpha is left alone.
    const Case cases[] = {
        {250, 10, Background::FadeIn, 255, Background::FadeNone, false},
        {100, 10, Background::FadeIn, 110, Background::FadeIn, false},
        {20, 10, Background::FadeOut, 10, Background::FadeOut, false},
        {5, 10, Background::FadeOut, 0, Background::FadeNone, true},
        {77, 10, Background::FadeNone, 77, Background::FadeNone, false},
    };
    for (const auto& c : cases) {
        ObjectManager manager;
        auto* bg = new Background;
        bg->alpha = c.alpha;
        bg->fadeStep = c.step;
        bg->fadeState = c.state;
        manager.Add(bg, 0);
        bg->Update();
        EXPECT_EQ(bg->alpha, c.wantAlpha) << c.alpha;
        EXPECT_EQ(bg->fadeState, c.wantState) << c.alpha;
        // Update only marks the deletion; the object stays contained until ProcessDeletions runs.
        EXPECT_EQ(manager.IsPendingDeletion(bg), c.removed) << c.alpha;
        manager.ProcessDeletions();
        EXPECT_EQ(manager.Contains(bg), !c.removed);
    }
}

TEST_F(BoardObjectTest, BackgroundMovesToItsTarget)
{
    Background bg;
    // Mode 0 over 4 steps is linear: the first update stays at the start, then each update moves a
    // quarter of the way (25 in x, -10 in y), and the update after arrival stays on the target
    // with moveStepsLeft at -1.
    bg.MoveTo(100, -40, 0, 4);
    std::vector<float> xs, ys;
    for (int i = 0; i < 6; ++i) {
        bg.Update();
        xs.push_back(bg.x);
        ys.push_back(bg.y);
    }
    EXPECT_EQ(xs, (std::vector<float>{0, 25, 50, 75, 100, 100}));
    EXPECT_EQ(ys, (std::vector<float>{0, -10, -20, -30, -40, -40}));
    EXPECT_EQ(bg.moveStepsLeft, -1);

    // Mode 1 starts slowly, mode 2 ends slowly; both land on the target.
    for (int mode : {1, 2}) {
        Background eased;
        eased.MoveTo(100, 0, mode, 4);
        std::vector<float> path;
        for (int i = 0; i < 5; ++i) {
            eased.Update();
            path.push_back(eased.x);
        }
        EXPECT_EQ(path.front(), 0.0f) << mode;
        EXPECT_EQ(path.back(), 100.0f) << mode;
        // Comparing only the first and last steps separates the two easing modes without depending
        // on their exact curves.
        const float firstStep = path[1] - path[0];
        const float lastStep = path[4] - path[3];
        if (mode == 1)
            EXPECT_LT(firstStep, lastStep);
        else
            EXPECT_GT(firstStep, lastStep);
    }

    Background jump;
    // Zero steps jump straight to the target on the first update.
    jump.MoveTo(30, 40, 0, 0);
    jump.Update();
    EXPECT_EQ(jump.x, 30.0f);
    EXPECT_EQ(jump.y, 40.0f);

    Background stored;
    // A negative step count stores the target but does not move the background.
    stored.MoveTo(30, 40, 0, -1);
    stored.Update();
    EXPECT_EQ(stored.x, 0.0f);
    EXPECT_EQ(stored.moveTargetX, 30.0f);
}

TEST_F(BoardObjectTest, ColorBoardFadesOnItsBoardAndIsDeletedAfterThePass)
{
    // This ObjectManager is local to the test; the fixture's own manager is the one that creates
    // boards and is reached through this->manager.
    ObjectManager manager;
    auto* flash = new ColorBoard;
    Drawing::TextureBoard* board = this->manager->CreateBoard(4, 3, 0);
    ASSERT_NE(board, nullptr);
    flash->SetBoard(board);
    board->SetVertexColors(0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, false);
    // The fade acts on the board's quad alpha, so the test sets and reads it there rather than on
    // the object.
    board->quad->alpha = 224;
    flash->fadeState = ColorBoard::FadeIn;
    manager.Add(flash, 16);
    manager.Update();
    EXPECT_EQ(board->quad->alpha, 255);
    EXPECT_EQ(flash->fadeState, ColorBoard::FadeNone);

    flash->x = 2;
    flash->y = 3;
    BeginFrame(0);
    manager.Draw();
    auto px = EndFrame();
    // The 4 x 3 board at (2, 3) covers columns 2 to 5 and rows 3 to 5.
    EXPECT_EQ(At(px, 2, 3), 0x00FF00u);
    EXPECT_EQ(At(px, 5, 5), 0x00FF00u);
    EXPECT_EQ(At(px, 6, 3), 0u);
    EXPECT_EQ(At(px, 1, 3), 0u);

    // From alpha 20, one fade-out update is enough for the manager to drop the object.
    board->quad->alpha = 20;
    flash->fadeState = ColorBoard::FadeOut;
    manager.Update();
    EXPECT_FALSE(manager.Contains(flash));
    BeginFrame(0);
    manager.Draw();
    px = EndFrame();
    // Once removed, nothing is drawn at the board's old place.
    EXPECT_EQ(At(px, 2, 3), 0u);
}

TEST_F(BoardObjectTest, EventImageFadesAndIgnoresItsParent)
{
    const std::string path = WritePicture("Event/ev01a.png", 8, 8, [](int, int) { return 0xFF3060A0u; });
    ObjectManager manager;
    auto* image = new EventImage;
    // An empty path loads no board.
    image->SetImage("");
    EXPECT_EQ(image->GetBoard(), nullptr);
    image->SetImage(path);
    ASSERT_NE(image->GetBoard(), nullptr);
    // SetImage starts the image fully transparent with a step of 16, ready for a fade in.
    EXPECT_EQ(image->fadeStep, 16);
    EXPECT_EQ(image->GetBoard()->quad->alpha, 0);
    EXPECT_EQ(image->GetBoard()->GetWidth(), EventImage::Width);
    manager.Add(image, 15);

    image->GetBoard()->quad->alpha = 250;
    image->fadeState = EventImage::FadeIn;
    manager.Update();
    EXPECT_EQ(image->GetBoard()->quad->alpha, 255);
    EXPECT_EQ(image->fadeState, EventImage::FadeNone);

    // Inside a parent it is still drawn at its own position.
    const glm::mat4 parent = glm::translate(glm::mat4(1.0f), glm::vec3(20.0f, 20.0f, 0.0f));
    image->x = 4;
    BeginFrame(0);
    // The parent's (20, 20) translation is ignored: the 8 x 8 image is drawn from column 4, row 0,
    // at its own x.
    image->DrawWithTransform(&parent);
    const auto px = EndFrame();
    EXPECT_EQ(At(px, 3, 0), 0u);
    EXPECT_EQ(At(px, 4, 0), 0x3060A0u);
    EXPECT_EQ(At(px, 11, 7), 0x3060A0u);

    // Only the call naming layer 15, the layer the image was added on, starts its fade out.
    manager.FadeOutEventImages(14);
    EXPECT_EQ(image->fadeState, EventImage::FadeNone);
    manager.FadeOutEventImages(15);
    EXPECT_EQ(image->fadeState, EventImage::FadeOut);
    // From 255 with a step of 16, fifteen updates leave 255 - 240 = 15, still above zero, so the
    // image stays until the next update.
    for (int i = 0; i < 15; ++i)
        manager.Update();
    EXPECT_TRUE(manager.Contains(image));
    manager.Update(); // 255 - 16 * 16 <= 0
    EXPECT_FALSE(manager.Contains(image));
}

TEST_F(BoardObjectTest, AnimationDrawsItsCurrentFrameAtTheFirstFrameSize)
{
    const std::string path = WritePicture("Accessory/flap.png", 16, 4, Pattern);
    Animation a;
    for (int u : {0, 8}) {
        auto part = std::make_unique<AnimationParts>();
        part->duration = 0;
        part->rect = {u, 0, 4, 4};
        a.frames.push_back(std::move(part));
    }
    a.frames[1]->rect.w = 8; // later frames are shown at the first one's size
    a.Initialize();
    EXPECT_EQ(a.GetBoard(), nullptr); // no picture path yet
    a.picturePath = path;
    a.Initialize();
    ASSERT_NE(a.GetBoard(), nullptr);
    a.mode = Animation::Looping;
    a.alpha = 255;
    a.x = 5;
    a.Update();
    // Both frames have duration 0, so one looping update advances to frame 1 and raises
    // frameChanged.
    EXPECT_EQ(a.frameIndex, 1);
    EXPECT_EQ(a.frameChanged, 1);
    BeginFrame(0);
    a.Draw();
    const auto px = EndFrame();
    // Drawing takes the change flag back to 0.
    EXPECT_EQ(a.frameChanged, 0);
    // Frame 1 starts at sheet column 8 but is drawn 4 wide, the first frame's width, from screen
    // column 5: screen columns 5 to 8 show picture columns 8 to 11.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(At(px, x, 1), (x >= 5 && x < 9) ? Pattern(8 + x - 5, 1) & 0xFFFFFF : 0u) << x;
}

TEST_F(BoardObjectTest, AnimationComposedIntoATexturePicture)
{
    // The sheet: frame 0 opaque red, frame 1 half-transparent green.
    Drawing::TextureBoard* sheet = manager->CreateBoardWithBlankTexture(8, 4, 8, 4);
    Drawing::TextureBoard* picture = manager->CreateBoardWithBlankTexture(6, 4, 6, 4);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(picture, nullptr);
    // Frame 0 covers sheet columns 0 to 3 and frame 1 columns 4 to 7; the picture starts opaque
    // blue.
    Fill(sheet->texture->GetDeviceTexture(), [](int x, int) { return x < 4 ? 0xFFFF0000u : 0x8000FF00u; });
    Fill(picture->texture->GetDeviceTexture(), [](int, int) { return 0xFF0000FFu; });
    Animation a;
    for (int u : {0, 4}) {
        auto part = std::make_unique<AnimationParts>();
        part->rect = {u, 0, 4, 4};
        a.frames.push_back(std::move(part));
    }
    a.x = 3;
    // Frame 1 at x = 3 would cover picture columns 3 to 6, so the 6-wide picture clips it after
    // column 5.
    a.frameIndex = 1;
    {
        // The sheet is locked with the extra true argument and the picture with the default; both
        // locks are released at the end of the block, before the picture is drawn.
        LockedSurface from(sheet->texture->GetDeviceTexture(), true);
        LockedSurface to(picture->texture->GetDeviceTexture());
        ASSERT_TRUE(from.IsLocked() && to.IsLocked());
        a.Compose(from.Surface(), to.Surface());
    }
    picture->x = 0;
    BeginFrame(0);
    picture->Draw();
    const auto px = EndFrame();
    // Column 2 lies left of the frame and keeps the blue fill.
    EXPECT_EQ(At(px, 2, 0), 0x0000FFu);
    // Green at 128/255 over blue, clipped at the picture's right edge.
    EXPECT_EQ(At(px, 3, 0), Objects::BlendPixel(0x8000FF00u, 0xFF0000FFu) & 0xFFFFFF);
    EXPECT_EQ(At(px, 5, 3), Objects::BlendPixel(0x8000FF00u, 0xFF0000FFu) & 0xFFFFFF);
    EXPECT_EQ(At(px, 6, 0), 0u);
}

TEST(EventPictureUnlock, FirstRowOfAPictureSetsItsVariable)
{
    std::vector<std::pair<std::string, int>> set;
    // The setter hook records each name and value written to a system variable, and the hooks are
    // cleared right after the calls so nothing outside this test writes through the lambda.
    SetSystemVariableHooks({{}, [&](std::string_view name, int32_t value) { set.emplace_back(name, value); }});
    EventImage::MarkSeen("ev01b.png");
    EventImage::MarkSeen("ev10a.png");
    EventImage::MarkSeen("unknown.png");
    EventImage::MarkSeen("");
    SetSystemVariableHooks({});
    // Only the two picture names found in the unlock table set a variable, each to 1; the unknown
    // name and the empty string set none.
    EXPECT_EQ(set, (std::vector<std::pair<std::string, int>>{{"イベグラ１", 1}, {"イベグラ１０", 1}}));
    int rows = 0;
    // The table ends at a row whose picture name is empty, and counting up to it gives 20 rows.
    for (const EventPictureUnlock* row = EventImage::UnlockTable(); !row->picture.empty(); ++row)
        ++rows;
    EXPECT_EQ(rows, 20);
}

} // namespace
