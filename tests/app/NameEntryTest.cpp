#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "controls/TextEdit.h"
#include "input/KeyCode.h"
#include "platform/Events.h"
#include "platform/TextInput.h"
#include "tests/support/TestSupport.h"

namespace {

// The demo game's window with a name field built from its settings, fed
// events the way the input method and the keyboard send them through SDL.
class NameEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create(Testing::GameDir().string()));
        id = frame.GetWindow().GetId();
        Pump();
    }

    void TearDown() override { frame.Destroy(); }

    // Handles every waiting event as the application loop does, batch by batch.
    void Pump()
    {
        Platform::Event event;
        for (int batch = 0; batch < 3; ++batch) {
            while (Platform::PollEvent(event))
                frame.HandleEvent(event);
            frame.AfterEvents();
        }
    }

    void Editing(const std::string& text, int start, int length)
    {
        SDL_Event e{};
        if (text.size() >= sizeof e.edit.text) {
            e.type = SDL_TEXTEDITING_EXT;
            e.editExt.windowID = id;
            e.editExt.text = SDL_strdup(text.c_str());
            e.editExt.start = start;
            e.editExt.length = length;
        } else {
            e.type = SDL_TEXTEDITING;
            e.edit.windowID = id;
            SDL_strlcpy(e.edit.text, text.c_str(), sizeof e.edit.text);
            e.edit.start = start;
            e.edit.length = length;
        }
        SDL_PushEvent(&e);
    }
    void Input(const std::string& text)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    void Key(SDL_Scancode code, bool repeat = false)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }

    CMainFrame frame;
    uint32_t id = 0;
};

} // namespace

TEST_F(NameEntryTest, NamesAreTypedAndComposedThroughTheWindow)
{
    // Text input is off after start-up, on while the field is open.
    EXPECT_FALSE(Platform::TextInput::IsActive());
    Controls::TextEdit field;
    field.x = 600;
    field.y = 20;
    field.Initialize();
    ASSERT_NE(field.backgroundBoard, nullptr) << "the demo's field picture";
    EXPECT_EQ(field.width, 320);
    EXPECT_EQ(field.height, 40);
    EXPECT_TRUE(Platform::TextInput::IsActive());

    // Typed keys: the key-down comes first, then its character.
    for (const char* c : {"H", "a", " ", "<"}) {
        Key(SDL_SCANCODE_A);
        Input(c);
    }
    Pump();
    EXPECT_EQ(field.GetEnteredText(), "Ha・");

    // A composition, converted, then committed.
    Editing("なまえ", 0, 0);
    Pump();
    EXPECT_EQ(field.composing, 1);
    EXPECT_EQ(field.ime.GetLastComposition(), "なまえ");
    Editing("名前", 0, 2);
    Pump();
    EXPECT_EQ(field.ime.GetLastComposition(), "名前");
    Input("名前");
    Editing("", 0, 0);
    Pump();
    EXPECT_EQ(field.composing, 0);
    EXPECT_EQ(field.GetEnteredText(), "Ha・名前");

    // Backspace held: the first press and two repeats take three characters.
    Key(SDL_SCANCODE_BACKSPACE);
    Key(SDL_SCANCODE_BACKSPACE, true);
    Key(SDL_SCANCODE_BACKSPACE, true);
    Pump();
    EXPECT_EQ(field.GetEnteredText(), "Ha");

    // A composition too long for the short editing event, committed whole in
    // two pieces: the field keeps what fits.
    const std::string longer = "ながいながいなまえです";
    Editing(longer, 0, 11);
    Pump();
    EXPECT_EQ(field.ime.GetLastComposition(), longer);
    Input("長い長い");
    Input("名前です");
    Pump();
    EXPECT_EQ(field.GetEnteredText(), "Ha長い長");

    // Enter does nothing.
    Key(SDL_SCANCODE_RETURN);
    Pump();
    EXPECT_EQ(field.GetEnteredText(), "Ha長い長");

    field.Finalize();
    EXPECT_FALSE(Platform::TextInput::IsActive());
}

// SDL's text input follows the field: off once it lets go, so that nothing
// is composed out of sight, on again at a click in it, off while it is
// full, where the input method's composition is refused.
TEST_F(NameEntryTest, TextInputFollowsTheField)
{
    Controls::TextEdit field;
    field.x = 600;
    field.y = 20;
    field.Initialize();
    ASSERT_NE(field.backgroundBoard, nullptr);
    const Utility::Point inside{700, 40};
    const Utility::Point outside{100, 40};
    struct Step {
        const char* name;
        std::function<void()> act;
        bool on;
        std::string text;
    };
    const std::vector<Step> steps = {
        {"open", [] {}, true, ""},
        {"a commit", [&] { Editing("さくら", 0, 3); Input("桜"); Editing("", 0, 0); }, true, "桜"},
        {"editing ends mid-composition", [&] { Editing("か", 0, 1); Pump(); field.SetActive(false); }, false, "桜"},
        {"a click in the field", [&] { field.OnLeftButtonDown(&inside); }, true, "桜"},
        {"typed to the brim", [&] { Key(SDL_SCANCODE_A); Input("abcd"); }, false, "桜abcd"},
        {"a composition is refused", [&] { Editing("か", 0, 1); }, false, "桜abcd"},
        {"backspace makes room", [&] { Key(SDL_SCANCODE_BACKSPACE); }, true, "桜abc"},
        {"a click elsewhere", [&] { field.OnLeftButtonDown(&outside); }, false, "桜abc"},
    };
    for (const Step& step : steps) {
        step.act();
        Pump();
        EXPECT_EQ(SDL_IsTextInputActive() == SDL_TRUE, step.on) << step.name;
        EXPECT_EQ(field.composing, 0) << step.name;
        EXPECT_EQ(field.GetEnteredText(), step.text) << step.name;
    }
    field.Finalize();
}
