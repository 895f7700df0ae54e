/*
 * Tests the glossary box against a copy of the demo game database. Each test builds a TipsBox,
 * calls Initialize, then drives it through Open, Update, Draw and Close. It checks the box's
 * state, its word and explanation letters, the system variable named after the entry, the frames
 * drawn, the log, the layout children and the sounds. The fixture opens the database, loads system
 * variables and glossary entries, and sets fonts and positions before any box exists. TearDown
 * undoes this in reverse after clearing the letter cache.
 */
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "data/SQLiteConnection.h"
#include "data/SettingManager.h"
#include "data/SystemVariableManager.h"
#include "data/TipsManager.h"
#include "input/InputManager.h"
#include "objects/LetterCache.h"
#include "objects/TipsBox.h"
#include "tests/objects/ObjectFixture.h"

namespace {

// The glossary of the demo's game database, settings set by hand.
class TipsBoxTest : public Testing::ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // The database is copied into the test's own folder and opened read-only, so no test
        // touches the game's file.
        const auto path = folder.Path() / "gamedata.qved";
        std::filesystem::copy_file(Testing::GameDir() / "gamedata.qved", path);
        ASSERT_TRUE(gameDb.Open(path.string(), SQLite::Connection::OpenMode::ReadOnly));
        system = std::make_unique<Variable::SystemVariableManager>();
        system->Initialize(gameDb);
        tips = std::make_unique<GameData::TipsManager>();
        tips->Load(gameDb);
        settings = std::make_unique<Setting::SettingManager>();
        // Both texts get the same face, size 22 and opaque white; 0xFFFFFFFF is stored as the
        // signed value -1.
        for (Setting::SettingFont* font : {&settings->Tips.WordFont, &settings->Tips.ExplainFont}) {
            font->Name = "メイリオ";
            font->Size = 22;
            font->ForeColor = static_cast<int32_t>(0xFFFFFFFF);
        }
        // These positions come back from Initialize: the word at x 100, the explanation at y 90.
        settings->Tips.WordPoint = {100, 50};
        settings->Tips.ExplainPoint = {100, 90};
        settings->System.DebugWindow = 1;
    }

    void TearDown() override
    {
        // The cache is reached through Get() rather than owned by the fixture, so it is cleared
        // before the next test starts.
        Objects::LetterCache::Get().Clear();
        settings.reset();
        tips.reset();
        system.reset();
        ObjectFixture::TearDown();
    }

    // A glossary entry other than "tips_andon".
    std::string OtherEntry() const
    {
        for (const auto& [name, tip] : tips->GetTips())
            if (name != "tips_andon")
                return name;
        // This is a non-fatal failure, so the test goes on and opens the empty name.
        ADD_FAILURE() << "the demo glossary has one entry";
        return {};
    }

    Testing::TempDir folder;
    SQLite::Connection gameDb;
    std::unique_ptr<Variable::SystemVariableManager> system;
    std::unique_ptr<GameData::TipsManager> tips;
    std::unique_ptr<Setting::SettingManager> settings;
};

TEST_F(TipsBoxTest, OpensShowsAndClosesAnEntry)
{
    Objects::TipsBox box;
    box.Initialize();
    EXPECT_EQ(box.GetWord().x, 100.0f);
    EXPECT_EQ(box.GetExplanation().y, 90.0f);
    // Starting from 0 shows that Open itself sets the entry's variable to 1.
    system->GetValues().Set("tips_andon", 0);

    box.Open("tips_andon");
    EXPECT_EQ(box.state, Objects::TipsBox::Opening);
    EXPECT_EQ(system->GetValue("tips_andon"), 1);
    const size_t wordLetters = box.GetWord().GetLetterCount();
    EXPECT_EQ(wordLetters, 2u); // "行灯"
    EXPECT_GT(box.GetExplanation().GetLetterCount(), 0u);
    // A single Update finishes the fade in: the state becomes Shown with alpha at 255.
    box.Update();
    EXPECT_EQ(box.state, Objects::TipsBox::Shown);
    EXPECT_EQ(box.alpha, 255);
    BeginFrame(0);
    box.Draw();
    EndFrame();

    // Opening another entry while shown keeps the texts shown: the same
    // letters, and the same picture.
    BeginFrame(0);
    box.Draw();
    const auto shown = EndFrame();
    // The letter's address is kept so that the check after the second Open shows the same object
    // survived, not an equal copy.
    const Objects::TextLetter* firstLetter = box.GetWord().GetLetter(0);
    ASSERT_NE(system->GetValue("tips_andon"), 0);
    box.Open(OtherEntry());
    EXPECT_EQ(box.state, Objects::TipsBox::Opening);
    EXPECT_EQ(box.GetWord().GetLetterCount(), wordLetters);
    EXPECT_EQ(box.GetWord().GetLetter(0), firstLetter);
    box.Update();
    BeginFrame(0);
    box.Draw();
    EXPECT_EQ(EndFrame(), shown);

    // The box starts with input marked available; Close must clear it.
    Input::InputManager input;
    input.inputAvailable = 1;
    box.Close();
    EXPECT_EQ(input.inputAvailable, 0) << "the closing click reaches nothing else";
    EXPECT_EQ(box.state, Objects::TipsBox::Closing);
    box.Update();
    EXPECT_EQ(box.state, Objects::TipsBox::Hidden);
    EXPECT_EQ(box.GetWord().GetLetterCount(), 0u);
    EXPECT_EQ(box.GetExplanation().GetLetterCount(), 0u);
    // A second Close on a hidden box and the Update after it must leave the state Hidden.
    box.Close(); // twice is harmless
    box.Update();
    EXPECT_EQ(box.state, Objects::TipsBox::Hidden);
}

TEST_F(TipsBoxTest, UnknownNameIsReportedAndChangesNothing)
{
    Objects::TipsBox box;
    box.Initialize();
    Testing::LogCapture log;
    box.Open("no_such_word");
    // A name missing from the glossary is only logged: no fade starts and no letters are laid out.
    EXPECT_TRUE(log.Contains("不明なTIPSです。(no_such_word)"));
    EXPECT_EQ(box.state, Objects::TipsBox::Hidden);
    EXPECT_EQ(box.GetWord().GetLetterCount(), 0u);
}

TEST_F(TipsBoxTest, InitializingTwiceKeepsOneSetOfLayoutChildren)
{
    // The fixture's layouts are copied into the game's resources so that "dialog_bare" can be
    // found; that layout gives three children.
    std::filesystem::copy(Testing::BinaryDir() / "test-fixtures" / "objects" / "dialog", game.Path() / "Resource",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    settings->Tips.Object = "dialog_bare";
    Objects::TipsBox box;
    box.Initialize();
    const size_t children = box.GetLayout().GetChildren().size();
    ASSERT_EQ(children, 3u);
    box.Initialize();
    EXPECT_EQ(box.GetLayout().GetChildren().size(), children);
}

TEST_F(TipsBoxTest, OpeningAndClosingPlayTheirSounds)
{
    WriteSoundEffect("tips_open");
    WriteSoundEffect("tips_close");
    const auto sounds = StartSounds();
    Objects::TipsBox box;
    box.Initialize();
    // The open and close sound names are still unset here.
    box.Open("tips_andon"); // no sound named: nothing plays
    EXPECT_FALSE(sounds->Exists("tips_open"));
    box.Close();
    box.Update();

    settings->Tips.OpenSEFile = "tips_open";
    settings->Tips.CloseSEFile = "tips_close";
    box.Open("tips_andon");
    EXPECT_TRUE(sounds->Exists("tips_open"));
    EXPECT_FALSE(sounds->IsStopped("tips_open"));
    EXPECT_FALSE(sounds->Exists("tips_close"));
    box.Update();
    box.Close();
    EXPECT_TRUE(sounds->Exists("tips_close"));
    EXPECT_FALSE(sounds->IsStopped("tips_close"));
    // An unknown entry plays nothing.
    sounds->ReleaseAll();
    box.Update();
    box.Open("no_such_word");
    EXPECT_FALSE(sounds->Exists("tips_open"));
}

} // namespace
