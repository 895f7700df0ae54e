#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Camera.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "objects/DecorativeText.h"
#include "objects/Text.h"
#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "platform/GlyphRasterizer.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioConductor.h"
#include "tests/objects/TextFixture.h"
#include "tests/support/rigs/ScenarioRig.h"
#include "util/Cp932.h"

namespace {

const std::string kBodyFont = Objects::MakeFontSpec("メイリオ", 24);
constexpr uint32_t kBodyColor = 0xFFFFFFFFu;
constexpr int kBodyX = 200;
constexpr int kBodyY = 456;

// The drawing helpers of the text tests, for a frame of the rig's engine.
struct Frames : TextTesting::TextFixture {
    using TextFixture::Blank;
    using TextFixture::Composite;
    using TextFixture::Differences;
    using TextFixture::Pixels;
    using TextFixture::kHeight;
    using TextFixture::kWidth;
    void TestBody() override {}
};

std::string Sjis(const std::string& utf8) { return Utility::Utf8ToCp932(utf8); }

std::string Repeat(const std::string& letter, int count)
{
    std::string out;
    for (int k = 0; k < count; ++k)
        out += letter;
    return out;
}

// Script bytes read by the real reader and played by the real text
// commands on the scenario scene, up to the page's end.
class PageLettersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Ok());
        Objects::Text::SetMessageSpeedSource([] { return 0; });
    }
    void TearDown() override { Objects::Text::SetMessageSpeedSource(nullptr); }

    void PlayBytes(const std::string& bytes)
    {
        Scenario::HistoryManager::GetInstance()->Clear();
        rig.WriteRawScript("page", bytes);
        if (Objects::TextBox* box = rig.Box()) {
            box->body.colorStack.assign(1, kBodyColor);
            box->body.fontSpec = kBodyFont;
        }
        rig.Conductor().playMode = Scenario::PlayNormal;
        rig.log.Clear();
        rig.Start("page");
        rig.Frame();
    }
    Objects::TextBox& Box() { return *rig.Box(); }
    // The backlog's one record, without its closing line feed.
    std::string Record()
    {
        std::vector<Scenario::HistoryEntry> page;
        if (Scenario::HistoryManager::GetInstance()->ReadPage(0, page) != 1)
            return "(no record)";
        std::string text = page[0].text;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    // The advance of one body letter, as the page lays it out.
    int Advance(const std::string& letter)
    {
        Objects::Text probe;
        probe.Initialize();
        probe.AppendLetter(letter, kBodyFont, kBodyColor, 1, 1, kBodyColor, 0, 0);
        return probe.penX;
    }
    // Lines of the page: the letter count of each, top to bottom.
    std::vector<int> LineLengths() const
    {
        std::vector<int> lengths;
        int lastY = -1;
        for (const auto& letter : rig.Box()->body.letters) {
            if (lengths.empty() || letter->y != lastY)
                lengths.push_back(0);
            ++lengths.back();
            lastY = letter->y;
        }
        return lengths;
    }
    std::vector<uint32_t> Render(const std::function<void()>& draw)
    {
        Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
        Drawing::Camera camera;
        camera.SetScreen(Frames::kWidth, Frames::kHeight);
        Platform::RasterDevice* device = graphics->GetDevice();
        graphics->SetBackgroundColor(0x203040);
        EXPECT_TRUE(graphics->GetScreen()->BeginDraw(device));
        camera.Apply();
        draw();
        graphics->GetScreen()->EndDraw(device);
        return Frames::Pixels(graphics->GetScreen()->GetRenderTarget());
    }

    Testing::ScenarioRig rig;
};

struct LetterCase {
    const char* what;
    std::string bytes;
    // The page as markup, the letters drawn, the backlog record, a log line.
    std::string page;
    size_t letters;
    std::string record;
    std::string log;
};

// The text boxes' fonts are opened at start-up: the first letters of the
// game, in each box's own font, open no font file on the frame that draws
// them.
TEST_F(PageLettersTest, TheTextBoxFontsAreOpenBeforeTheFirstLetter)
{
    Platform::GlyphRasterizer& glyphs = Platform::GlyphRasterizer::Get();
    const size_t opened = glyphs.OpenFaceCount();
    EXPECT_GT(opened, 0u);
    for (const char* type : {"dialogue", "monologue"}) {
        SCOPED_TRACE(type);
        rig.WriteScript("first", {std::string("<textboxtype type=\"") + type + "\">", "朝の光が差す。<pb>"});
        rig.Start("first");
        ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
        ASSERT_NE(rig.Box(), nullptr);
        EXPECT_FALSE(rig.Box()->body.letters.empty());
        rig.Frame(2);
        EXPECT_EQ(glyphs.OpenFaceCount(), opened);
    }
}

// What the writer wrote reaches the page and the backlog, whatever the
// file's line endings and broken bytes.
TEST_F(PageLettersTest, EveryLetterReachesThePageAndTheBacklog)
{
    const std::string fffd = "\xEF\xBF\xBD";
    const std::vector<LetterCase> cases = {
        {"an open ruby at the page end",
         Sjis("前の<ruby value=\"かんじ\">漢字の頁が続きます\r\n次の行も<pb>\r\n"),
         "前の漢字の頁が続きます<br>次の行も", 15, "前の漢字の頁が続きます<br>次の行も",
         "<pb>：rubyが閉じられていません。(かんじ)"},
        {"a zero byte in mid-line", Sjis("あ") + std::string(1, '\0') + Sjis("い<pb>\r\n"), "あ" + fffd + "い", 3,
         "あ" + fffd + "い", "page.qv: line 1: 1 byte sequence(s)"},
        {"a lone CR line is an empty line", Sjis("あ\r\n\r\r\nい<pb>\r\n"), "あ<br><br>い", 2, "あ<br><br>い", ""},
        {"CR LF lines", Sjis("あ\r\nい<pb>\r\n"), "あ<br>い", 2, "あ<br>い", ""},
        {"LF lines", Sjis("あ\nい<pb>"), "あ<br>い", 2, "あ<br>い", ""},
        {"a CR inside a line stays no letter", Sjis("あ\rい<pb>\r\n"), "あい", 2, "あい", ""},
        {"a stray \"<\"", Sjis("1<2 です\r\n<pb>\r\n"), "1<lt>2 です<br>", 6, "1<lt>2 です<br>", ""},
        {"a \"<\" before a tag-like run", Sjis("a<b\r\nc>d<pb>\r\n"), "a<lt>b<br>c>d", 6, "a<lt>b<br>c>d", ""},
    };
    for (const LetterCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayBytes(c.bytes);
        const Objects::DecorativeText& body = Box().body;
        EXPECT_EQ(body.text, c.page);
        EXPECT_EQ(body.GetLetterCount(), c.letters);
        EXPECT_EQ(body.rubyOpen, 0);
        EXPECT_EQ(Record(), c.record);
        if (c.log.empty())
            EXPECT_TRUE(rig.log.Messages().empty()) << rig.log.All();
        else
            EXPECT_TRUE(rig.log.Contains(c.log)) << rig.log.All();
        // The backlog shows the very letters of the page, one for one.
        Objects::DecorativeText backlog;
        backlog.Initialize();
        backlog.SetText(Record(), kBodyFont, kBodyColor, 1, 1, kBodyColor, body.shadowColor, body.lineColor);
        ASSERT_EQ(backlog.GetLetterCount(), body.GetLetterCount());
        for (size_t i = 0; i < body.GetLetterCount(); ++i)
            EXPECT_EQ(Frames::Pixels(backlog.GetLetter(i)->board->texture->GetDeviceTexture()),
                      Frames::Pixels(body.GetLetter(i)->board->texture->GetDeviceTexture()))
                << "letter " << i;
        if (HasFailure())
            return;
    }
}

TEST_F(PageLettersTest, AnOpenRubyAtThePageEndIsDrawnWithItsReading)
{
    PlayBytes(Sjis("前の<ruby value=\"かんじ\">漢字<pb>\r\n"));
    const Objects::DecorativeText& body = Box().body;
    ASSERT_EQ(body.rubies.size(), 1u);
    const Objects::Ruby& ruby = *body.rubies[0];
    EXPECT_EQ(ruby.laidOut, 1);
    EXPECT_EQ(ruby.reading.GetLetterCount(), 3u);
    EXPECT_EQ(ruby.firstBaseIndex, 2);
    EXPECT_EQ(body.GetLetterCount(), 4u);
    EXPECT_EQ(ruby.GetY(), kBodyY - 8);
}

// Long lines wrap at the window's text area, the way Japanese text breaks.
TEST_F(PageLettersTest, LongLinesWrapAtTheTextAreaEdge)
{
    PlayBytes(Sjis("あ<pb>\r\n"));
    const int extent = Box().body.wrapExtent;
    ASSERT_GT(extent, 0);
    const int a = Advance("あ");
    const int perLine = extent / a;
    ASSERT_GT(perLine, 4);
    const int linePitch = Box().body.linePitch;

    {
        SCOPED_TRACE("a 10,000-letter line");
        const std::string line = Repeat("あ", 10000);
        PlayBytes(Sjis(line + "<pb>\r\n"));
        const std::vector<int> lengths = LineLengths();
        ASSERT_EQ(lengths.size(), static_cast<size_t>((10000 + perLine - 1) / perLine));
        EXPECT_EQ(lengths.front(), perLine);
        for (const auto& letter : Box().body.letters)
            EXPECT_LE(letter->x + a, extent);
        EXPECT_EQ(Record(), line);
    }
    {
        SCOPED_TRACE("closing punctuation at the edge hangs in the margin");
        PlayBytes(Sjis(Repeat("あ", perLine) + "。」い<pb>\r\n"));
        EXPECT_EQ(LineLengths(), (std::vector<int>{perLine + 2, 1}));
        EXPECT_GT(Box().body.GetLetter(static_cast<size_t>(perLine))->x + a, extent);
        EXPECT_EQ(Box().body.GetLastLetter()->x, 0);
    }
    {
        SCOPED_TRACE("small kana never begin a line");
        PlayBytes(Sjis(Repeat("あ", perLine) + "ょう<pb>\r\n"));
        EXPECT_EQ(LineLengths(), (std::vector<int>{perLine + 1, 1}));
    }
    {
        SCOPED_TRACE("an opening bracket never ends a line; the indent of a line is kept");
        PlayBytes(Sjis("　" + Repeat("あ", perLine - 2) + "「いう」<pb>\r\n"));
        EXPECT_EQ(LineLengths(), (std::vector<int>{perLine - 1, 4}));
        const Objects::TextLetter& bracket = *Box().body.GetLetter(static_cast<size_t>(perLine - 1));
        EXPECT_EQ(bracket.x, Advance("　"));
        EXPECT_EQ(bracket.y, linePitch);
    }
    {
        SCOPED_TRACE("a ruby goes to the next line with its whole base");
        PlayBytes(Sjis(Repeat("あ", perLine - 1) + "<ruby value=\"かんじ\">漢字</ruby>い<pb>\r\n"));
        EXPECT_EQ(LineLengths(), (std::vector<int>{perLine - 1, 3}));
        const Objects::DecorativeText& body = Box().body;
        const Objects::TextLetter& base = *body.GetLetter(static_cast<size_t>(perLine - 1));
        EXPECT_EQ(base.x, 0);
        EXPECT_EQ(base.y, linePitch);
        ASSERT_EQ(body.rubies.size(), 1u);
        const Objects::Ruby& ruby = *body.rubies[0];
        const int baseWidth = Advance("漢") + Advance("字");
        EXPECT_EQ(ruby.GetX(), (baseWidth - ruby.reading.penX) / 2 + kBodyX);
        EXPECT_EQ(ruby.GetY(), kBodyY + linePitch - 8);
        EXPECT_EQ(Record(), Repeat("あ", perLine - 1) + "漢字い");
    }
    {
        SCOPED_TRACE("a glossary link's letters wrap with it");
        PlayBytes(Sjis(Repeat("あ", perLine - 1) + "<tips name=\"tips_andon\">行灯</tips><pb>\r\n"));
        Objects::TextBox& box = Box();
        EXPECT_EQ(LineLengths(), (std::vector<int>{perLine, 1}));
        ASSERT_EQ(box.tipsAreas.size(), 2u);
        const Objects::TipsArea& first = box.tipsAreas.at(static_cast<size_t>(perLine - 1));
        const Objects::TipsArea& second = box.tipsAreas.at(static_cast<size_t>(perLine));
        EXPECT_EQ(first.top, kBodyY);
        EXPECT_EQ(second.left, kBodyX);
        EXPECT_EQ(second.top, kBodyY + linePitch);
    }
}

// A page whose lines fit draws exactly what the layout drew before lines
// wrapped: the same letters laid out by a text that never wraps.
TEST_F(PageLettersTest, APageThatFitsDrawsTheSamePixelsAsBefore)
{
    PlayBytes(Sjis("「今日は表通りで市がたつ日だよ」\r\n<ruby value=\"かんじ\">漢字</ruby>も、ね。<pb>\r\n"));
    Objects::TextBox& box = Box();
    box.body.RevealAll();
    ASSERT_GT(box.body.wrapExtent, 0);
    const std::vector<uint32_t> page = Render([&] { box.body.Draw(); });

    Objects::DecorativeText unwrapped;
    unwrapped.Initialize();
    unwrapped.x = kBodyX;
    unwrapped.y = kBodyY;
    ASSERT_EQ(unwrapped.wrapExtent, 0);
    for (const char* letter : {"「", "今", "日", "は", "表", "通", "り", "で", "市", "が", "た", "つ", "日", "だ", "よ", "」"})
        unwrapped.AppendLetter(letter, kBodyFont, kBodyColor, 1, 1, kBodyColor, box.body.shadowColor,
                               box.body.lineColor);
    unwrapped.NewLine();
    auto ruby = std::make_unique<Objects::Ruby>();
    ruby->readingCharacters = {"か", "ん", "じ"};
    ruby->baseCharacters = {"漢", "字"};
    ruby->firstBaseIndex = static_cast<int>(unwrapped.GetLetterCount());
    unwrapped.AddRuby(std::move(ruby));
    unwrapped.EndScenarioRuby(kBodyFont, kBodyColor, box.body.shadowColor, box.body.lineColor);
    for (const char* letter : {"も", "、", "ね", "。"})
        unwrapped.AppendLetter(letter, kBodyFont, kBodyColor, 1, 1, kBodyColor, box.body.shadowColor,
                               box.body.lineColor);
    unwrapped.RevealAll();
    const std::vector<uint32_t> before = Render([&] { unwrapped.Draw(); });
    EXPECT_TRUE(page == before);
    EXPECT_FALSE(page == Frames::Blank(0x203040));
}

// A line the layout wraps draws exactly as the same text broken by hand.
TEST_F(PageLettersTest, AWrappedPageDrawsAsTheSameTextBrokenByHand)
{
    PlayBytes(Sjis("あ<pb>\r\n"));
    const int perLine = Box().body.wrapExtent / Advance("あ");
    const std::string first = Repeat("あ", perLine);
    const std::string second = "いうえお";

    PlayBytes(Sjis(first + second + "<pb>\r\n"));
    Box().body.RevealAll();
    ASSERT_EQ(LineLengths(), (std::vector<int>{perLine, 4}));
    const std::vector<uint32_t> wrapped = Render([&] { Box().body.Draw(); });

    PlayBytes(Sjis(first + "\r\n" + second + "<pb>\r\n"));
    Box().body.RevealAll();
    const std::vector<uint32_t> byHand = Render([&] { Box().body.Draw(); });
    EXPECT_TRUE(wrapped == byHand);
    EXPECT_FALSE(wrapped == Frames::Blank(0x203040));
}

// Lines with Latin letters, spaces and numbers, played through the demo's
// message window: Latin letters stand as HarfBuzz sets them in the weight
// and at the size they are drawn, Japanese letters one window step apart as
// they always have; a line breaks at a blank, which stays at its end, and an
// opening bracket or quote goes down with the word after it. The frame is
// the letters' cells where they stand.
TEST_F(PageLettersTest, LatinLettersStandAsTheShaperSetsThem)
{
    PlayBytes(Sjis("あ<pb>\r\n"));
    const int perLine = Box().body.wrapExtent / Advance("あ");
    // Kana enough that an opening bracket after them still fits its line
    // with room for one more kana, but not for a Latin word.
    const std::string kana = Repeat("あ", perLine - 2);
    struct Case {
        const char* what;
        std::vector<std::string> lines;
    } cases[] = {
        {"a Latin sentence with spaces",
         {"Good morning, Emily! Are you ready to go, Emily? We are late. ", "Tom and AVA wave: \"Hurry, you two!\""}},
        {"Japanese and Latin mixed",
         {"今日はHello worldの日。Paradeを見にtown squareまで行", "こう、3 o'clockに待ってるね"}},
        {"a Latin name inside Japanese", {"「Alexa、おはよう。今日はAlexaの誕生日だね」"}},
        {"digits and prices", {"2026年12月14日、午前10時30分。入場料は$12.50、", "1234567890人を数えた記録的な一日"}},
        {"a word longer than the line",
         {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabc", "defghijklmnopqrstuvwxyz end"}},
        {"a corner bracket before a Latin word at the edge", {kana, "「Alexa」と呼んだ。"}},
        {"a quote before a Latin word at the edge", {kana, "“Hello”と言った。"}},
        {"a full-width space at the edge", {Repeat("あ", perLine) + "　", "かきくけこ"}},
        {"Japanese only", {"吾輩は猫である。名前はまだ無い。どこで生れたかとん", "と見当がつかぬ。"}},
    };
    const TextTesting::FaceLayout face(24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string whole;
        for (const std::string& line : c.lines)
            whole += line;
        PlayBytes(Sjis(whole + "<pb>\r\n"));
        Objects::DecorativeText& body = Box().body;
        body.RevealAll();
        // The window's text area runs to its far margin: the frame's right
        // edge less the margin the text keeps below the frame's top.
        EXPECT_EQ(body.wrapExtent, 1012 - (kBodyY - 400) - kBodyX);
        ASSERT_EQ(body.GetLetterCount(), Objects::SplitCharacters(whole).size());
        TextTesting::ExpectSetAsShaped(body, whole, c.lines, face);

        const std::vector<uint32_t> frame = Render([&] { body.Draw(); });
        std::vector<uint32_t> drawn = Frames::Blank(0x203040);
        for (size_t i = 0; i < body.GetLetterCount(); ++i) {
            const Objects::TextLetter& letter = *body.GetLetter(i);
            Frames::Composite(drawn, letter, kBodyX + letter.x, kBodyY + letter.y);
        }
        EXPECT_EQ(Frames::Differences(frame, drawn), 0);
        EXPECT_FALSE(frame == Frames::Blank(0x203040));
    }
}

// Japanese letters keep the window's step: a page of them stands exactly one
// step apart and draws those cells there, pixel for pixel.
TEST_F(PageLettersTest, JapaneseLettersKeepTheWindowsStep)
{
    const std::string line = "「吾輩は猫である。名前はまだ無い」　どこで生れたか、とんと見当がつかぬ。";
    PlayBytes(Sjis(line + "<pb>\r\n"));
    Objects::DecorativeText& body = Box().body;
    body.RevealAll();
    const int step = Advance("あ");
    ASSERT_EQ(step, TextTesting::FaceLayout(24).step);
    std::vector<uint32_t> drawn = Frames::Blank(0x203040);
    int x = 0;
    int y = 0;
    for (size_t i = 0; i < body.GetLetterCount(); ++i) {
        const Objects::TextLetter& letter = *body.GetLetter(i);
        if (x + step > body.wrapExtent && !Objects::Text::NeverBeginsLine(letter.shown)) {
            // A wrapped line keeps the indent of the bracket that opened it.
            x = step;
            y += body.linePitch;
        }
        EXPECT_EQ(letter.x, x) << i;
        EXPECT_EQ(letter.y, y) << i;
        Frames::Composite(drawn, letter, kBodyX + x, kBodyY + y);
        x += step;
    }
    EXPECT_GT(y, 0);
    EXPECT_EQ(Frames::Differences(Render([&] { body.Draw(); }), drawn), 0);
}

} // namespace
