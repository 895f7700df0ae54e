#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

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
    // After each step: SDL's own text-input state, no composition shown, the text.
    const auto expect = [&](const char* step, bool on, const std::string& text) {
        Pump();
        EXPECT_EQ(SDL_IsTextInputActive() == SDL_TRUE, on) << step;
        EXPECT_EQ(field.composing, 0) << step;
        EXPECT_EQ(field.GetEnteredText(), text) << step;
    };
    expect("open", true, "");
    Editing("さくら", 0, 3);
    Input("桜");
    Editing("", 0, 0);
    expect("a commit", true, "桜");
    Editing("か", 0, 1);
    Pump();
    ASSERT_EQ(field.composing, 1);
    field.SetActive(false);
    expect("editing ends mid-composition", false, "桜");
    field.OnLeftButtonDown(&inside);
    expect("a click in the field", true, "桜");
    Key(SDL_SCANCODE_A);
    Input("abcd");
    expect("typed to the brim", false, "桜abcd");
    Editing("か", 0, 1);
    expect("a composition is refused", false, "桜abcd");
    Key(SDL_SCANCODE_BACKSPACE);
    expect("backspace makes room", true, "桜abc");
    field.OnLeftButtonDown(&outside);
    expect("a click elsewhere", false, "桜abc");
    field.Finalize();
}
