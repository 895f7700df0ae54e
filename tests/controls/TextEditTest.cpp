/*
 * Tests a text entry control by driving it through a fake main window, which records message
 * listeners and replays character, composition, commit and key-down messages to them. The fixture
 * installs a fake clock, a fake message speed and a fake font-flag source, fills in text-edit
 * settings and writes a background picture before each test, and restores those sources
 * afterwards. Each test builds a field with MakeField, sends it messages and then checks the
 * entered text, the text input open count, the board count or the rendered pixels. Expected frames
 * are built with FillRect and Over, and Differences tolerates a channel error of one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/TextEdit.h"
#include "data/SettingManager.h"
#include "input/IMainWindow.h"
#include "input/InputManager.h"
#include "input/KeyCode.h"
#include "objects/LetterCache.h"
#include "platform/InputDevice.h"
#include "platform/TextInput.h"
#include "tests/controls/ControlFixture.h"
#include "tests/objects/TextFixture.h"

using Controls::TextEdit;

namespace {

// The main window as far as a text field sees it: it registers for messages
// and is sent them.
class FakeFrame : public Input::IMainWindow {
public:
    // The constructor makes this frame the main window and the destructor clears it again, so a
    // field can reach the frame only while the frame exists.
    FakeFrame() { SetMain(this); }
    ~FakeFrame() override { SetMain(nullptr); }

    void AddMessageListener(uint32_t message, Input::IMessageListener* listener) override
    {
        // Listeners are kept per message in the order they register, and adding the same listener
        // twice keeps both entries.
        listeners[message].push_back(listener);
    }
    void RemoveMessageListener(uint32_t message, Input::IMessageListener* listener) override
    {
        // Removes every entry of the listener and drops the message's key once no listeners
        // remain, so a fully unregistered field leaves the map empty, which is what the tests
        // check with listeners.empty().
        std::erase(listeners[message], listener);
        if (listeners[message].empty())
            listeners.erase(message);
    }
    void SetClosing(int) override {}
    int GetClosing() const override { return 0; }
    void PostClose() override {}
    void LeaveScreen() override {}
    Utility::Point GetScreenTopRight() const override { return {}; }

    void Send(uint32_t message, uintptr_t wParam, intptr_t lParam = 0)
    {
        // The loop runs over a copy of the list, so a listener that registers or unregisters while
        // handling a message does not disturb it; a message with no listeners is dropped silently.
        if (auto it = listeners.find(message); it != listeners.end())
            for (Input::IMessageListener* l : std::vector<Input::IMessageListener*>(it->second))
                l->OnMessage(this, message, wParam, lParam);
    }
    void Type(const std::string& ascii)
    {
        // Each byte is sent as its own character message, widened through unsigned char so that
        // bytes above 0x7F arrive as 128..255 instead of negative values.
        for (char c : ascii)
            Send(Input::MessageChar, static_cast<unsigned char>(c));
    }
    void Compose(const std::string& text, int start, int length)
    {
        // The composition lives on this stack frame and only its address travels in wParam, so a
        // listener can read it only during the call; the same holds for the string in Commit.
        const Input::Composition c{text, start, length};
        Send(Input::MessageImeComposition, reinterpret_cast<uintptr_t>(&c));
    }
    void Commit(const std::string& text)
    {
        Send(Input::MessageImeEndComposition, reinterpret_cast<uintptr_t>(&text));
    }
    // A repeated key is marked by an lParam of 1, a first press by 0.
    void Key(int key, bool repeat = false) { Send(Input::MessageKeyDown, static_cast<uintptr_t>(key), repeat ? 1 : 0); }

    std::map<uint32_t, std::vector<Input::IMessageListener*>> listeners;
};

// kField fills the written background pictures and kCaret is the configured caret colour; rendered
// pixels are matched against their low 24 bits.
constexpr uint32_t kField = 0xFF2040A0u;
constexpr uint32_t kCaret = 0xFFFF00FFu;

// A field at (8, 8) over a 40 x 12 background taken 4 rows down its picture,
// letters of size 10, a magenta caret.
class TextEditTest : public Testing::ControlFixture {
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        // g_now starts from a known value so that the blink test can step it by exact
        // milliseconds.
        TextTesting::g_now = 1000;
        Platform::SetClockSource(TextTesting::FakeClock);
        Objects::Text::SetMessageSpeedSource(TextTesting::FakeSpeed);
        Objects::TextLetter::SetFontFlagSource(TextTesting::FakeFontFlag);
        settings = std::make_unique<Setting::SettingManager>();
        Setting::TextEditSetting& s = settings->TextEdit;
        s.Font.Name = "メイリオ";
        s.Font.Size = 10;
        s.Font.ForeColor = static_cast<int32_t>(0xFFFFFFFFu);
        s.Font.LineColor = static_cast<int32_t>(0xFF30C060u);
        s.Font.WithShadow = 0;
        s.Font.WithLine = 0;
        s.TextureFile = "UI\\field.png";
        s.BaseUV = {0, 4};
        s.BaseSize = {40, 12};
        s.CaretColor = static_cast<int32_t>(kCaret);
        // The background is cut from row 4 of a 40 x 20 picture whose first 4 rows are another
        // colour, so a background drawn from the wrong rows would show that colour.
        WritePicture("UI/field.png", 40, 20, [](int, int y) { return y < 4 ? 0xFF00FF00u : kField; });
        frame = std::make_unique<FakeFrame>();
        // The text input open count is global, so the tests compare against this baseline instead
        // of against zero.
        openBefore = Platform::TextInput::OpenCount();
    }

    void TearDown() override
    {
        // The frame goes first, which clears the main window, then the settings; the letter cache
        // is emptied so no cached letters carry over into the next test.
        frame.reset();
        settings.reset();
        Objects::LetterCache::Get().Clear();
        Platform::SetClockSource(nullptr);
        Objects::Text::SetMessageSpeedSource(nullptr);
        Objects::TextLetter::SetFontFlagSource(nullptr);
        ControlFixture::TearDown();
    }

    std::unique_ptr<TextEdit> MakeField()
    {
        // The name "name" is the prefix that event logs use, as in "name:click".
        auto field = std::make_unique<TextEdit>();
        field->name = "name";
        field->x = 8.0f;
        field->y = 8.0f;
        field->Initialize();
        return field;
    }

    std::vector<uint32_t> Render(TextEdit& field)
    {
        // Draws only this field onto a black frame and returns the frame's pixels.
        BeginFrame(0x000000);
        field.Draw();
        return EndFrame();
    }

    // The picture blended "over" a frame at (atX, atY), straight alpha.
    static void Over(std::vector<uint32_t>& frame, const std::vector<uint32_t>& picture, int w, int h, int atX, int atY)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int fx = atX + x, fy = atY + y;
                if (fx < 0 || fy < 0 || fx >= kWidth || fy >= kHeight)
                    continue;
                const uint32_t s = picture[static_cast<size_t>(y) * w + x];
                uint32_t& d = frame[static_cast<size_t>(fy) * kWidth + fx];
                // Each colour channel becomes s*a + d*(1-a), rounded, and the result is always
                // opaque; for example, a source of 0x80FF0000 over black gives red 255*128/255 +
                // 0.5, which is 128. Pixels that fall outside the frame are skipped.
                const double a = (s >> 24) / 255.0;
                uint32_t out = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8)
                    out |= static_cast<uint32_t>(((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (1.0 - a) + 0.5)
                        << shift;
                d = out;
            }
    }

    static void FillRect(std::vector<uint32_t>& frame, int x0, int y0, int w, int h, uint32_t argb)
    {
        // The rectangle is clipped to the frame, so a field 320 wide whose left edge is at x -264
        // fills only its visible part.
        for (int y = std::max(0, y0); y < std::min(kHeight, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x0 + w); ++x)
                frame[static_cast<size_t>(y) * kWidth + x] = argb;
    }

    static int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        // Counts the pixels whose blue, green or red channel differs by more than 1, ignoring
        // alpha; a size mismatch adds one, so frames of different sizes never compare as equal.
        int bad = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 1) {
                    ++bad;
                    break;
                }
        return bad + static_cast<int>(a.size() != b.size());
    }

    std::unique_ptr<Setting::SettingManager> settings;
    std::unique_ptr<FakeFrame> frame;
    int openBefore = 0;
};

} // namespace

TEST_F(TextEditTest, InitializeBuildsTheFieldAndFinalizeTakesItDown)
{
    const size_t boardsBefore = manager->GetBoardCount();
    auto field = MakeField();
    ASSERT_NE(field->backgroundBoard, nullptr);
    ASSERT_NE(field->compositionBoard, nullptr);
    ASSERT_NE(field->caretBoard, nullptr);
    // Three new boards: the background, the composition and the caret.
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore + 3);
    EXPECT_EQ(field->width, 40);
    EXPECT_EQ(field->height, 12);
    EXPECT_EQ(field->GetWidth(), 0); // the object manager's hit test never picks it
    EXPECT_EQ(field->caretBoard->GetWidth(), 2);
    EXPECT_EQ(field->caretBoard->GetHeight(), 10);
    // As wide as the empty field's room for it: 40 less the insets, the
    // caret and the gaps around the composition.
    EXPECT_EQ(field->compositionTexture->Width(), 24);
    EXPECT_EQ(field->ime.GetWidth(), 24);
    // The texture is 64 rows tall whatever the font size; Over relies on that height below.
    EXPECT_EQ(field->compositionTexture->Height(), 64);
    EXPECT_EQ(Platform::TextInput::OpenCount(), openBefore + 1);
    EXPECT_TRUE(field->ime.IsOpen());
    // The composition's ink: the outline colour only when outlines are on.
    EXPECT_EQ(field->ime.GetTextColor(), 0xFFFFFFu);
    // Each of the four message kinds the field handles has exactly one listener.
    for (uint32_t m : {Input::MessageChar, Input::MessageImeComposition, Input::MessageImeEndComposition,
                       Input::MessageKeyDown})
        EXPECT_EQ(frame->listeners[m].size(), 1u) << m;

    // Finalize gives back all three boards, releases the composition texture, unregisters every
    // listener and closes text input.
    field->Finalize();
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
    EXPECT_EQ(field->compositionTexture, nullptr);
    EXPECT_TRUE(frame->listeners.empty());
    EXPECT_EQ(Platform::TextInput::OpenCount(), openBefore);
    EXPECT_FALSE(field->ime.IsOpen());

    // Outlined letters: the composition is drawn in the outline colour.
    settings->TextEdit.Font.WithLine = 1;
    // Initialize after Finalize builds the field again, so the same object can be used once more.
    field->Initialize();
    EXPECT_EQ(field->ime.GetTextColor(), 0x30C060u);
    field.reset(); // deleted without Finalize: still unregisters and gives its boards back
    EXPECT_TRUE(frame->listeners.empty());
    EXPECT_EQ(manager->GetBoardCount(), boardsBefore);
    EXPECT_EQ(Platform::TextInput::OpenCount(), openBefore);
}

TEST_F(TextEditTest, MissingBackgroundBuildsNothingAndListensToNothing)
{
    Testing::LogCapture log;
    // A texture file that does not exist leaves every board null, registers no listener and writes
    // a log line; Update and Draw are then called on the half-built field.
    settings->TextEdit.TextureFile = "UI\\none.png";
    auto field = MakeField();
    EXPECT_EQ(field->backgroundBoard, nullptr);
    EXPECT_EQ(field->caretBoard, nullptr);
    EXPECT_TRUE(frame->listeners.empty());
    EXPECT_FALSE(log.All().empty());
    field->Update();
    field->Draw();

    // A path that climbs out of the resource folder is refused the same way, with a log line
    // naming the texture file.
    settings->TextEdit.TextureFile = "..\\..\\etc\\passwd";
    field->Initialize();
    EXPECT_EQ(field->backgroundBoard, nullptr);
    EXPECT_TRUE(log.Contains("TextEdit: texture file"));
    field->Finalize();
}

TEST_F(TextEditTest, TypedCharactersArePrintableAsciiUpToFiveCharacters)
{
    auto field = MakeField();
    struct Case {
        const char* name;
        std::vector<uintptr_t> chars;
        std::string text;
    };
    // Each case starts from an empty field. In the first case '<' and '>' enter as the dot
    // character, and 'd' is dropped because the field holds five characters: A, b, dot, c, dot.
    const std::vector<Case> cases = {
        {"forbidden letters become dots and a sixth is dropped", {'A', 'b', '<', 'c', '>', 'd'}, "Ab・c・"},
        {"slash and at sign", {'/', 'x', '@'}, "・x@"},
        {"space and control characters are ignored", {' ', 'a', 0x1F, 0x7F, '\r', '\t', 8, 'b'}, "ab"},
        {"only ASCII is typed", {0xE9, 0x3042, '~', '!'}, "~!"},
    };
    for (const Case& c : cases) {
        field->ClearText();
        for (uintptr_t ch : c.chars)
            frame->Send(Input::MessageChar, ch);
        EXPECT_EQ(field->GetEnteredText(), c.text) << c.name;
    }
    // Enter does nothing, as a key or as a character.
    frame->Key(Input::DIK_RETURN);
    frame->Send(Input::MessageChar, '\r');
    // The "~!" left by the last case is unchanged, and it is two letters long.
    EXPECT_EQ(field->GetEnteredText(), "~!");
    EXPECT_EQ(field->text.GetLetterCount(), 2u);
    field->Finalize();
}

TEST_F(TextEditTest, BackspaceRemovesOneCharacterForEveryKeyDownAndRepeat)
{
    auto field = MakeField();
    // A one-letter composition is committed as two kana, then two ASCII letters are typed, which
    // makes four characters.
    frame->Compose("か", 0, 1);
    frame->Commit("かな");
    frame->Type("ab");
    ASSERT_EQ(field->GetEnteredText(), "かなab");
    const int penBefore = field->text.penX;
    // Removing a letter moves penX back.
    frame->Key(Input::DIK_BACK);
    EXPECT_EQ(field->GetEnteredText(), "かなa");
    EXPECT_LT(field->text.penX, penBefore);
    // Repeated presses count like first presses: these two remove 'a' and the second kana, and
    // each kana goes as one character although it is several UTF-8 bytes.
    frame->Key(Input::DIK_BACK, true);
    frame->Key(Input::DIK_BACK, true);
    EXPECT_EQ(field->GetEnteredText(), "か"); // a kana goes whole
    // A key other than backspace leaves the text alone.
    frame->Key(Input::DIK_A);
    EXPECT_EQ(field->GetEnteredText(), "か");
    // Three presses with one letter left: the last two land on an empty field, change nothing and
    // leave penX at 0.
    for (int i = 0; i < 3; ++i)
        frame->Key(Input::DIK_BACK, i > 0);
    EXPECT_EQ(field->GetEnteredText(), "");
    EXPECT_EQ(field->text.GetLetterCount(), 0u);
    EXPECT_EQ(field->text.penX, 0);

    // While composing, backspace edits the composition, not the text.
    frame->Type("xy");
    frame->Compose("か", 0, 1);
    frame->Key(Input::DIK_BACK);
    EXPECT_EQ(field->GetEnteredText(), "xy");
    field->Finalize();
}

TEST_F(TextEditTest, CompositionIsShownAndItsCommitEntered)
{
    auto field = MakeField();
    frame->Compose("にほん", 0, 3);
    // composing is 1 while a composition is taken up and 0 otherwise.
    EXPECT_EQ(field->composing, 1);
    EXPECT_EQ(field->ime.GetLastComposition(), "にほん");
    // The texture holds the controller's picture.
    const std::vector<uint32_t> picture = field->ime.GetPixels();
    EXPECT_EQ(Pixels(field->compositionTexture), picture);
    // At least one pixel is opaque pure red, so the picture is not blank.
    EXPECT_TRUE(std::any_of(picture.begin(), picture.end(), [](uint32_t p) { return p == 0xFFFF0000u; }));
    frame->Type("a"); // typed letters wait for the composition to end
    EXPECT_EQ(field->GetEnteredText(), "");

    struct Case {
        const char* name;
        std::string before;
        std::string committed;
        std::string text;
        bool shown = true; // the composition is taken up and drawn
    };
    // The limit is five characters and each kana counts as one, so with "abc" entered only "さし" of
    // "さしすせ" fits. "＠" and '<' become dots, control bytes are dropped, and a trailing incomplete
    // two-byte UTF-8 sequence becomes two replacement characters.
    const std::vector<Case> cases = {
        {"a commit is entered", "", "日本", "日本"},
        {"six kana committed at once enter the first five", "", "あいうえおか", "あいうえお"},
        {"with three entered only two more fit", "abc", "さしすせ", "abcさし"},
        {"forbidden strings are replaced", "", "＠a<b", "・a・b"},
        {"control characters are dropped", "", "な\nま\x01え", "なまえ"},
        {"broken UTF-8 becomes replacement characters", "", "a\xE3\x81", "a\uFFFD\uFFFD"},
        {"a cancelled composition enters nothing", "ab", "", "ab"},
        {"a full field refuses the composition and takes nothing more", "abcde", "ん", "abcde", false},
    };
    // Each case starts a composition, which a full field refuses, leaving composing at 0, and then
    // commits; after every commit composing is 0 and the last composition is empty.
    for (const Case& c : cases) {
        field->SetEnteredText(c.before);
        frame->Compose("x", 0, 0);
        EXPECT_EQ(field->composing, c.shown ? 1 : 0) << c.name;
        frame->Commit(c.committed);
        EXPECT_EQ(field->composing, 0) << c.name;
        EXPECT_EQ(field->GetEnteredText(), c.text) << c.name;
        EXPECT_EQ(field->ime.GetLastComposition(), "") << c.name;
    }
    field->Finalize();
}

TEST_F(TextEditTest, InactiveFieldTakesNothingAndShowsOnlyItsText)
{
    auto field = MakeField();
    frame->Type("Ab");
    field->Update();
    // While inactive, the field ignores typed letters, backspace, and a composition together with
    // its commit.
    field->SetActive(false);
    frame->Type("c");
    frame->Key(Input::DIK_BACK);
    frame->Compose("か", 0, 1);
    frame->Commit("か");
    EXPECT_EQ(field->GetEnteredText(), "Ab");
    EXPECT_EQ(field->composing, 0);

    // Drawn while inactive, the field matches its text drawn alone, so neither background nor
    // caret is drawn; the next check makes sure the text itself put some pixels down.
    const std::vector<uint32_t> shown = Render(*field);
    BeginFrame(0x000000);
    field->text.Draw();
    const std::vector<uint32_t> textOnly = EndFrame();
    EXPECT_EQ(Differences(shown, textOnly), 0);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));

    // A left press inside raises Click and makes it active again.
    Testing::EventLog events;
    events.Bind(*field);
    const Utility::Point outside{48, 8}; // the right edge is outside
    field->OnLeftButtonDown(&outside);
    EXPECT_TRUE(events.Take().empty());
    EXPECT_FALSE(field->IsActive());
    // (47, 19) is the last pixel inside: a 40 x 12 field at (8, 8) covers x 8..47 and y 8..19.
    const Utility::Point inside{47, 19};
    field->OnLeftButtonDown(&inside);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"name:click"});
    EXPECT_TRUE(field->IsActive());
    field->Finalize();
}

// Text input, and with it the input method, is on exactly while the field
// takes letters: active and not full. Letting go drops a composition.
TEST_F(TextEditTest, TextInputIsOnExactlyWhileTheFieldTakesLetters)
{
    auto field = MakeField();
    const Utility::Point inside{20, 12};
    const Utility::Point outside{100, 12};
    struct Step {
        const char* name;
        std::function<void()> act;
        bool on;
        std::string text;
    };
    // The steps run in order on one field, and each step leaves its state for the next. "ab" plus
    // three kana makes five characters, which fills the field, and a single backspace opens it
    // again.
    const std::vector<Step> steps = {
        {"an active empty field", [] {}, true, ""},
        {"letting go mid-composition", [&] { frame->Type("ab"); frame->Compose("か", 0, 1); field->SetActive(false); },
         false, "ab"},
        {"a press inside", [&] { field->OnLeftButtonDown(&inside); }, true, "ab"},
        {"a press elsewhere", [&] { field->OnLeftButtonDown(&outside); }, false, "ab"},
        {"a press inside again", [&] { field->OnLeftButtonDown(&inside); }, true, "ab"},
        {"a commit that fills it", [&] { frame->Compose("かなの", 0, 3); frame->Commit("仮名の"); }, false, "ab仮名の"},
        {"a composition refused while full", [&] { frame->Compose("か", 0, 1); frame->Type("z"); }, false, "ab仮名の"},
        {"backspace makes room", [&] { frame->Key(Input::DIK_BACK); }, true, "ab仮名"},
        {"typed to the brim", [&] { frame->Type("c"); }, false, "ab仮名c"},
        {"cleared", [&] { field->ClearText(); }, true, ""},
        {"set full", [&] { field->SetEnteredText("abcdefg"); }, false, "abcde"},
        {"set short", [&] { field->SetEnteredText("ab"); }, true, "ab"},
        {"finalized", [&] { field->Finalize(); }, false, "ab"},
    };
    // After every step, text input must be open exactly when the field is active and holds fewer
    // than five characters, and no composition may remain, not even one begun before letting go.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Platform::TextInput::OpenCount(), openBefore + (step.on ? 1 : 0)) << step.name;
        EXPECT_EQ(field->ime.IsOpen(), step.on) << step.name;
        EXPECT_EQ(field->composing, 0) << step.name;
        EXPECT_EQ(field->ime.GetLastComposition(), "") << step.name;
        EXPECT_EQ(field->GetEnteredText(), step.text) << step.name;
    }
}

// The field on a black frame: its background, the caret 4 pixels after the
// text and, while the input method composes, the composition 4 pixels after
// the pen with the caret 4 pixels after its last letter, clear of every
// letter of it. However long the composition, nothing is drawn outside the
// field, and its end stays in view next to the caret. A composition longer
// than the room uses all of it, in a field wider than the input method's
// first picture too: the caret ends 6 pixels from the field's right edge.
TEST_F(TextEditTest, DrawsBackgroundCaretAndCompositionInsideTheField)
{
    // Tall enough for the composition's letters: 28 rows from y 8, the
    // right edge at x 56 (a wide field reaches past the frame's left edge).
    constexpr int top = 8, bottom = 36, right = 56;
    struct Case {
        const char* name;
        int fieldWidth;
        std::string entered;
        std::vector<std::string> compositions; // sent in turn
        bool fillsTheRoom;
    };
    const std::vector<Case> cases = {
        {"no composition", 48, "", {}, false},
        {"a composition that fits", 48, "", {"か"}, false},
        {"a composition emptied by Backspace", 48, "", {"か", ""}, false},
        {"a composition longer than the room", 48, "", {"わたしのなまえはさくらです"}, true},
        {"a long composition after a name", 48, "ab", {"わたしのなまえ"}, true},
        {"a long composition in a wide empty field", 320, "", {"わたしのなまえはさくらですさくらです"}, true},
        {"a long composition after a letter in a wide field", 320, "a", {"わたしのなまえはさくらですさくらです"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The right edge stays at 56, so the 48-wide field starts at x 8 and the 320-wide field at
        // x -264, with only its right part on the frame.
        const int left = right - c.fieldWidth;
        const std::string picture = "UI/field" + std::to_string(c.fieldWidth) + ".png";
        // Each width gets its own plain background picture of 28 rows, which is used whole from
        // (0, 0).
        WritePicture(picture, c.fieldWidth, 28, [](int, int) { return kField; });
        settings->TextEdit.TextureFile = "UI\\field" + std::to_string(c.fieldWidth) + ".png";
        settings->TextEdit.BaseUV = {0, 0};
        settings->TextEdit.BaseSize = {c.fieldWidth, 28};
        auto field = MakeField();
        field->x = static_cast<float>(left);
        field->SetEnteredText(c.entered);
        for (const std::string& text : c.compositions)
            frame->Compose(text, static_cast<int>(text.size()), 0);
        const int drawn = field->ime.GetDrawnWidth();
        const bool shown = !c.compositions.empty() && !c.compositions.back().empty();
        EXPECT_EQ(drawn > 0, shown);
        // The caret is expected at pen + 4 + drawn width + 4 with a composition, and at pen + 6
        // without one; for an empty 48-wide field with no composition that is 8 + 0 + 6 = 14.
        const int caretX = shown ? left + field->text.penX + 4 + drawn + 4 : left + field->text.penX + 6;
        field->Update(); // the text follows the field
        const std::vector<uint32_t> rendered = Render(*field);

        // One pass over the frame counts non-black pixels outside the field and caret-coloured
        // pixels off the 2 x 10 caret at rows top+2..top+11. It also finds the rightmost
        // non-background pixel left of the caret, which marks where the composition's ink ends.
        int outside = 0, caretPixels = 0, caretElsewhere = 0, inkRight = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t rgb = rendered[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFFu;
                if (x < left || x >= right || y < top || y >= bottom) {
                    outside += rgb != 0;
                } else if (rgb == (kCaret & 0xFFFFFFu)) {
                    ++caretPixels;
                    caretElsewhere += x < caretX || x >= caretX + 2 || y < top + 2 || y >= top + 12;
                } else if (rgb != (kField & 0xFFFFFFu) && x < caretX) {
                    inkRight = std::max(inkRight, x);
                }
            }
        EXPECT_EQ(outside, 0) << "pixels drawn outside the field";
        EXPECT_EQ(caretPixels, 2 * 10);
        EXPECT_EQ(caretElsewhere, 0);
        // right - 6 is 50, the furthest the caret's right end may reach; a composition that fills
        // the room puts it exactly there.
        EXPECT_LE(caretX + 2, right - 6) << "the caret stands clear of the field's right edge";
        if (c.fillsTheRoom) {
            EXPECT_EQ(caretX + 2, right - 6) << "the composition leaves room of the field unused";
        }
        if (shown) {
            // The composition's last ink must lie within 8 pixels before the caret.
            EXPECT_GE(inkRight, caretX - 8) << "the composition's end stands next to the caret";
        }
        if (c.entered.empty()) {
            // The whole picture: the composition exactly where it belongs.
            std::vector<uint32_t> expected(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
            FillRect(expected, left, top, c.fieldWidth, 28, kField);
            FillRect(expected, caretX, top + 2, 2, 10, kCaret);
            if (shown)
                Over(expected, field->ime.GetPixels(), field->ime.GetWidth(), 64, left + 4, top);
            EXPECT_EQ(Differences(rendered, expected), 0);
        }
        field->Finalize();
    }
}

TEST_F(TextEditTest, CaretBlinksAboutOnceASecondAndThePointerBecomesAnIBeam)
{
    auto field = MakeField();
    EXPECT_EQ(field->caretBoard->quad->alpha, 255);
    // At +500 ms the caret is still shown and at +501 it turns off, so it switches only once more
    // than 500 ms have passed; 501 ms later it is back on.
    TextTesting::g_now += 500;
    field->Update();
    EXPECT_EQ(field->caretBoard->quad->alpha, 255); // not yet: more than 500 ms
    TextTesting::g_now += 1;
    field->Update();
    EXPECT_EQ(field->caretBoard->quad->alpha, 0);
    TextTesting::g_now += 501;
    field->Update();
    EXPECT_EQ(field->caretBoard->quad->alpha, 255);

    Input::InputManager input;
    struct Case {
        int x, y, active;
        int kind;
    };
    // The pointer is an IBeam only over the active field's rectangle, x 8..47 and y 8..19. It is
    // an Arrow at x 48, at y 20, or over an inactive field.
    const Case cases[] = {
        {8, 8, 1, Input::MouseDecorater::IBeam},
        {47, 19, 1, Input::MouseDecorater::IBeam},
        {48, 19, 1, Input::MouseDecorater::Arrow},
        {20, 20, 1, Input::MouseDecorater::Arrow},
        {20, 10, 0, Input::MouseDecorater::Arrow},
    };
    for (const Case& c : cases) {
        Platform::InputDevice::Get().OnPointer(c.x, c.y);
        field->SetActive(c.active != 0);
        decorater->Update();
        field->Update();
        EXPECT_EQ(decorater->GetRequestedKind(), c.kind) << c.x << "," << c.y;
    }
    field->Finalize();
}

// A name typed into the field stands as the shaper sets it at the field's
// size, and a letter taken back and typed again stands where it stood.
TEST_F(TextEditTest, ATypedNameStandsAsTheShaperSetsIt)
{
    settings->TextEdit.Font.Size = 24;
    auto field = MakeField();
    frame->Type("Avery");
    ASSERT_EQ(field->GetEnteredText(), "Avery");
    // The face layout is made at 24, the field's font size, so the expected letter positions are
    // computed at the same size.
    const TextTesting::FaceLayout face(24);
    TextTesting::ExpectSetAsShaped(field->text, "Avery", {"Avery"}, face);
    std::vector<int> placed;
    for (const auto& letter : field->text.letters)
        placed.push_back(letter->x);
    const int pen = field->text.penX;
    // Two backspaces take off 'y' and 'r'; typing them again must put every letter back at its old
    // x and restore penX.
    frame->Key(Input::DIK_BACK);
    frame->Key(Input::DIK_BACK, true);
    frame->Type("ry");
    std::vector<int> again;
    for (const auto& letter : field->text.letters)
        again.push_back(letter->x);
    EXPECT_EQ(again, placed);
    EXPECT_EQ(field->text.penX, pen);
    field->Finalize();
}
