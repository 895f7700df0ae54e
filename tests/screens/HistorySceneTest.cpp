/*
 * Tests the backlog screen opened over a running scenario. Each test plays a script in a ScreenRig
 * until the history manager holds the wanted number of records, then opens the screen by setting
 * the story's pending button to the history button. The fixture sets a letter-speed source that
 * returns 0 and clears it only after the rig is destroyed. The tests cover paging over four slots,
 * a return that restores a record's checkpoint and adds a marker record, speakers, voices and
 * monologues, and how long, stray-"<" and Latin text is laid out inside each entry's box.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "controls/Button.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/Screen.h"
#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/SaveManager.h"
#include "objects/TextBox.h"
#include "objects/TextMarkup.h"
#include "scenario/HistoryManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "screens/HistoryScene.h"
#include "tests/objects/TextFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/rigs/ScreenRig.h"
#include "util/Cp932.h"

namespace {

using Scenario::HistoryManager;
using Scenes::HistoryScene;
using Testing::ScreenRig;

class HistorySceneTest : public ::testing::Test {
protected:
    void SetUp() override { Objects::Text::SetMessageSpeedSource([] { return 0; }); }
    void TearDown() override
    {
        // The rig is reset first, so its scenes are destroyed while the speed source is still set.
        rig.reset();
        Objects::Text::SetMessageSpeedSource(nullptr);
    }
    // A script of `pages` pages played to its last, every page read.
    void Play(int pages)
    {
        // Each test gets a fresh rig. With zero pages only the rig is made, so a test can add
        // records by hand.
        rig = std::make_unique<ScreenRig>();
        ASSERT_TRUE(rig->Ok());
        if (pages == 0)
            return;
        std::vector<std::string> lines;
        // One page more than asked is written, so Play(10) writes pages 0 to 10. The loop stops
        // once ten records exist, with the story still standing on the last page.
        for (int p = 0; p < pages + 1; ++p) {
            lines.push_back("＠少女");
            lines.push_back("ページ" + std::to_string(p));
            lines.push_back("<pb>");
        }
        rig->WriteScript("pages", lines);
        rig->Start("pages");
        HistoryManager& history = *HistoryManager::GetInstance();
        // The rig clicks only while the conductor is in state 5 and gives up after 4000 frames. In
        // that case the assert below reports the short count.
        for (int frames = 0; frames < 4000 && history.GetCount() < pages; ++frames) {
            if (rig->Conductor().stateId == 5)
                rig->Click();
            rig->Frame();
        }
        ASSERT_EQ(history.GetCount(), pages);
    }
    HistoryScene* Open()
    {
        // The history button is pressed through the story's pending button. Settle runs only if
        // the screen opened, so null means it did not.
        rig->Scene().pendingButton = "tbD_HISTORY";
        rig->Frame();
        auto* screen = rig->CurrentAs<HistoryScene>();
        if (screen != nullptr)
            rig->Settle();
        return screen;
    }
    std::vector<int> Shown(HistoryScene& screen)
    {
        std::vector<int> records;
        // Hidden slots are skipped, so two records over the fixed slots give {0, 1}.
        for (int e = 0; e < HistoryScene::EntryCount; ++e) {
            if (screen.Entry(e).visible == 1)
                records.push_back(screen.Entry(e).recordNumber);
        }
        return records;
    }
    Controls::Control& Button(HistoryScene& screen, int entry, const std::string& part)
    {
        // The button is found by part of its name among the entry's layout children.
        auto* found = dynamic_cast<Controls::Control*>(screen.Entry(entry).GetEntryLayout().FindChildContaining(part));
        EXPECT_NE(found, nullptr) << part;
        return *found;
    }

    std::unique_ptr<ScreenRig> rig;
};

TEST_F(HistorySceneTest, TenRecordsPageUpAndDown)
{
    Play(10);
    HistoryScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Shown(*screen), (std::vector<int>{6, 7, 8, 9}));
    // Ten records over four slots open on the last four, 6 to 9. Each page up goes back four, to
    // 2–5, then stops at 0 and shows 0–3. Page down goes to 4–7, then stops at 6, the last start
    // that still fills all four slots.
    screen->OnPageUp(nullptr);
    EXPECT_EQ(Shown(*screen), (std::vector<int>{2, 3, 4, 5}));
    screen->OnPageUp(nullptr);
    EXPECT_EQ(Shown(*screen), (std::vector<int>{0, 1, 2, 3}));
    screen->OnWheel(120);
    EXPECT_EQ(screen->GetFirst(), 0);
    screen->OnPageDown(nullptr);
    EXPECT_EQ(Shown(*screen), (std::vector<int>{4, 5, 6, 7}));
    screen->OnPageDown(nullptr);
    EXPECT_EQ(Shown(*screen), (std::vector<int>{6, 7, 8, 9}));
    screen->OnWheel(-120);
    EXPECT_EQ(screen->GetFirst(), 6);
    // The record's text and speaker, without its line feed.
    EXPECT_EQ(screen->Entry(0).speaker, "少女");
    EXPECT_EQ(Button(*screen, 0, "history_return").visible, 1);
    EXPECT_GT(screen->Entry(0).GetBody().GetLetterCount(), 0u);
}

// A page of three lines with a "<" that starts no tag is recorded whole; its
// entry wraps it inside the frame, keeps the two lines its box holds and
// ends the second with the mark, and its text is what it shows.
TEST_F(HistorySceneTest, ALongPageWithAStrayLessThanIsWrappedAndCutAtItsBox)
{
    rig = std::make_unique<ScreenRig>();
    ASSERT_TRUE(rig->Ok());
    // "1<2" plus 60 letters gives 63 letters. The "<" begins no tag, so it stays a letter, as the
    // count checked below shows.
    std::string line = "1<2";
    for (int k = 0; k < 60; ++k)
        line += "あ";
    rig->WriteScript("long", {"＠少女", line, "<pb>", "次<pb>"});
    rig->Start("long");
    HistoryManager& history = *HistoryManager::GetInstance();
    for (int frames = 0; frames < 400 && history.GetCount() < 1; ++frames) {
        if (rig->Conductor().stateId == 5)
            rig->Click();
        rig->Frame();
    }
    ASSERT_EQ(history.GetCount(), 1);
    ASSERT_EQ(rig->Box()->body.GetLetterCount(), 63u);
    HistoryScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    const Objects::Text& body = screen->Entry(0).GetBody();
    ASSERT_GT(body.wrapExtent, 0);
    // Laid out whole, the page takes three lines of the entry.
    Objects::Text whole;
    whole.Initialize();
    whole.wrapExtent = body.wrapExtent;
    whole.linePitch = body.linePitch;
    // The "1" and "<" are escaped so the stand-alone Text reads them as letters. It takes the
    // entry's wrap width, line pitch and font, so a last letter two pitches down means three
    // lines.
    whole.SetText(Objects::EscapeMarkupLetter("1") + Objects::EscapeMarkupLetter("<") + line.substr(2),
                  Objects::MakeFontSpec(body.GetLetter(0)->face, body.GetLetter(0)->size), 0xFFFFFFFFu, 0, 0, 0, 0, 0);
    ASSERT_EQ(whole.GetLetterCount(), 63u);
    EXPECT_EQ(whole.GetLastLetter()->y, 2 * body.linePitch);

    std::string shown;
    int rows = 0;
    int lastY = -1;
    // Rows are counted by changes of y, and the text is rebuilt from what each letter shows,
    // escaped as the body's own text is.
    for (const auto& letter : body.letters) {
        EXPECT_LE(letter->x + letter->advance, body.wrapExtent);
        rows += letter->y != lastY ? 1 : 0;
        lastY = letter->y;
        shown += Objects::EscapeMarkupLetter(letter->shown);
    }
    // The box keeps two of the three lines, so the second line ends in the ellipsis.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(body.GetLastLetter()->shown, "…");
    EXPECT_EQ(body.text, shown);
}

TEST_F(HistorySceneTest, TwoRecordsFillTwoEntries)
{
    Play(2);
    HistoryScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Shown(*screen), (std::vector<int>{0, 1}));
    // Two records fill fewer than the four slots, so neither a line down nor a page down moves the
    // view.
    screen->OnLineDown(nullptr);
    screen->OnPageDown(nullptr);
    EXPECT_EQ(Shown(*screen), (std::vector<int>{0, 1}));
}

TEST_F(HistorySceneTest, TheReturnRestoresTheCheckpointAndMarksIt)
{
    Play(10);
    HistoryScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    // After one page up the slots show 2–5, so entry 1 is record 3.
    screen->OnPageUp(nullptr);
    ASSERT_EQ(screen->Entry(1).recordNumber, 3);
    Scenes::ScenarioScene* scenario = &rig->Scene();
    screen->OnReturn(&Button(*screen, 1, "history_return"));
    // The marker is the eleventh record, with its own return point.
    HistoryManager& history = *HistoryManager::GetInstance();
    ASSERT_EQ(history.GetCount(), 11);
    std::vector<Scenario::HistoryEntry> last;
    // Four records read from 7 reach index 10, the eleventh record, which carries the marker
    // speaker.
    history.ReadPage(7, last);
    ASSERT_EQ(last.size(), 4u);
    EXPECT_EQ(last[3].speaker, HistoryManager::kSceneBackSpeaker);
    // Checkpoint rows are keyed by 500 plus the record number, as the rows used here show: record
    // 3 is row 503, and the marker, record 10, is save 510.
    EXPECT_TRUE(IO::SaveManager::GetInstance()->Exists(510, IO::DataBaseManager::GetInstance()->GetHistoryDataBase()));
    rig->Settle();
    EXPECT_EQ(rig->Current(), scenario);
    // The page of record 3 is the one shown again.
    auto row = IO::DataBaseManager::GetInstance()->GetHistoryDataBase().Prepare("SELECT * FROM playdata WHERE id = 503");
    ASSERT_TRUE(row != nullptr && row->Step());
    EXPECT_GT(row->GetColumnInt(3), 0);
    EXPECT_EQ(Variable::PlayData::GetInstance()->scriptLine, row->GetColumnInt(3));
}

TEST_F(HistorySceneTest, AMissingCheckpointKeepsTheScreen)
{
    Play(5);
    // With five records the slots show 1–4, so entry 3 is record 4, and its checkpoint row 504 is
    // removed here.
    ASSERT_TRUE(IO::DataBaseManager::GetInstance()->GetHistoryDataBase().Execute("DELETE FROM playdata WHERE id = 504"));
    HistoryScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->OnReturn(&Button(*screen, 3, "history_return"));
    rig->Frame();
    EXPECT_EQ(rig->Current(), screen);
    // No marker record is added when the restore finds no checkpoint.
    EXPECT_EQ(HistoryManager::GetInstance()->GetCount(), 5);
}

TEST_F(HistorySceneTest, SpeakersVoicesAndMonologues)
{
    // No script is played here; records are added directly, each with its text, voice, speaker,
    // script file and line.
    Play(0);
    HistoryManager& history = *HistoryManager::GetInstance();
    Variable::PlayData::GetInstance()->givenName = "ゆき";
    history.Add("heroine\n", "", "%name%", "pages", 1);
    history.Add("aoi\n", "v_a01", "葵%1", "pages", 2);
    history.Add("inner\n", "", "__monologue__", "pages", 3);
    history.Add("mio\n", "v_a02", "澪", "pages", 4);
    HistoryScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The heroine shows her current name; a "%" speaker is looked up whole
    // (so finds no picture of its own) and shown without its suffix.
    EXPECT_EQ(screen->Entry(0).GetName().GetLetterCount(), 2u);
    EXPECT_EQ(screen->Entry(0).picture.u, 384);
    EXPECT_EQ(screen->Entry(1).GetName().GetLetterCount(), 1u);
    EXPECT_EQ(screen->Entry(1).picture.u, -1);
    EXPECT_EQ(screen->Entry(3).picture.u, 192);
    // A voice button only with a voice; a monologue has none of the three.
    EXPECT_EQ(Button(*screen, 0, "history_voice").visible, 0);
    EXPECT_EQ(Button(*screen, 1, "history_voice").visible, 1);
    EXPECT_EQ(Button(*screen, 2, "history_monologue").visible, 1);
    EXPECT_EQ(Button(*screen, 2, "history_return").visible, 0);

    // The monologue opens the window; a click anywhere closes it and
    // presses nothing under it.
    screen->OnMonologue(&Button(*screen, 2, "history_monologue"));
    ASSERT_TRUE(screen->HasTextBox());
    EXPECT_EQ(screen->GetTextBox().state, Objects::TextBoxShown);
    int x = 0, y = 0;
    // The click lands on the back button's centre. The screen is still current after the zoom
    // frames, which shows the click only closed the window.
    ASSERT_TRUE(rig->ChildCentre("!_back", x, y));
    rig->Click(x, y);
    rig->Frame(2);
    EXPECT_EQ(screen->GetTextBox().state, Objects::TextBoxHidden);
    rig->Frame(Controls::Button::ZoomUpdates + 2);
    EXPECT_EQ(rig->Current(), screen);
}

// The pixels one entry's text puts on the backlog page: the page drawn with
// and without it.
std::vector<std::pair<int, int>> DrawnBy(ScreenRig& rig, Objects::Text& body)
{
    // The page is drawn twice, with the body hidden the second time, so every pixel that differs
    // is one the body drew. Visibility is then restored for later entries.
    auto frame = [&rig] {
        rig.DrawFrame();
        return Testing::ReadPicture(Drawing::DirectXGraphics::GetInstance()->GetScreen()->GetRenderTarget());
    };
    const Testing::Picture with = frame();
    body.visible = 0;
    const Testing::Picture without = frame();
    body.visible = 1;
    std::vector<std::pair<int, int>> drawn;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
            if (with.Rgb(x, y) != without.Rgb(x, y))
                drawn.emplace_back(x, y);
    return drawn;
}

bool Inside(const Objects::Object& o, int x, int y)
{
    // The bounds are half-open, so the right and bottom edges count as outside.
    return x >= o.x && x < o.x + static_cast<float>(o.GetWidth()) && y >= o.y &&
           y < o.y + static_cast<float>(o.GetHeight());
}

// A page of 10,000 letters among short ones: every record's text is drawn
// inside its own box and clear of the box's buttons; the lines the box cannot
// hold give way to a mark, and a short record shows whole.
TEST_F(HistorySceneTest, EveryRecordIsDrawnInsideItsOwnBox)
{
    rig = std::make_unique<ScreenRig>();
    ASSERT_TRUE(rig->Ok());
    std::string longest;
    // The text grows until it reaches at least 15,000 bytes in CP932, and is then checked to split
    // into at least 10,000 letters.
    while (Utility::Utf8ToCp932(longest).size() < 10000 * 3 / 2)
        longest += "長い記録が続く。Alexa said 1234 words. ";
    const size_t longLetters = Objects::SplitCharacters(longest).size();
    ASSERT_GE(longLetters, 10000u);
    rig->WriteScript("records", {"＠少女", "短い記録", "<pb>", "＠少女", longest, "<pb>", "＠少女", "A short one.",
                                 "<pb>", "次<pb>"});
    rig->Start("records");
    HistoryManager& history = *HistoryManager::GetInstance();
    for (int frames = 0; frames < 4000 && history.GetCount() < 3; ++frames) {
        if (rig->Conductor().stateId == 5)
            rig->Click();
        rig->Frame();
    }
    ASSERT_EQ(history.GetCount(), 3);
    HistoryScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(Shown(*screen), (std::vector<int>{0, 1, 2}));

    // These are the expected letter counts per entry. The 0 marks the long record, which only has
    // to be cut well below its length.
    const size_t letters[] = {4, 0, 12};
    for (int e = 0; e < 3; ++e) {
        SCOPED_TRACE(e);
        Scenes::HistoryDataParts& entry = screen->Entry(e);
        Objects::Text& body = entry.GetBody();
        if (letters[e] != 0)
            EXPECT_EQ(body.GetLetterCount(), letters[e]);
        else
            EXPECT_LT(body.GetLetterCount(), 100u);
        const Objects::Object* box = entry.GetEntryLayout().FindChild("history_text1");
        ASSERT_NE(box, nullptr);
        std::vector<const Objects::Object*> buttons;
        for (const Objects::Object* child : entry.GetEntryLayout().GetChildren())
            if (dynamic_cast<const Controls::Button*>(child) != nullptr && child->visible == 1)
                buttons.push_back(child);
        // More than 50 changed pixels shows the text was drawn at all. Every such pixel must lie
        // inside the text box and outside each visible button.
        const auto drawn = DrawnBy(*rig, body);
        EXPECT_GT(drawn.size(), 50u);
        int outside = 0;
        for (const auto& [x, y] : drawn) {
            bool clear = Inside(*box, x, y);
            for (const Objects::Object* button : buttons)
                clear = clear && !Inside(*button, x, y);
            outside += clear ? 0 : 1;
        }
        EXPECT_EQ(outside, 0);
    }
}

// The backlog lays Latin letters out as the page does, in its own size: as
// the shaper sets them, lines breaking at spaces.
TEST_F(HistorySceneTest, LatinLettersStandAsTheShaperSetsThem)
{
    const std::vector<std::vector<std::string>> records = {
        {"set position = A B C. Hello world, this is a test. The quick ", "brown fox jumps over the lazy dog."},
        {"今日はHello worldの日。Paradeを見にtown squareまで行", "こう、3 o'clockに待ってるね"},
        {"「Alexa、おはよう。今日はAlexaの誕生日だね」"},
        {"2026年12月14日、午前10時30分。入場者は1234567890人"},
    };
    rig = std::make_unique<ScreenRig>();
    ASSERT_TRUE(rig->Ok());
    std::vector<std::string> script;
    for (const auto& lines : records) {
        script.push_back("＠少女");
        // A two-part record is joined into one script line. Its parts are the lines the shaper is
        // expected to break it into.
        script.push_back(lines.size() > 1 ? lines[0] + lines[1] : lines[0]);
        script.push_back("<pb>");
    }
    script.push_back("次<pb>");
    rig->WriteScript("latin", script);
    rig->Start("latin");
    HistoryManager& history = *HistoryManager::GetInstance();
    for (int frames = 0; frames < 4000 && history.GetCount() < 4; ++frames) {
        if (rig->Conductor().stateId == 5)
            rig->Click();
        rig->Frame();
    }
    ASSERT_EQ(history.GetCount(), 4);
    HistoryScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    // The expected lines are shaped with a face of size 22 and compared with each entry's body.
    const TextTesting::FaceLayout face(22);
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        const auto& lines = records[static_cast<size_t>(e)];
        TextTesting::ExpectSetAsShaped(screen->Entry(e).GetBody(), lines.size() > 1 ? lines[0] + lines[1] : lines[0],
                                       lines, face);
    }
}

} // namespace
