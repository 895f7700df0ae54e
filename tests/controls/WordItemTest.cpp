/*
 * Tests a glossary item control whose layout comes from a "Word_Box" that UseBox copies into the
 * game's resource folder from a test directory. The fixture sets the default font, an opaque green
 * select colour and a fresh system variable manager. MakeItem initialises an item, assigns its
 * variable and then sets its title, which the tests expect to show the word when the variable is 1
 * or more, and the locked title when it is unknown, zero or negative. The tests cover where the
 * title and pictures go, drawing on white frames, the click area, the hover colour and pointer, a
 * box without a cursor picture and a missing layout. A second fixture checks the demo game's box.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/WordItem.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "objects/BoardObject.h"
#include "objects/LetterCache.h"
#include "tests/controls/ControlFixture.h"

using Controls::WordItem;

namespace {

// A glossary item at (8, 20) over a compiled "Word_Box": the cursor picture
// (blue) at the box's origin, the new mark (green) at (40, 0), the title's
// place at (4, 2). The "bare" box has no cursor picture.
class WordItemTest : public Testing::ControlFixture {
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        settings = std::make_unique<Setting::SettingManager>();
        settings->System.DefaultFont.Name = "メイリオ";
        settings->System.DefaultFont.Size = 10;
        // Green is chosen so that hovered title pixels can be told apart by their green standing
        // well above their red.
        settings->Special.TipsSelectColor = static_cast<int32_t>(0xFF00FF00u);
        variables = std::make_unique<Variable::SystemVariableManager>();
        UseBox("wordbox");
    }

    void TearDown() override
    {
        Objects::LetterCache::Get().Clear();
        variables.reset();
        settings.reset();
        ControlFixture::TearDown();
    }

    void UseBox(const char* fixture)
    {
        // The previous layout is removed before copying, so switching to another box leaves none
        // of the old box's files in Layout.
        std::filesystem::remove_all(game.Path() / "Resource" / "Layout");
        std::filesystem::copy(Testing::BinaryDir() / "test-fixtures" / "objects" / fixture,
                              game.Path() / "Resource",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    // An initialised, visible item for the variable, titled "行灯".
    std::unique_ptr<WordItem> MakeItem(const std::string& variable = "tips_andon")
    {
        auto item = std::make_unique<WordItem>();
        item->name = "word";
        item->x = 8;
        item->y = 20;
        item->alpha = 255;
        item->Initialize();
        // The variable is set before SetTitle because SetTitle chooses between the word and the
        // locked title from that variable's value when it is called.
        item->variableName = variable;
        item->SetTitle("行灯");
        return item;
    }

    // The title's top-left on the screen.
    static Utility::Point TitleAt(const WordItem& item)
    {
        // The title's position is relative to the item; adding the item's position gives screen
        // pixels, so an item at (8, 20) with a title place of (4, 2) gives (12, 22).
        return {static_cast<int>(item.x) + static_cast<int>(item.GetTitle().x),
                static_cast<int>(item.y) + static_cast<int>(item.GetTitle().y)};
    }

    std::vector<uint32_t> DrawFrame(WordItem& item)
    {
        // A white frame, so every pixel the item draws differs from the background.
        BeginFrame(0xFFFFFFFFu);
        item.Draw();
        return EndFrame();
    }

    // Pixels of the title's rectangle whose green stands well above red.
    int GreenTitlePixels(WordItem& item)
    {
        const auto px = DrawFrame(item);
        const Utility::Point at = TitleAt(item);
        int count = 0;
        for (int y = at.y; y < std::min(kHeight, at.y + item.GetTitle().GetHeight()); ++y)
            for (int x = at.x; x < std::min(kWidth, at.x + item.GetTitle().GetWidth()); ++x) {
                const uint32_t p = At(px, x, y);
                // Counts pixels whose green exceeds red by more than 64. White, black and grey all
                // have equal channels, so only the select colour passes.
                if (static_cast<int>((p >> 8) & 0xFF) > static_cast<int>((p >> 16) & 0xFF) + 64)
                    ++count;
            }
        return count;
    }

    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Variable::SystemVariableManager> variables;
};

TEST_F(WordItemTest, LockedWordsShowTenQuestionMarks)
{
    struct Case {
        const char* what;
        bool known;
        int value;
        bool locked;
    };
    const Case cases[] = {
        {"unknown variable", false, 0, true},
        {"zero", true, 0, true},
        {"negative", true, -3, true},
        {"one", true, 1, false},
        {"above one", true, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager for each case keeps a value added in an earlier case out of the
        // unknown-variable case.
        variables.reset();
        variables = std::make_unique<Variable::SystemVariableManager>();
        if (c.known)
            variables->GetValues().Add("tips_andon", c.value);
        auto item = MakeItem();
        // Locked titles use WordItem::LockedTitle, ten letters long, and the variable name is kept
        // either way.
        EXPECT_EQ(item->GetTitle().text, c.locked ? WordItem::LockedTitle : "行灯");
        EXPECT_EQ(item->GetTitle().GetLetterCount(), c.locked ? 10u : 2u);
        EXPECT_EQ(item->GetVariableName(), "tips_andon");
    }

    // Unlocked later, the next title shows the word and only it.
    variables->GetValues().Set("tips_andon", 0);
    auto item = MakeItem();
    variables->GetValues().Set("tips_andon", 1);
    item->SetTitle("行灯");
    EXPECT_EQ(item->GetTitle().GetLetterCount(), 2u);
}

TEST_F(WordItemTest, TheBoxPlacesTheTitleAndHidesItsPictures)
{
    auto item = MakeItem();
    EXPECT_EQ(item->GetTitle().x, 4.0f);
    EXPECT_EQ(item->GetTitle().y, 2.0f);
    ASSERT_NE(item->GetCursorPicture(), nullptr);
    ASSERT_NE(item->GetNewMark(), nullptr);
    // Both pictures start hidden; the cursor keeps full alpha while the new mark starts fully
    // transparent.
    EXPECT_EQ(item->GetCursorPicture()->visible, 0);
    EXPECT_EQ(item->GetCursorPicture()->alpha, 255);
    EXPECT_EQ(item->GetNewMark()->visible, 0);
    EXPECT_EQ(item->GetNewMark()->alpha, 0);
    EXPECT_EQ(item->GetWidth(), 0) << "the object manager's hit test never picks an item";
    // Finalize clears the item's pointers, but the box still has its three children.
    item->Finalize();
    EXPECT_EQ(item->GetCursorPicture(), nullptr);
    EXPECT_EQ(item->GetBox().GetChildren().size(), 3u) << "the layout still owns the pictures";
}

TEST_F(WordItemTest, OnlyTheSelectedItemDrawsItsCursorAndTheNewMarkFollowsItsAlpha)
{
    variables->GetValues().Add("tips_andon", 1);
    auto item = MakeItem();
    // (9, 21) lies inside the cursor picture at the item's origin (8, 20), and (49, 21) inside the
    // new mark 40 pixels to its right.
    auto px = DrawFrame(*item);
    EXPECT_EQ(At(px, 9, 21), 0xFFFFFFu) << "not selected: no cursor";
    EXPECT_EQ(At(px, 49, 21), 0xFFFFFFu) << "new mark at alpha 0";
    EXPECT_NE(At(px, TitleAt(*item).x + 4, TitleAt(*item).y + item->GetTitle().GetHeight() / 2), 0xFFFFFFu)
        << "the title is drawn";

    // Selecting the item shows its cursor, and the new mark appears once it is made visible and
    // opaque.
    item->selected = 1;
    item->GetNewMark()->alpha = 255;
    item->GetNewMark()->visible = 1;
    px = DrawFrame(*item);
    EXPECT_EQ(At(px, 9, 21), kBlue);
    EXPECT_EQ(At(px, 49, 21), kGreen);

    item->visible = 0;
    px = DrawFrame(*item);
    EXPECT_EQ(At(px, 9, 21), 0xFFFFFFu) << "a hidden item draws nothing";
}

TEST_F(WordItemTest, ClicksCountOnlyInTheUpperHalfOfTheTitle)
{
    auto item = MakeItem();
    Testing::EventLog events;
    events.Bind(*item);
    const Utility::Point at = TitleAt(*item);
    // Only the upper half counts: rows at.y..at.y+half-1 click, and the ASSERT makes sure that
    // half has more than one row. The column at.x + width lies outside, as do points left of or
    // above the title.
    const int half = item->GetTitle().GetHeight() / 2;
    ASSERT_GT(half, 1);
    struct Case {
        const char* what;
        Utility::Point p;
        bool clicks;
    };
    const Case cases[] = {
        {"top-left corner", at, true},
        {"last row of the upper half", {at.x + 3, at.y + half - 1}, true},
        {"first row of the lower half", {at.x + 3, at.y + half}, false},
        {"left of the title", {at.x - 1, at.y + 1}, false},
        {"right edge", {at.x + item->GetTitle().GetWidth(), at.y + 1}, false},
        {"above", {at.x + 3, at.y - 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        item->OnLeftButtonUp(&c.p);
        EXPECT_EQ(events.Take(), c.clicks ? std::vector<std::string>{"word:click"} : std::vector<std::string>{});
    }

    // A hidden item ignores even its top-left corner.
    item->visible = 0;
    item->OnLeftButtonUp(&at);
    EXPECT_TRUE(events.Take().empty()) << "a hidden item";
}

TEST_F(WordItemTest, TheTitleTurnsTheSelectColourUnderThePointer)
{
    variables->GetValues().Add("tips_andon", 1);
    auto item = MakeItem();
    EXPECT_EQ(GreenTitlePixels(*item), 0);
    const Utility::Point inside{TitleAt(*item).x + 2, TitleAt(*item).y + 1};
    // Hovering over the title colours it with the select colour and asks for a hand pointer;
    // moving away returns the letters to opaque black.
    item->OnMouseMove(&inside);
    EXPECT_GT(GreenTitlePixels(*item), 0);
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Hand);

    const Utility::Point outside{1, 1};
    item->OnMouseMove(&outside);
    EXPECT_EQ(GreenTitlePixels(*item), 0) << "back to opaque black";
    EXPECT_EQ(item->GetTitle().GetLetter(0)->board->quad->colorTopLeft, 0xFF000000u);
}

TEST_F(WordItemTest, WithoutACursorPictureTheItemNeverReacts)
{
    // The bare box has a new mark but no cursor picture, and the item then neither clicks, colours
    // its title nor changes the pointer.
    UseBox("wordbox_bare");
    variables->GetValues().Add("tips_andon", 1);
    auto item = MakeItem();
    EXPECT_EQ(item->GetCursorPicture(), nullptr);
    ASSERT_NE(item->GetNewMark(), nullptr);
    Testing::EventLog events;
    events.Bind(*item);
    const Utility::Point inside{TitleAt(*item).x + 2, TitleAt(*item).y + 1};
    item->OnMouseMove(&inside);
    item->OnLeftButtonUp(&inside);
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(GreenTitlePixels(*item), 0);
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Arrow);

    // A box that cannot be read at all: nothing to show but the title, no
    // reaction, no crash.
    std::filesystem::remove_all(game.Path() / "Resource" / "Layout");
    Testing::LogCapture log;
    auto lone = MakeItem();
    EXPECT_TRUE(log.Contains("Word_Box"));
    EXPECT_EQ(lone->GetCursorPicture(), nullptr);
    EXPECT_EQ(lone->GetNewMark(), nullptr);
    EXPECT_EQ(lone->GetTitle().GetLetterCount(), 2u);
    events.Bind(*lone);
    lone->OnLeftButtonUp(&inside);
    EXPECT_TRUE(events.Take().empty());
}

} // namespace

namespace {

// The demo game's "Word_Box", as the build assembled it.
class DemoWordBoxTest : public Testing::GraphicsFixture {
protected:
    void TearDown() override
    {
        Objects::LetterCache::Get().Clear();
        GraphicsFixture::TearDown();
    }
};

TEST_F(DemoWordBoxTest, TheDemoBoxHasItsCursorMarkAndTitlePlace)
{
    // The file manager is rooted at the demo game folder, so Initialize reads that game's box; the
    // captured log is printed if the cursor picture is missing.
    IO::FileManager files(Testing::GameDir().string() + "/");
    Testing::LogCapture log;
    WordItem item;
    item.Initialize();
    EXPECT_NE(item.GetCursorPicture(), nullptr) << log.All();
    EXPECT_NE(item.GetNewMark(), nullptr);
    // The demo box puts its title 12 pixels from the item's left.
    EXPECT_EQ(item.GetTitle().x, 12.0f);
}

} // namespace
