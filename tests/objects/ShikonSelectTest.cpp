#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "input/KeyCode.h"
#include "input/MouseDecorater.h"
#include "objects/BoardObject.h"
#include "objects/LetterCache.h"
#include "objects/ShikonSelectBoxParts.h"
#include "objects/ShikonSelectObject.h"
#include "tests/controls/ControlFixture.h"

using Objects::ShikonSelectBoxParts;
using Objects::ShikonSelectObject;

namespace {

// The jewel frames, 12 x 12 at the top of each 68-pixel row: normal,
// hovered, then the chosen jewels of 荒, 奇, 幸, 和.
const uint32_t kJewel[6] = {0x404040, 0x808080, 0xC00000, 0x00C000, 0x0000C0, 0xC0C000};
// In soul order 幸, 和, 荒, 奇.
const uint32_t kGray[4] = {0x301010, 0x103010, 0x101030, 0x303010};
const uint32_t kCircle[4] = {0x500000, 0x005000, 0x000050, 0x505000};
const int kGrayCells[4][2] = {{348, 408}, {464, 408}, {116, 408}, {232, 408}};
const int kCircleCells[4][2] = {{0, 0}, {347, 261}, {0, 261}, {0, 522}};
const int kLinkColumns[4] = {580, 790, 580, 790};
const int kLinkRows[4][4] = {{0, 90, 170, 250}, {0, 90, 170, 250}, {350, 440, 520, 600}, {350, 440, 520, 600}};
constexpr int kLinkWidth = 44; // the fixtures' links: at (8, 20), 44 x 8
constexpr int kLinkX = 8;

bool InCell(int x, int y, int cx, int cy, int w, int h)
{
    return x >= cx && x < cx + w && y >= cy && y < cy + h;
}

// Every link cell is coloured by its soul and box (red) and by the column
// inside the cell (green), so a drawn pixel tells which part of which cell
// it came from.
uint32_t LinkColor(int soul, int box, int column)
{
    return static_cast<uint32_t>(0x10 + 0x08 * (soul * 4 + box)) << 16 | static_cast<uint32_t>(column) << 8 | 0x80;
}

uint32_t Add(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8)
        out |= std::min(255u, ((a >> s) & 0xFF) + ((b >> s) & 0xFF)) << s;
    return out;
}

// The four-soul list over the compiled layouts of tests/objects/fixtures/shikon,
// pictures drawn here and real Ogg sound effects, on a 64 x 48 screen: boxes
// 16 pixels wide side by side at the top (jewel at +2, +2), links at (8, 20),
// the gray emblem at (12, 32), the circle emblem at (30, 32).
class ShikonSelectTest : public Testing::ControlFixture {
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        settings = std::make_unique<Setting::SettingManager>();
        settings->Select.Font.Name = "メイリオ";
        settings->Select.Font.Size = 22;
        settings->History.WordFont.ForeColor = static_cast<int32_t>(0xFFFFFFFF);

        WritePicture("UI/magatama_jewel.png", 16, 408, [](int x, int y) -> uint32_t {
            return x < 12 && y % 68 < 12 && y / 68 < 6 ? 0xFF000000u | kJewel[y / 68] : 0u;
        });
        WritePicture("UI/magatama_link.png", 840, 610, [](int x, int y) -> uint32_t {
            for (int soul = 0; soul < 4; ++soul)
                for (int box = 0; box < 4; ++box)
                    if (InCell(x, y, kLinkColumns[soul], kLinkRows[soul][box], kLinkWidth, 8))
                        return 0xFF000000u | LinkColor(soul, box, x - kLinkColumns[soul]);
            return 0u;
        });
        WritePicture("UI/magatama_gray.png", 480, 420, [](int x, int y) -> uint32_t {
            for (int soul = 0; soul < 4; ++soul)
                if (InCell(x, y, kGrayCells[soul][0], kGrayCells[soul][1], 10, 10))
                    return 0xFF000000u | kGray[soul];
            return 0u;
        });
        WritePicture("UI/magatama_circle.png", 420, 540, [](int x, int y) -> uint32_t {
            for (int soul = 0; soul < 4; ++soul)
                if (InCell(x, y, kCircleCells[soul][0], kCircleCells[soul][1], 10, 10))
                    return 0xFF000000u | kCircle[soul];
            return 0u;
        });

        for (const char* name : {"S_se_011", "S_se_012", "S_se_015", "S_se_016"})
            WriteSoundEffect(name);
        sound = StartSounds();
    }

    void TearDown() override
    {
        sound.reset();
        Objects::LetterCache::Get().Clear();
        settings.reset();
        ControlFixture::TearDown();
    }

    // Copies the compiled list layout of one fixture variant, with the box
    // layout, into the test game.
    void UseLayout(const std::string& variant)
    {
        const auto compiled = Testing::BinaryDir() / "test-fixtures" / "objects" / "shikon";
        const auto layouts = game.Path() / "Resource" / "Layout";
        std::filesystem::create_directories(layouts);
        std::filesystem::copy_file(compiled / variant / "ADV_magatama.qvlay", layouts / "ADV_magatama.qvlay",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(compiled / "box" / "ADV_magatamaselect_Box.qvlay",
                                   layouts / "ADV_magatamaselect_Box.qvlay",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // A list over the variant's layout, faded in and waiting.
    std::unique_ptr<ShikonSelectObject> MakeList(const std::string& variant, const std::vector<std::string>& choices)
    {
        UseLayout(variant);
        auto list = std::make_unique<ShikonSelectObject>();
        list->Initialize();
        list->Create(choices);
        for (int i = 0; i < 51; ++i)
            list->Update();
        EXPECT_EQ(list->GetState(), Objects::Waiting);
        return list;
    }

    std::vector<uint32_t> Render(ShikonSelectObject& list)
    {
        BeginFrame(0xFF000000u);
        list.Draw();
        return EndFrame();
    }

    // Clicks at the middle of box n (1-based).
    static void ClickBox(ShikonSelectObject& list, int n)
    {
        const Utility::Point p{(n - 1) * 16 + 8, 8};
        list.OnMouseMove(&p);
        list.OnLeftButtonDown(&p);
        list.OnLeftButtonUp(&p);
    }

    static uint32_t JewelAt(const std::vector<uint32_t>& px, int box) { return At(px, box * 16 + 6, 6); }

    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Audio::SoundManager> sound;
};

TEST(ShikonSelectChoice, TextAndSoulAreSplitAtOneSemicolon)
{
    struct Case {
        const char* choice;
        const char* text;
        int soul;
        bool logged;
    };
    const Case cases[] = {
        {"戦う;荒", "戦う", ShikonSelectBoxParts::Ara, false},
        {"  守る ;\t幸 ", "守る", ShikonSelectBoxParts::Sachi, false},
        {"話す;和", "話す", ShikonSelectBoxParts::Nigi, false},
        {"調べる;奇", "調べる", ShikonSelectBoxParts::Kushi, false},
        {" 待つ ", "待つ", ShikonSelectBoxParts::NoSoul, false},
        // Two semicolons: no soul, the whole string is the text.
        {"a;b;荒", "a;b;荒", ShikonSelectBoxParts::NoSoul, false},
        {"走る;火", "走る", ShikonSelectBoxParts::NoSoul, true},
        {"走る;", "走る", ShikonSelectBoxParts::NoSoul, true},
    };
    for (const Case& c : cases) {
        Testing::LogCapture capture;
        std::string text;
        EXPECT_EQ(ShikonSelectObject::ParseChoice(c.choice, text), c.soul) << c.choice;
        EXPECT_EQ(text, c.text) << c.choice;
        EXPECT_EQ(capture.Contains("ShikonSelectObject: unknown soul."), c.logged) << c.choice;
    }
}

TEST_F(ShikonSelectTest, FadesInOverFiftyOneUpdatesWithEveryBoxAndTheOpenSound)
{
    UseLayout("full");
    ShikonSelectObject list;
    list.Create({"一;幸", "二;和", "三;荒", "四"});
    ASSERT_EQ(list.GetShikonBoxes().size(), 4u);
    EXPECT_EQ(list.GetCursor(), -1);
    EXPECT_TRUE(sound->Exists("S_se_011"));
    EXPECT_EQ(list.GetShikonBoxes()[2]->name, "adv_magatamaselect_box3");
    EXPECT_EQ(list.GetShikonBoxes()[2]->soul, ShikonSelectBoxParts::Ara);
    EXPECT_EQ(list.GetShikonBoxes()[3]->soul, ShikonSelectBoxParts::NoSoul);
    EXPECT_EQ(list.GetShikonBoxes()[1]->GetText().GetLetterCount(), 1u);
    EXPECT_EQ(list.GetLayout().FindChild("magatama_link_2")->visible, 0);

    // A click while fading in is not taken.
    for (int i = 1; i <= 50; ++i) {
        list.Update();
        ASSERT_EQ(list.GetState(), Objects::FadingIn) << i;
        EXPECT_EQ(list.alpha, 5 * i);
    }
    ClickBox(list, 2);
    EXPECT_EQ(list.GetState(), Objects::FadingIn);
    list.Update();
    EXPECT_EQ(list.GetState(), Objects::Waiting);
    for (const ShikonSelectBoxParts* box : list.GetShikonBoxes()) {
        EXPECT_EQ(box->alpha, 255);
        EXPECT_EQ(box->mode, ShikonSelectBoxParts::Normal);
    }

    const auto px = Render(list);
    for (int box = 0; box < 4; ++box)
        EXPECT_EQ(JewelAt(px, box), kJewel[0]) << box;
    EXPECT_EQ(At(px, 20, 22), 0u) << "links stay hidden until a soul is chosen";
}

TEST_F(ShikonSelectTest, PointerHoversTheBoxUnderItsHitArea)
{
    auto list = MakeList("full", {"一;幸", "二;和", "三;荒", "四;奇"});
    // The hit area is "collision_dummy", 16 x 16 at each box's place; its
    // right and bottom edges lie outside.
    struct Case {
        int x, y;
        int hovered; // box index, -1 none
    };
    const Case cases[] = {{32, 0, 2}, {47, 15, 2}, {48, 0, 3}, {31, 15, 1}, {40, 16, -1}, {63, 8, 3}};
    for (const Case& c : cases) {
        const Utility::Point p{c.x, c.y};
        list->OnMouseMove(&p);
        list->Update();
        EXPECT_EQ(list->GetCursor(), c.hovered) << c.x << "," << c.y;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list->GetShikonBoxes()[i]->mode, i == c.hovered ? 1 : 0) << c.x << "," << c.y;
    }

    // Over box 3 the jewel shows its hovered frame and the hand is asked for.
    decorater->Update();
    const Utility::Point over{40, 8};
    list->OnMouseMove(&over);
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Hand);
    list->Update();
    const auto px = Render(*list);
    EXPECT_EQ(JewelAt(px, 2), kJewel[1]);
    EXPECT_EQ(JewelAt(px, 1), kJewel[0]);
}

TEST_F(ShikonSelectTest, KeysMoveTheHoverAndStopAtTheEnds)
{
    struct Case {
        std::vector<int> keys;
        int cursor;
    };
    const Case cases[] = {
        {{Input::DIK_UP}, 3},
        {{Input::DIK_LEFT}, 3},
        {{Input::DIK_DOWN}, 0},
        {{Input::DIK_RIGHT}, 0},
        {{Input::DIK_DOWN, Input::DIK_UP, Input::DIK_UP}, 0},
        {{Input::DIK_UP, Input::DIK_DOWN, Input::DIK_RIGHT}, 3},
        {{Input::DIK_DOWN, Input::DIK_DOWN, Input::DIK_DOWN}, 2},
        {{Input::DIK_DOWN, Input::DIK_SPACE}, 0},
    };
    for (const Case& c : cases) {
        auto list = MakeList("full", {"一;幸", "二;和", "三;荒", "四;奇"});
        for (int key : c.keys)
            list->OnKeyDown(key);
        list->Update();
        EXPECT_EQ(list->GetCursor(), c.cursor) << c.keys.size();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list->GetShikonBoxes()[i]->mode, i == c.cursor ? 1 : 0);
    }

    // Enter without a hovered box does nothing; with one it chooses it.
    auto list = MakeList("full", {"一", "二", "三", "四"});
    list->OnKeyDown(Input::DIK_RETURN);
    list->Update();
    EXPECT_EQ(list->GetState(), Objects::Waiting);
    list->OnKeyDown(Input::DIK_DOWN);
    list->OnKeyDown(Input::DIK_DOWN);
    list->Update();
    list->OnKeyDown(Input::DIK_NUMPADENTER);
    EXPECT_EQ(list->GetState(), Objects::FadingOut);
    EXPECT_EQ(list->GetCursor(), 1);
    EXPECT_EQ(list->GetShikonBoxes()[1]->mode, ShikonSelectBoxParts::Chosen);
    EXPECT_TRUE(sound->Exists("S_se_012"));
}

// Each soul chosen on a different box, so every column and every row of the
// link table is drawn once.
TEST_F(ShikonSelectTest, EachSoulUsesItsColumnForJewelSoundLinkAndEmblems)
{
    struct Case {
        const char* soulName;
        int soul;
        int box; // 0-based
        int jewelFrame;
        const char* sound;
        const char* silent;
    };
    const Case cases[] = {
        {"荒", 2, 0, 2, "S_se_016", "S_se_015"},
        {"幸", 0, 1, 4, "S_se_015", "S_se_016"},
        {"奇", 3, 2, 3, "S_se_015", "S_se_016"},
        {"和", 1, 3, 5, "S_se_016", "S_se_015"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soulName);
        sound->ReleaseAll();
        std::vector<std::string> choices = {"一", "二", "三", "四"};
        choices[static_cast<size_t>(c.box)] += std::string(";") + c.soulName;
        auto list = MakeList("full", choices);
        ClickBox(*list, c.box + 1);
        // The chosen jewel; its additive flash starts from nothing.
        EXPECT_EQ(JewelAt(Render(*list), c.box), kJewel[c.jewelFrame]);
        EXPECT_EQ(list->GetState(), Objects::ChosenSequence);
        EXPECT_EQ(list->GetCursor(), c.box);
        EXPECT_EQ(list->GetChosenSoul(), c.soul);
        EXPECT_TRUE(sound->Exists("S_se_012"));
        EXPECT_TRUE(sound->Exists(c.sound));
        EXPECT_FALSE(sound->Exists(c.silent));
        EXPECT_EQ(list->GetLinkWidth(), kLinkWidth);
        EXPECT_EQ(list->GetLinkOriginX(), kLinkX);

        // A 44-pixel link is uncovered in 6 updates, the last one clamped.
        for (int i = 0; i < 6; ++i)
            list->Update();
        ASSERT_NE(list->GetGrayEmblem(), nullptr);
        ASSERT_NE(list->GetCircleEmblem(), nullptr);
        const auto px = Render(*list);
        for (int column : {0, 21, kLinkWidth - 1})
            EXPECT_EQ(At(px, kLinkX + column, 22), LinkColor(c.soul, c.box, column)) << column;
        EXPECT_EQ(At(px, kLinkX + kLinkWidth, 22), 0u);
        // The layout's picture shows the soul's emblem and the additive copy
        // at full alpha doubles it.
        EXPECT_EQ(At(px, 15, 35), Add(kGray[c.soul], kGray[c.soul]));
        EXPECT_EQ(At(px, 33, 35), Add(kCircle[c.soul], kCircle[c.soul]));
    }
}

TEST_F(ShikonSelectTest, ChosenSoulSequenceWipesThenFadesTheEmblemsThenTheList)
{
    auto list = MakeList("full", {"一", "二;奇", "三", "四"});
    ClickBox(*list, 2);
    const auto* link = dynamic_cast<const Objects::BoardObject*>(list->GetLayout().FindChild("magatama_link_2"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->visible, 1);
    EXPECT_FLOAT_EQ(link->x, kLinkX + kLinkWidth);

    // The wipe: 8 pixels an update from the right edge.
    const int xs[6] = {44, 36, 28, 20, 12, 8};
    for (int i = 0; i < 6; ++i) {
        list->Update();
        ASSERT_EQ(list->GetState(), Objects::ChosenSequence) << i;
        EXPECT_FLOAT_EQ(link->x, xs[i]);
        EXPECT_EQ(link->GetBoard()->GetWidth(), kLinkX + kLinkWidth - xs[i]);
        EXPECT_EQ(list->GetGrayEmblem() != nullptr, i == 5) << i;
        if (i == 1) {
            // Only the link's right 16 columns are drawn, at its right end.
            const auto px = Render(*list);
            EXPECT_EQ(At(px, 35, 22), 0u);
            EXPECT_EQ(At(px, 36, 22), LinkColor(3, 1, 28));
            EXPECT_EQ(At(px, 51, 22), LinkColor(3, 1, 43));
            EXPECT_EQ(At(px, 52, 22), 0u);
        }
    }
    EXPECT_EQ(list->GetGrayEmblem()->blendMode, Drawing::TextureBoard::BlendAdd);

    // The emblems grow and fade over 51 updates; then the list fades out.
    for (int i = 1; i <= 51; ++i) {
        list->Update();
        EXPECT_EQ(list->GetGrayEmblem()->quad->alpha, 255 - 5 * i);
        EXPECT_EQ(list->GetCircleEmblem()->quad->alpha, 255 - 5 * i);
        EXPECT_EQ(list->GetState(), i < 51 ? Objects::ChosenSequence : Objects::FadingOut) << i;
    }
    EXPECT_NEAR(list->GetGrayEmblem()->scale, 1.0f + 51 * 0.005f, 1e-4);
    EXPECT_NEAR(list->GetCircleEmblem()->scale, 1.0f + 51 * 0.005f, 1e-4);

    for (int i = 1; i <= 51; ++i) {
        list->Update();
        EXPECT_EQ(list->alpha, 255 - 5 * i);
        EXPECT_EQ(list->IsFinished(), i == 51) << i;
    }
    EXPECT_EQ(list->GetCursor(), 1);
    // Meanwhile the chosen jewel has flashed and gone dark again.
    const ShikonSelectBoxParts* box = list->GetShikonBoxes()[1];
    ASSERT_NE(box->GetFlashBoard(), nullptr);
    EXPECT_EQ(box->GetFlashBoard()->quad->alpha, 0);
    EXPECT_EQ(box->flashStep, 0);
}

TEST_F(ShikonSelectTest, SoulFlashRisesThenFalls)
{
    auto list = MakeList("full", {"一;和", "二", "三", "四"});
    ClickBox(*list, 1);
    const ShikonSelectBoxParts* box = list->GetShikonBoxes()[0];
    const Drawing::TextureBoard* flash = box->GetFlashBoard();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->quad->alpha, 0);
    std::vector<int> alphas;
    for (int i = 0; i < 70; ++i) {
        list->Update();
        alphas.push_back(flash->quad->alpha);
    }
    EXPECT_EQ(alphas[0], 8);
    EXPECT_EQ(alphas[30], 248);
    EXPECT_EQ(alphas[31], 255);
    EXPECT_EQ(alphas[32], 247);
    EXPECT_EQ(alphas[62], 7);
    EXPECT_EQ(alphas[63], 0);
    EXPECT_EQ(alphas[69], 0);
    EXPECT_FLOAT_EQ(flash->scale, 1.0f);
}

TEST_F(ShikonSelectTest, NoSoulFlashesGrowingAndFadesTheListAtOnce)
{
    auto list = MakeList("full", {"一", "二", "三", "四"});
    ClickBox(*list, 3);
    EXPECT_EQ(list->GetState(), Objects::FadingOut);
    EXPECT_EQ(list->GetCursor(), 2);
    EXPECT_FALSE(sound->Exists("S_se_015"));
    EXPECT_FALSE(sound->Exists("S_se_016"));
    const ShikonSelectBoxParts* box = list->GetShikonBoxes()[2];
    const Drawing::TextureBoard* flash = box->GetFlashBoard();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->quad->alpha, 255);
    EXPECT_EQ(flash->blendMode, Drawing::TextureBoard::BlendAdd);
    EXPECT_EQ(flash->x, 34);
    EXPECT_EQ(flash->y, 2);

    // Without a soul the jewel shows the hovered frame, brightened by the
    // additive flash at full alpha.
    const auto px = Render(*list);
    EXPECT_EQ(JewelAt(px, 2), Add(kJewel[1], kJewel[1]));

    for (int i = 1; i <= 32; ++i)
        list->Update();
    EXPECT_EQ(flash->quad->alpha, 0);
    EXPECT_NEAR(flash->scale, 1.0f + 32 * 0.01f, 1e-4);
    list->Update();
    EXPECT_NEAR(flash->scale, 1.0f + 32 * 0.01f, 1e-4) << "an invisible flash stops growing";
    for (int i = 34; i <= 51; ++i)
        list->Update();
    EXPECT_TRUE(list->IsFinished());
    EXPECT_EQ(list->GetCursor(), 2);
    EXPECT_EQ(list->GetLayout().FindChild("magatama_link_3")->visible, 0);
}

TEST_F(ShikonSelectTest, FewerThanFourBoxesLoopOverTheBoxesThereAre)
{
    // Two placeholders: the third choice is left out.
    auto list = MakeList("two", {"一;幸", "二;荒", "三;和"});
    ASSERT_EQ(list->GetShikonBoxes().size(), 2u);
    EXPECT_EQ(list->GetShikonBoxes()[1]->alpha, 255);
    list->OnKeyDown(Input::DIK_UP);
    list->Update();
    EXPECT_EQ(list->GetCursor(), 1);
    list->OnKeyDown(Input::DIK_DOWN);
    list->Update();
    EXPECT_EQ(list->GetCursor(), 1);
    list->OnKeyDown(Input::DIK_LEFT);
    list->OnKeyDown(Input::DIK_LEFT);
    list->Update();
    EXPECT_EQ(list->GetCursor(), 0);

    // Box 2 has a soul but the layout has no second link: the sequence ends
    // and the list fades out instead of waiting in the sequence for good.
    list->OnKeyDown(Input::DIK_RIGHT);
    list->Update();
    list->OnKeyDown(Input::DIK_RETURN);
    EXPECT_EQ(list->GetState(), Objects::ChosenSequence);
    list->Update();
    EXPECT_EQ(list->GetState(), Objects::FadingOut);
    for (int i = 0; i < 51; ++i)
        list->Update();
    EXPECT_TRUE(list->IsFinished());
    EXPECT_EQ(list->GetCursor(), 1);
}

TEST_F(ShikonSelectTest, SequenceWithoutAWideLinkOrEmblemsEnds)
{
    struct Case {
        int box;
        int updatesInSequence; // updates that stay in the sequence
    };
    // Box 1: its link is 0 pixels wide. Box 2: a whole link, but the layout
    // has no emblems to fade.
    const Case cases[] = {{1, 0}, {2, 6}};
    for (const Case& c : cases) {
        auto list = MakeList("bare", {"一;幸", "二;和", "三", "四"});
        ClickBox(*list, c.box);
        EXPECT_EQ(list->GetState(), Objects::ChosenSequence);
        for (int i = 0; i < c.updatesInSequence; ++i) {
            list->Update();
            EXPECT_EQ(list->GetState(), Objects::ChosenSequence) << c.box << ":" << i;
        }
        list->Update();
        EXPECT_EQ(list->GetState(), Objects::FadingOut) << c.box;
        EXPECT_EQ(list->GetGrayEmblem(), nullptr);
        for (int i = 0; i < 51; ++i)
            list->Update();
        EXPECT_TRUE(list->IsFinished()) << c.box;
        EXPECT_EQ(list->GetCursor(), c.box - 1);
    }
}

TEST_F(ShikonSelectTest, ListWithoutBoxesFinishesAtOnce)
{
    Testing::LogCapture capture;
    // No layout at all in the game.
    ShikonSelectObject list;
    list.Create({"一;幸", "二"});
    EXPECT_TRUE(list.IsFinished());
    EXPECT_EQ(list.GetCursor(), 0);
    EXPECT_TRUE(capture.Contains("ADV_magatama.qvlay"));
    EXPECT_TRUE(capture.Contains("select object has no choice box."));
    list.OnKeyDown(Input::DIK_DOWN);
    list.OnKeyDown(Input::DIK_RETURN);
    list.Update();
    EXPECT_TRUE(list.IsFinished());
    EXPECT_EQ(list.GetCursor(), 0);
}

TEST_F(ShikonSelectTest, CreatingAgainReplacesBoxesAndEmblems)
{
    auto list = MakeList("full", {"一;荒", "二", "三", "四"});
    ClickBox(*list, 1);
    for (int i = 0; i < 6; ++i)
        list->Update();
    ASSERT_NE(list->GetGrayEmblem(), nullptr);
    const size_t boards = manager->GetBoardCount();
    list->Create({"一", "二", "三", "四"});
    EXPECT_EQ(list->GetGrayEmblem(), nullptr);
    EXPECT_EQ(list->GetShikonBoxes().size(), 4u);
    EXPECT_EQ(list->GetLayout().GetChildren().size(), 10u);
    // The emblems, the flash and the old layout's and boxes' boards all went.
    EXPECT_EQ(manager->GetBoardCount(), boards - 3);
    list->Finalize();
    EXPECT_EQ(manager->GetBoardCount(), 0u);
}

} // namespace
