/*
 * Checks a flash effect that builds a silhouette of the first character on a given layer, cut from
 * a white picture, then fades it up and down on layer 16. The fixture writes one two-body
 * character sheet, places characters from it and reads the composed silhouette back as a mask of
 * visible pixels. Each test places the effect through the catalogue, steps updates and checks the
 * board's alpha, position, pixels and the manager's board count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/catalogue/CharacterFlashEffect.h"
#include "objects/Character.h"
#include "tests/effects/CatalogueFixture.h"
#include "tests/support/TestSupport.h"

using namespace EffectTests;
using namespace Effects;

namespace {

class CharacterFlashTest : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // Two 8 x 8 bodies on one sheet: the first opaque on its right half,
        // the second on its bottom half.
        WritePicture("Character/flash.png", 16, 8, [](int x, int y) {
            // For x below 8 (the first body) opacity depends on x; from 8 on (the second body) it
            // depends on y. The two masks differ in direction, so a mask shows which body was
            // taken.
            const bool opaque = x < 8 ? x >= 4 : y >= 4;
            return opaque ? 0xFF204060u : 0x00000000u;
        });
    }

    // Each body is the 8 x 8 cut at column sheetX of the shared sheet. Initialize runs before the
    // character goes to the named layer, and the pointer is returned so a test can adjust it
    // afterwards.
    Objects::Character* AddCharacter(const char* layerName, int sheetX, float x, float y)
    {
        auto* c = new Objects::Character();
        c->sheetFile = "flash.png";
        c->body = {sheetX, 0, 8, 8};
        c->x = x;
        c->y = y;
        c->Initialize();
        scene->GetObjectManager().Add(c, Objects::ObjectManager::LayerIndex(layerName));
        return c;
    }

    void White(int w, int h)
    {
        // Every pixel differs by position: red is 0xF0 plus x and green is 0xF0 plus y, so a
        // silhouette pixel shows which white pixel it came from. For example (5,2) gives
        // 0xFFF5F2FF; widths up to 8 keep each channel within one byte.
        WritePicture("Effect/キャラ光る/white.png", w, h,
                     [](int x, int y) { return 0xFF000000u | uint32_t(0xF0 + x) << 16 | uint32_t(0xF0 + y) << 8 | 0xFF; });
    }

    CharacterFlashEffect* Flash(const std::string& argument = "", const std::string& position = "立ち絵中")
    {
        return static_cast<CharacterFlashEffect*>(Place("キャラ光る", argument, position));
    }

    static Testing::Picture Silhouette(const CharacterFlashEffect* flash)
    {
        // Reads the effect board's device texture, which holds the composed silhouette rather than
        // the white picture file.
        return Testing::ReadPicture(flash->board->texture->GetDeviceTexture());
    }

    // 1 where the silhouette is visible (alpha above 0), row by row.
    static std::string Mask(const Testing::Picture& p, int w, int h)
    {
        // An 8 x 8 picture opaque on its right half gives "00001111/" eight times over.
        std::string out;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                out += (p.At(x, y) >> 24) != 0 ? '1' : '0';
            out += '/';
        }
        return out;
    }
};

std::string Repeat(const std::string& row, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += row;
    return out;
}

} // namespace

TEST_F(CharacterFlashTest, ThePeakFollowsTheArgumentAndTheTimingTheCurves)
{
    White(8, 8);
    AddCharacter("立ち絵中", 0, 100, 50);
    struct Row {
        const char* argument;
        int peak;
        bool logged;
        std::vector<std::pair<int, int>> alphas; // (update, alpha)
        int endsOn;
    };
    // Each row gives the argument, the peak it sets, whether it logs the range message, alphas at
    // chosen update counts and the update count after which the effect has left layer 16. A number
    // followed by other text keeps its leading digits without a message. Text, values above 255,
    // negatives and over-long numbers fall back to 255 and log once. "0" is gone after two
    // updates.
    const std::vector<Row> rows = {
        {"", 255, false, {{1, 8}, {30, 191}, {59, 254}, {60, 255}, {61, 253}, {62, 245}, {63, 233}, {64, 215},
                          {65, 192}, {66, 164}, {67, 131}, {68, 92}, {69, 49}}, 70},
        // The fall's single-precision curve stops just short of 128 on its
        // tenth step, which leaves alpha 1 for one more update.
        {"128", 128, false, {{60, 128}, {70, 1}}, 71},
        {"128円", 128, false, {{60, 128}}, 71},
        {"abc", 255, true, {{60, 255}}, 70},
        {"300", 255, true, {{60, 255}}, 70},
        {"-5", 255, true, {{60, 255}}, 70},
        {"99999999999", 255, true, {{60, 255}}, 70},
        {"0", 0, false, {{1, 0}}, 2},
    };
    // Taken once before all rows: each row's effect must give its board back by the time it leaves
    // the layer.
    const size_t before = manager->GetBoardCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        // Collects only the messages of this row's placement and updates.
        Testing::LogCapture log;
        CharacterFlashEffect* flash = Flash(row.argument);
        ASSERT_NE(flash, nullptr);
        ASSERT_TRUE(flash->board);
        EXPECT_EQ(flash->peak, row.peak);
        if (row.logged) {
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0],
                      std::string("キャラ光る：明るさは0～255の間で指定してください。(") + row.argument + ")");
        } else {
            EXPECT_TRUE(log.Messages().empty()) << log.All();
        }
        // The count runs from placement, and each checkpoint steps forward to its own count, so
        // each row's alphas must be listed in rising order.
        int update = 0;
        for (auto [at, alpha] : row.alphas) {
            while (update < at) {
                Step();
                ++update;
            }
            SCOPED_TRACE(at);
            EXPECT_EQ(flash->board->quad->alpha, alpha);
        }
        // The cap of 200 ends the loop if the effect never leaves layer 16, so the count check
        // fails instead of hanging.
        while (OnLayer16(flash) && update < 200) {
            Step();
            ++update;
        }
        EXPECT_EQ(update, row.endsOn);
        EXPECT_EQ(manager->GetBoardCount(), before);
    }
}

TEST_F(CharacterFlashTest, TheSilhouetteIsTheFirstCharactersShapeInAWhiteOfItsOwn)
{
    White(8, 8);
    // A board x of 103 (checked below) matches truncating 100.7 and 3.9 to 100 and 3 before adding
    // them, not rounding their sum of 104.6; y 50.2 becomes 50.
    Objects::Character* first = AddCharacter("立ち絵中", 0, 100.7f, 50.2f);
    first->offsetX = 3.9f;
    // A second character on the same layer, using the bottom-half body. Flash a must still take
    // the first character's right-half shape.
    AddCharacter("立ち絵中", 8, 300, 50);
    Objects::Character* other = AddCharacter("立ち絵右", 8, 600, 20);
    // Two flashes at once, and a character set in this very frame (never
    // drawn, so not composed yet).
    CharacterFlashEffect* a = Flash();
    CharacterFlashEffect* b = Flash("", "立ち絵右");
    ASSERT_TRUE(a && b && a->board && b->board);
    EXPECT_EQ(a->board->x, 103);
    EXPECT_EQ(a->board->y, 50);
    EXPECT_EQ(b->board->x, 600);
    EXPECT_EQ(a->board->GetWidth(), 8);
    EXPECT_EQ(a->board->GetHeight(), 8);
    // The two flashes compose separate textures even though they come from the same white picture.
    EXPECT_NE(a->board->texture, b->board->texture);
    const Testing::Picture sa = Silhouette(a);
    const Testing::Picture sb = Silhouette(b);
    // a takes the first body, opaque on its right half; b takes the bottom-half body on 立ち絵右.
    EXPECT_EQ(Mask(sa, 8, 8), Repeat("00001111/", 8));
    EXPECT_EQ(Mask(sb, 8, 8), Repeat("00000000/", 4) + Repeat("11111111/", 4));
    // Visible pixels keep the white picture's colour.
    EXPECT_EQ(sa.At(5, 2), 0xFF0000FFu | (0xF5u << 16) | (0xF2u << 8));
    (void)other;

    // Another board of white.png is untouched.
    Drawing::TextureBoard* plain = manager->CreateBoardFromImage(TextureFolder() + "Effect/キャラ光る/white.png");
    // Opaque everywhere: composing the silhouettes left a fresh board of the file unmasked.
    const Testing::Picture untouched = Testing::ReadPicture(plain->texture->GetDeviceTexture());
    EXPECT_EQ(Mask(untouched, 8, 8), Repeat("11111111/", 8));
    manager->ReleaseBoard(plain);
}

TEST_F(CharacterFlashTest, ASmallerWhitePictureIsTiledWithinBothTextures)
{
    // With a 3 x 2 white picture under an 8 x 8 body, silhouette pixel (x, y) takes white pixel (x
    // mod 3, y mod 2). For example (7,5) comes from (1,1), giving red 0xF1 and green 0xF1.
    White(3, 2);
    AddCharacter("立ち絵中", 0, 0, 0);
    CharacterFlashEffect* flash = Flash();
    ASSERT_TRUE(flash && flash->board);
    const Testing::Picture s = Silhouette(flash);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(s.At(x, y), 0xFF0000FFu | uint32_t(0xF0 + x % 3) << 16 | uint32_t(0xF0 + y % 2) << 8);
        }
}

TEST_F(CharacterFlashTest, AtItsPeakTheCharacterIsWhiteAndTheRestUntouched)
{
    // The picture is all white so that the peak shows as pure white over the background.
    WritePicture("Effect/キャラ光る/white.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
    Objects::Character* c = AddCharacter("立ち絵中", 0, 40, 30);
    c->visible = 0; // the silhouette alone over the background
    ASSERT_NE(Flash(), nullptr);
    // DrawnFrame runs one more update, so the frame is update 60, the peak at alpha 255.
    Steps(59);
    const Testing::Picture frame = DrawnFrame(0xFF102030u);
    // The character sits at (40,30), so its opaque columns are 44 to 47; (45,33) and (47,37) fall
    // inside them.
    EXPECT_EQ(frame.Rgb(45, 33), 0xFFFFFFu);
    EXPECT_EQ(frame.Rgb(47, 37), 0xFFFFFFu);
    EXPECT_EQ(frame.Rgb(43, 33), 0x102030u); // transparent half of the character
    EXPECT_EQ(frame.Rgb(49, 33), 0x102030u); // beside it
}

TEST_F(CharacterFlashTest, WithoutACharacterOrWhitePictureItShowsNothingAndEndsOnTime)
{
    White(8, 8);
    const size_t before = manager->GetBoardCount();
    struct Row {
        const char* position;
        bool character;
        bool white;
    };
    // Rows run in order and share state. The third row adds a character and deletes white.png,
    // which the earlier rows still had. A missing character on 立ち絵左, an empty position and a
    // missing picture each leave the effect without a board.
    for (const Row& row : std::vector<Row>{{"立ち絵左", false, true}, {"", false, true}, {"立ち絵中", true, false}}) {
        SCOPED_TRACE(row.position);
        if (row.character)
            AddCharacter(row.position, 0, 0, 0);
        if (!row.white)
            std::filesystem::remove(TextureFolder() + "Effect/キャラ光る/white.png");
        const size_t boards = manager->GetBoardCount();
        CharacterFlashEffect* flash = Flash("", row.position);
        ASSERT_NE(flash, nullptr);
        EXPECT_FALSE(flash->board);
        // No board is made, and none is left behind.
        EXPECT_EQ(manager->GetBoardCount(), boards);
        int update = 0;
        while (OnLayer16(flash) && update < 200) {
            Step();
            ++update;
        }
        // Without a board it keeps the default timing and leaves the layer after 70 updates.
        EXPECT_EQ(update, 70);
    }
    // Clears the character the third row added, whose boards are counted too, before comparing
    // with the count taken before the rows.
    scene->GetObjectManager().Clear();
    EXPECT_EQ(manager->GetBoardCount(), before);
}

TEST_F(CharacterFlashTest, AFlashGivesEveryBoardBackHoweverItIsCleared)
{
    White(8, 8);
    // The lambda places a character before each run so that the flash has a board to give back.
    ExpectClearsGiveEveryBoardBack("キャラ光る", "", "立ち絵中", {0, 30, 65},
                                   [this] { AddCharacter("立ち絵中", 0, 40, 30); });
}
