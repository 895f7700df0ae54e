/*
 * Dispatches single Elements straight to the scenario executor on a ScenarioRig's scene, then
 * reads the windows' state and lock and the scene's scriptTextBoxFlag and currentTextBoxName.
 * Dispatch can give the element a line, which the tests use to check where a page is keyed and
 * where PlayData's scriptLine ends up. The cases cover showing and hiding from each window state,
 * gating by play mode and choice block, switching between the dialogue and monologue windows, a
 * scene with no windows, and glossary links from a played script.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/PlayData.h"
#include "data/SystemVariableManager.h"
#include "objects/LayoutObject.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "scenario/Element.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

using Scenario::PlayJump;
using Scenario::PlayNormal;

// The window commands on the real scenario scene and the demo's windows.
class WindowCommandsTest : public ::testing::Test {
protected:
    // A rig that failed to load stops the test before it touches the scene.
    void SetUp() override { ASSERT_TRUE(rig.Ok()); }

    // line defaults to 0. Tests pass a line only where they check pageScriptLine or PlayData's
    // scriptLine.
    int Dispatch(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& attributes = {},
                 int line = 0)
    {
        Scenario::Element element(tag);
        element.SetLine(line);
        for (const auto& [name, value] : attributes)
            element.AddAttribute(name, value);
        return rig.Conductor().GetExecutor().Dispatch(&element);
    }
    Scenes::ScenarioScene& Scene() { return rig.Scene(); }

    Testing::ScenarioRig rig;
};

// The window state before a textbox tag, whether visible=off is given, and the result, state and
// lock expected afterwards.
struct WindowCase {
    int state;
    bool hide;
    int result;
    int stateAfter;
    int locked;
};

TEST_F(WindowCommandsTest, TextboxShowsAndHidesOverTheWindowStates)
{
    constexpr int kBoard = 4; // the message board's own state
    // Hiding acts only on a shown or opening window: it closes and locks it and returns 6. Showing
    // acts on a closing, hidden or board window and opens it without a lock. Every other pairing
    // returns 1 and leaves the state as it was.
    const std::vector<WindowCase> cases = {
        {Objects::TextBoxShown, true, 6, Objects::TextBoxClosing, 1},
        {Objects::TextBoxOpening, true, 6, Objects::TextBoxClosing, 1},
        {Objects::TextBoxClosing, true, 1, Objects::TextBoxClosing, 0},
        {Objects::TextBoxHidden, true, 1, Objects::TextBoxHidden, 0},
        {kBoard, true, 1, kBoard, 0},
        {Objects::TextBoxShown, false, 1, Objects::TextBoxShown, 0},
        {Objects::TextBoxOpening, false, 1, Objects::TextBoxOpening, 0},
        {Objects::TextBoxClosing, false, 6, Objects::TextBoxOpening, 0},
        {Objects::TextBoxHidden, false, 6, Objects::TextBoxOpening, 0},
        {kBoard, false, 6, Objects::TextBoxOpening, 0},
    };
    Objects::TextBox& box = *rig.Box();
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + (c.hide ? " hide" : " show"));
        box.state = c.state;
        // The lock is cleared first, so a lock of 1 afterwards can only come from this dispatch.
        box.locked = 0;
        // The flag starts opposite to the request. The check afterwards shows textbox writes it
        // even when it does not act.
        Scene().scriptTextBoxFlag = c.hide ? 1 : 0;
        const int result = c.hide ? Dispatch("textbox", {{"visible", "off"}}) : Dispatch("textbox");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(box.state, c.stateAfter);
        EXPECT_EQ(box.locked, c.locked);
        EXPECT_EQ(Scene().scriptTextBoxFlag, c.hide ? 0 : 1);
        // No show or hide changes the current window away from dialogue.
        EXPECT_EQ(Scene().currentTextBoxName, "dialogue");
    }
}

TEST_F(WindowCommandsTest, TextboxActsInAJumpOnlyInsideAChoiceBlock)
{
    struct Gate {
        int mode;
        int selectItem;
        bool acts;
    };
    Objects::TextBox& box = *rig.Box();
    // Normal play acts only outside a choice block, and a jump acts only inside one.
    for (const Gate& gate : {Gate{PlayNormal, 0, true}, Gate{PlayNormal, 1, false}, Gate{PlayJump, 0, false},
                             Gate{PlayJump, 1, true}}) {
        SCOPED_TRACE(std::to_string(gate.mode) + "/" + std::to_string(gate.selectItem));
        rig.Conductor().playMode = gate.mode;
        rig.Conductor().selectItemFlag = gate.selectItem;
        // The window is reshown and the flag reset each round, so only the gate decides between 6
        // and 1.
        box.ShowImmediately();
        Scene().scriptTextBoxFlag = 1;
        const int result = Dispatch("textbox", {{"visible", "off"}});
        EXPECT_EQ(result, gate.acts ? 6 : 1);
        EXPECT_EQ(Scene().scriptTextBoxFlag, gate.acts ? 0 : 1);
    }
}

TEST_F(WindowCommandsTest, SwitchingWindowsByName)
{
    rig.log.Clear();
    // A missing type and an unknown type each return 1 with their own logged message and leave
    // dialogue current.
    EXPECT_EQ(Dispatch("textboxtype"), 1);
    EXPECT_TRUE(rig.log.Contains("<textboxtype>：typeの指定が必要です。"));
    EXPECT_EQ(Dispatch("textboxtype", {{"type", "nowhere"}}), 1);
    EXPECT_TRUE(rig.log.Contains("<textboxtype>：存在しないtypeが指定されました。(nowhere)"));
    EXPECT_EQ(Scene().currentTextBoxName, "dialogue");

    Objects::TextBox* monologue = Scene().FindTextBox("monologue");
    ASSERT_NE(monologue, nullptr);
    monologue->HideImmediately();
    EXPECT_EQ(Dispatch("textboxtype", {{"type", "monologue"}}, 7), 6);
    EXPECT_EQ(Scene().currentTextBoxName, "monologue");
    EXPECT_EQ(monologue->state, Objects::TextBoxOpening);
    EXPECT_EQ(monologue->pageScriptLine, 7);
    EXPECT_EQ(Variable::PlayData::GetInstance()->scriptLine, 7); // a save of the page resumes there
    // The window shown before stays as it was.
    EXPECT_EQ(Scene().FindTextBox("dialogue")->state, Objects::TextBoxShown);

    // A showing textbox from a monologue window goes back to the dialogue.
    Scene().FindTextBox("dialogue")->HideImmediately();
    // A plain textbox while monologue is current switches back to dialogue and opens it.
    EXPECT_EQ(Dispatch("textbox"), 6);
    EXPECT_EQ(Scene().currentTextBoxName, "dialogue");
    EXPECT_EQ(rig.Box()->state, Objects::TextBoxOpening);
}

// A jump passes a window change on its way to a choice: the window changes,
// but the page the choice leads to, with no opener of its own, is keyed on
// its own first text, not on the line the jump passed.
TEST_F(WindowCommandsTest, AWindowChangeAJumpPassesKeysNoPage)
{
    Objects::TextBox* monologue = Scene().FindTextBox("monologue");
    ASSERT_NE(monologue, nullptr);
    monologue->Reset();
    Variable::PlayData& play = *Variable::PlayData::GetInstance();
    play.scriptLine = 3;
    rig.Conductor().playMode = PlayJump;
    // In a jump the window still switches, but scriptLine keeps the 3 set above.
    EXPECT_EQ(Dispatch("textboxtype", {{"type", "monologue"}}, 7), 6);
    EXPECT_EQ(Scene().currentTextBoxName, "monologue");
    EXPECT_EQ(play.scriptLine, 3);

    rig.Conductor().playMode = PlayNormal;
    // The first letter in normal play keys the page at its own line, 12, and moves scriptLine
    // there.
    EXPECT_EQ(Dispatch("letter", {{"value", "あ"}}, 12), 1);
    EXPECT_EQ(monologue->pageScriptLine, 12);
    EXPECT_EQ(play.scriptLine, 12);
}

TEST_F(WindowCommandsTest, TheMonologueWindowWithAndWithoutItsBase)
{
    Objects::TextBox* monologue = Scene().FindTextBox("monologue");
    ASSERT_NE(monologue, nullptr);
    Objects::Object* base = monologue->windowLayout.FindChild("monologue_base");
    ASSERT_NE(base, nullptr);
    for (const char* background : {"off", "on"}) {
        SCOPED_TRACE(background);
        monologue->HideImmediately();
        // background off hides the monologue_base child and clears scriptTextBoxFlag, while on
        // shows it and sets the flag. Both open the window and set scriptLine to 3.
        EXPECT_EQ(Dispatch("monologue", {{"background", background}}, 3), 6);
        EXPECT_EQ(Scene().currentTextBoxName, "monologue");
        EXPECT_EQ(monologue->state, Objects::TextBoxOpening);
        const int withBase = std::string(background) == "off" ? 0 : 1;
        EXPECT_EQ(base->visible, withBase);
        EXPECT_EQ(Scene().scriptTextBoxFlag, withBase);
        EXPECT_EQ(Variable::PlayData::GetInstance()->scriptLine, 3);
    }
    // Closing keeps the name: a speaker still goes to the monologue window.
    monologue->ShowImmediately();
    // /monologue closes the window but keeps currentTextBoxName, so the name tag after it still
    // lands in the monologue window.
    EXPECT_EQ(Dispatch("/monologue"), 6);
    EXPECT_EQ(monologue->state, Objects::TextBoxClosing);
    EXPECT_EQ(Scene().currentTextBoxName, "monologue");
    EXPECT_EQ(Dispatch("name", {{"value", "少女"}}), 1);
    EXPECT_EQ(monologue->speakerName, "少女");
    // Jumps pass both over.
    rig.Conductor().playMode = PlayJump;
    // Both tags return 1 in a jump.
    EXPECT_EQ(Dispatch("monologue"), 1);
    EXPECT_EQ(Dispatch("/monologue"), 1);
}

TEST_F(WindowCommandsTest, AMissingWindowChangesNothing)
{
    rig.log.Clear();
    // With every window deleted, each tag returns 1 except pb, which returns 5, and the current
    // name stays monologue.
    Scene().DeleteTextBoxes();
    Scene().currentTextBoxName = "monologue";
    for (const char* tag : {"textbox", "monologue", "/monologue", "tips", "/tips", "name", "letter", "pb"}) {
        SCOPED_TRACE(tag);
        const int result = Dispatch(tag, {{"value", "x"}, {"name", "x"}});
        EXPECT_EQ(result, std::string(tag) == "pb" ? 5 : 1);
        EXPECT_EQ(Scene().currentTextBoxName, "monologue");
    }
    // The monologue tag logs the current name it could not find.
    EXPECT_TRUE(rig.log.Contains("<monologue>：存在しないtypeが指定されました。(monologue)")) << rig.log.All();
}

TEST_F(WindowCommandsTest, GlossaryWordsAreExactlyTheirLetters)
{
    // The zero speed covers only this script's frames and is reset right after them.
    Objects::Text::SetMessageSpeedSource([] { return 0; });
    // A stray </tips> after い and a <tips> with no name before う add no link. Of the five letters
    // あ市場いう, only 市 and 場 are linked.
    rig.WriteScript("tips", {"あ<tips name=\"tips_andon\">市場</tips>い</tips><tips>う"});
    rig.log.Clear();
    rig.Start("tips");
    rig.Frame(3);
    Objects::Text::SetMessageSpeedSource(nullptr);
    Objects::TextBox& box = *rig.Box();
    box.body.RevealAll();
    ASSERT_EQ(box.body.GetLetterCount(), 5u);
    EXPECT_TRUE(rig.log.Contains("<tips>：nameの指定が必要です。"));
    for (size_t index = 0; index < 5; ++index) {
        const Objects::TextLetter& letter = *box.body.GetLetter(index);
        // Each probe point sits at the letter's horizontal centre and a third of the way down its
        // height, shifted by the same 200 and 456 as the page.
        const Utility::Point centre{200 + letter.x + letter.GetWidth() / 2, 456 + letter.y + letter.GetHeight() / 3};
        const Objects::TipsArea* area = box.TipsAreaAt(centre);
        const bool linked = index == 1 || index == 2;
        EXPECT_EQ(area != nullptr, linked) << index;
        if (area != nullptr) {
            EXPECT_EQ(area->key, "tips_andon");
        }
    }
    // The key is empty again once the tips closes.
    EXPECT_TRUE(box.tipsKey.empty());
    // The word is now in the glossary.
    EXPECT_EQ(Variable::SystemVariableManager::GetInstance()->GetValue("tips_andon"), 1);
}

} // namespace
