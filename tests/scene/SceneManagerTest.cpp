/*
 * Tests the scene manager's bookkeeping with test doubles that log every call into one shared
 * list. Each scene is named A, B, C in the order it is made, whatever creator name it came from.
 * The test dialog answers whatever the test puts in a static field, and a snapshot object counts
 * how many are alive. The tests compare the logged order of calls for creating, switching, calling
 * and returning scenes, and for dialogs, the cross-fade and shutdown. They also check which scene
 * is current and how many scenes remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/InputManager.h"
#include "objects/Dialog.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace {

// Shared by every test double; SetUp clears it, and so does Start once the first scene is running.
std::vector<std::string> g_log;
// The next scene's letter comes from this count; SetUp and each table case reset it, so the first
// scene is A again.
int g_created = 0;

// Records every call the manager makes, named by creation order (A, B, ...).
class TestScene : public Scenes::Scene {
public:
    // The letter is 'A' plus the count, so the third scene made is C even when it was created as
    // "TitleScene".
    TestScene() : m_name(1, static_cast<char>('A' + g_created++)) {}
    ~TestScene() override { g_log.push_back(m_name + ":delete"); }
    void Initialize() override { g_log.push_back(m_name + ":Initialize"); }
    void Finalize() override
    {
        g_log.push_back(m_name + ":Finalize");
        // The base Finalize still runs after the call is logged.
        Scenes::Scene::Finalize();
    }
    void Update() override
    {
        g_log.push_back(m_name + ":Update");
        // This hook lets a test act from inside the scene's own update.
        if (onUpdate)
            onUpdate(this);
    }
    void OnActivate() override { g_log.push_back(m_name + ":OnActivate"); }
    void OnDeactivate() override { g_log.push_back(m_name + ":OnDeactivate"); }
    void OnDialogResult(const std::string& dialog, int result) override
    {
        g_log.push_back(m_name + ":OnDialogResult " + dialog + " " + std::to_string(result));
        if (onDialog)
            onDialog(dialog);
        // The base handler still runs after the log entry and the hook.
        Scenes::Scene::OnDialogResult(dialog, result);
    }
    void OnKeyDown(int key) override { g_log.push_back(m_name + ":key " + std::to_string(key)); }
    void OnLeftButtonUp(const Utility::Point*) override { g_log.push_back(m_name + ":click"); }

    const std::string& Name() const { return m_name; }
    std::function<void(TestScene*)> onUpdate;
    std::function<void(const std::string&)> onDialog;

private:
    std::string m_name;
};

Scenes::Scene* NewTestScene() { return new TestScene(); }

// A question answered by the test: set `answer` and the next update reads it.
class TestDialog : public Objects::Dialog {
public:
    // Zero means unanswered; any other value is copied into the result on the next Update, and the
    // manager hands that result on to the scene.
    static inline int answer = 0;
    // Counts live dialogs, so a test can tell that answered or replaced dialogs were deleted.
    static inline int open = 0;
    TestDialog() { ++open; }
    ~TestDialog() override { --open; }
    void Open(const std::string& name, const std::string& text) override
    {
        m_dialogName = name;
        // The text is logged exactly as the manager passes it, which shows the manager's own
        // conversion of "\\n" to "<br>".
        g_log.push_back("dialog:Open " + name + " " + text);
    }
    void Update() override
    {
        g_log.push_back("dialog:Update " + m_dialogName);
        if (answer != 0)
            m_result = answer;
    }
    void OnLeftButtonUp(const Utility::Point*) override { g_log.push_back("dialog:click"); }
};

class Snapshot : public Objects::Object {
public:
    // Counts live snapshots, so a test can see that the cross-fade's snapshot is deleted when the
    // fade ends.
    static inline int alive = 0;
    Snapshot() { ++alive; }
    ~Snapshot() override { --alive; }
};

class SceneManagerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        g_log.clear();
        g_created = 0;
        // The answer is static and outlives each test, so it is reset here.
        TestDialog::answer = 0;
        manager.AddSceneCreator("A", &NewTestScene);
        manager.AddSceneCreator("B", &NewTestScene);
        manager.AddSceneCreator("C", &NewTestScene);
        // ReturnSceneOrTitle and a confirmed "Title" dialog create their new scene under this
        // name.
        manager.AddSceneCreator("TitleScene", &NewTestScene);
        // With this factory a question needs no layout file and answers when the test says so.
        manager.SetDialogFactory([] { return new TestDialog(); });
        manager.SetScreenFade(0);
    }
    // The cast holds because every registered creator makes a TestScene.
    TestScene* Create(const char* name) { return static_cast<TestScene*>(manager.CreateScene(name)); }
    // A current scene, initialised, with the log cleared.
    TestScene* Start()
    {
        TestScene* a = Create("A");
        manager.SetCurrentScene(a);
        // This update runs A's Initialize; the log is then cleared, so callers see only what
        // follows.
        manager.Update();
        g_log.clear();
        return a;
    }
    size_t Count(const std::string& entry) const { return static_cast<size_t>(std::count(g_log.begin(), g_log.end(), entry)); }
    size_t IndexOf(const std::string& entry) const
    {
        // An entry that is absent gives the log's size, so an EXPECT_LT on a missing entry fails.
        return static_cast<size_t>(std::find(g_log.begin(), g_log.end(), entry) - g_log.begin());
    }

    Input::InputManager input;
    Scenes::SceneManager manager;
};

} // namespace

TEST_F(SceneManagerTest, CreateRegistersAndInitialisesBeforeTheFirstUpdate)
{
    // An unregistered name gives null and adds nothing to the scene list.
    EXPECT_EQ(manager.CreateScene("Nothing"), nullptr);
    TestScene* a = Create("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager.GetScenes().size(), 1u);
    EXPECT_EQ(manager.GetCurrentScene(), nullptr);
    EXPECT_TRUE(g_log.empty());
    // With no current scene, the update only initialises scenes that are waiting for it.
    manager.Update(); // no current scene: only the pending initialisation
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:Initialize"}));
    manager.SetCurrentScene(a);
    manager.Update();
    EXPECT_EQ(g_log.back(), "A:Update");
    EXPECT_EQ(Count("A:Initialize"), 1u);
}

TEST_F(SceneManagerTest, FirstRegisteredCreatorOfANameWins)
{
    // A second creator for "A" is ignored, so the first creator still makes a real scene.
    manager.AddSceneCreator("A", [] () -> Scenes::Scene* { return nullptr; });
    EXPECT_NE(manager.CreateScene("A"), nullptr);
}

TEST_F(SceneManagerTest, HandOverTable)
{
    struct Case {
        const char* what;
        std::function<void(SceneManagerTest&, TestScene* a)> act;
        // In each log, activation changes appear at once. Initialize and Update appear on the next
        // update, and the scene that was left is finalized and deleted after that update.
        std::vector<std::string> expected; // the log of the change and the next update
        const char* current;
        size_t scenesLeft;
    };
    const Case cases[] = {
        {"switch", [](SceneManagerTest& t, TestScene* a) { t.manager.SwitchScene(t.Create("B"), a); },
         {"A:OnDeactivate", "B:OnActivate", "B:Initialize", "B:Update", "A:Finalize", "A:delete"}, "B", 1},
        {"call", [](SceneManagerTest& t, TestScene* a) { t.manager.CallScene(t.Create("B"), a); },
         {"A:OnDeactivate", "B:OnActivate", "B:Initialize", "B:Update"}, "B", 2},
        {"call then return",
         [](SceneManagerTest& t, TestScene* a) {
             TestScene* b = t.Create("B");
             t.manager.CallScene(b, a);
             t.manager.Update();
             // Clearing here leaves only the return and the update that follows it in the expected
             // log.
             g_log.clear();
             t.manager.ReturnScene(b);
         },
         {"B:OnDeactivate", "A:OnActivate", "A:Update", "B:Finalize", "B:delete"}, "A", 1},
        {"return without parent", [](SceneManagerTest& t, TestScene* a) { t.manager.ReturnScene(a); },
         {"A:Update"}, "A", 1},
        {"return twice",
         [](SceneManagerTest& t, TestScene* a) {
             TestScene* b = t.Create("B");
             t.manager.CallScene(b, a);
             t.manager.Update();
             g_log.clear();
             t.manager.ReturnScene(b);
             // The second return finds no parent and changes nothing, so its log matches a single
             // return.
             t.manager.ReturnScene(b);
         },
         {"B:OnDeactivate", "A:OnActivate", "A:Update", "B:Finalize", "B:delete"}, "A", 1},
        {"return or title without parent",
         [](SceneManagerTest& t, TestScene* a) { t.manager.ReturnSceneOrTitle(a); },
         {"A:OnDeactivate", "B:OnActivate", "B:Initialize", "B:Update", "A:Finalize", "A:delete"}, "B", 1},
        {"return or title with parent",
         [](SceneManagerTest& t, TestScene* a) {
             TestScene* b = t.Create("B");
             t.manager.CallScene(b, a);
             t.manager.Update();
             g_log.clear();
             t.manager.ReturnSceneOrTitle(b);
         },
         {"B:OnDeactivate", "A:OnActivate", "A:Update", "B:Finalize", "B:delete"}, "A", 1},
        {"delete other scenes",
         [](SceneManagerTest& t, TestScene* a) {
             TestScene* b = t.Create("B");
             t.manager.CallScene(b, a);
             t.manager.Update();
             g_log.clear();
             t.manager.DeleteOtherScenes();
         },
         {"A:Finalize", "A:delete", "B:Update"}, "B", 1},
        {"call of a null scene", [](SceneManagerTest& t, TestScene* a) { t.manager.CallScene(nullptr, a); },
         {"A:Update"}, "A", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Scenes::SceneManager& m = manager;
            TestScene* a = Start();
            // The scenesLeft column shows the difference between cases: a call keeps A, so two
            // scenes remain, and a switch deletes A, so one remains.
            c.act(*this, a);
            m.Update();
            EXPECT_EQ(g_log, c.expected);
            ASSERT_NE(m.GetCurrentScene(), nullptr);
            EXPECT_EQ(static_cast<TestScene*>(m.GetCurrentScene())->Name(), c.current);
            EXPECT_EQ(m.GetScenes().size(), c.scenesLeft);
            // Clean slate for the next case.
            m.SetCurrentScene(nullptr);
            m.DeleteOtherScenes();
            g_log.clear();
            g_created = 0;
        }
    }
}

TEST_F(SceneManagerTest, AScenesOwnHandlerNeverDeletesIt)
{
    TestScene* a = Start();
    // A switches away inside its own update: it finishes that update and is
    // deleted only after the pass.
    a->onUpdate = [this](TestScene* self) {
        // Clearing the hook first stops A from switching again if it is ever updated later.
        self->onUpdate = nullptr;
        manager.SwitchScene(Create("B"), self);
        g_log.push_back("A:still running");
    };
    manager.Update();
    // A logs "still running" before its Finalize, so the deletion waits until the update pass is
    // over.
    EXPECT_LT(IndexOf("A:still running"), IndexOf("A:Finalize"));
    EXPECT_EQ(Count("A:delete"), 1u);
}

TEST_F(SceneManagerTest, DeletingAParentLeavesNoDanglingReturn)
{
    TestScene* a = Start();
    TestScene* b = Create("B");
    manager.CallScene(b, a);
    manager.Update();
    // A, B's parent, is deleted here, and B's parent link is cleared along with it.
    manager.DeleteOtherScenes();
    EXPECT_EQ(b->GetParent(), nullptr);
    // With no parent left, the return does nothing and B stays current.
    manager.ReturnScene(b); // nothing to return to
    EXPECT_EQ(manager.GetCurrentScene(), b);
}

TEST_F(SceneManagerTest, DialogAnswersReachTheSceneAndItStandsStill)
{
    TestScene* a = Start();
    manager.ShowDialog("AskSaveDialog", "one\\ntwo");
    ASSERT_NE(manager.GetDialog(), nullptr);
    EXPECT_EQ(g_log.back(), "dialog:Open AskSaveDialog one<br>two");

    // Open and unanswered: only the dialog updates; keys still reach the
    // scene, the mouse goes to the dialog.
    g_log.clear();
    manager.Update();
    manager.OnKeyDown(57);
    const Utility::Point p{1, 2};
    manager.OnLeftButtonUp(&p);
    // With the dialog open, the update reaches only the dialog. The key goes to the scene and the
    // click goes to the dialog.
    EXPECT_EQ(g_log, (std::vector<std::string>{"dialog:Update AskSaveDialog", "A:key 57", "dialog:click"}));

    for (const int answer : {2, 1}) {
        // The answer 2 closed the first dialog, so the loop reopens it before giving the answer 1.
        if (manager.GetDialog() == nullptr)
            manager.ShowDialog("AskSaveDialog", "again");
        g_log.clear();
        TestDialog::answer = answer;
        manager.Update();
        EXPECT_EQ(g_log.back(), "A:OnDialogResult AskSaveDialog " + std::to_string(answer));
        EXPECT_EQ(manager.GetDialog(), nullptr);
        EXPECT_EQ(TestDialog::open, 0);
    }
    (void)a;
}

TEST_F(SceneManagerTest, AHandlerOpeningAnotherQuestionKeepsIt)
{
    TestScene* a = Start();
    a->onDialog = [this](const std::string& name) {
        // The result handler opens a new question while the manager is still delivering the old
        // answer.
        if (name == "first")
            manager.ShowDialog("second", "");
    };
    manager.ShowDialog("first", "");
    TestDialog::answer = 2;
    manager.Update();
    ASSERT_NE(manager.GetDialog(), nullptr);
    EXPECT_EQ(manager.GetDialog()->GetDialogName(), "second");
    // The new question survives the delivery, and only one dialog is alive.
    EXPECT_EQ(TestDialog::open, 1);

    // The same name opened by the handler is closed at once.
    a->onDialog = [this](const std::string& name) { manager.ShowDialog(name, ""); };
    manager.Update();
    EXPECT_EQ(manager.GetDialog(), nullptr);
    EXPECT_EQ(TestDialog::open, 0);
}

TEST_F(SceneManagerTest, ASecondQuestionReplacesTheFirstWithoutAnAnswer)
{
    Start();
    manager.ShowDialog("first", "");
    // Opening a second question deletes the first, which never gets an answer.
    manager.ShowDialog("second", "");
    EXPECT_EQ(TestDialog::open, 1);
    TestDialog::answer = 1;
    manager.Update();
    EXPECT_EQ(Count("A:OnDialogResult first 1"), 0u);
    EXPECT_EQ(Count("A:OnDialogResult second 1"), 1u);
}

TEST_F(SceneManagerTest, ConfirmingTitleDeletesTheOthersAndSwitches)
{
    TestScene* a = Start();
    TestScene* b = Create("B");
    manager.CallScene(b, a);
    manager.Update();
    manager.ShowDialog("Title", "");
    // Answer 2 to "Title" confirms it.
    TestDialog::answer = 2;
    g_log.clear();
    manager.Update();
    // A is deleted at once, the title scene (C) replaces B, B goes after the next update.
    EXPECT_LT(IndexOf("A:delete"), IndexOf("C:OnActivate"));
    manager.Update();
    EXPECT_EQ(Count("B:delete"), 1u);
    EXPECT_EQ(static_cast<TestScene*>(manager.GetCurrentScene())->Name(), "C");
    EXPECT_EQ(manager.GetScenes().size(), 1u);
}

TEST_F(SceneManagerTest, CrossFadeBlocksInputForSixteenFrames)
{
    // The factory supplies the snapshot that the cross-fade shows over the new scene.
    manager.SetSnapshotCapture([] { return new Snapshot(); });
    TestScene* a = Start();
    manager.SetScreenFade(1);
    manager.SwitchScene(Create("B"), a);
    Objects::Object* snap = manager.GetOverlay().FindInLayer(24, "__SnapScene__");
    ASSERT_NE(snap, nullptr);
    // The snapshot starts fully opaque in overlay layer 24.
    EXPECT_EQ(snap->alpha, 255);

    int blocked = 0;
    for (int frame = 0; frame < 20; ++frame) {
        manager.Update();
        if (input.inputAvailable == 0)
            ++blocked;
        if (frame == 0) {
            // One update lowers the snapshot's alpha by 16, from 255 to 239.
            EXPECT_EQ(manager.GetOverlay().FindInLayer(24, "__SnapScene__")->alpha, 239);
        }
    }
    // Input is blocked for 16 of the 20 updates, and the snapshot is deleted afterwards.
    EXPECT_EQ(blocked, 16);
    EXPECT_EQ(Snapshot::alive, 0);

    // With the cross-fade off the change is instant and input is not blocked.
    manager.SetScreenFade(0);
    manager.SwitchScene(Create("C"), manager.GetCurrentScene());
    manager.Update();
    // With no fade, no snapshot is made and input stays available.
    EXPECT_EQ(input.inputAvailable, 1);
    EXPECT_EQ(manager.GetOverlay().FindInLayer(24, "__SnapScene__"), nullptr);
}

TEST_F(SceneManagerTest, FinalizeDeletesEveryScene)
{
    TestScene* a = Start();
    manager.CallScene(Create("B"), a);
    manager.ShowDialog("x", "");
    manager.Finalize();
    // A is deactivated twice: once when B is called and once at shutdown.
    EXPECT_EQ(Count("A:OnDeactivate"), 2u); // once at the call, once at shutdown
    EXPECT_EQ(Count("A:delete") + Count("B:delete"), 2u);
    EXPECT_EQ(TestDialog::open, 0);
    EXPECT_TRUE(manager.GetScenes().empty());
}
