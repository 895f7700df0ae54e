#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/QuorvaneApp.h"
#include "platform/SingleInstance.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"
#include "tests/support/TestSupport.h"

TEST(SingleInstance, SecondInstanceKnocksOnTheFirst)
{
    Testing::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Str().c_str(), 1);
    // A title with a slash still names one file inside the runtime folder.
    const std::string name = "{8DD3E74B-18D3-485C-B11B-C04A7AF87D6D}A/B";

    Platform::SingleInstance first(name);
    ASSERT_TRUE(first.Acquire());
    EXPECT_EQ(std::filesystem::path(first.LockPath()).parent_path(), runtime.Path());
    EXPECT_FALSE(first.TakeKnock());
    {
        Platform::SingleInstance second(name);
        EXPECT_FALSE(second.Acquire());
    }
    EXPECT_TRUE(first.TakeKnock());
    EXPECT_FALSE(first.TakeKnock()); // one knock is reported once

    // Once the first has gone, the next start runs.
    first.Release();
    Platform::SingleInstance third(name);
    EXPECT_TRUE(third.Acquire());
    unsetenv("XDG_RUNTIME_DIR");
}

// Confirming the quit gives the lock up when the exit voice starts: a new
// start during the voice runs instead of knocking on the going game.
TEST(SingleInstance, TheConfirmedQuitReleasesTheLockBeforeTheWindowCloses)
{
    Testing::TempDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Str().c_str(), 1);
    {
        CQuorvaneApp app;
        app.SetGameFolder(Testing::GameDir().string());
        ASSERT_TRUE(app.InitInstance());
        const std::string name = std::string(CQuorvaneApp::MutexName) + CQuorvaneApp::ApplicationTitle;
        EXPECT_FALSE(Platform::SingleInstance(name).Acquire()); // the game runs

        Scenes::SceneManager* scenes = app.GetMainFrame()->GetView().GetSceneManager();
        scenes->AddSceneCreator("PlainScene", &Utility::CreateInstance<Scenes::Scene, Scenes::Scene>);
        scenes->SetCurrentScene(scenes->CreateScene("PlainScene"));
        scenes->GetCurrentScene()->OnDialogResult("GameEnd", 2);
        EXPECT_TRUE(app.GetMainFrame()->IsAlive()); // the posted close is still to come
        EXPECT_FALSE(app.GetMainFrame()->GetWindow().IsShown());
        Platform::SingleInstance next(name);
        EXPECT_TRUE(next.Acquire());
        app.ExitInstance();
    }
    unsetenv("XDG_RUNTIME_DIR");
}
