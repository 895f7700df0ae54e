/*
 * Tests for the HistoryTextBox, BookTextBox and VessaneTextBox subclasses on the same fixture,
 * plus a run with bad fonts and a very long page. AddItem copies the first settings item under a
 * new type with text at (700, 60). A body x of 700 therefore shows that a box found that item.
 */
#include <array>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/VariableManager.h"
#include "objects/BookTextBox.h"
#include "objects/HistoryTextBox.h"
#include "objects/TextMarkup.h"
#include "objects/VessaneTextBox.h"
#include "tests/objects/TextBoxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class TextBoxVariantsTest : public Testing::TextBoxFixture {
protected:
    void AddItem(const std::string& type)
    {
        // The copy keeps the first item's fonts, layout and icon file, so only the type and text
        // position differ.
        Setting::TextBoxItem item = settings->TextBox.TextBox[0];
        item.Type = type;
        item.TextPosition = {700, 60};
        settings->TextBox.TextBox.push_back(item);
    }

    // Plain white letters with no shadow or outline colour, so pages do not depend on the body's
    // current colour.
    static void WritePage(Objects::TextBox& box, const std::string& page)
    {
        for (const std::string& letter : Objects::SplitCharacters(page))
            box.body.AppendLetter(letter, box.body.fontSpec, 0xFFFFFFFFu, 1, 1, 0xFFFFFFFFu, 0, 0);
    }
};

// A history box uses the "history" item, hides its plate and starts hidden. Opening and closing
// requests only set visible and record the state, with alpha left at 255. SetText replaces the
// page and shows every letter at once. The line break tag adds no letter: two characters before it
// and two after give four.
TEST_F(TextBoxVariantsTest, HistoryBoxNeverAnimatesAndShowsWholePages)
{
    AddItem("history");
    Objects::HistoryTextBox box;
    box.name = "history";
    box.Create("textbox", "");
    EXPECT_EQ(box.namePlate.visible, 0);
    EXPECT_EQ(box.visible, 0) << "created hidden";
    EXPECT_EQ(box.body.x, 700.0f);

    box.SetState(Objects::TextBoxOpening);
    EXPECT_EQ(box.visible, 1);
    EXPECT_EQ(box.state, Objects::TextBoxOpening);
    box.ShowImmediately();
    EXPECT_EQ(box.alpha, 255);
    EXPECT_EQ(box.FindButton("tbU_SKIP")->enabled, 1);
    box.SetState(Objects::TextBoxClosing);
    box.Update();
    EXPECT_EQ(box.state, Objects::TextBoxClosing) << "only the request is recorded";
    EXPECT_EQ(box.alpha, 255);

    box.fontSpec = "メイリオ22";
    box.SetText("行灯<br>の下");
    EXPECT_EQ(box.body.GetLetterCount(), 4u);
    EXPECT_EQ(box.body.GetLetter(3)->GetAlpha(), 255) << "shown whole at once";
    box.SetText("夜");
    EXPECT_EQ(box.body.GetLetterCount(), 1u) << "the page is replaced, not appended";
    box.HideImmediately();
    EXPECT_EQ(box.visible, 0);
    box.Finalize();

    // Without the history item, Create logs the type "history" with the layout name.
    settings->TextBox.TextBox.pop_back();
    Testing::LogCapture log;
    Objects::HistoryTextBox bare;
    bare.Create("textbox", "");
    EXPECT_TRUE(log.Contains("history textbox initialize error(textbox)")) << log.All();
    bare.Finalize();
}

// A book box looks up "book_" plus its name and writes vertically: the second letter keeps the
// first's x and moves down. A slide box closes over 16 updates back to y 250. A fade box ignores
// the closing request and stays Shown at 255.
TEST_F(TextBoxVariantsTest, BookBoxWritesVerticallyAndCannotFadeOut)
{
    AddItem("book_dialogue");
    for (int slide : {0, 1}) {
        Objects::BookTextBox box;
        box.name = "dialogue";
        box.slideMode = slide;
        box.source = &source;
        box.Create("textbox", "textbox_icon");
        EXPECT_EQ(box.body.x, 700.0f) << "the book item, whatever the box's name";
        EXPECT_EQ(box.body.vertical, 1);
        EXPECT_EQ(box.namePlate.vertical, 1);
        box.ShowImmediately();
        WritePage(box, "行灯");
        EXPECT_EQ(box.body.GetLetter(1)->x, box.body.GetLetter(0)->x);
        EXPECT_GT(box.body.GetLetter(1)->y, box.body.GetLetter(0)->y);

        box.SetState(Objects::TextBoxClosing);
        box.Update();
        if (slide == 1) {
            EXPECT_EQ(box.state, Objects::TextBoxClosing);
            for (int i = 0; i < 15; ++i)
                box.Update();
            EXPECT_EQ(box.state, Objects::TextBoxHidden);
            EXPECT_EQ(box.y, 250.0f);
        } else {
            EXPECT_EQ(box.state, Objects::TextBoxShown);
            EXPECT_EQ(box.alpha, 255);
        }
        box.Finalize();
    }
}

// Without its item the box logs "book_dialogue", still writes vertically and keeps its body at 0.
// Its toolbar gets no effect, and it still opens in 16 updates.
TEST_F(TextBoxVariantsTest, BookBoxWithoutItsItemIsLoggedAndStaysUsable)
{
    Testing::LogCapture log;
    Objects::BookTextBox box;
    box.name = "dialogue";
    box.source = &source;
    box.Create("textbox", "");
    EXPECT_TRUE(log.Contains("book_dialogue textbox initialize error(textbox)")) << log.All();
    EXPECT_EQ(box.body.vertical, 1);
    EXPECT_EQ(box.body.x, 0.0f);
    EXPECT_EQ(box.FindButton("tbD_SAVE")->effect, "") << "no toolbar handlers without the item";
    box.SetState(Objects::TextBoxOpening);
    for (int i = 0; i < 16; ++i)
        box.Update();
    EXPECT_EQ(box.state, Objects::TextBoxShown);
    box.Finalize();
}

// The icon follows the largest of the four soul variables, and a tie goes to the earlier one: (3,
// 5, 5, 0) gives icon 2 and (1, 1, 1, 1) gives icon 1. All zero shows the ordinary overlay
// instead. Each row is checked after one Frame.
TEST_F(TextBoxVariantsTest, GameBoxPicksTheIconOfTheLargestSoul)
{
    auto variables = std::make_unique<Variable::VariableManager>();
    struct Row {
        std::array<int, 4> values;
        int icon; // 0: the ordinary icon
    };
    const Row rows[] = {
        {{3, 5, 5, 0}, 2}, {{0, 0, 0, 0}, 0}, {{1, 1, 1, 1}, 1}, {{0, 0, 0, 9}, 4},
        {{-4, 0, 2, 2}, 3}, {{7, 0, 0, 8}, 4},
    };
    // The variables exist before the box is created, each starting at 0.
    for (const char* soul : Objects::VessaneTextBox::kSoulVariables)
        variables->GetValues().Add(soul, 0);
    Objects::VessaneTextBox box;
    box.name = "dialogue";
    box.source = &source;
    box.Create("textbox", "textbox_icon");
    box.ShowImmediately();
    box.Update();
    for (const auto& icon : box.icons)
        EXPECT_EQ(icon.visible, 0);
    EXPECT_EQ(box.overlayLayout.visible, 0) << "no icon for an empty page";
    WritePage(box, "行灯");
    RevealPage(box);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.icon);
        for (int i = 0; i < 4; ++i)
            variables->SetValue(Objects::VessaneTextBox::kSoulVariables[i], row.values[static_cast<size_t>(i)]);
        Frame(box);
        EXPECT_EQ(box.overlayLayout.visible, row.icon == 0 ? 1 : 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(box.icons[static_cast<size_t>(i)].visible, row.icon == i + 1 ? 1 : 0) << i;
        // The second alternative icon layout carries its own child "other_02".
        EXPECT_NE(box.icons[1].FindChild("other_02"), nullptr);
    }
    box.Finalize();

    // Without the play variables at all: the ordinary icon.
    variables.reset();
    Objects::VessaneTextBox lone;
    lone.name = "dialogue";
    lone.Create("textbox", "textbox_icon");
    lone.ShowImmediately();
    WritePage(lone, "夜");
    RevealPage(lone);
    Frame(lone);
    EXPECT_EQ(lone.overlayLayout.visible, 1);
    lone.Finalize();
}

} // namespace

namespace {

// Settings and pages a game may get wrong: a box still opens, shows what it
// has and closes.
TEST_F(TextBoxVariantsTest, BadFontsAndLongPagesStillShow)
{
    // A font size of 0 and an empty name font still leave the box a non-empty font spec.
    Setting::TextBoxItem& item = settings->TextBox.TextBox[0];
    item.Font.Size = 0;
    item.NameFont.Name.clear();
    auto box = MakeBox("dialogue", 0);
    EXPECT_FALSE(box->body.fontSpec.empty());
    box->SetName("灯子");
    box->ShowImmediately();
    // 10000 letters alternating one-byte and multibyte characters.
    std::string page;
    for (int i = 0; i < 10000; ++i)
        page += i % 2 ? "夜" : "a";
    WritePage(*box, page);
    box->tipsKey = "tips_andon";
    // 9999 is the last letter and gets an area, and 10000 is past the page and adds none.
    box->AddTipsLetter(9999);
    box->AddTipsLetter(10000);
    EXPECT_EQ(box->tipsAreas.size(), 1u);
    // RevealAll and one Frame release all 10000 letters before the page is drawn and the box
    // closes.
    box->body.RevealAll();
    Frame(*box);
    EXPECT_EQ(box->body.revealedCount, 10000);
    BeginFrame(0);
    box->Draw();
    EndFrame();
    box->SetState(Objects::TextBoxClosing);
    for (int i = 0; i < 16; ++i)
        Frame(*box);
    EXPECT_EQ(box->state, Objects::TextBoxHidden);
    box->Finalize();
}

} // namespace
