/*
 * Drives the scenario scene's text commands through a ScenarioRig and checks what they leave
 * behind. Each case writes a script, resets the window's font and colour stack, starts the script
 * in a play mode and runs one frame. The test then reads the text box's body, name plate, tips
 * areas and rubies, and the backlog kept by HistoryManager. Some tests skip the script and hand a
 * single Element straight to the executor's Dispatch. The fixture pins the message speed source to
 * a function returning 0 and sets the given name that %name% expands to. The last test draws the
 * page and compares it pixel by pixel with the same letters drawn through Objects::Text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/PlayData.h"
#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "data/SettingManager.h"
#include "objects/ObjectManager.h"
#include "objects/Place.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "scenario/Element.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/LetterCommand.h"
#include "tests/objects/TextFixture.h"
#include "tests/support/rigs/ScenarioRig.h"

namespace {

using Scenario::PlayJump;
using Scenario::PlayNormal;
using Scenario::PlaySkipAll;
using Scenario::PlaySkipRead;

// The window's body font. Play restores it before every case, and it is why the expected face
// strings read メイリオ24.
const std::string kBodyFont = Objects::MakeFontSpec("メイリオ", 24);
// Opaque white, which Play leaves as the only entry of the colour stack. A case expecting it after
// a colour tag means the tag pushed nothing, or its end popped back to this base.
constexpr uint32_t kBodyColor = 0xFFFFFFFFu;

// The text commands on the real scenario scene: a script in code page 932,
// played in a play mode, with or without a choice's item block open.
class TextCommandsTest : public ::testing::Test {
protected:
    // A rig that failed to load stops the test here. The zero speed and the name ゆう then hold for
    // every case, and the plate and backlog expectations that show ゆう depend on that name.
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ok());
        Objects::Text::SetMessageSpeedSource([] { return 0; });
        Variable::PlayData::GetInstance()->givenName = "ゆう";
    }
    // Clears the speed source again, so the function set in SetUp does not outlast this test.
    void TearDown() override { Objects::Text::SetMessageSpeedSource(nullptr); }

    // The mode is set before Start. The choice-block flag is set after Start, so whatever Start
    // leaves there is replaced before the frame runs. Clearing the log makes only this case's
    // messages count, and exactly one frame is run.
    void Play(const std::vector<std::string>& lines, int mode = PlayNormal, int selectItem = 0)
    {
        rig.WriteScript("text", lines);
        // The font and the colours outlive a page; each case starts from
        // the window's settings.
        if (Objects::TextBox* box = rig.Box()) {
            // assign(1, ...) cuts the stack back to a single base entry, so a colour pushed by an
            // earlier case cannot reach the next one.
            box->body.colorStack.assign(1, kBodyColor);
            box->body.fontSpec = kBodyFont;
        }
        rig.Conductor().playMode = mode;
        rig.Start("text");
        rig.Conductor().selectItemFlag = selectItem;
        rig.log.Clear();
        rig.Frame();
    }
    // One element straight to its command; the command's result.
    int Dispatch(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& attributes)
    {
        // The element gets no line and no script around it. The returned int is the command's own
        // result code, which the tests compare directly.
        Scenario::Element element(tag);
        for (const auto& [name, value] : attributes)
            element.AddAttribute(name, value);
        return rig.Conductor().GetExecutor().Dispatch(&element);
    }
    Objects::TextBox& Box() { return *rig.Box(); }
    // Joins each letter's face and size, so a メイリオ letter of size 24 gives メイリオ24. One vector then
    // checks the font name and size of every letter in order.
    std::vector<std::string> Faces()
    {
        std::vector<std::string> faces;
        for (const auto& letter : Box().body.letters)
            faces.push_back(letter->face + std::to_string(letter->size));
        return faces;
    }

    Testing::ScenarioRig rig;
};

// One row of the table test: the script and how it is played, then the expected body text, letter
// faces, top colour, plate text, heroine flag and log.
struct TextCase {
    const char* what;
    std::vector<std::string> lines;
    int mode;
    int selectItem;
    // The page: its text, the faces of its letters, the top colour.
    std::string text;
    std::vector<std::string> faces;
    uint32_t color;
    // Compared as empty whenever the box has no speakerName, whatever text the plate still holds.
    std::string plate;
    // 1 only where the speaker line is exactly %name%. The case with text after the name,
    // ＠%name%の母, expects 0.
    int heroine;
    // Empty means the log must hold no messages at all. Otherwise it is a string the log must
    // contain.
    std::string log;
};

TEST_F(TextCommandsTest, PagesOverPlayModesAndChoiceBlocks)
{
    const std::string m24 = "メイリオ24";
    // Worked colour cases: ff8040 becomes 0x00FF8040, and ff80401234 gives the same value, so only
    // six hex digits are read. In a jump with the choice flag set to 1, the font, name and colour
    // lines leave no text, no faces, no plate and the window's colour.
    const std::vector<TextCase> cases = {
        {"two letters and a line feed", {"あい"}, PlayNormal, 0, "あい<br>", {m24, m24}, kBodyColor, "", 0, ""},
        {"jump mode passes text over", {"<font name=\"ＭＳ ゴシック\" size=\"30\">＠少女", "あ<color value=\"ff0000\">"},
         PlayJump, 1, "", {}, kBodyColor, "", 0, ""},
        {"the player alone speaks", {"＠%name%", "あ"}, PlayNormal, 0, "あ<br>", {m24}, kBodyColor, "ゆう", 1, ""},
        {"the player's name and more", {"＠%name%の母", "あ"}, PlayNormal, 0, "あ<br>", {m24}, kBodyColor, "ゆうの母",
         0, ""},
        {"a colour of six digits", {"<color value=\"ff8040\">あ"}, PlayNormal, 0, "あ<br>", {m24}, 0x00FF8040u, "", 0,
         ""},
        {"only six digits are read", {"<color value=\"ff80401234\">"}, PlayNormal, 0, "", {}, 0x00FF8040u, "",
         0, ""},
        {"no colour inside a choice block", {"<color value=\"ff0000\">"}, PlayNormal, 1, "", {}, kBodyColor,
         "", 0, ""},
        {"a stray /color keeps the window's colour", {"</color></color>あ"}, PlayNormal, 0, "あ<br>", {m24},
         kBodyColor, "", 0, ""},
        {"a colour and its end", {"<color value=\"ff0000\">あ</color>い"}, PlayNormal, 0, "あい<br>", {m24, m24},
         kBodyColor, "", 0, ""},
        {"fonts do not nest", {"<font name=\"ＭＳ ゴシック\" size=\"30\">あ<font name=\"x\" size=\"40\"></font>い"},
         PlayNormal, 0, "あい<br>", {"ＭＳ ゴシック30", m24}, kBodyColor, "", 0, ""},
        {"font without a name", {"<font size=\"30\">あ"}, PlayNormal, 0, "あ<br>", {m24}, kBodyColor, "", 0,
         "<font>：nameの指定が必要です。"},
        {"font without a size", {"<font name=\"x\">"}, PlayNormal, 0, "", {}, kBodyColor, "", 0,
         "<font>:sizeの指定が必要です。"},
        {"font size no number", {"<font name=\"x\" size=\"abc\">あ"}, PlayNormal, 0, "あ<br>", {m24}, kBodyColor, "",
         0, "<font>：sizeは1～99の間で指定してください。(abc)"},
        {"font size 0", {"<font name=\"x\" size=\"0\">"}, PlayNormal, 0, "", {}, kBodyColor, "", 0,
         "<font>：sizeは1～99の間で指定してください。(0)"},
        {"font size 150", {"<font name=\"x\" size=\"150\">あ"}, PlayNormal, 0, "あ<br>", {m24}, kBodyColor, "", 0,
         "<font>：sizeは1～99の間で指定してください。(150)"},
        {"colour without a value", {"<color>"}, PlayNormal, 0, "", {}, kBodyColor, "", 0,
         "<color>：valueの指定が必要です。"},
        {"ruby without a value", {"<ruby>あ</ruby>"}, PlayNormal, 0, "あ<br>", {m24}, kBodyColor, "", 0, ""},
        {"a stray /ruby", {"</ruby>あ"}, PlayNormal, 0, "あ<br>", {m24}, kBodyColor, "", 0, ""},
        {"the letters of a ruby wait for its end", {"<ruby value=\"かんじ\">漢字</ruby>だ"}, PlayNormal, 0,
         "漢字だ<br>", {m24, m24, m24}, kBodyColor, "", 0, ""},
        {"a ruby inside an open ruby closes it first",
         {"<ruby value=\"あ\">亜<ruby value=\"い\">井</ruby>"}, PlayNormal, 0, "亜井<br>", {m24, m24}, kBodyColor,
         "", 0, "<ruby>：前のrubyが閉じられていません。(い)"},
    };
    for (const TextCase& c : cases) {
        // Labels any failure with the case's description, since all cases share one test.
        SCOPED_TRACE(c.what);
        Play(c.lines, c.mode, c.selectItem);
        Objects::TextBox& box = Box();
        EXPECT_EQ(box.body.text, c.text);
        EXPECT_EQ(Faces(), c.faces);
        EXPECT_EQ(box.body.CurrentColor(), c.color);
        // A plate left over from an earlier speaker counts as empty once speakerName is cleared.
        EXPECT_EQ(box.speakerName.empty() ? std::string() : box.namePlate.text, c.plate);
        EXPECT_EQ(box.heroineSpeaker, c.heroine);
        // No case may leave ruby mode open. This includes the nested case, where the inner ruby
        // closes the outer one and logs the reading it came with.
        EXPECT_EQ(box.body.rubyOpen, 0);
        if (c.log.empty())
            EXPECT_TRUE(rig.log.Messages().empty()) << rig.log.All();
        else
            EXPECT_TRUE(rig.log.Contains(c.log)) << rig.log.All();
    }
}

TEST_F(TextCommandsTest, TheReadingStandsCentredOverItsBase)
{
    // 前 comes before the base, so the base 漢字 starts at letter index 1. The reading かんじ becomes
    // three letters of size 12, against the body's 24.
    Play({"前<ruby value=\"かんじ\">漢字</ruby>"});
    const Objects::DecorativeText& body = Box().body;
    ASSERT_EQ(body.rubies.size(), 1u);
    const Objects::Ruby& ruby = *body.rubies[0];
    EXPECT_EQ(ruby.readingCharacters, (std::vector<std::string>{"か", "ん", "じ"}));
    EXPECT_TRUE(ruby.baseCharacters.empty());
    EXPECT_EQ(ruby.laidOut, 1);
    EXPECT_EQ(ruby.firstBaseIndex, 1);
    ASSERT_EQ(ruby.reading.GetLetterCount(), 3u);
    EXPECT_EQ(ruby.reading.GetLetter(0)->face + std::to_string(ruby.reading.GetLetter(0)->size), "メイリオ12");
    // The base began at the first letter's advance and ran to the pen.
    const int noted = body.GetLetter(0)->GetWidth() - 8;
    const int base = body.GetLetter(1)->GetWidth() - 8 + body.GetLetter(2)->GetWidth() - 8;
    // The reading is centred over the base: half of the base width minus the reading's pen, added
    // to 200 and the base's start. For example, a base of 40 and a reading pen of 30 put the
    // reading 5 pixels right of the base's start.
    EXPECT_EQ(ruby.GetX(), (base - ruby.reading.penX) / 2 + 200 + noted);
    // The reading sits 8 pixels above the base line, whose y is 456 plus the letters' y of 0.
    EXPECT_EQ(ruby.GetY(), 456 + 0 - 8);
}

TEST_F(TextCommandsTest, GlossaryWordsOverrideTheColourAndLinkTheirLetters)
{
    // The colour tag and the ruby inside the tips do not stop 市 and 場 being linked. The letters
    // outside, あ and い, stay unlinked, so tipsAreas holds indices 1 and 2 only.
    Play({"あ<tips name=\"tips_andon\"><color value=\"ff0000\">市<ruby value=\"いち\">場</ruby></tips>い"});
    Objects::TextBox& box = Box();
    ASSERT_EQ(box.body.GetLetterCount(), 4u);
    std::vector<size_t> linked;
    for (const auto& [index, area] : box.tipsAreas) {
        linked.push_back(index);
        EXPECT_EQ(area.key, "tips_andon");
    }
    EXPECT_EQ(linked, (std::vector<size_t>{1, 2}));
    const auto& area = box.tipsAreas.at(1);
    const Objects::TextLetter& letter = *box.body.GetLetter(1);
    // Each area spans exactly its letter's x range, shifted by the same 200 added to every letter.
    EXPECT_EQ(area.left, 200 + letter.x);
    EXPECT_EQ(area.right, 200 + letter.x + letter.GetWidth());
    // The glossary colour, not the pushed one, while the key is open.
    const auto tipsColor = static_cast<uint32_t>(Setting::SettingManager::GetInstance()->Tips.TextBoxColor);
    // With tipsKey empty after the page, LetterColor returns the top of the stack. Setting any key
    // switches it to the glossary colour from the settings.
    EXPECT_EQ(Scenario::LetterCommand::LetterColor(box), box.body.CurrentColor());
    box.tipsKey = "k";
    EXPECT_EQ(Scenario::LetterCommand::LetterColor(box), tipsColor);
}

TEST_F(TextCommandsTest, BrokenLettersAndALeftOpenRuby)
{
    // The <textbox> script only makes sure a window exists. Reset then empties it before the
    // letters are dispatched by hand.
    Play({"<textbox>"});
    Objects::TextBox& box = Box();
    box.Reset();
    // Empty values and a lone carriage return both return 1 and add no letter.
    EXPECT_EQ(Dispatch("letter", {{"value", ""}}), 1);
    EXPECT_EQ(Dispatch("letter", {{"value", "\r"}}), 1);
    EXPECT_EQ(box.body.GetLetterCount(), 0u);
    // Ruby mode with no ruby on the page would drop every later letter.
    box.body.rubyOpen = 1;
    rig.log.Clear();
    // The letter is still laid out, ruby mode drops back to 0, and the missing ruby target is
    // logged with the letter's value.
    EXPECT_EQ(Dispatch("letter", {{"value", "あ"}}), 1);
    EXPECT_EQ(box.body.GetLetterCount(), 1u);
    EXPECT_EQ(box.body.rubyOpen, 0);
    EXPECT_TRUE(rig.log.Contains("<letter>：rubyの対象がありません。(あ)")) << rig.log.All();
}

TEST_F(TextCommandsTest, PageEndsGoToTheBacklogOutsideJumps)
{
    Scenario::HistoryManager& history = *Scenario::HistoryManager::GetInstance();
    // In a jump inside a choice block, the page end writes nothing to history and the conductor
    // does not reach stateId 5.
    Play({"＠%name%", "あ<pb>"}, PlayJump, 1);
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_NE(rig.Conductor().stateId, 5);
    // Played normally, the same page end sets stateId 5, stamps waitStart with the rig's clock,
    // sets restartFlag and writes exactly one backlog record.
    Play({"＠%name%", "あ<pb>"});
    EXPECT_EQ(rig.Conductor().stateId, 5);
    EXPECT_EQ(rig.Conductor().waitStart, Testing::ScenarioRig::Now());
    EXPECT_EQ(rig.Conductor().restartFlag, 1);
    ASSERT_EQ(history.GetCount(), 1);
    EXPECT_EQ(Box().heroineSpeaker, 0); // forgotten with the page
    std::vector<Scenario::HistoryEntry> page;
    history.ReadPage(0, page);
    ASSERT_EQ(page.size(), 1u);
    // A speaker line of exactly %name% is stored as the marker __heroine__, not as the name
    // itself. The page text is stored with a trailing newline.
    EXPECT_EQ(page[0].speaker, "__heroine__");
    EXPECT_EQ(page[0].text, "あ\n");
}

TEST_F(TextCommandsTest, APageOfAHundredThousandLettersIsOneRecord)
{
    std::string line;
    for (int k = 0; k < 100000; ++k)
        line += "あ";
    // One line of 100000 letters followed by a page end, so the whole page goes to the backlog at
    // once.
    Play({line, "<pb>"});
    EXPECT_EQ(Box().body.GetLetterCount(), 100000u);
    Scenario::HistoryManager& history = *Scenario::HistoryManager::GetInstance();
    ASSERT_EQ(history.GetCount(), 1);
    std::vector<Scenario::HistoryEntry> page;
    ASSERT_EQ(history.ReadPage(0, page), 1u);
    // The record holds the body text, including the <br> the line ends with, then a newline.
    // ReadPage returning 1 shows that the size did not split it.
    EXPECT_EQ(page[0].text, line + "<br>\n");
}

// A name from a save may hold anything; it reaches the script and the
// backlog only as text.
TEST_F(TextCommandsTest, PlayerNamesCannotRunTagsOrSplitRecords)
{
    // The names carry a tag, a quote that could close an attribute, operators, a percent sign, and
    // a tab and line feed. Each one passes through %name% in the plate, in the text and in a
    // colour value.
    const std::vector<std::string> names = {"<jump file=\"x\">", "a\" b=\"c", "x&y|z==1", "100%",
                                            std::string("t\tl\nf")};
    Scenario::HistoryManager& history = *Scenario::HistoryManager::GetInstance();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Variable::PlayData::GetInstance()->givenName = name;
        history.Clear();
        rig.WriteScript("names", {"＠%name%", "%name%<color value=\"%name%\">。<pb>"});
        rig.Conductor().playMode = PlayNormal;
        const size_t dispatched = rig.Dispatched().size();
        rig.Start("names");
        rig.Frame();
        // Every check expects FilterPlayerName's result, so the test holds whatever that filter
        // keeps or drops.
        const std::string filtered = Scenario::FilterPlayerName(name);
        // Only commands dispatched after this Start are checked. Any tag other than letter, name,
        // color or pb would mean a name was read as markup.
        for (size_t i = dispatched; i < rig.Dispatched().size(); ++i) {
            const std::string& tag = rig.Dispatched()[i];
            EXPECT_TRUE(tag.rfind("letter@", 0) == 0 || tag.rfind("name@", 0) == 0 ||
                        tag.rfind("color@", 0) == 0 || tag.rfind("pb@", 0) == 0)
                << tag;
        }
        EXPECT_EQ(Box().namePlate.text, filtered);
        // rfind with position 0 only matches at the start, so the body text must begin with the
        // filtered name.
        EXPECT_EQ(Box().body.text.rfind(filtered, 0), 0u) << Box().body.text;
        ASSERT_EQ(history.GetCount(), 1);
        std::vector<Scenario::HistoryEntry> page;
        // Exactly one entry per page shows that no character of the name split the record in two.
        ASSERT_EQ(history.ReadPage(0, page), 1u);
        EXPECT_EQ(page[0].speaker, "__heroine__");
        EXPECT_EQ(page[0].text, filtered + "。\n");
    }
}

TEST_F(TextCommandsTest, APlaceReplacesThePlateAfterTheNextUpdate)
{
    Objects::ObjectManager& objects = rig.Scene().GetObjectManager();
    // Counts Place objects in layer 20, the layer where the plate is later found under the name
    // __place__.
    auto plates = [&] {
        std::vector<Objects::Object*> layer;
        objects.GetLayerObjects(20, layer);
        int count = 0;
        for (Objects::Object* object : layer)
            count += dynamic_cast<Objects::Place*>(object) != nullptr ? 1 : 0;
        return count;
    };
    // Neither skip mode, a choice block, nor an empty name shows a plate after one frame.
    for (int mode : {PlaySkipRead, PlaySkipAll}) {
        Play({"<place name=\"表通り\">"}, mode);
        EXPECT_EQ(plates(), 0);
    }
    Play({"<place name=\"表通り\">"}, PlayNormal, 1);
    EXPECT_EQ(plates(), 0);
    Play({"<place name=\"\">"});
    EXPECT_EQ(plates(), 0);
    // Two places on one page: after Play's frame and one more, a single plate shows, and it
    // carries the later name 市場.
    Play({"<place name=\"表通り\"><place name=\"市場\">"});
    rig.Frame();
    ASSERT_EQ(plates(), 1);
    auto* plate = dynamic_cast<Objects::Place*>(objects.FindInLayer(20, "__place__"));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->text.text, "市場");
}

} // namespace

namespace {

// The drawing helpers of the text tests, for a frame of the rig's engine.
struct Frames : TextTesting::TextFixture {
    using TextFixture::Blank;
    using TextFixture::Composite;
    using TextFixture::Differences;
    using TextFixture::Pixels;
    using TextFixture::kHeight;
    using TextFixture::kWidth;
    // Defining TestBody makes the fixture a complete class. The helpers are reached through the
    // class name, never through an instance.
    void TestBody() override {}
};

// The page of a script line drawn by the window, against the same letters
// drawn through the text primitives at the places the page rules give:
// the coloured letter, the glossary word in the glossary colour, and the
// reading in size 12 centred 8 pixels above its base.
TEST_F(TextCommandsTest, ARenderedPageShowsItsColoursGlossaryWordAndReading)
{
    // The clear colour. Blank fills the expected picture with it, so only letter pixels can differ
    // from the frame.
    constexpr uint32_t kBackground = 0x203040;
    Play({"あ<color value=\"ff4020\">赤</color><tips name=\"tips_andon\">行灯</tips><ruby value=\"かんじ\">漢字</ruby>"});
    Objects::TextBox& box = Box();
    // Reveals the whole page so all six letters are drawn, not only those shown so far.
    box.body.RevealAll();
    ASSERT_EQ(box.body.GetLetterCount(), 6u);

    Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    ASSERT_NE(graphics, nullptr);
    Drawing::Camera camera;
    camera.SetScreen(Frames::kWidth, Frames::kHeight);
    Platform::RasterDevice* device = graphics->GetDevice();
    graphics->SetBackgroundColor(kBackground);
    ASSERT_TRUE(graphics->GetScreen()->BeginDraw(device));
    camera.Apply();
    box.body.Draw();
    graphics->GetScreen()->EndDraw(device);
    const std::vector<uint32_t> frame = Frames::Pixels(graphics->GetScreen()->GetRenderTarget());

    const auto tips = static_cast<uint32_t>(Setting::SettingManager::GetInstance()->Tips.TextBoxColor);
    const struct {
        const char* letter;
        uint32_t color;
    } letters[] = {{"あ", kBodyColor}, {"赤", 0x00FF4020u}, {"行", tips},
                   {"灯", tips},       {"漢", kBodyColor},  {"字", kBodyColor}};
    Objects::Text reference;
    reference.Initialize();
    int notedX = 0;
    for (const auto& [letter, color] : letters) {
        // notedX records the pen where 漢 begins, which is the start of the ruby's base in the
        // reference text.
        if (std::string(letter) == "漢")
            notedX = reference.penX;
        // Built with the body font and the same extra colours. Alpha is forced to 255 so every
        // letter composites fully.
        reference.AppendLetter(letter, kBodyFont, color, 1, 1, color, 0xFF000000u, 0xFF402010u);
        reference.GetLastLetter()->SetAlpha(255);
    }
    Objects::Text reading;
    reading.Initialize();
    for (const char* kana : {"か", "ん", "じ"}) {
        reading.AppendLetter(kana, Objects::MakeFontSpec("メイリオ", 12), kBodyColor, 1, 1, kBodyColor, 0xFF000000u,
                             0xFF402010u);
        reading.GetLastLetter()->SetAlpha(255);
    }
    // Uses the same centring as the ruby test, with the base running from notedX to the pen after
    // 字.
    const int readingX = (reference.penX - notedX - reading.penX) / 2 + 200 + notedX;
    const int readingY = 456 + 0 - 8;
    std::vector<uint32_t> expected = Frames::Blank(kBackground);
    for (size_t i = 0; i < reference.GetLetterCount(); ++i)
        Frames::Composite(expected, *reference.GetLetter(i), 200 + reference.GetLetter(i)->x,
                          456 + reference.GetLetter(i)->y);
    for (size_t i = 0; i < reading.GetLetterCount(); ++i)
        Frames::Composite(expected, *reading.GetLetter(i), readingX + reading.GetLetter(i)->x,
                          readingY + reading.GetLetter(i)->y);
    // Every pixel of the drawn page must match the composed reference.
    EXPECT_EQ(Frames::Differences(frame, expected), 0);
    // The frame is not blank where the coloured letter stands.
    EXPECT_NE(Frames::Differences(frame, Frames::Blank(kBackground)), 0);
}

} // namespace
