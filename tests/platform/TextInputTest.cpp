#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/Events.h"
#include "platform/TextInput.h"
#include "platform/Window.h"

namespace {

// Takes the next event of a type the engine's pump translates, skipping the
// window system's own. A poll can come back empty once at the end of SDL's
// poll cycle even with events queued behind it, so an empty poll is tried
// again a few times.
bool NextOf(Platform::EventType type, Platform::Event& out)
{
    int empty = 0;
    for (int i = 0; i < 100 && empty < 3; ++i) {
        if (!Platform::PollEvent(out)) {
            ++empty;
            continue;
        }
        if (out.type == type)
            return true;
    }
    return false;
}

} // namespace

TEST(TextInput, OffAtStartUpAndOnWhileAnyFieldHoldsIt)
{
    Platform::VideoSystem video;
    ASSERT_TRUE(video.Ok());
    // SDL starts text input with its video; the engine has it off.
    EXPECT_FALSE(Platform::TextInput::IsActive());

    Platform::TextInput::Open();
    EXPECT_TRUE(Platform::TextInput::IsActive());
    Platform::TextInput::Open(); // a second field
    Platform::TextInput::Close();
    EXPECT_TRUE(Platform::TextInput::IsActive()) << "the other field still holds it";
    Platform::TextInput::Close();
    EXPECT_FALSE(Platform::TextInput::IsActive());
    Platform::TextInput::Close(); // unbalanced: ignored
    EXPECT_EQ(Platform::TextInput::OpenCount(), 0);
    Platform::TextInput::Open();
    EXPECT_TRUE(Platform::TextInput::IsActive());
    Platform::TextInput::Close();
}

TEST(TextInput, EditingTextAndKeyEventsAreTranslated)
{
    Platform::VideoSystem video;
    ASSERT_TRUE(video.Ok());
    Platform::TextInput::Open();
    Platform::Event drain;
    while (Platform::PollEvent(drain)) {
    }

    // A composition longer than the short event holds comes as the long
    // event, whose text SDL allocated and the pump frees.
    const std::string longText = "とてもながいへんかんちゅうのぶんしょう"; // 57 bytes
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.windowID = 7;
    e.editExt.text = SDL_strdup(longText.c_str());
    e.editExt.start = 2;
    e.editExt.length = 3;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Platform::Event out;
    ASSERT_TRUE(NextOf(Platform::EventType::TextEditing, out));
    EXPECT_EQ(out.text, longText);
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out.y, 3);
    EXPECT_EQ(out.windowId, 7u);

    e = SDL_Event{};
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = 7;
    SDL_strlcpy(e.edit.text, "かな", sizeof e.edit.text);
    e.edit.start = 0;
    e.edit.length = 2;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    ASSERT_TRUE(NextOf(Platform::EventType::TextEditing, out));
    EXPECT_EQ(out.text, "かな");
    EXPECT_EQ(out.y, 2);

    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = 7;
    SDL_strlcpy(e.text.text, "仮名", sizeof e.text.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    ASSERT_TRUE(NextOf(Platform::EventType::TextInput, out));
    EXPECT_EQ(out.text, "仮名");

    // Backspace held down: the first press, then repeats.
    for (int repeat : {0, 1}) {
        e = SDL_Event{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = 7;
        e.key.repeat = static_cast<Uint8>(repeat);
        e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        ASSERT_TRUE(NextOf(Platform::EventType::KeyDown, out));
        EXPECT_EQ(out.key, 0x0E);
        EXPECT_EQ(out.repeat, repeat == 1);
    }
    Platform::TextInput::Close();
}
