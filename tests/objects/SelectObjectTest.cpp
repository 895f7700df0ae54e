#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/Button.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/LetterCache.h"
#include "objects/SelectBoxParts.h"
#include "objects/SelectObject.h"
#include "tests/objects/ObjectFixture.h"

using Objects::SelectBoxParts;
using Objects::SelectObject;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kGrey = 0xFF808080u;
constexpr uint32_t kBlack = 0x000000u;

// A game folder holding the compiled choice layouts, a button picture of four
// flat looks (red normal, green hover, blue pressed, grey disabled), a
// transparent placeholder picture, the choice font settings and an input
// manager whose input-available flag the list clears.
class SelectObjectTest : public Testing::ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        const auto compiled = Testing::BinaryDir() / "test-fixtures" / "objects" / "choices";
        std::filesystem::copy(compiled, game.Path() / "Resource",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        WritePicture("UI/choice.png", 20, 40, [](int, int y) {
            static const uint32_t looks[4] = {kRed, kGreen, kBlue, kGrey};
            return looks[y / 10];
        });
        WritePicture("UI/clear.png", 20, 10, [](int, int) { return 0u; });
        settings = std::make_unique<Setting::SettingManager>();
        settings->Select.Font.Name = "メイリオ";
        settings->Select.Font.Size = 10;
        settings->History.WordFont.ForeColor = static_cast<int32_t>(0xFFFFFFFFu);
        input = std::make_unique<Input::InputManager>();
    }

    void TearDown() override
    {
        Objects::LetterCache::Get().Clear();
        input.reset();
        settings.reset();
        ObjectFixture::TearDown();
    }

    // Puts another compiled box layout in the place of "ADV_select_Box".
    void UseBoxLayout(const std::string& name)
    {
        const auto folder = game.Path() / "Resource" / "Layout";
        std::filesystem::copy_file(folder / (name + ".qvlay"), folder / "ADV_select_Box.qvlay",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // One frame as the scene runs it: update, then draw (the layouts hand
    // their alpha to the buttons when drawn). Returns the frame's pixels.
    std::vector<uint32_t> Frame(SelectObject& list)
    {
        list.Update();
        BeginFrame(0xFF000000u);
        list.Draw();
        return EndFrame();
    }

    // Runs frames until the list waits for the player (at most 60).
    void FadeIn(SelectObject& list)
    {
        for (int i = 0; i < 60 && list.GetState() != Objects::Waiting; ++i)
            Frame(list);
        ASSERT_EQ(list.GetState(), Objects::Waiting);
        Frame(list); // drawn once at full alpha, so the buttons take clicks
    }

    static Controls::Button* ButtonOf(const SelectObject& list, size_t i)
    {
        return dynamic_cast<Controls::Button*>(list.GetBoxes().at(i)->GetButton());
    }

    static void Click(SelectObject& list, Utility::Point p)
    {
        list.OnMouseMove(&p);
        list.OnLeftButtonDown(&p);
        list.OnLeftButtonUp(&p);
    }

    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<Input::InputManager> input;
};

TEST_F(SelectObjectTest, ThreeChoicesTakeTheirLayoutAndPlaceholders)
{
    SelectObject list;
    list.Initialize();
    EXPECT_EQ(list.visible, 0) << "a registered list shows nothing before its choices";
    list.Create({"  はい ", "いいえ", "またね"});

    ASSERT_EQ(list.GetBoxes().size(), 3u);
    EXPECT_EQ(list.GetLayout().GetChildren().size(), 3u) << "ADV_select3 was read";
    const float rows[3] = {4.0f, 18.0f, 32.0f};
    for (size_t i = 0; i < 3; ++i) {
        const SelectBoxParts* box = list.GetBoxes()[i];
        const Controls::Button* button = ButtonOf(list, i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->name, "adv_select" + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(button->x, 10.0f);
        EXPECT_FLOAT_EQ(button->y, rows[i]);
        // The text sits where the box layout's text box does, moved with it.
        EXPECT_FLOAT_EQ(box->GetText().x, 34.0f);
        EXPECT_FLOAT_EQ(box->GetText().y, rows[i]);
        EXPECT_FLOAT_EQ(box->x, 0.0f) << "the box itself stays at the origin";
    }
    EXPECT_EQ(list.GetBoxes()[0]->GetText().GetLetterCount(), 2u) << "white space at both ends is trimmed";
    EXPECT_EQ(list.GetBoxes()[1]->GetText().GetLetterCount(), 3u);

    // Create ran the first update: fading in, the first box lit.
    EXPECT_EQ(list.GetState(), Objects::FadingIn);
    EXPECT_EQ(list.alpha, 10);
    EXPECT_EQ(list.GetCursor(), 0);
    EXPECT_EQ(ButtonOf(list, 0)->checked, 1);
    EXPECT_EQ(ButtonOf(list, 1)->checked, 0);
    const auto colourOf = [&](size_t i) { return list.GetBoxes()[i]->GetText().GetLetter(0)->board->quad->colorTopLeft; };
    EXPECT_EQ(colourOf(0), 0xFFFFFFFFu);
    EXPECT_EQ(colourOf(1), 0xFFA0A0A0u);

    // Created again, the list starts over instead of stacking the old boxes.
    list.Create({"a", "b", "c"});
    EXPECT_EQ(list.GetBoxes().size(), 3u);
    EXPECT_EQ(list.GetLayout().GetChildren().size(), 3u);
}

TEST_F(SelectObjectTest, FadesInOverTwentySixUpdatesAndIgnoresInputUntilThen)
{
    SelectObject list;
    list.Create({"一", "二", "三"});
    std::vector<int> alphas{list.alpha};
    const Utility::Point onSecond{15, 22};
    while (list.GetState() == Objects::FadingIn && alphas.size() < 40) {
        // Neither keys nor clicks reach a list that is still fading in.
        list.OnKeyDown(Input::DIK_DOWN);
        Click(list, onSecond);
        list.OnKeyDown(Input::DIK_RETURN);
        Frame(list);
        alphas.push_back(list.alpha);
    }
    std::vector<int> expected;
    for (int a = 10; a <= 250; a += 10)
        expected.push_back(a);
    expected.push_back(255);
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(list.GetState(), Objects::Waiting);
    EXPECT_EQ(list.GetCursor(), 0);
    EXPECT_EQ(list.GetDecidePending(), 0);
}

TEST_F(SelectObjectTest, ClickOnTheSecondBoxReportsIndexOneTwentySixUpdatesLater)
{
    SelectObject list;
    list.Create({"一", "二", "三"});
    FadeIn(list);

    // Moving over the second box moves the highlight there: its button shows
    // the pressed look, the others their normal one.
    const Utility::Point onSecond{15, 22};
    list.OnMouseMove(&onSecond);
    EXPECT_EQ(list.GetCursor(), 1);
    std::vector<uint32_t> px = Frame(list);
    EXPECT_EQ(At(px, 12, 6), kRed & 0xFFFFFFu);
    EXPECT_EQ(At(px, 12, 20), kBlue & 0xFFFFFFu);
    EXPECT_EQ(At(px, 12, 34), kRed & 0xFFFFFFu);

    input->inputAvailable = 1;
    list.OnLeftButtonDown(&onSecond);
    list.OnLeftButtonUp(&onSecond);
    EXPECT_EQ(list.GetDecidePending(), 1);
    EXPECT_EQ(input->inputAvailable, 0) << "the choosing click reaches nothing else";

    int updates = 0;
    while (!list.IsFinished() && updates < 60) {
        Frame(list);
        ++updates;
        // The zoom's late Click must not decide a second time.
        EXPECT_NE(list.GetState(), Objects::Waiting);
    }
    EXPECT_EQ(updates, 26);
    EXPECT_EQ(list.GetCursor(), 1);
    EXPECT_EQ(list.visible, 0);
    EXPECT_TRUE(list.GetBoxes().empty());
    EXPECT_TRUE(list.GetLayout().GetChildren().empty());

    // Finished, it draws nothing and takes nothing.
    BeginFrame(0xFF000000u);
    list.Draw();
    px = EndFrame();
    EXPECT_EQ(At(px, 12, 20), kBlack);
    list.OnKeyDown(Input::DIK_UP);
    Click(list, onSecond);
    list.Update();
    EXPECT_EQ(list.GetCursor(), 1);
    EXPECT_TRUE(list.IsFinished());
}

TEST_F(SelectObjectTest, ArrowsWrapRoundAndEnterChoosesTheCursor)
{
    struct Case {
        std::vector<int> keys;
        int cursor;
    };
    const Case cases[] = {
        {{Input::DIK_UP}, 2},
        {{Input::DIK_LEFT}, 2},
        {{Input::DIK_DOWN}, 1},
        {{Input::DIK_RIGHT, Input::DIK_RIGHT, Input::DIK_RIGHT}, 0},
        {{Input::DIK_UP, Input::DIK_DOWN}, 0},
        {{Input::DIK_DOWN, Input::DIK_A, Input::DIK_ESCAPE}, 1},
    };
    for (const Case& c : cases) {
        SelectObject list;
        list.Create({"一", "二", "三"});
        FadeIn(list);
        for (int key : c.keys)
            list.OnKeyDown(key);
        EXPECT_EQ(list.GetCursor(), c.cursor) << "after " << c.keys.size() << " keys ending in " << c.keys.back();
    }

    for (int enter : {Input::DIK_RETURN, Input::DIK_NUMPADENTER}) {
        SelectObject list;
        list.Create({"一", "二", "三"});
        FadeIn(list);
        list.OnKeyDown(Input::DIK_UP);
        list.OnKeyDown(enter);
        EXPECT_EQ(list.GetDecidePending(), 1);
        for (int i = 0; i < 26; ++i)
            Frame(list);
        EXPECT_TRUE(list.IsFinished()) << enter;
        EXPECT_EQ(list.GetCursor(), 2);
    }
}

TEST_F(SelectObjectTest, AButtonWithoutAClickEffectStillReportsTheChoiceOnce)
{
    UseBoxLayout("box_plain");
    SelectObject list;
    list.Create({"一", "二", "三"});
    FadeIn(list);
    ASSERT_TRUE(ButtonOf(list, 2)->effect.empty());

    Click(list, Utility::Point{15, 36});
    EXPECT_EQ(list.GetCursor(), 2);
    EXPECT_EQ(list.GetDecidePending(), 1);
    // A second Click in the same frame is not a second decision.
    ButtonOf(list, 0)->Click();
    EXPECT_EQ(list.GetCursor(), 2);
    int updates = 0;
    while (!list.IsFinished() && updates < 60) {
        Frame(list);
        ++updates;
    }
    EXPECT_EQ(updates, 26);
    EXPECT_EQ(list.GetCursor(), 2);
}

TEST_F(SelectObjectTest, AMissingPlaceholderSkipsEveryLaterChoice)
{
    // "ADV_select2" has placeholders 1 and 3 only: the second choice looks
    // for 2 and so does every choice after it.
    SelectObject list;
    list.Create({"一", "二"});
    ASSERT_EQ(list.GetBoxes().size(), 1u);
    EXPECT_EQ(ButtonOf(list, 0)->name, "adv_select1");
    EXPECT_FLOAT_EQ(ButtonOf(list, 0)->y, 4.0f);
    FadeIn(list);
    list.OnKeyDown(Input::DIK_DOWN);
    EXPECT_EQ(list.GetCursor(), 0) << "one box wraps onto itself";
}

TEST_F(SelectObjectTest, ListsWithNothingToChooseFinishAtOnce)
{
    struct Case {
        const char* what;
        std::vector<std::string> choices;
        const char* boxLayout;
        const char* logged;
    };
    const Case cases[] = {
        // No "ADV_select1": the unformatted name is tried, and is missing too.
        {"no layout for the count", {"一"}, nullptr, "ADV_select%d.qvlay"},
        // The name looked for, and the case the player is given.
        {"more choices than any layout",
         {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"},
         nullptr,
         "select layout not found(ADV_select10)"},
        {"no choices", {}, nullptr, "select object has no choice box.(0 choices"},
        {"box layout without a button", {"一", "二", "三"}, "box_nobutton", "select box has no button.(ADV_select_Box)"},
        {"box layout missing", {"一", "二", "三"}, "", "ADV_select_Box.qvlay"},
    };
    for (const Case& c : cases) {
        if (c.boxLayout != nullptr && *c.boxLayout == '\0')
            std::filesystem::remove(game.Path() / "Resource" / "Layout" / "ADV_select_Box.qvlay");
        else if (c.boxLayout != nullptr)
            UseBoxLayout(c.boxLayout);
        Testing::LogCapture capture;
        SelectObject list;
        list.Create(c.choices);
        EXPECT_TRUE(list.IsFinished()) << c.what;
        EXPECT_EQ(list.GetCursor(), 0) << c.what;
        EXPECT_EQ(list.visible, 0) << c.what;
        EXPECT_TRUE(list.GetBoxes().empty()) << c.what;
        EXPECT_TRUE(capture.Contains(c.logged)) << c.what;
        EXPECT_TRUE(capture.Contains("select object has no choice box.")) << c.what;
        if (!c.choices.empty()) {
            EXPECT_TRUE(capture.Contains("the first case is taken: " + c.choices.front())) << c.what;
        }
        // Keys, clicks, updates and draws on it are harmless.
        list.OnKeyDown(Input::DIK_RETURN);
        list.OnKeyDown(Input::DIK_UP);
        Click(list, Utility::Point{15, 6});
        Frame(list);
        EXPECT_TRUE(list.IsFinished()) << c.what;
        EXPECT_EQ(list.GetCursor(), 0) << c.what;
    }
}

TEST_F(SelectObjectTest, BoxesFadeInWithTheListInRenderedFrames)
{
    SelectObject list;
    list.Create({"一", "二", "三"});
    // The first frame drawn shows no box at full strength.
    std::vector<uint32_t> px = Frame(list);
    EXPECT_LT(At(px, 12, 20) >> 16, 0x20u) << std::hex << At(px, 12, 20);
    // Half-way the boxes are half-way: a red between black and red.
    for (int i = 0; i < 12; ++i)
        px = Frame(list);
    const uint32_t red = At(px, 12, 20) >> 16;
    EXPECT_GT(red, 0x60u);
    EXPECT_LT(red, 0xB0u);
    EXPECT_EQ(At(px, 12, 20) & 0xFFFFu, 0u);
    FadeIn(list);
    px = Frame(list);
    EXPECT_EQ(At(px, 12, 6), kBlue & 0xFFFFFFu) << "the cursor box, checked";
    EXPECT_EQ(At(px, 12, 20), kRed & 0xFFFFFFu);
    EXPECT_EQ(At(px, 5, 20), kBlack) << "nothing outside the boxes";
}

} // namespace
