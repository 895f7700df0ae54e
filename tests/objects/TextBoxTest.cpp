/*
 * Tests of Objects::TextBox built on TextBoxFixture. Each test makes a box with MakeBox, drives it
 * by hand and reads its public fields. Frame advances the fake clock and calls Update; SetState,
 * ShowImmediately and HideImmediately change state directly. The shared TestStateSource feeds the
 * box the play mode, state id, choice flag and owning object manager. It also records what the box
 * writes back: the wait start, the pending toolbar command and page-end backlog lines. Every test
 * ends with Finalize on each box it made.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundManager.h"

#include "controls/Accessory.h"
#include "controls/Button.h"
#include "input/MouseDecorater.h"
#include "objects/Character.h"
#include "objects/ObjectManager.h"
#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "tests/objects/TextBoxFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Objects::TextBox;

// Helpers that feed a box what the scenario, the mouse and the renderer would.
class TextBoxTest : public Testing::TextBoxFixture {
protected:
    // Writes a page of hidden letters as the scenario's letter command does.
    static void WritePage(TextBox& box, const std::string& page)
    {
        // SplitCharacters turns a multibyte character into one letter, so a page's letter count
        // equals the size of its split. Every letter takes the body's current font and colours.
        for (const std::string& letter : Objects::SplitCharacters(page))
            box.body.AppendLetter(letter, box.body.fontSpec, box.body.CurrentColor(), 1, 1, box.body.CurrentColor(),
                                  box.body.shadowColor, box.body.lineColor);
    }

    // A move, press and release at the point, then the zoom's updates.
    static void ClickToolbar(TextBox& box, Utility::Point p)
    {
        // The move is sent before the press and release, the same order the toolbar test uses when
        // it clicks by hand.
        box.OnMouseMove(&p);
        ClickAt(box, p);
        // A click only sets an intermediate pending command. The button's name replaces it once
        // ZoomUpdates frames have run, so the helper runs them all.
        for (int i = 0; i < Controls::Button::ZoomUpdates; ++i)
            Frame(box);
    }

    // A draw between BeginFrame(0) and EndFrame passes the layout's alpha on to its buttons, which
    // the toolbar test needs before buttons take clicks.
    void DrawFrame(TextBox& box)
    {
        BeginFrame(0);
        box.Draw();
        EndFrame();
    }

    // Returns -1 for a button the box lacks, so a missing button fails checks against 0 or 1
    // instead of dereferencing null.
    static int Enabled(const TextBox& box, const char* name)
    {
        const Controls::Button* button = box.FindButton(name);
        return button != nullptr ? button->enabled : -1;
    }
};

// The "dialogue" item puts the body at (100, 420) and the plate at y 385. Each font spec is the
// font name followed by its size. The plate takes the body font's outline colour. Only mode_normal
// starts visible, toolbar buttons start disabled with the zoom effect, and "frame" is a layout
// child but not a button.
TEST_F(TextBoxTest, CreateAppliesTheSettingsItemAndStartsHidden)
{
    auto box = MakeBox("dialogue", 1);
    EXPECT_EQ(box->state, Objects::TextBoxHidden);
    // 250 is where a hidden slide box sits, the first value of the opening curve in the slide
    // test.
    EXPECT_EQ(box->y, 250.0f);
    EXPECT_EQ(box->body.x, 100.0f);
    EXPECT_EQ(box->body.y, 420.0f);
    EXPECT_EQ(box->namePlate.y, 385.0f);
    EXPECT_EQ(box->body.fontSpec, "メイリオ22");
    EXPECT_EQ(box->nameFontSpec, "メイリオ20");
    EXPECT_EQ(box->nameColor, 0xFFFFE0A0u);
    EXPECT_EQ(box->body.CurrentColor(), 0xFFFFFFFFu);
    EXPECT_EQ(box->namePlate.lineColor, 0xFF202020u) << "the plate is outlined like the body";
    EXPECT_EQ(box->windowLayout.FindChild("mode_skip")->visible, 0);
    EXPECT_EQ(box->windowLayout.FindChild("mode_auto")->visible, 0);
    EXPECT_EQ(box->windowLayout.FindChild("mode_normal")->visible, 1);
    EXPECT_EQ(box->FindButton("tbD_SAVE")->effect, Controls::Button::ZoomEffect);
    EXPECT_EQ(box->FindButton("tbD_SAVE")->enabled, 0);
    EXPECT_EQ(box->FindButton("frame"), nullptr);
    box->Finalize();
}

// With no settings item named "mobilephone" and a layout that does not exist, Create logs "<name>
// textbox initialize error(<layout>)" and leaves the box Shown. Closing and opening still finish
// in 16 frames, and drawing does not fail.
TEST_F(TextBoxTest, MissingItemOrLayoutIsLoggedAndTheBoxStillOpensAndCloses)
{
    Testing::LogCapture log;
    auto box = MakeBox("mobilephone", 0, "no_such_layout");
    EXPECT_TRUE(log.Contains("mobilephone textbox initialize error(no_such_layout)")) << log.All();
    EXPECT_EQ(box->state, Objects::TextBoxShown) << "no item: nothing hides it";
    box->SetState(Objects::TextBoxClosing);
    for (int i = 0; i < 16; ++i)
        Frame(*box);
    EXPECT_EQ(box->state, Objects::TextBoxHidden);
    box->SetState(Objects::TextBoxOpening);
    for (int i = 0; i < 16; ++i)
        Frame(*box);
    EXPECT_EQ(box->state, Objects::TextBoxShown);
    DrawFrame(*box);
    box->Finalize();
}

// A slide box moves y from 250 down to 0 along an easing curve, one value per frame over 16
// frames. It turns Shown on the frame that reaches 0. Closing visits the same values in reverse
// and ends Hidden at 250.
TEST_F(TextBoxTest, SlideOpensAndClosesAlongItsCurve)
{
    auto box = MakeBox("dialogue", 1);
    box->SetState(Objects::TextBoxOpening);
    EXPECT_EQ(box->visible, 1);
    const std::vector<int> rising = {250, 217, 187, 160, 134, 111, 90, 71, 54, 40, 27, 17, 10, 4, 1, 0};
    std::vector<int> seen;
    for (size_t i = 0; i < rising.size(); ++i) {
        EXPECT_EQ(box->state, Objects::TextBoxOpening);
        Frame(*box);
        seen.push_back(static_cast<int>(box->y));
    }
    EXPECT_EQ(seen, rising);
    EXPECT_EQ(box->state, Objects::TextBoxShown);

    box->SetState(Objects::TextBoxClosing);
    seen.clear();
    for (size_t i = 0; i < rising.size(); ++i)
        Frame(*box), seen.push_back(static_cast<int>(box->y));
    EXPECT_EQ(seen, std::vector<int>(rising.rbegin(), rising.rend()));
    EXPECT_EQ(box->state, Objects::TextBoxHidden);
    box->Finalize();
}

// A fade box raises alpha by 16 a frame, 16 to 240 over 15 frames, and the 16th frame clamps it to
// 255 and makes it Shown. Closing goes 239 down to 15, then 0 and Hidden.
TEST_F(TextBoxTest, FadeOpensAndClosesBySixteen)
{
    auto box = MakeBox("dialogue", 0);
    EXPECT_EQ(box->alpha, 0);
    box->SetState(Objects::TextBoxOpening);
    for (int i = 1; i <= 15; ++i) {
        Frame(*box);
        EXPECT_EQ(box->alpha, 16 * i);
        EXPECT_EQ(box->state, Objects::TextBoxOpening);
    }
    Frame(*box);
    EXPECT_EQ(box->alpha, 255);
    EXPECT_EQ(box->state, Objects::TextBoxShown);

    box->SetState(Objects::TextBoxClosing);
    for (int i = 1; i <= 15; ++i) {
        Frame(*box);
        EXPECT_EQ(box->alpha, 255 - 16 * i);
        EXPECT_EQ(box->state, Objects::TextBoxClosing);
    }
    Frame(*box);
    EXPECT_EQ(box->alpha, 0);
    EXPECT_EQ(box->state, Objects::TextBoxHidden);
    box->Finalize();
}

// In play modes 2 and 3 the box jumps straight to Shown or Hidden, unless the state id is 4. In
// play modes 0 and 4 it animates. Slide and fade boxes behave alike.
TEST_F(TextBoxTest, SkippingOpensAndClosesAtOnceExceptInAChoice)
{
    struct Row {
        int slide, playMode, stateId;
        bool animates;
    };
    const Row rows[] = {
        {1, 0, 5, true}, {0, 0, 5, true},  {1, 2, 5, false}, {0, 2, 5, false}, {1, 3, 0, false},
        {0, 3, 0, false}, {1, 3, 4, true}, {0, 2, 4, true},  {1, 4, 5, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.slide << " " << row.playMode << " " << row.stateId);
        source.playMode = row.playMode;
        source.stateId = row.stateId;
        auto box = MakeBox("dialogue", row.slide);
        // Visible is cleared first to show that opening sets it even when the animation is
        // skipped.
        box->visible = 0;
        box->SetState(Objects::TextBoxOpening);
        EXPECT_EQ(box->visible, 1);
        EXPECT_EQ(box->state, row.animates ? Objects::TextBoxOpening : Objects::TextBoxShown);
        // ShowImmediately makes the closing request start from a shown box.
        box->ShowImmediately();
        box->SetState(Objects::TextBoxClosing);
        EXPECT_EQ(box->state, row.animates ? Objects::TextBoxClosing : Objects::TextBoxHidden);
        box->Finalize();
    }
}

// Characters on layers 17, 18, 21 and 22 of the source's object manager follow the box, except one
// already Leaving. A character on layer 5 and one in another manager stay Shown with fadeStep 0.
// The accessory on layer 18 also gets a fade on opening.
TEST_F(TextBoxTest, FacesFollowTheBoxOnTheOwningScenesLayers)
{
    Objects::ObjectManager owning;
    Objects::ObjectManager other;
    source.objects = &owning;
    std::vector<Objects::Character*> faces;
    for (int layer : {17, 18, 21, 22, 5}) {
        auto* face = new Objects::Character();
        face->name = "face" + std::to_string(layer);
        owning.Add(face, layer);
        faces.push_back(face);
    }
    faces[2]->state = Objects::Character::Leaving;
    auto* elsewhere = new Objects::Character();
    other.Add(elsewhere, 17);
    auto* accessory = new Controls::Accessory();
    owning.Add(accessory, 18);

    auto box = MakeBox("dialogue", 1);
    // Passing -1 for step or faceAlpha skips that check.
    auto expect = [&](int state, int step, int faceAlpha) {
        for (int i : {0, 1, 3}) {
            EXPECT_EQ(faces[i]->state, state) << faces[i]->name;
            if (step >= 0) {
                EXPECT_EQ(faces[i]->fadeStep, step) << faces[i]->name;
            }
            if (faceAlpha >= 0) {
                EXPECT_EQ(faces[i]->alpha, faceAlpha) << faces[i]->name;
            }
        }
        EXPECT_EQ(faces[2]->state, Objects::Character::Leaving);
        EXPECT_EQ(faces[4]->state, Objects::Character::Shown);
        EXPECT_EQ(faces[4]->fadeStep, 0);
        EXPECT_EQ(elsewhere->state, Objects::Character::Shown);
        EXPECT_EQ(elsewhere->fadeStep, 0);
    };
    // Right after creation the faces have state 3 and alpha 0. Opening gives state 1 and fadeStep
    // 34, and closing gives state 3 and fadeStep 10. ShowImmediately gives state 0 and alpha 255,
    // and HideImmediately returns them to state 3 and alpha 0.
    expect(3, -1, 0); // created hidden
    box->SetState(Objects::TextBoxOpening);
    expect(1, 34, -1);
    EXPECT_EQ(accessory->fadeMode, 1);
    EXPECT_EQ(accessory->fadeStep, 34);
    box->SetState(Objects::TextBoxClosing);
    expect(3, 10, -1);
    box->ShowImmediately();
    expect(0, -1, 255);
    box->HideImmediately();
    expect(3, -1, 0);
    box->Finalize();

    // Without a source the box touches no faces.
    faces[0]->state = Objects::Character::Shown;
    // This box has no source and an empty icon file, so it has no object manager to reach the
    // faces through.
    auto bare = std::make_unique<TextBox>();
    bare->name = "dialogue";
    bare->slideMode = 1;
    bare->Create("textbox", "");
    bare->SetState(Objects::TextBoxOpening);
    EXPECT_EQ(faces[0]->state, Objects::Character::Shown);
    bare->Finalize();
}

// Right after creation, with state id 5, save and skip are disabled and jump is enabled.
TEST_F(TextBoxTest, ButtonsFollowTheBoxTheChoiceAndThePageWait)
{
    auto box = MakeBox("dialogue", 0);
    source.stateId = 5;
    for (const char* name : {"tbD_SAVE", "tbU_SKIP", "tbU_JUMP"})
        EXPECT_EQ(Enabled(*box, name), name == std::string("tbU_JUMP") ? 1 : 0) << name;

    // Jumping follows the choice and the preference, never the box.
    struct Row {
        bool choice;
        int jumpmode;
        int jump;
    };
    // Jump is enabled only when no choice is open and jumpmode is 1. It keeps that value through
    // closing, while skip is 1 when Shown and 0 once Closing begins.
    for (const Row& row : {Row{false, 1, 1}, Row{true, 1, 0}, Row{false, 0, 0}, Row{true, 0, 0}}) {
        source.choiceOpen = row.choice;
        preference->jumpmode = row.jumpmode;
        box->HideImmediately();
        box->SetState(Objects::TextBoxOpening);
        for (int i = 0; i < 16; ++i)
            Frame(*box);
        ASSERT_EQ(box->state, Objects::TextBoxShown);
        EXPECT_EQ(Enabled(*box, "tbU_SKIP"), 1);
        EXPECT_EQ(Enabled(*box, "tbU_JUMP"), row.jump) << row.choice << row.jumpmode;
        box->SetState(Objects::TextBoxClosing);
        EXPECT_EQ(Enabled(*box, "tbU_SKIP"), 0);
        EXPECT_EQ(Enabled(*box, "tbU_JUMP"), row.jump);
    }

    // The save and load buttons follow the state id on every update.
    box->ShowImmediately();
    // Each Frame re-reads the state id. The save and load buttons are enabled only for ids 4 and
    // 5, and auto stays enabled throughout.
    for (int id : {5, 0, 4, 3}) {
        source.stateId = id;
        Frame(*box);
        const int want = id == 4 || id == 5 ? 1 : 0;
        for (const char* name : {"tbD_SAVE", "tbU_QSAVE", "tbD_LOAD", "tbU_QLOAD"})
            EXPECT_EQ(Enabled(*box, name), want) << name << " id " << id;
        EXPECT_EQ(Enabled(*box, "tbU_AUTO"), 1);
    }
    box->Finalize();
}

// For both slide and fade boxes, locked stays set through the first 15 opening frames and clears
// on the 16th, when the box becomes Shown. Closing and HideImmediately leave it alone, and
// ShowImmediately clears it.
TEST_F(TextBoxTest, LockedFlagClearsWhenAnOpeningEnds)
{
    for (int slide : {0, 1}) {
        auto box = MakeBox("dialogue", slide);
        box->locked = 1;
        box->SetState(Objects::TextBoxOpening);
        for (int i = 0; i < 15; ++i)
            Frame(*box);
        EXPECT_EQ(box->locked, 1) << slide;
        Frame(*box);
        EXPECT_EQ(box->locked, 0) << slide;

        box->locked = 1;
        box->SetState(Objects::TextBoxClosing);
        for (int i = 0; i < 16; ++i)
            Frame(*box);
        box->HideImmediately();
        EXPECT_EQ(box->locked, 1) << slide;
        box->ShowImmediately();
        EXPECT_EQ(box->locked, 0) << slide;
        box->Finalize();
    }
}

TEST_F(TextBoxTest, ToolbarClickSetsThePendingCommandOnlyInTheCurrentScene)
{
    auto box = MakeBox("dialogue", 0);
    source.stateId = 5;
    box->ShowImmediately();
    Frame(*box);
    DrawFrame(*box); // the layout hands its alpha to the buttons, which take clicks only when opaque
    // Buttons are 20 x 10 at y 450 starting at x 10 in steps of 30. (15, 455) falls in the first
    // button, tbD_SAVE, and (45, 455) in the second.
    const Utility::Point save{15, 455};
    box->OnMouseMove(&save);
    ClickAt(*box, save);
    EXPECT_EQ(source.pendingCommand, "_diciding_");
    for (int i = 0; i < Controls::Button::ZoomUpdates; ++i)
        Frame(*box);
    EXPECT_EQ(source.pendingCommand, "tbD_SAVE");

    // A command still pending is not overwritten.
    const Utility::Point load{45, 455};
    ClickToolbar(*box, load);
    EXPECT_EQ(source.pendingCommand, "tbD_SAVE");

    // While another scene is current the buttons do nothing.
    source.pendingCommand.clear();
    // With current false, GetPendingToolbarCommand returns null, so the click has nowhere to
    // write.
    source.current = false;
    ClickToolbar(*box, load);
    EXPECT_EQ(source.pendingCommand, "");
    box->Finalize();
}

// SetName stores the whole speaker string, but the plate shows only the text before a '%'. A '%'
// in first place, or alone, is shown as written, and an empty name shows no letters.
TEST_F(TextBoxTest, NamePlateShowsTheNameBeforeItsMark)
{
    struct Row {
        const char* speaker;
        const char* shown;
    };
    const Row rows[] = {{"灯子", "灯子"}, {"灯子%とうこ", "灯子"}, {"%灯子", "%灯子"}, {"%", "%"}, {"", ""}};
    auto box = MakeBox("dialogue", 0);
    for (const Row& row : rows) {
        box->Reset();
        box->SetName(row.speaker);
        EXPECT_EQ(box->speakerName, row.speaker);
        EXPECT_EQ(box->namePlate.GetLetterCount(), Objects::SplitCharacters(row.shown).size()) << row.speaker;
    }

    // A centring item centres the plate on its position.
    box->Reset();
    box->SetName("灯子");
    const int left = box->namePlate.GetLetter(0)->x;
    settings->TextBox.TextBox[0].IsNameCentering = 1;
    auto centred = MakeBox("dialogue", 0);
    centred->SetName("灯子");
    EXPECT_LT(centred->namePlate.GetLetter(0)->x, left);
    box->Finalize();
    centred->Finalize();
}

// The overlay (page-end icon) appears only after a Frame that sees a written, fully revealed page.
// Reset hides it, and it stays hidden while the page is empty.
TEST_F(TextBoxTest, PageEndIconOnlyForAFullyRevealedPage)
{
    auto box = MakeBox("dialogue", 0);
    box->ShowImmediately();
    Frame(*box);
    EXPECT_EQ(box->overlayLayout.visible, 0) << "never for an empty page";
    WritePage(*box, "夜の行灯");
    Frame(*box);
    EXPECT_EQ(box->overlayLayout.visible, 0);
    RevealPage(*box);
    EXPECT_GT(box->body.revealedCount, 0);
    Frame(*box);
    EXPECT_EQ(box->overlayLayout.visible, 1);
    box->Reset();
    EXPECT_EQ(box->overlayLayout.visible, 0);
    Frame(*box);
    EXPECT_EQ(box->overlayLayout.visible, 0);
    box->Finalize();
}

// These boxes are never created, only named and given a source. OnPageEnd hands one line with the
// page text, script file and line. "dialogue" and "dialogue_b" keep the voice and speaker, or use
// "%name%" when heroineSpeaker is 1. "monologue" and "mobilephone" drop the voice and always use
// "__monologue__". "book" drops the voice. heroineSpeaker is reset to 0 afterwards.
TEST_F(TextBoxTest, PageEndHandsTheBacklogLineWithTheBoxsVoiceAndSpeakerRules)
{
    struct Row {
        const char* box;
        int heroine;
        const char* voice;
        const char* speaker;
    };
    const Row rows[] = {
        {"dialogue", 0, "v001", "灯子"},          {"dialogue", 1, "v001", "%name%"},
        {"monologue", 0, "", "__monologue__"},    {"monologue", 1, "", "__monologue__"},
        {"mobilephone", 1, "", "__monologue__"}, {"dialogue_b", 0, "v001", "灯子"},
        {"book", 1, "", "%name%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        source.pages.clear();
        TextBox box;
        box.name = row.box;
        box.source = &source;
        box.SetName("灯子");
        WritePage(box, "行灯の下で");
        box.pageVoice = "v001";
        box.pageScriptFile = "scene01.txt";
        box.pageScriptLine = 12;
        box.heroineSpeaker = row.heroine;
        box.OnPageEnd();
        ASSERT_EQ(source.pages.size(), 1u);
        EXPECT_EQ(source.pages[0].text, "行灯の下で");
        EXPECT_EQ(source.pages[0].voice, row.voice);
        EXPECT_EQ(source.pages[0].speaker, row.speaker);
        EXPECT_EQ(source.pages[0].scriptFile, "scene01.txt");
        EXPECT_EQ(source.pages[0].line, 12);
        EXPECT_EQ(box.heroineSpeaker, 0);
        box.Finalize();
    }
}

// OnGain(0, -1) marks the voice ended and sets the wait start to the clock, but only once.
// OnGain(200, 1000) does not end it. Later notices are ignored until Reset clears voiceEnded.
TEST_F(TextBoxTest, VoiceEndSetsTheWaitStartOnce)
{
    auto box = MakeBox("dialogue", 0);
    TextTesting::g_now = 5000;
    box->OnGain(200, 1000);
    EXPECT_EQ(box->voiceEnded, 0);
    box->OnGain(0, -1);
    EXPECT_EQ(box->voiceEnded, 1);
    EXPECT_EQ(source.waitStart, 5000u);
    TextTesting::g_now = 6000;
    box->OnGain(0, -1);
    box->OnGain(100, 20);
    EXPECT_EQ(box->voiceEnded, 1);
    EXPECT_EQ(source.waitStart, 5000u) << "later notices are ignored";
    box->Reset();
    EXPECT_EQ(box->voiceEnded, 0);
    box->OnGain(0, -1);
    EXPECT_EQ(source.waitStart, 6000u);
    box->Finalize();
}

// The voice's end notice as the sound manager delivers it on the main thread.
TEST_F(TextBoxTest, VoiceEndNoticeReachesTheBoxUntilItLeavesTheListeners)
{
    // The voice file is copied into the test game's own Resource folder so the sound manager can
    // load it by name.
    std::filesystem::create_directories(game.Path() / "Resource" / "VoiceEx");
    std::filesystem::copy_file(Testing::GameDir() / "Resource" / "VoiceEx" / "0001.ogg",
                               game.Path() / "Resource" / "VoiceEx" / "0001.ogg");
    // Pump and NotifyGainListeners are called by hand each 50 ms step, so notices reach the box
    // only inside these loops.
    auto sounds = Testing::MakeManualSoundManager();
    auto box = MakeBox("dialogue", 0);
    // Plays the 0.3 s voice to its end, 50 ms a frame.
    auto playVoice = [&] {
        ASSERT_TRUE(sounds->Load("0001", Audio::Voice, false, true));
        sounds->AddGainListener("0001", box.get());
        sounds->Play("0001", false);
    };
    // Forty 50 ms steps, two seconds, run well past the voice's end.
    auto runOut = [&] {
        for (int i = 0; i < 40; ++i) {
            TextTesting::g_now += 50;
            sounds->Pump();
            sounds->NotifyGainListeners();
        }
    };
    playVoice();
    // endedAt holds the clock of the step in which the box first saw the end, which must equal the
    // wait start it set.
    uint32_t endedAt = 0;
    for (int i = 0; i < 40 && box->voiceEnded == 0; ++i) {
        TextTesting::g_now += 50;
        sounds->Pump();
        sounds->NotifyGainListeners();
        endedAt = TextTesting::g_now;
    }
    EXPECT_EQ(box->voiceEnded, 1);
    EXPECT_EQ(source.waitStart, endedAt);

    // Reset and Finalize take the box off the listeners.
    for (int leave = 0; leave < 2; ++leave) {
        box->Reset();
        source.waitStart = 0;
        playVoice();
        // The box leaves the listeners after Play has started, so a notice that still reached it
        // would set voiceEnded or the wait start.
        if (leave == 0)
            box->Reset();
        else
            box->Finalize();
        runOut();
        EXPECT_EQ(box->voiceEnded, 0) << leave;
        EXPECT_EQ(source.waitStart, 0u) << leave;
    }
}

// AddTipsLetter adds an area only while tipsKey is set and the index is on the page, keyed by
// letter index. AddTipsArea with no key open adds nothing.
TEST_F(TextBoxTest, LinkAreasAnswerOnlyForReleasedLettersWhileShown)
{
    auto box = MakeBox("dialogue", 0);
    box->ShowImmediately();
    WritePage(*box, "夜の");
    box->tipsKey = "tips_andon";
    const size_t first = box->body.GetLetterCount();
    WritePage(*box, "行灯");
    box->AddTipsLetter(first);
    box->AddTipsLetter(first + 1);
    box->AddTipsLetter(99); // past the page: nothing
    box->tipsKey.clear();
    box->AddTipsArea(0, 0, 10, 10, 0); // no open link: nothing
    ASSERT_EQ(box->tipsAreas.size(), 2u);

    const Objects::TextLetter* letter = box->body.GetLetter(first);
    // An area is the letter's rectangle moved by the body position (100, 420), with its bottom
    // raised by 8.
    const Objects::TipsArea& area = box->tipsAreas.at(first);
    EXPECT_EQ(area.key, "tips_andon");
    EXPECT_EQ(area.left, letter->x + 100);
    EXPECT_EQ(area.top, letter->y + 420);
    EXPECT_EQ(area.right, letter->x + letter->GetWidth() + 100);
    EXPECT_EQ(area.bottom, letter->y + letter->GetHeight() + 420 - 8);

    const Utility::Point inside{area.left + 1, area.top + 1};
    // TipsAreaAt answers only for a letter whose index is below revealedCount, a point left of the
    // right edge and a Shown box. It asks the mouse decorater for Hand on a hit and Arrow on a
    // miss.
    box->body.revealedCount = static_cast<int>(first);
    EXPECT_EQ(box->TipsAreaAt(inside), nullptr) << "the letter is not released yet";
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Arrow);
    box->body.revealedCount = static_cast<int>(first) + 1;
    EXPECT_EQ(box->TipsAreaAt(inside), &area);
    EXPECT_EQ(decorater->GetRequestedKind(), Input::MouseDecorater::Hand);
    EXPECT_EQ(box->TipsAreaAt({area.right, area.top + 1}), nullptr) << "the right edge is outside";
    box->state = Objects::TextBoxOpening;
    EXPECT_EQ(box->TipsAreaAt(inside), nullptr);
    box->Reset();
    EXPECT_TRUE(box->tipsAreas.empty());
    box->Finalize();
}

// SetChildrenVisibleBySuffix sets every child whose name ends in the suffix.
// SetMonologueBaseVisible changes only a monologue box, and the dialogue box keeps its base
// visible.
TEST_F(TextBoxTest, IndicatorsAndMonologueBaseByName)
{
    auto box = MakeBox("monologue", 0);
    box->SetChildrenVisibleBySuffix("_skip", 1);
    box->SetChildrenVisibleBySuffix("_normal", 0);
    EXPECT_EQ(box->windowLayout.FindChild("mode_skip")->visible, 1);
    EXPECT_EQ(box->windowLayout.FindChild("mode_normal")->visible, 0);
    box->SetMonologueBaseVisible(0);
    EXPECT_EQ(box->windowLayout.FindChild("monologue_base")->visible, 0);
    auto dialogue = MakeBox("dialogue", 0);
    dialogue->SetMonologueBaseVisible(0);
    EXPECT_EQ(dialogue->windowLayout.FindChild("monologue_base")->visible, 1);

    // ReleaseSkipButton unchecks the skip button and returns it to Normal.
    Controls::Button* skip = box->FindButton("tbU_SKIP");
    skip->checked = 1;
    skip->state = Controls::Pressed;
    box->ReleaseSkipButton();
    EXPECT_EQ(skip->checked, 0);
    EXPECT_EQ(skip->state, Controls::Normal);
    box->Finalize();
    dialogue->Finalize();
}

} // namespace
