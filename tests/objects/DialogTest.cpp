/*
 * Tests the confirmation dialog on DialogFixture's compiled layouts. The tests cover answers given
 * by clicks after the button zoom, and inputs that give no answer. They also cover pointer
 * placement, falling back to No when the layout is unusable, and message placement and font.
 * Drawing, hover and the release of boards by Finalize are checked too. DemoDialogTest then opens
 * the demo game's own question from its settings and files.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "controls/Button.h"
#include "data/FileManager.h"
#include "objects/Dialog.h"
#include "platform/InputDevice.h"
#include "tests/objects/DialogFixture.h"

namespace {

// The zoom test below shows the answer arriving on exactly the ZoomUpdates-th update. Two extra
// updates here read the result after the zoom has ended.
class DialogTest : public Testing::DialogFixture {
protected:
    // Clicks the point and runs updates until the zoom has ended.
    static int AnswerAfterClick(Objects::Dialog& dialog, Utility::Point p)
    {
        ClickAt(dialog, p);
        for (int i = 0; i < Controls::Button::ZoomUpdates + 2; ++i)
            dialog.Update();
        return dialog.GetResult();
    }
};

TEST_F(DialogTest, ButtonsAnswerYesAndNoAndOtherControlsNothing)
{
    struct Case {
        const char* what;
        Utility::Point at;
        int result;
    };
    // The fixture's 20 by 10 buttons sit at (10, 30), (34, 30) and (40, 4), so (60, 46) hits none
    // of them.
    const Case cases[] = {
        {"yes", kYes, Objects::Dialog::Yes},
        {"no", kNo, Objects::Dialog::No},
        {"another control", kOther, Objects::Dialog::NoAnswer},
        {"nowhere", {60, 46}, Objects::Dialog::NoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Objects::Dialog dialog;
        // A fresh dialog for each case, with no answer (0) before any click.
        dialog.Open("AskSaveDialog", "");
        ASSERT_EQ(dialog.GetResult(), 0);
        EXPECT_EQ(dialog.GetDialogName(), "AskSaveDialog");
        EXPECT_EQ(AnswerAfterClick(dialog, c.at), c.result);
    }
}

TEST_F(DialogTest, AnswerButtonsZoomEvenWithoutAnEffectInTheirDefinition)
{
    Objects::Dialog dialog;
    dialog.Open("x", "");
    auto* yes = dynamic_cast<Controls::Button*>(dialog.GetLayout().FindChild("adv_yes"));
    auto* other = dynamic_cast<Controls::Button*>(dialog.GetLayout().FindChild("other"));
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(other, nullptr);
    // The answer buttons get ZoomEffect even though their definitions name none.
    EXPECT_EQ(yes->effect, Controls::Button::ZoomEffect);
    EXPECT_EQ(other->effect, "") << "only the answer buttons are changed";

    ClickAt(dialog, kYes);
    EXPECT_EQ(yes->state, Controls::Zooming);
    // The answer waits for the end of the zoom, then comes once.
    for (int i = 0; i < Controls::Button::ZoomUpdates - 1; ++i) {
        // Updates 1 to ZoomUpdates - 1 still leave the answer at 0.
        dialog.Update();
        ASSERT_EQ(dialog.GetResult(), 0) << "update " << i;
    }
    // The ZoomUpdates-th update delivers Yes.
    dialog.Update();
    EXPECT_EQ(dialog.GetResult(), Objects::Dialog::Yes);
}

TEST_F(DialogTest, RightButtonAndWheelDoNotAnswer)
{
    Objects::Dialog dialog;
    dialog.Open("x", "");
    const Utility::Point p = kYes;
    dialog.OnRightButtonDown(&p);
    dialog.OnRightButtonUp(&p);
    dialog.OnWheel(-120);
    for (int i = 0; i < 20; ++i)
        dialog.Update();
    EXPECT_EQ(dialog.GetResult(), 0);
}

TEST_F(DialogTest, CursorAutoModePutsThePointerOnTheYesButton)
{
    for (const int autoMode : {0, 1}) {
        SCOPED_TRACE(autoMode);
        // The pointer starts at (1, 1); with auto mode off it stays there.
        Platform::InputDevice::Get().OnPointer(1, 1);
        preference->cursorautomode = autoMode;
        Objects::Dialog dialog;
        dialog.Open("x", "");
        // With auto mode on, the yes button at (10, 30), 20 by 10, gives the centre (10 + 10, 30 +
        // 5) = (20, 35).
        const Utility::Point expected = autoMode == 1 ? Utility::Point{20, 35} : Utility::Point{1, 1};
        EXPECT_EQ(input->GetCursorPosition(), expected);
    }

    // The button's own position truncated, its offsets left out, halves
    // rounded toward zero.
    Controls::Button button;
    button.x = 400.7f;
    button.y = 300.2f;
    button.offsetX = 50.0f;
    button.offsetY = 50.0f;
    button.width = 121;
    button.height = 40;
    // 400.7 truncates to 400, plus 121 / 2 = 60 gives 460; 300.2 truncates to 300, plus 40 / 2 =
    // 20 gives 320. The offsets of 50 play no part.
    EXPECT_EQ(Objects::Dialog::ButtonCentre(button), (Utility::Point{460, 320}));
}

TEST_F(DialogTest, ADialogThatCannotBeAnsweredByTheMouseAnswersNoAtOnce)
{
    struct Case {
        const char* layout;
        const char* logged;
    };
    // A missing layout, an empty name and a layout without answer buttons. Each case must answer
    // No at once and log its reason with the dialog name in parentheses.
    const Case cases[] = {
        {"no_such_layout", "layout object initialize error"},
        {"", "the layout could not be read"},
        {"dialog_bare", "the layout has no answer buttons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // The layout name is changed before Open reads the settings.
        settings->Dialog.Object = c.layout;
        Testing::LogCapture log;
        Objects::Dialog dialog;
        dialog.Open("GameEnd", "");
        EXPECT_EQ(dialog.GetResult(), Objects::Dialog::No);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("(GameEnd)"));
    }
}

TEST_F(DialogTest, MessageTakesItsPlaceFontAndLineBreaks)
{
    Objects::Dialog dialog;
    // The markup yields two letters on two lines, with no letters of its own.
    dialog.Open("x", "一<br>二");
    const Objects::Text& message = dialog.GetMessage();
    ASSERT_EQ(message.GetLetterCount(), 2u);
    // The message position comes from the fixture's Dialog.Position of {4, 14}.
    EXPECT_EQ(message.x, 4.0f);
    EXPECT_EQ(message.y, 14.0f);
    EXPECT_GT(message.GetLetter(1)->y, message.GetLetter(0)->y);
    EXPECT_EQ(message.GetLetter(0)->GetAlpha(), 255) << "shown at once";
}

TEST_F(DialogTest, DrawsTheDimTheLayoutAndFollowsTheHover)
{
    Objects::Dialog dialog;
    dialog.Open("x", "");
    dialog.Update();
    BeginFrame(0xFFFFFFFFu);
    dialog.Draw();
    auto px = EndFrame();
    // Black at alpha 128 over white.
    const uint32_t dimmed = At(px, 60, 20);
    // A grey with equal channels shows that the dim is neutral.
    EXPECT_EQ(dimmed & 0xFF, (dimmed >> 8) & 0xFF);
    // Black at alpha 128 over white gives 255 × 127 / 255 = 127, with one step allowed for
    // rounding.
    EXPECT_LE(std::abs(static_cast<int>(dimmed & 0xFF) - 127), 1) << std::hex << dimmed;
    // (3, 3) lies in the layout's grey frame, outside both answer buttons.
    EXPECT_EQ(At(px, 3, 3), 0x808080u) << "frame";
    EXPECT_EQ(At(px, 12, 32), kRed) << "yes, normal look";
    EXPECT_EQ(At(px, 36, 32), kRed) << "no, normal look";

    const Utility::Point over = kYes;
    // Moving over yes switches it to its green look after an update; no keeps its red.
    dialog.OnMouseMove(&over);
    dialog.Update();
    BeginFrame(0xFFFFFFFFu);
    dialog.Draw();
    px = EndFrame();
    EXPECT_EQ(At(px, 12, 32), kGreen) << "yes under the pointer";
    EXPECT_EQ(At(px, 36, 32), kRed);
}

TEST_F(DialogTest, FinalizeGivesBackEveryBoardAndForgetsTheAnswer)
{
    // Board count before the dialog exists, which Finalize must restore.
    const size_t before = manager->GetBoardCount();
    Objects::Dialog dialog;
    dialog.Open("x", "");
    EXPECT_NE(dialog.GetDimBoard(), nullptr);
    EXPECT_GT(manager->GetBoardCount(), before);
    // A non-zero answer is set, so Finalize's reset to 0 can be seen.
    dialog.SetResult(2);
    dialog.Finalize();
    EXPECT_EQ(dialog.GetResult(), 0);
    EXPECT_EQ(dialog.GetDimBoard(), nullptr);
    EXPECT_TRUE(dialog.GetLayout().GetChildren().empty());
    EXPECT_EQ(manager->GetBoardCount(), before);
}

} // namespace

namespace {

// The demo game's question, as the build assembled its layout and pictures.
class DemoDialogTest : public Testing::GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        files = std::make_unique<IO::FileManager>(Testing::GameDir().string() + "/");
        // The demo settings supply the question's title message used below.
        ASSERT_TRUE(settings.Load(Testing::GameDir()));
    }
    void TearDown() override
    {
        // The letter cache is cleared before the base fixture tears down.
        Objects::LetterCache::Get().Clear();
        files.reset();
        GraphicsFixture::TearDown();
    }
    std::unique_ptr<IO::FileManager> files;
    Setting::SettingManager settings;
    Variable::Preference preference;
    Input::InputManager input;
};

TEST_F(DemoDialogTest, TheDemoQuestionOpensWithBothAnswers)
{
    Testing::LogCapture log;
    Objects::Dialog dialog;
    dialog.Open("GameEnd", settings.Dialog.Messages.Title);
    // On failure the whole log is printed to show why the dialog answered at once.
    EXPECT_EQ(dialog.GetResult(), 0) << log.All();
    for (const char* name : {"adv_yes", "adv_no"}) {
        auto* button = dynamic_cast<Controls::Button*>(dialog.GetLayout().FindChild(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_NE(button->GetBoard(), nullptr) << name;
        EXPECT_EQ(button->width, 160);
    }
    // More than ten letters show that the title message was laid out.
    EXPECT_GT(dialog.GetMessage().GetLetterCount(), 10u);
}

} // namespace
