#include <memory>

#include <gtest/gtest.h>

#include "data/SettingManager.h"
#include "input/InputManager.h"
#include "objects/LetterCache.h"
#include "objects/TipsBox.h"
#include "tests/objects/DemoGlossary.h"
#include "tests/objects/ObjectFixture.h"

namespace {

// The glossary of the demo's game database, settings set by hand.
class TipsBoxTest : public Testing::ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(glossary.Open());
        settings = std::make_unique<Setting::SettingManager>();
        for (Setting::SettingFont* font : {&settings->Tips.WordFont, &settings->Tips.ExplainFont}) {
            font->Name = "メイリオ";
            font->Size = 22;
            font->ForeColor = static_cast<int32_t>(0xFFFFFFFF);
        }
        settings->Tips.WordPoint = {100, 50};
        settings->Tips.ExplainPoint = {100, 90};
        settings->System.DebugWindow = 1;
    }

    void TearDown() override
    {
        Objects::LetterCache::Get().Clear();
        settings.reset();
        glossary.Close();
        ObjectFixture::TearDown();
    }

    Testing::DemoGlossary glossary;
    std::unique_ptr<Setting::SettingManager> settings;
};

TEST_F(TipsBoxTest, OpensShowsAndClosesAnEntry)
{
    Objects::TipsBox box;
    box.Initialize();
    EXPECT_EQ(box.GetWord().x, 100.0f);
    EXPECT_EQ(box.GetExplanation().y, 90.0f);
    glossary.system->GetValues().Set("tips_andon", 0);

    box.Open("tips_andon");
    EXPECT_EQ(box.state, Objects::TipsBox::Opening);
    EXPECT_EQ(glossary.system->GetValue("tips_andon"), 1);
    const size_t wordLetters = box.GetWord().GetLetterCount();
    EXPECT_EQ(wordLetters, 2u); // "行灯"
    EXPECT_GT(box.GetExplanation().GetLetterCount(), 0u);
    box.Update();
    EXPECT_EQ(box.state, Objects::TipsBox::Shown);
    EXPECT_EQ(box.alpha, 255);
    BeginFrame(0);
    box.Draw();
    EndFrame();

    // Opening again while shown keeps the texts.
    box.Open("tips_andon");
    EXPECT_EQ(box.state, Objects::TipsBox::Opening);
    EXPECT_EQ(box.GetWord().GetLetterCount(), wordLetters);
    box.Update();

    Input::InputManager input;
    input.inputAvailable = 1;
    box.Close();
    EXPECT_EQ(input.inputAvailable, 0) << "the closing click reaches nothing else";
    EXPECT_EQ(box.state, Objects::TipsBox::Closing);
    box.Update();
    EXPECT_EQ(box.state, Objects::TipsBox::Hidden);
    EXPECT_EQ(box.GetWord().GetLetterCount(), 0u);
    EXPECT_EQ(box.GetExplanation().GetLetterCount(), 0u);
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
    EXPECT_TRUE(log.Contains("不明なTIPSです。(no_such_word)"));
    EXPECT_EQ(box.state, Objects::TipsBox::Hidden);
    EXPECT_EQ(box.GetWord().GetLetterCount(), 0u);
}

} // namespace
