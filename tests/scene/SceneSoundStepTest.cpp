// The scene manager's sound steps: the dialog's sound effect when a question
// opens, and the lip-sync feed of the frame loop, every 51 ms of the clock
// and never while a dialog is open.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "platform/Clock.h"
#include "platform/VorbisEncoder.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/objects/DialogFixture.h"

namespace {

uint32_t g_now = 100000;
uint32_t Now() { return g_now; }

class QuietScene : public Scenes::Scene {};
Scenes::Scene* NewQuietScene() { return new QuietScene(); }

// Counts the levels it is fed.
class Listener : public Audio::SoundManager::IGainListener {
public:
    void OnGain(uint16_t, int32_t position) override { feeds += position >= 0 ? 1 : 0; }
    int feeds = 0;
};

class SceneSoundStepTest : public Testing::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        Platform::SetClockSource(&Now);
        // A half-second tone as the dialog's sound effect.
        std::vector<int16_t> tone(22050 * 2);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<int16_t>(std::lround(std::sin(i * 0.03) * 8000.0));
        const std::vector<uint8_t> ogg = Platform::VorbisEncoder::Encode(2, 44100, tone, {});
        game.Write("Resource/Sound/SE/se_ask.ogg", std::string(ogg.begin(), ogg.end()));
        sounds = std::make_unique<Audio::SoundManager>();
        Audio::SoundManager::Options options;
        options.clock = Audio::SoundManager::ClockMode::Manual;
        sounds->Initialize(options);
        scenes = std::make_unique<Scenes::SceneManager>();
        scenes->AddSceneCreator("Quiet", &NewQuietScene);
        scenes->SetScreenFade(0);
        scenes->SetCurrentScene(scenes->CreateScene("Quiet"));
    }

    void TearDown() override
    {
        scenes->Finalize();
        scenes.reset();
        sounds.reset();
        Platform::SetClockSource(nullptr);
        DialogFixture::TearDown();
    }

    std::unique_ptr<Audio::SoundManager> sounds;
    std::unique_ptr<Scenes::SceneManager> scenes;
};

TEST_F(SceneSoundStepTest, AQuestionPlaysTheDialogSoundEffectWhenTheSettingNamesOne)
{
    settings->System.DialogSe = "";
    scenes->ShowDialog("GameEnd", "");
    EXPECT_FALSE(sounds->Exists("se_ask"));

    settings->System.DialogSe = "se_ask";
    scenes->ShowDialog("GameEnd", "");
    ASSERT_TRUE(sounds->Exists("se_ask"));
    EXPECT_FALSE(sounds->IsStopped("se_ask"));
    EXPECT_EQ(sounds->GetState("se_ask"), Audio::Sound::Playing);

    // A sound that cannot be loaded is logged; the question opens all the same.
    settings->System.DialogSe = "se_missing";
    Testing::LogCapture log;
    scenes->ShowDialog("Title", "");
    EXPECT_NE(scenes->GetDialog(), nullptr);
    EXPECT_TRUE(log.Contains("サウンドファイルの読み込みに失敗しました。(se_missing)"));
}

TEST_F(SceneSoundStepTest, LipSyncLevelsAreFedEveryFiftyOneMillisecondsAndStandStillUnderADialog)
{
    ASSERT_TRUE(sounds->Load("se_ask", Audio::Se, false, false));
    sounds->Play("se_ask", true);
    Listener listener;
    sounds->AddGainListener("se_ask", &listener);

    scenes->Update();  // the first frame feeds at once
    EXPECT_EQ(listener.feeds, 1);
    const int steps[] = {20, 30, 1, 50, 51, 0, 200};  // ms between frames
    const int fed[] = {1, 1, 2, 2, 3, 3, 4};
    for (size_t i = 0; i < std::size(steps); ++i) {
        g_now += static_cast<uint32_t>(steps[i]);
        scenes->Update();
        EXPECT_EQ(listener.feeds, fed[i]) << "after " << steps[i] << " ms";
    }

    settings->System.DialogSe = "";
    scenes->ShowDialog("GameEnd", "");
    for (int i = 0; i < 10; ++i) {
        g_now += 100;
        scenes->Update();
    }
    EXPECT_EQ(listener.feeds, 4);
    sounds->RemoveGainListener(&listener);
}

} // namespace
