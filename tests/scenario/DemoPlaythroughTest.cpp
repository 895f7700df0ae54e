#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataBaseManager.h"
#include "data/PlayData.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioScene.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/support/rigs/DemoRun.h"
#include "audio/SoundManager.h"
#include "objects/ChoiceState.h"
#include "objects/SelectObject.h"
#include "objects/EventImage.h"
#include "objects/ObjectManager.h"
#include "objects/TextBox.h"
#include "screens/EndingScene.h"
#include "screens/EventGraphicItem.h"
#include "screens/MovieScene.h"
#include "screens/SpecialGraphicScene.h"
#include "screens/TitleScene.h"
#include "platform/MoviePlayer.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/TextWaitState.h"
#include "tests/support/ScriptTags.h"

namespace {

using Testing::DemoRun;
using Mode = DemoRun::Mode;
using Pages = std::vector<std::string>;

// A backlog page's "voice|speaker|script|line|text" fields.
std::string PageField(const std::string& page, int index)
{
    std::istringstream split(page);
    std::string field;
    for (int i = 0; i <= index; ++i)
        std::getline(split, field, '|');
    return field;
}

Pages Branch(const std::string& name)
{
    const Variable::PlayData& play = Testing::Play();
    return Testing::TranscriptBranch(name, play.givenName, play.familyName);
}

// The 0-based line of the first source line of a demo script that starts
// with `text`.
int SourceLine(const std::string& script, const std::string& text)
{
    std::istringstream in(Testing::ReadFile(Testing::SourceDir() / "demo" / "scenario" / (script + ".txt")));
    int line = 0;
    for (std::string row; std::getline(in, row); ++line)
        if (row.rfind(text, 0) == 0)
            return line;
    ADD_FAILURE() << text << " is not in " << script;
    return -1;
}

// The pages a reader of the demo sees who takes the first item of each
// choice.
Pages ExpectedPages() { return Branch("walk"); }

// The expected pages that begin after a line of the first script.
Pages PagesAfter(int demo01Line)
{
    Pages after;
    for (const std::string& page : ExpectedPages())
        if (PageField(page, 2) != "demo_01" || std::stoi(PageField(page, 3)) > demo01Line)
            after.push_back(page);
    return after;
}

// What every run of the first scenario ends with: the title current and
// nothing of the scenario scene left, the variables its tags wrote (the
// system one also on disk after "save"), every tag dispatched, and a log
// without a script error.
void ExpectTheEnd(const DemoRun& run)
{
    EXPECT_TRUE(run.OnTitle()) << run.CurrentName();
    ASSERT_EQ(run.Manager().GetScenes().size(), 1u);
    EXPECT_EQ(run.Manager().GetScenes().front(), run.Current());

    EXPECT_EQ(Testing::ScriptValue("日付"), 2);
    EXPECT_GE(Testing::ScriptValue("おみくじ"), 0);
    EXPECT_LE(Testing::ScriptValue("おみくじ"), 2);
    EXPECT_EQ(Testing::ScriptValue("好感度"), 2); // one point at each first item
    EXPECT_EQ(Testing::ScriptValue("シーン回想01"), 1);
    EXPECT_EQ(Testing::QueryFileInt(IO::DataBaseManager::GetInstance()->GetSaveDataBasePath(),
                                    "SELECT value FROM systemvariable WHERE name = 'シーン回想01'"),
              1);

    for (const std::string& tag : Testing::ScriptTags())
        if (tag != "test") {
            EXPECT_GT(Testing::DispatchedTags().count(tag), 0u) << "<" << tag << "> never ran";
        }
    EXPECT_EQ(Testing::DispatchedTags().count("test"), 0u);

    for (const std::string& message : run.UnexpectedMessages())
        ADD_FAILURE() << message;

    // The scenario scene was finalised after "scenarioend" stopped its
    // conductor, and took its worker, windows and objects with it.
    const DemoRun::Finalized& end = DemoRun::LastFinalized();
    EXPECT_GE(end.count, 1);
    EXPECT_TRUE(end.stoppedFirst);
    EXPECT_TRUE(end.workerJoined);
    EXPECT_TRUE(end.windowsGone);
    EXPECT_TRUE(end.objectsGone);
}

struct RunCase {
    const char* name;
    Mode mode;
};

void PrintTo(const RunCase& run, std::ostream* out) { *out << run.name; }

class DemoPlaythroughRun : public testing::TestWithParam<RunCase> {};

// The first scenario from a new game to the title, in each play mode. Auto
// and SkipAll hold through the choice (selectstop 0), and only keys answer
// it; the jump button on the first page passes every page up to the next
// choice (the scene rebuilt from its selectitem block) and the rest is
// played as Normal.
TEST_P(DemoPlaythroughRun, TheFirstScenarioPlaysToTheTitle)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    const Mode mode = GetParam().mode;
    if (mode == Mode::Auto || mode == Mode::SkipAll)
        Testing::Preference().selectstop = 0;
    ASSERT_TRUE(run.NewGame());
    ASSERT_TRUE(run.PlayToEnd(mode)) << "stuck on " << run.CurrentName();

    ExpectTheEnd(run);
    Pages expected = ExpectedPages();
    if (mode == Mode::Jump) {
        // The page the button was pressed on, then those after the jump's
        // end at the choice.
        const int stop = SourceLine("demo_01", "<select>");
        Pages jumped = {expected.front()};
        for (const std::string& page : PagesAfter(stop))
            jumped.push_back(page);
        expected = jumped;
    }
    EXPECT_EQ(Testing::BacklogPages(), expected);
    // The morning's choice, the night's and the four souls.
    EXPECT_EQ(run.Choices(), 3);
    // Every page that waits for the player has its chapter's song under it,
    // the first one after the save point too.
    if (mode == Mode::Normal || mode == Mode::Auto) {
        EXPECT_EQ(run.PageMusic(), Testing::TranscriptMusic("walk"));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DemoPlaythroughRun,
                         testing::Values(RunCase{"Normal", Mode::Normal}, RunCase{"Auto", Mode::Auto},
                                         RunCase{"SkipAll", Mode::SkipAll}, RunCase{"Jump", Mode::Jump}),
                         [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// A quick save at the first page after the save point, played on, loaded
// and played to the end: the fortune drawn before it stays, and the backlog
// starts again from the save point.
TEST(DemoPlaythrough, AQuickSaveAtTheSavePointLoadsAndPlaysToTheSameEnd)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame());
    const auto waitsAfterSavePoint = [&] {
        return Testing::DispatchedTags().count("asksave") != 0 && run.Scenario() != nullptr &&
               run.Scenario()->GetConductor().stateId == 5;
    };
    ASSERT_TRUE(run.PlayUntil(Mode::Normal, waitsAfterSavePoint));
    ASSERT_FALSE(run.OnTitle());
    const int savePoint = SourceLine("demo_01", "<asksave>");
    // The first item of the choice jumps to the evening right after the save
    // point: the first page that waits is the evening's.
    EXPECT_EQ(Testing::Play().scriptFile, "demo_02");
    const int quickId = IO::SaveManager::GetQuickSaveId();
    run.Scenario()->OnToolbarButton("tbU_QSAVE");
    const int fortune = Testing::ScriptValue("おみくじ");

    // Two pages on, into the evening.
    const size_t readAtSave = Testing::BacklogPages().size();
    ASSERT_TRUE(run.PlayUntil(Mode::Normal, [&] { return Testing::BacklogPages().size() >= readAtSave + 2; }));
    ASSERT_FALSE(run.OnTitle());
    ASSERT_TRUE(IO::SaveManager::GetInstance()->LoadSlot(quickId));
    EXPECT_TRUE(Testing::BacklogPages().empty());
    const size_t musicAtLoad = run.PageMusic().size();
    ASSERT_TRUE(run.PlayToEnd(Mode::Normal));

    ExpectTheEnd(run);
    EXPECT_EQ(Testing::ScriptValue("おみくじ"), fortune);
    const Pages after = PagesAfter(savePoint);
    EXPECT_EQ(Testing::BacklogPages(), after);
    // The loaded game brings the chapter's song back with its first page.
    const Pages music = Testing::TranscriptMusic("walk");
    ASSERT_GE(music.size(), after.size());
    EXPECT_EQ(Pages(run.PageMusic().begin() + static_cast<std::ptrdiff_t>(musicAtLoad), run.PageMusic().end()),
              Pages(music.end() - static_cast<std::ptrdiff_t>(after.size()), music.end()));
}

// The script on the start scene's F7: one page, then "test" stops the
// scenario where it stands; the scene stays and nothing after it runs.
TEST(DemoPlaythrough, TheTestScriptStopsOnItsTestTag)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame("demo_test"));
    ASSERT_TRUE(run.PlayToEnd(Mode::Normal));
    ASSERT_TRUE(run.Stopped());
    EXPECT_EQ(Testing::DispatchedTags().count("test"), 1u);
    EXPECT_EQ(Testing::DispatchedTags().count("monologue"), 0u);
    run.Frame(30);
    EXPECT_TRUE(run.Stopped());
    EXPECT_EQ(Testing::BacklogPages(),
              Pages{"|少女|demo_test|" + std::to_string(SourceLine("demo_test", "＠少女")) +
                    "|「ここは試しの台本。ここまでで止まるよ」"});
    for (const std::string& message : run.UnexpectedMessages())
        ADD_FAILURE() << message;
}

// The road of one click, in rendered frames: the frame that takes a click
// at a page end still shows the page; the next one shows the next page.
TEST(DemoPlaythrough, AClickShowsTheNextPageInTheFrameAfterItsOwn)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame());
    // The second page, whole and waiting, and no click on its way.
    ASSERT_TRUE(run.PlayUntil(Mode::Normal, [] { return Testing::BacklogPages().size() == 1; }));
    ASSERT_TRUE(run.FrameUntil([&] {
        const Objects::TextBox* box = run.Scenario()->GetCurrentTextBox();
        return run.Scenario()->GetConductor().stateId == 5 && box != nullptr && box->body.IsRevealed();
    }));
    run.Frame(5);
    // The message window's band across the foot of the screen; the faces
    // above it blink and move their lips on their own.
    const int left = 0, right = 1024, top = 576 * 5 / 8, bottom = 576;
    const auto sameText = [&](const Testing::Picture& a, const Testing::Picture& b) {
        for (int y = std::max(top, 0); y < std::min(bottom, a.height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, a.width); ++x)
                if (a.Rgb(x, y) != b.Rgb(x, y))
                    return false;
        return true;
    };
    Testing::Picture shown = run.Screenshot();

    run.Click();
    int frames = 0;
    while (run.Scenario()->GetConductor().stateId == 5 && frames < 10) {
        run.Frame();
        ++frames;
        const Testing::Picture frame = run.Screenshot();
        if (run.Scenario()->GetConductor().stateId == 5) {
            EXPECT_TRUE(sameText(frame, shown)) << "the page changed before its click was taken";
            shown = frame;
        } else {
            EXPECT_TRUE(sameText(frame, shown)) << "the click's own frame already shows another page";
        }
    }
    ASSERT_NE(run.Scenario()->GetConductor().stateId, 5) << "the click was not taken";
    const Testing::Picture clickFrame = run.Screenshot();
    run.Frame();
    EXPECT_FALSE(sameText(run.Screenshot(), clickFrame)) << "the frame after the click still shows the page";
}

// The read marks outlive the engine: after a run through the first pages,
// a second run on the same save folder skips exactly the pages read before
// (SkipRead, skipmode 0) and stops at the first page not read.
TEST(DemoPlaythrough, ARestartSkipsThePagesReadBefore)
{
    Testing::TempDir home;
    Pages read;
    {
        DemoRun first(std::filesystem::path(), home.Path());
        ASSERT_TRUE(first.Ok());
        ASSERT_TRUE(first.NewGame());
        ASSERT_TRUE(first.PlayUntil(Mode::Normal, [] { return Testing::BacklogPages().size() == 3; }));
        read = Testing::BacklogPages();
    }
    DemoRun second(std::filesystem::path(), home.Path());
    ASSERT_TRUE(second.Ok());
    Testing::Preference().skipmode = 0;
    ASSERT_TRUE(second.NewGame());
    ASSERT_TRUE(second.FrameUntil([&] { return second.Scenario()->GetConductor().stateId == 5; }));
    second.Scenario()->OnToolbarButton("tbU_SKIP");
    EXPECT_EQ(second.Scenario()->GetConductor().playMode, Scenario::PlaySkipRead);
    // No click: SkipRead passes what was read and hands back at the first
    // page that was not.
    ASSERT_TRUE(second.FrameUntil([&] {
        return second.Scenario()->GetConductor().playMode == Scenario::PlayNormal &&
               second.Scenario()->GetConductor().stateId == 5;
    }));
    // The last page went to the backlog at its end but was never left, so
    // it was not read to its end: the skip stops on it.
    EXPECT_EQ(Testing::BacklogPages(), read);
    EXPECT_EQ(std::to_string(second.Scenario()->GetCurrentTextBox()->pageScriptLine), PageField(read.back(), 3));
    // On a page not read, the skip button does not start SkipRead.
    second.Scenario()->OnToolbarButton("tbU_SKIP");
    second.Frame(2);
    EXPECT_EQ(second.Scenario()->GetConductor().playMode, Scenario::PlayNormal);
}

// The packed copy of the demo (every folder one archive, the scripts read
// from theirs) plays to the same backlog.
TEST(DemoPlaythrough, ThePackedGamePlaysToTheSameBacklog)
{
    DemoRun run(Testing::BinaryDir() / "game-packed", std::filesystem::path());
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame());
    ASSERT_TRUE(run.PlayToEnd(Mode::Normal));
    ExpectTheEnd(run);
    EXPECT_EQ(Testing::BacklogPages(), ExpectedPages());
}

// Auto with no input: a page without a voice turns its letters times the
// speed's time after its "pb", a voiced page that many after its voice's
// end; a click ends Auto.
TEST(DemoPlaythrough, AutoTurnsEachPageAfterItsLettersOrItsVoice)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    rig.WriteScript("auto", {"<textboxtype type=\"dialogue\">", "＠少女", "「あいうえお」", "<pb>",
                             "<voice name=\"A0001\">", "＠少女", "「かきく」", "<pb>", "<test>"});
    Testing::Preference().messagespeed = Testing::ScenarioRig::FastLetters();
    for (const int speed : {0, 1, 2}) {
        SCOPED_TRACE(speed);
        Testing::Preference().automodespeed = speed;
        rig.Conductor().playMode = Scenario::PlayNormal;
        rig.Start("auto");
        rig.Scene().ToggleAuto();
        ASSERT_EQ(rig.Conductor().playMode, Scenario::PlayAuto);
        int pages = 0;
        while (pages < 2) {
            ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
            const Objects::TextBox& box = *rig.Box();
            const bool voiced = !box.pageVoice.empty();
            const uint32_t letters = static_cast<uint32_t>(box.body.GetLetterCount());
            // From the "pb", or from the frame that heard the voice end.
            uint32_t from = rig.Conductor().waitStart;
            uint32_t left = 0;
            for (int frame = 0; frame < 2000 && left == 0; ++frame) {
                const bool voicePlayed = rig.Box()->voiceEnded == 0;
                rig.Frame();
                if (voiced && voicePlayed && rig.Box()->voiceEnded == 1)
                    from = Testing::ScenarioRig::Now();
                if (rig.Conductor().stateId != 5)
                    left = Testing::ScenarioRig::Now();
            }
            ASSERT_NE(left, 0u) << "page " << pages << " never turned";
            const uint32_t expected = letters * Scenario::TextWaitState::kAutoMsPerLetter[speed + (voiced ? 0 : 3)];
            EXPECT_GE(left - from, expected) << "page " << pages;
            EXPECT_LT(left - from, expected + 2 * Testing::ScenarioRig::kFrameMs) << "page " << pages;
            EXPECT_EQ(voiced, pages == 1);
            ++pages;
        }
        ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 0; }));
    }
    rig.Conductor().playMode = Scenario::PlayNormal;
    rig.Start("auto");
    rig.Scene().ToggleAuto();
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
    rig.Click();
    rig.Frame(2);
    EXPECT_EQ(rig.Conductor().playMode, Scenario::PlayNormal);
}

// A quick save at the end of a voiced page with a delayed command still
// waiting, then a load: the page is played again from its voice line, the
// voice with it, the delayed command waits its whole delay again, and the
// backlog goes on from there.
TEST(DemoPlaythrough, ALoadResumesOnTheVoiceLineOfTheSavedPage)
{
    Testing::ScenarioRig rig;
    ASSERT_TRUE(rig.Ok());
    rig.WriteScript("resume", {"<textboxtype type=\"dialogue\">",
                               "<set position=\"背景下\" object=\"bg_demo.png\" time=\"5000\">",
                               "<voice name=\"A0001\">", "＠少女", "「一ページ目」", "<pb>", "＠少女", "「二ページ目」", "<pb>",
                               "<test>"});
    Testing::Preference().messagespeed = Testing::ScenarioRig::FastLetters();
    rig.Start("resume");
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5 && rig.Box()->body.IsRevealed(); }));
    ASSERT_EQ(rig.Conductor().GetExecutor().GetDeferred().size(), 1u);
    // The page's speaker line; its voice stands on the line before.
    EXPECT_EQ(Testing::Play().scriptLine, 3);
    IO::SaveManager& saves = *IO::SaveManager::GetInstance();
    const int quickId = IO::SaveManager::GetQuickSaveId();
    ASSERT_TRUE(saves.SaveToSlot(quickId));

    // Played on: the next page, with the delayed command run as the page was left.
    rig.Click();
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.Box()->pageScriptLine == 6; }));
    EXPECT_TRUE(rig.Conductor().GetExecutor().GetDeferred().empty());

    const size_t before = rig.Dispatched().size();
    ASSERT_TRUE(saves.LoadSlot(quickId));
    const uint32_t loadedAt = Testing::ScenarioRig::Now();
    ASSERT_TRUE(rig.FrameUntil([&] { return rig.Conductor().stateId == 5; }));
    ASSERT_GT(rig.Dispatched().size(), before);
    EXPECT_EQ(rig.Dispatched()[before], "voice@2");
    EXPECT_TRUE(Audio::SoundManager::GetInstance()->Exists("A0001"));
    ASSERT_EQ(rig.Conductor().GetExecutor().GetDeferred().size(), 1u);
    const auto& waiting = rig.Conductor().GetExecutor().GetDeferred().front();
    EXPECT_EQ(waiting.delay, 5000);
    EXPECT_GE(waiting.start, loadedAt);
    EXPECT_LT(waiting.start, loadedAt + 2 * Testing::ScenarioRig::kFrameMs);

    for (int clicks = 0; clicks < 200 && rig.Conductor().stateId != 0; ++clicks) {
        if (rig.Conductor().stateId == 5)
            rig.Click();
        rig.Frame();
    }
    EXPECT_EQ(Testing::BacklogPages(),
              (Pages{"A0001|少女|resume|3|「一ページ目」", "|少女|resume|6|「二ページ目」"}));
}

// The route of staying home, from a new game: its own room, lines, songs
// and evening picture, and the title after its staff roll; the market's
// chapter never runs.
TEST(DemoPlaythrough, TheRouteThatStaysHomeEndsOnItsOwnPicture)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    run.TakeItems({1});
    ASSERT_TRUE(run.NewGame());
    std::string picture;
    // After the staff roll the story's stage stays empty: nothing of the
    // room or the evening's picture shows again behind the roll's last
    // picture as it gives way to the title.
    bool rolled = false;
    size_t backOnStage = 0;
    std::vector<Objects::Object*> layer;
    ASSERT_TRUE(run.PlayUntil(Mode::Normal, [&] {
        if (!Testing::Play().eventGraphic.empty())
            picture = Testing::Play().eventGraphic;
        if (dynamic_cast<const Scenes::EndingScene*>(run.Current()) != nullptr)
            rolled = true;
        else if (rolled && run.Scenario() != nullptr)
            for (int index = 0; index < Objects::ObjectManager::LayerCount - 1; ++index) {
                run.Scenario()->GetObjectManager().GetLayerObjects(index, layer);
                backOnStage += layer.size();
            }
        return false;
    }));
    EXPECT_TRUE(rolled);
    EXPECT_EQ(backOnStage, 0u) << "pictures of the stage came back after the staff roll";
    EXPECT_TRUE(run.OnTitle()) << run.CurrentName();
    EXPECT_EQ(Testing::BacklogPages(), Branch("stay"));
    EXPECT_EQ(run.PageMusic(), Testing::TranscriptMusic("stay"));
    EXPECT_EQ(picture, "ev02");
    EXPECT_EQ(run.Choices(), 1);
    EXPECT_EQ(Testing::ScriptValue("好感度"), 0);
    EXPECT_EQ(Testing::ScriptValue("クリア"), 1);
    EXPECT_EQ(Testing::DispatchedTags().count("ending"), 1u);
    EXPECT_EQ(Testing::DispatchedTags().count("messageboard"), 0u);
    for (const std::string& message : run.UnexpectedMessages())
        ADD_FAILURE() << message;
}

// The market's chapter on its own, page by page into the backlog: text,
// window and sound tags on every page.
TEST(DemoPlaythrough, TheEveningPagesReachTheBacklogAsWritten)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    ASSERT_TRUE(run.NewGame("demo_02"));
    ASSERT_TRUE(run.PlayToEnd(Mode::Normal));
    Pages expected;
    for (const std::string& page : Branch("walk"))
        if (PageField(page, 2) == "demo_02")
            expected.push_back(page);
    EXPECT_EQ(Testing::BacklogPages(), expected);
    for (const std::string& message : run.UnexpectedMessages())
        ADD_FAILURE() << message;
    // The night's end: both choices and the three called scenes ran, and the
    // script went on after each to the title.
    for (const char* tag : {"/select", "messageboard", "/shikon", "movie", "ending"})
        EXPECT_EQ(Testing::DispatchedTags().count(tag), 1u) << tag;
    EXPECT_TRUE(run.OnTitle()) << run.CurrentName();
}

// Where the demo's windows put the speaker's name.
struct NameArea {
    static constexpr int x = 188, y = 404, w = 220, h = 36;
};

// The pixels of the name area that the window draws beyond its own frame:
// the frame as the player sees it against the same frame drawn with the
// window bare (no name letters, and of its layout only the frame and the
// narration's backing). A name plate picture or a name shows here; a bare
// window leaves nothing.
int NameAreaDrawn(DemoRun& run, Objects::TextBox& box)
{
    const Testing::Picture seen = run.Screenshot();
    std::vector<std::unique_ptr<Objects::TextLetter>> name;
    std::swap(name, box.namePlate.letters);
    std::vector<Objects::Object*> hidden;
    for (Objects::Object* child : box.windowLayout.GetChildren())
        if (child->visible == 1 && child->name != "frame" && child->name != "monologue_base") {
            child->visible = 0;
            hidden.push_back(child);
        }
    const Testing::Picture bare = run.Screenshot();
    std::swap(name, box.namePlate.letters);
    for (Objects::Object* child : hidden)
        child->visible = 1;
    int drawn = 0;
    for (int y = NameArea::y; y < NameArea::y + NameArea::h; ++y)
        for (int x = NameArea::x; x < NameArea::x + NameArea::w; ++x)
            drawn += seen.At(x, y) == bare.At(x, y) ? 0 : 1;
    return drawn;
}

// Faces showing on the face layers, however faintly.
int FacesShown(Scenes::ScenarioScene& scene)
{
    int shown = 0;
    std::vector<Objects::Object*> faces;
    for (const char* layer : {"フェイス下", "フェイス上", "上フェイス下", "上フェイス上"}) {
        faces.clear();
        scene.GetObjectManager().GetLayerObjects(Objects::ObjectManager::LayerIndex(layer), faces);
        for (const Objects::Object* face : faces)
            shown += face->visible == 1 && face->alpha > 0 ? 1 : 0;
    }
    return shown;
}

// Each route played in Normal: a name and a face show over the window only
// where someone speaks. Narration pages stand in the narration window and a
// choice in the bare dialogue window, with neither a plate nor a face; and
// no effect plays under an empty window: the scenes change with the window
// put away.
TEST(DemoPlaythrough, ANameAndAFaceShowOnlyWhereSomeoneSpeaks)
{
    for (const int item : {0, 1}) {
        SCOPED_TRACE(item == 0 ? "walk" : "stay");
        DemoRun run;
        ASSERT_TRUE(run.Ok());
        run.TakeItems({item});
        ASSERT_TRUE(run.NewGame());
        int spoken = 0, narrated = 0, choices = 0, emptyUnderEffects = 0;
        std::string checked;
        ASSERT_TRUE(run.PlayUntil(Mode::Normal, [&] {
            Scenes::ScenarioScene* scene = run.Scenario();
            Objects::TextBox* box = scene != nullptr ? scene->GetCurrentTextBox() : nullptr;
            if (box == nullptr)
                return false;
            const Scenario::ScenarioConductor& conductor = scene->GetConductor();
            const bool shown = box->visible == 1 && box->state != Objects::TextBoxHidden;
            if (conductor.stateId == 7 && shown && box->body.GetLetterCount() == 0 &&
                box->namePlate.GetLetterCount() == 0)
                ++emptyUnderEffects;
            if (box->state != Objects::TextBoxShown || box->alpha != 255)
                return false;
            // Once a page or a choice: its first frame with the window whole.
            const std::string at = std::to_string(conductor.stateId) + "|" + conductor.scriptFile + "|" +
                                   std::to_string(box->pageScriptLine) + "|" + scene->currentTextBoxName;
            if (at == checked)
                return false;
            if (conductor.stateId == 4) {
                const Objects::SelectObject* select = conductor.GetSelectObject();
                if (select == nullptr || select->GetState() != Objects::Waiting)
                    return false;
                checked = at;
                ++choices;
                EXPECT_EQ(scene->currentTextBoxName, "dialogue");
                EXPECT_EQ(NameAreaDrawn(run, *box), 0) << "choice after " << at;
                EXPECT_EQ(FacesShown(*scene), 0) << "choice after " << at;
            } else if (conductor.stateId == 5) {
                checked = at;
                const bool narration = scene->currentTextBoxName == "monologue";
                (narration ? narrated : spoken) += 1;
                if (narration) {
                    EXPECT_EQ(NameAreaDrawn(run, *box), 0) << "narration at " << at;
                    EXPECT_EQ(FacesShown(*scene), 0) << "narration at " << at;
                } else
                    EXPECT_GT(NameAreaDrawn(run, *box), 40) << box->speakerName << " at " << at;
            }
            return false;
        }));
        EXPECT_TRUE(run.OnTitle()) << run.CurrentName();
        EXPECT_EQ(choices, run.Choices());
        EXPECT_GE(narrated, 8);
        EXPECT_GE(spoken, 10);
        EXPECT_EQ(emptyUnderEffects, 0);
    }
}

// The ending picture on the upper event layer, as "event|picture"; empty
// while there is none. `whole`: only once it has faded in.
std::string EndingPicture(DemoRun& run, bool whole)
{
    const std::string& event = Testing::Play().eventGraphic;
    if (run.Scenario() == nullptr || event.empty())
        return std::string();
    std::vector<Objects::Object*> pictures;
    run.Scenario()->GetObjectManager().GetLayerObjects(Objects::ObjectManager::LayerIndex("イベント上"), pictures);
    for (const Objects::Object* object : pictures) {
        const auto* picture = dynamic_cast<const Objects::EventImage*>(object);
        if (picture != nullptr && (!whole || picture->fadeState == Objects::EventImage::FadeNone))
            return event + "|" + picture->name;
    }
    return std::string();
}

// The title's background movie a little past its first second, as the
// screen shows it, against the title's own picture: the pixels of the
// screen's left part, away from the sun whose light rises over the sky,
// whose colour is far from the picture's; -1 when the title shows no movie.
// The movie is started again and held there, as each return to the title
// starts it.
int TitleMovieUnlikeTheTitle(DemoRun& run)
{
    auto* title = dynamic_cast<Scenes::TitleScene*>(run.Current());
    if (title == nullptr)
        return -1;
    title->StartBackgroundMovie();
    if (!title->Movie().IsOpen())
        return -1;
    Platform::MoviePlayer& player = title->Movie().Renderer().Player();
    player.Stop();
    player.PutCurrentPosition(1.25);
    if (!player.StepFrame())
        return -1;
    const Testing::Picture frame = run.Screenshot();
    const Testing::Picture sky =
        Testing::ReadPictureFile(Testing::GameDir() / "Resource" / "Texture" / "UI" / "Title" / "title_bg.png");
    if (sky.width != frame.width || sky.height != frame.height)
        return -1;
    int unlike = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width * 2 / 5; ++x)
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>((frame.At(x, y) >> shift) & 0xFF);
                const int b = static_cast<int>((sky.At(x, y) >> shift) & 0xFF);
                if (std::abs(a - b) > 32) {
                    ++unlike;
                    break;
                }
            }
    return unlike;
}

int DifferentPixels(const Testing::Picture& a, const Testing::Picture& b)
{
    int different = 0;
    for (size_t i = 0; i < a.argb.size() && i < b.argb.size(); ++i)
        different += (a.argb[i] & 0x00FFFFFFu) != (b.argb[i] & 0x00FFFFFFu) ? 1 : 0;
    return different;
}

// The jump button on the market chapter's first page passes the shadow
// play to the letter's choice: the street is rebuilt there with nothing of
// the play left over it ("picture" acts in every mode, so its stage is on
// the screen), and every page shows the backgrounds the script set.
TEST(DemoPlaythrough, AJumpPastTheShadowPlayLeavesNothingOfItsStage)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    run.CheckPages();
    ASSERT_TRUE(run.NewGame("demo_02"));
    ASSERT_TRUE(run.PlayToEnd(Mode::Jump)) << "stuck on " << run.CurrentName();
    // The letter and the wish (the page the button was pressed on is left
    // before it stands whole).
    ASSERT_EQ(run.PageBackdrops().size(), 2u);
    for (const DemoRun::PageBackdrop& page : run.PageBackdrops())
        EXPECT_EQ(page.foreignPixels, 0) << page.page << " shows a picture the script did not set";
}

// Both routes played in Normal, one after the other on one save, as a
// player who comes back for the other ending. On every page the scene's
// pictures (backgrounds and full-screen pictures, drawn alone) cover the
// whole screen where the script set a background, and they are the ones
// the script set last: a street slid off its edge leaves a black band, a
// picture nobody took away stands in front of the next place. Every
// character stands whole on the screen. Every ending picture stays,
// unchanged, until a click, and goes with it; the title that follows plays
// its own sky as its movie. Afterwards the picture gallery holds an
// unlocked entry for every picture and film the routes showed.
TEST(DemoPlaythrough, BothRoutesShowWhatTheScriptSetAndUnlockItInTheGallery)
{
    DemoRun run;
    ASSERT_TRUE(run.Ok());
    run.CheckPages();
    run.ClickAsAHand();
    // Ten seconds without a click.
    constexpr int kUnclickedFrames = 10000 / static_cast<int>(DemoRun::kFrameMs);
    std::vector<std::pair<std::string, bool>> shown; // event or film, and whether a film
    for (const char* route : {"walk", "stay"}) {
        SCOPED_TRACE(route);
        run.SetRoute(route);
        run.TakeItems({std::string(route) == "walk" ? 0 : 1});
        ASSERT_TRUE(run.NewGame());
        std::string picture;
        int pictures = 0;
        const auto noteShown = [&](const std::string& name, bool film) {
            if (std::find(shown.begin(), shown.end(), std::make_pair(name, film)) == shown.end())
                shown.emplace_back(name, film);
        };
        while (true) {
            ASSERT_TRUE(run.PlayUntil(Mode::Normal, [&] {
                if (const auto* movie = dynamic_cast<const Scenes::MovieScene*>(run.Current()))
                    noteShown(movie->GetMovieName(), true);
                const std::string now = EndingPicture(run, false);
                return !now.empty() && now != picture;
            })) << "stuck on " << run.CurrentName();
            if (run.OnTitle() || run.Stopped())
                break;
            // From here no click until the picture has stood ten seconds.
            picture = EndingPicture(run, false);
            ++pictures;
            noteShown(Testing::Play().eventGraphic, false);
            run.FrameUntil([&] { return EndingPicture(run, true) == picture; }, 60);
            ASSERT_EQ(EndingPicture(run, true), picture) << "never stood whole";
            run.Frame(kUnclickedFrames);
            EXPECT_EQ(EndingPicture(run, true), picture) << "went by without a click";
            // Still: what played over the last page has ended by now.
            const Testing::Picture still = run.Screenshot();
            run.Frame(kUnclickedFrames / 5);
            EXPECT_EQ(DifferentPixels(run.Screenshot(), still), 0) << picture << " changed without a click";
            run.Click();
            run.Frame(3);
            EXPECT_NE(EndingPicture(run, true), picture) << "a click did not take " << picture << " away";
        }
        // The title takes its first frames before the next game begins.
        run.Settle();
        EXPECT_TRUE(run.OnTitle()) << run.CurrentName();
        // Its movie is the title's own sky; a few stray pixels of the
        // movie's compression around the lettering at most.
        const int unlike = TitleMovieUnlikeTheTitle(run);
        EXPECT_GE(unlike, 0) << "the title shows no movie";
        EXPECT_LT(unlike, 1024 * 2 / 5 * 576 / 100) << "the title's movie is not its sky";
        // ev01's two pages on the walk, ev02 on the stay.
        EXPECT_EQ(pictures, std::string(route) == "walk" ? 2 : 1);

        ASSERT_EQ(run.PageBackdrops().size(), Branch(route).size()) << "a page was not looked at";
        for (const DemoRun::PageBackdrop& page : run.PageBackdrops()) {
            std::string set;
            for (const std::string& name : page.backgrounds)
                set += name + " ";
            // The chapter titles stand on a black stage by design: there a
            // black column is the picture's own.
            const bool blackStage = page.backgrounds == std::vector<std::string>{"bg_black.png"};
            if (!page.backgrounds.empty() && !blackStage) {
                EXPECT_EQ(page.bareColumns, 0) << page.page << " leaves columns uncovered by " << set;
                EXPECT_EQ(page.bareRows, 0) << page.page << " leaves rows uncovered by " << set;
            }
            EXPECT_EQ(page.foreignPixels, 0) << page.page << " shows more than " << set;
            for (const std::string& character : page.charactersOutside)
                ADD_FAILURE() << page.page << " cuts off " << character;
        }
    }
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{{"ev01", false}, {"opening", true}, {"ev02", false}}));

    auto* gallery = run.Open<Scenes::SpecialGraphicScene>("SpecialGraphicScene", run.Current());
    ASSERT_NE(gallery, nullptr);
    run.Settle();
    std::vector<std::pair<std::string, bool>> unlocked;
    for (int character = 0; character < gallery->GetCharacterCount(); ++character) {
        gallery->ShowCharacter(character);
        for (const Scenes::EventGraphicItem* item : gallery->GetItems())
            if (item->IsUnlocked())
                unlocked.emplace_back(item->GetEventName(), item->IsMovie());
    }
    for (const auto& entry : shown)
        EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), entry), unlocked.end())
            << entry.first << " has no unlocked entry in the gallery";
}

} // namespace
