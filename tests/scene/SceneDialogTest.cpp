/*
 * Tests how the scene manager runs a question dialog with the engine's real dialog, built on the
 * dialog fixture's compiled layout, over a scene that records what reaches it. The fixture
 * registers and starts that scene, then each test opens a question through the manager. The tests
 * check that a clicked answer arrives once the button's zoom has finished, and that the scene is
 * not updated while the dialog is open. They also check that keys still reach the scene, that a
 * layout that cannot be read answers 1 at once, and what the drawn frame shows.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/Dialog.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "tests/objects/DialogFixture.h"

namespace {

// A scene that writes down the answers and keys it receives.
class AskingScene : public Scenes::Scene {
public:
    void OnDialogResult(const std::string& name, int result) override
    {
        // Name and result go into one string, so a whole run of answers compares as one vector,
        // for example "AskSaveDialog 2".
        answers.push_back(name + " " + std::to_string(result));
    }
    void OnKeyDown(int key) override { keys.push_back(key); }
    // Counting updates lets a test prove the manager skipped the scene's Update while a dialog was
    // open.
    void Update() override { ++updates; }

    std::vector<std::string> answers;
    std::vector<int> keys;
    int updates = 0;
};

// The creator behind the name "Asking"; the scene it makes is finalized through the manager in
// TearDown.
Scenes::Scene* NewAskingScene() { return new AskingScene(); }

// The scene manager with the engine's own dialog over the compiled "dialog"
// layout.
class SceneDialogTest : public Testing::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        scenes = std::make_unique<Scenes::SceneManager>();
        scenes->AddSceneCreator("Asking", &NewAskingScene);
        // A fade of 0 makes scene changes instant, so no cross-fade holds back the clicks the
        // tests send.
        scenes->SetScreenFade(0);
        scene = static_cast<AskingScene*>(scenes->CreateScene("Asking"));
        scenes->SetCurrentScene(scene);
        // The first update runs the new scene's pending Initialize, so every test starts from a
        // running scene.
        scenes->Update();
    }

    void TearDown() override
    {
        // The manager is finalized and destroyed before the fixture's own teardown, so its scenes
        // and dialog go first.
        scenes->Finalize();
        scenes.reset();
        DialogFixture::TearDown();
    }

    // Runs updates until the open dialog is gone (at most a second's worth).
    int UpdatesUntilClosed()
    {
        // The result counts from 1: it is the number of the update in which the dialog vanished,
        // or -1 if it is still open after 60.
        for (int i = 1; i <= 60; ++i) {
            scenes->Update();
            if (scenes->GetDialog() == nullptr)
                return i;
        }
        return -1;
    }

    std::unique_ptr<Scenes::SceneManager> scenes;
    AskingScene* scene = nullptr;
};

TEST_F(SceneDialogTest, ClickedAnswersReachTheSceneAfterTheZoom)
{
    // Yes answers 2 and No answers 1; the dialog is reopened for each button.
    for (const auto& [at, answer] : {std::pair{kYes, "AskSaveDialog 2"}, std::pair{kNo, "AskSaveDialog 1"}}) {
        SCOPED_TRACE(answer);
        scene->answers.clear();
        // The source holds a literal backslash-n, which the dialog shows as "<br>", as the next
        // check expects.
        scenes->ShowDialog("AskSaveDialog", "上書きしますか？\\n元には戻せません。");
        ASSERT_NE(scenes->GetDialog(), nullptr);
        EXPECT_EQ(scenes->GetDialog()->GetMessage().text, "上書きしますか？<br>元には戻せません。");
        ClickAt(*scenes, at);
        const int before = scene->updates;
        // The answer lands exactly ZoomUpdates updates after the click, not at the click itself.
        EXPECT_EQ(UpdatesUntilClosed(), Controls::Button::ZoomUpdates);
        EXPECT_EQ(scene->answers, (std::vector<std::string>{answer}));
        EXPECT_EQ(scene->updates, before) << "the scene stands still while the dialog is open";
        scenes->Update();
        // The first update after the dialog has closed runs the scene again.
        EXPECT_EQ(scene->updates, before + 1);
    }
}

TEST_F(SceneDialogTest, KeysGoToTheSceneAndDoNotAnswer)
{
    scenes->ShowDialog("GameEnd", "");
    // None of these keys closes or answers the dialog, even after 30 more updates.
    for (const int key : {28, 1, 57}) {
        scenes->OnKeyDown(key);
        scenes->OnKeyUp(key);
    }
    for (int i = 0; i < 30; ++i)
        scenes->Update();
    EXPECT_EQ(scene->keys, (std::vector<int>{28, 1, 57}));
    EXPECT_NE(scenes->GetDialog(), nullptr);
    EXPECT_TRUE(scene->answers.empty());
}

TEST_F(SceneDialogTest, AnUnreadableLayoutAnswersNoOnTheFirstUpdate)
{
    // The layout name points at no file, so loading "missing.qvlay" fails and is logged.
    settings->Dialog.Object = "missing";
    Testing::LogCapture log;
    scenes->ShowDialog("Title", "");
    EXPECT_EQ(UpdatesUntilClosed(), 1);
    EXPECT_EQ(scene->answers, (std::vector<std::string>{"Title 1"}));
    EXPECT_TRUE(log.Contains("missing.qvlay"));
}

TEST_F(SceneDialogTest, TheFrameShowsTheDialogOverTheScene)
{
    scenes->ShowDialog("x", "");
    scenes->Update();
    // A white background makes the dim measurable: a low byte near 127 is about half of white's
    // 255.
    graphics->SetBackgroundColor(0xFFFFFFFFu);
    ASSERT_EQ(scenes->Draw(), 1);
    auto px = Pixels(graphics->GetScreen()->GetRenderTarget());
    const uint32_t dimmed = At(px, 60, 20);
    EXPECT_LE(std::abs(static_cast<int>(dimmed & 0xFF) - 127), 1) << std::hex << dimmed;
    EXPECT_EQ(At(px, 12, 32), kRed);

    // Answered and gone: the next frame is the scene alone.
    ClickAt(*scenes, kNo);
    // The dialog was answered, so both sample points show plain white again.
    UpdatesUntilClosed();
    ASSERT_EQ(scenes->Draw(), 1);
    px = Pixels(graphics->GetScreen()->GetRenderTarget());
    EXPECT_EQ(At(px, 60, 20), 0xFFFFFFu);
    EXPECT_EQ(At(px, 12, 32), 0xFFFFFFu);
}

} // namespace
