#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/Button.h"
#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "graphics/TextureBoard.h"
#include "input/IMainWindow.h"
#include "platform/TextInput.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "screens/NameEntryScene.h"
#include "screens/NewGame.h"
#include "tests/support/rigs/ScreenRig.h"

namespace {

using Testing::ScreenRig;
using Scenes::NameEntryScene;

constexpr int kFadeFrames = 51;
constexpr int kSlideFrames = 81;
constexpr int kCircleUpdates = 34;

// The name entry made current and its first frame run (it initialises and
// takes its first fade step).
NameEntryScene* OpenEntry(ScreenRig& rig)
{
    auto* entry = rig.Open<NameEntryScene>("NameEntryScene");
    if (entry != nullptr)
        rig.Frame();
    return entry;
}

// Through the fade-in and the slide-in: the buttons answer, editing is on.
NameEntryScene* OpenReadyEntry(ScreenRig& rig)
{
    NameEntryScene* entry = OpenEntry(rig);
    if (entry != nullptr)
        rig.Frame(kFadeFrames + kSlideFrames - 1); // the cross-fade is long over
    return entry != nullptr && entry->GetPhase() == NameEntryScene::Entry ? entry : nullptr;
}

TEST(NameEntryScene, ThePhasesTake51And81Frames)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    NameEntryScene* entry = OpenEntry(rig);
    ASSERT_NE(entry, nullptr);
    // Text input stays off while the screen comes in and is on for editing.
    int textInputFrames = 0;
    int frames = 1;
    while (entry->GetPhase() == NameEntryScene::FadeIn && frames < 500) {
        textInputFrames += Platform::TextInput::IsActive() ? 1 : 0;
        rig.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, kFadeFrames);
    frames = 0;
    while (entry->GetPhase() == NameEntryScene::SlideIn && frames < 500) {
        textInputFrames += Platform::TextInput::IsActive() ? 1 : 0;
        rig.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, kSlideFrames);
    EXPECT_EQ(textInputFrames, 0);
    EXPECT_TRUE(entry->GetTextEdit().IsActive());
    EXPECT_TRUE(Platform::TextInput::IsActive());
    EXPECT_EQ(entry->GetTextEdit().GetEnteredText(), Scenes::DefaultGivenName);
    // The pictures arrived at their places in the layout.
    const Objects::Object* heroine = entry->GetLayout().FindChild("nameentry_heroine");
    ASSERT_NE(heroine, nullptr);
    EXPECT_FLOAT_EQ(heroine->x, 720.0f);
}

// Buttons and the field do nothing while the screen comes in: editing, and
// text input with it, waits for the pictures to arrive.
TEST(NameEntryScene, ButtonsAndTheFieldWaitForTheScreenToComeIn)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    NameEntryScene* entry = OpenEntry(rig);
    ASSERT_NE(entry, nullptr);
    rig.Settle();
    entry->GetTextEdit().SetEnteredText("");
    ASSERT_TRUE(rig.ClickChild("nameentry_reset"));
    EXPECT_EQ(entry->GetTextEdit().GetEnteredText(), "") << "reset answered during the fade-in";
    EXPECT_EQ(entry->GetPhase(), NameEntryScene::FadeIn);
    EXPECT_FALSE(entry->GetTextEdit().IsActive());
    ASSERT_TRUE(rig.ClickChild("nameentry_text"));
    EXPECT_EQ(entry->GetPhase(), NameEntryScene::FadeIn);
    EXPECT_FALSE(entry->GetTextEdit().IsActive()) << "a press in the field during the fade-in";
    EXPECT_FALSE(Platform::TextInput::IsActive());
}

TEST(NameEntryScene, EnterEndsEditingOnlyWithText)
{
    for (const bool withText : {true, false}) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        NameEntryScene* entry = OpenReadyEntry(rig);
        ASSERT_NE(entry, nullptr);
        if (!withText)
            entry->GetTextEdit().SetEnteredText("");
        rig.Press(SDL_SCANCODE_KP_ENTER);
        rig.Frame(2);
        EXPECT_EQ(entry->GetTextEdit().IsActive(), !withText);
        EXPECT_EQ(Platform::TextInput::IsActive(), !withText) << "text input follows editing";
        EXPECT_EQ(entry->GetPhase(), NameEntryScene::Entry) << "Enter never accepts the name";
    }
}

TEST(NameEntryScene, ResetRestoresTheDefaultName)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    NameEntryScene* entry = OpenReadyEntry(rig);
    ASSERT_NE(entry, nullptr);
    entry->GetTextEdit().SetEnteredText("abc");
    entry->GetTextEdit().SetActive(false);
    ASSERT_TRUE(rig.ClickChild("nameentry_reset"));
    rig.Frame(Controls::Button::ZoomUpdates + 1);
    EXPECT_EQ(entry->GetTextEdit().GetEnteredText(), Scenes::DefaultGivenName);
    EXPECT_TRUE(entry->GetTextEdit().IsActive());
}

// OK with an empty field turns editing on and says why it was refused: the
// hint under the field shows until a letter is typed.
TEST(NameEntryScene, OkWithoutANameKeepsEditing)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    NameEntryScene* entry = OpenReadyEntry(rig);
    ASSERT_NE(entry, nullptr);
    Objects::Object* hint = entry->GetLayout().FindChild(NameEntryScene::EmptyNameHint);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->visible, 0);
    entry->GetTextEdit().SetEnteredText("");
    entry->GetTextEdit().SetActive(false);
    ASSERT_TRUE(rig.ClickChild("nameentry_ok"));
    rig.Frame(Controls::Button::ZoomUpdates + 1);
    EXPECT_EQ(entry->GetPhase(), NameEntryScene::Entry);
    EXPECT_TRUE(entry->GetTextEdit().IsActive());
    EXPECT_EQ(hint->visible, 1);
    EXPECT_EQ(hint->alpha, 255);
    entry->GetTextEdit().SetEnteredText("あ");
    rig.Frame();
    EXPECT_EQ(hint->visible, 0);
}

// The accepted name, as the story will show it: the characters that would
// open markup in a script become "・", in the field, the play data and the
// name the next title restores; then the circles, and the first scenario
// at its first line in the 34th update.
TEST(NameEntryScene, TheAcceptedNameIsFilteredStoredAndTheScenarioStarts)
{
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"a<b", "a・b"}, {"a/b", "a・b"}, {"a＠b", "a・b"}, {"a>b", "a・b"}, {"a\"b", "a・b"}, {"はるか", "はるか"},
    };
    for (const Case& c : cases) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        NameEntryScene* entry = OpenReadyEntry(rig);
        ASSERT_NE(entry, nullptr);
        entry->GetTextEdit().SetEnteredText(c.typed);
        ASSERT_TRUE(rig.ClickChild("nameentry_ok"));
        // The button's zoom runs, then its click; the updates are counted from it.
        int updates = 0;
        while (entry->GetPhase() != NameEntryScene::Closing && updates < 100) {
            rig.Frame();
            ++updates;
        }
        ASSERT_EQ(entry->GetPhase(), NameEntryScene::Closing) << c.typed;
        EXPECT_EQ(entry->GetTextEdit().GetEnteredText(), c.stored);
        EXPECT_EQ(Variable::PlayData::GetInstance()->givenName, c.stored);
        EXPECT_EQ(Variable::SystemVariableManager::GetInstance()->GetString("lastfirstname"), c.stored);
        EXPECT_EQ(entry->GetCircleCount(), 5u);
        // The click's frame ran the first circle update.
        updates = 1;
        while (rig.CurrentName() == "name entry" && updates < 200) {
            rig.Frame();
            ++updates;
        }
        EXPECT_EQ(updates, kCircleUpdates) << c.typed;
        ASSERT_EQ(rig.CurrentName(), "scenario");
        auto* scenario = rig.CurrentAs<Scenes::ScenarioScene>();
        const std::string script = Setting::SettingManager::GetInstance()->System.StartScriptFile;
        EXPECT_EQ(scenario->GetConductor().scriptFile, script);
        EXPECT_EQ(Variable::PlayData::GetInstance()->scriptFile, script);
        EXPECT_EQ(scenario->GetParent(), nullptr);
    }
}

// Editing ends at a press beside the field and once the name is accepted;
// a press in the field starts it again, but not while the circles play.
TEST(NameEntryScene, APressBesideTheFieldEndsEditingAndTheCirclesKeepItOff)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    NameEntryScene* entry = OpenReadyEntry(rig);
    ASSERT_NE(entry, nullptr);
    int fieldX = 0, fieldY = 0;
    ASSERT_TRUE(rig.ChildCentre("nameentry_text", fieldX, fieldY));
    rig.Click(200, 150);
    rig.Frame(2);
    EXPECT_FALSE(entry->GetTextEdit().IsActive());
    EXPECT_FALSE(Platform::TextInput::IsActive());
    rig.Click(fieldX, fieldY);
    rig.Frame(2);
    EXPECT_TRUE(entry->GetTextEdit().IsActive());
    EXPECT_TRUE(Platform::TextInput::IsActive());

    ASSERT_TRUE(rig.ClickChild("nameentry_ok"));
    ASSERT_TRUE(rig.FrameUntil([&] { return entry->GetPhase() == NameEntryScene::Closing; }, 60));
    EXPECT_FALSE(Platform::TextInput::IsActive());
    rig.Click(fieldX, fieldY);
    rig.Frame(2);
    ASSERT_EQ(entry->GetPhase(), NameEntryScene::Closing);
    EXPECT_FALSE(entry->GetTextEdit().IsActive()) << "a press in the field while the circles play";
    EXPECT_FALSE(Platform::TextInput::IsActive());
}

// A start script that is not there, or is there with no bytes, does not
// take the player to a scenario that ends at once: the name stays, the
// entry answers again, and the log names the file and what is wrong.
TEST(NameEntryScene, AStartScriptThatDoesNotOpenKeepsTheEntry)
{
    const struct {
        const char* name;
        const char* script;  // written with no bytes; nullptr: not written
        const char* logged;
    } cases[] = {
        {"missing", nullptr, "scenario file open error(no_such_story)"},
        {"empty", "empty_story", "scenario file open error(empty_story): the file is empty: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        const std::string script = c.script != nullptr ? c.script : "no_such_story";
        if (c.script != nullptr)
            rig.WriteRawScript(script, "");
        Setting::SettingManager::GetInstance()->System.StartScriptFile = script;
        NameEntryScene* entry = OpenReadyEntry(rig);
        ASSERT_NE(entry, nullptr);
        entry->GetTextEdit().SetEnteredText("澪");
        entry->GetTextEdit().SetActive(false);
        rig.log.Clear();
        ASSERT_TRUE(rig.ClickChild("nameentry_ok"));
        rig.Frame(Controls::Button::ZoomUpdates + kCircleUpdates + 5);
        EXPECT_EQ(rig.CurrentName(), "name entry");
        EXPECT_EQ(entry->GetPhase(), NameEntryScene::Entry);
        EXPECT_TRUE(entry->GetTextEdit().IsActive());
        EXPECT_EQ(entry->GetTextEdit().GetEnteredText(), "澪");
        EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.All();
        EXPECT_TRUE(rig.log.Contains("new game not started: its script \"" + script + "\" does not open"))
            << rig.log.All();
        if (c.script != nullptr) {
            EXPECT_TRUE(rig.log.Contains("Resource/Scenario/" + script + ".qv")) << rig.log.All();
        }
    }
}

TEST(NameEntryScene, BackLeavesForANewTitle)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_NE(OpenEntry(rig), nullptr);
    rig.Click(512, 300, SDL_BUTTON_RIGHT);
    rig.Frame(3);
    EXPECT_EQ(rig.CurrentName(), "title");
}

// The input method is told where the field is, in window coordinates, so
// that its candidates open just below it: windowed and full screen.
TEST(NameEntryScene, TheInputMethodIsPlacedAtTheField)
{
    struct Case {
        bool fullscreen; // on a desktop of twice the game size
        int x, y;        // the field's top left in the window
    } cases[] = {{false, 352, 240}, {true, 704, 480}};
    for (const Case& c : cases) {
        ScreenRig rig;
        ASSERT_TRUE(rig.Ok());
        NameEntryScene* entry = OpenReadyEntry(rig);
        ASSERT_NE(entry, nullptr);
        Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
        if (c.fullscreen) {
            graphics->SetDesktopModeForTesting({2048, 1152, 32});
            ASSERT_TRUE(graphics->SetFullscreenParameters());
        }
        rig.Frame();
        if (c.fullscreen)
            graphics->SetWindowedParameters();
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(Platform::TextInput::GetRect(x, y, w, h));
        EXPECT_EQ(x, c.x) << c.fullscreen;
        EXPECT_EQ(y, c.y) << c.fullscreen;
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
    }
}

// The name a player is composing in the input method, unconverted, is longer
// than the room the given name leaves: it stays inside the field, its end in
// view where the caret stands after it. Every pixel the composition changes
// in the drawn frame lies within the field, the caret's too.
TEST(NameEntryScene, ALongCompositionStaysInsideTheField)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    NameEntryScene* entry = OpenReadyEntry(rig);
    ASSERT_NE(entry, nullptr);
    Controls::TextEdit& field = entry->GetTextEdit();
    ASSERT_EQ(field.GetEnteredText(), Scenes::DefaultGivenName);
    ASSERT_NE(field.caretBoard, nullptr);
    field.caretBoard->quad->alpha = 255; // not in the blink's dark half
    const auto draw = [&] {
        rig.DrawFrame();
        return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
    };
    const Testing::Picture plain = draw();
    const int caretAlone = field.caretBoard->x;
    const std::string typed = "わたしのなまえはさくらです";
    const Input::Composition composition{typed, 13, 0};
    field.OnMessage(nullptr, Input::MessageImeComposition, reinterpret_cast<uintptr_t>(&composition), 0);
    ASSERT_EQ(field.composing, 1);
    const Testing::Picture composing = draw();
    ASSERT_EQ(composing.argb.size(), plain.argb.size());

    const int left = static_cast<int>(field.x), top = static_cast<int>(field.y);
    const int right = left + field.width, bottom = top + field.height;
    int outside = 0, inkRight = -1;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            if (plain.At(x, y) == composing.At(x, y))
                continue;
            if (x < left || x >= right || y < top || y >= bottom)
                ++outside;
            else if (x < field.caretBoard->x)
                inkRight = std::max(inkRight, x);
        }
    EXPECT_EQ(outside, 0) << "pixels changed outside the field";
    const int caret = field.caretBoard->x;
    EXPECT_GT(caret, caretAlone);
    EXPECT_LE(caret + 2, right - 4) << "the caret stands inside the field, clear of its border";
    EXPECT_GE(inkRight, caret - 8) << "the composition's end stands next to the caret";
}

} // namespace
