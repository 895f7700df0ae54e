// Where the player ends up when a scenario cannot go on or a save cannot be
// made: never on a screen that answers nothing, never told that it worked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseManager.h"
#include "data/Preference.h"
#include "data/SaveManager.h"
#include "data/SystemVariableManager.h"
#include "data/VariableManager.h"
#include "objects/Dialog.h"
#include "objects/TextBox.h"
#include "objects/Text.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioMenuScreens.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/QuickLoadScene.h"
#include "screens/SaveLoadScene.h"
#include "screens/SpecialBookScene.h"
#include "screens/SpecialSubScenarioScene.h"
#include "tests/data/SQLiteTestSupport.h"
#include "tests/screens/ExtrasRig.h"
#include "tests/support/rigs/ScreenRig.h"

namespace {

using Scenes::QuickLoadScene;
using Scenes::SaveLoadScene;
using Testing::ExtrasRig;
using Testing::ScreenRig;

class CallerScene : public Scenes::Scene {};
Scenes::Scene* NewCaller() { return new CallerScene(); }

SQLite::Connection& SaveDb() { return IO::DataBaseManager::GetInstance()->GetSaveDataBase(); }
IO::SaveManager& Saves() { return *IO::SaveManager::GetInstance(); }
long long Rows(int id)
{
    return Testing::QueryInt(SaveDb(), "SELECT count(*) FROM playdata WHERE id = " + std::to_string(id));
}

std::string DialogName(const ScreenRig& rig)
{
    const Objects::Dialog* dialog = rig.Manager().GetDialog();
    return dialog != nullptr ? dialog->GetDialogName() : std::string("none");
}

class DeadEndTest : public ::testing::Test {
protected:
    void SetUp() override { Objects::Text::SetMessageSpeedSource(&Testing::ScenarioRig::FastLetters); }
    void TearDown() override
    {
        rig.reset();
        Objects::Text::SetMessageSpeedSource(nullptr);
    }
    // The game's own title follows a scenario that is left; the scenario
    // waits on the first of eight pages.
    void Start()
    {
        rig = std::make_unique<ScreenRig>(ScreenRig::SceneCreators{{"CallerScene", &NewCaller}});
        ASSERT_TRUE(rig->Ok());
        rig->WritePages("page", 8);
        rig->Start("page");
        rig->Frame();
    }

    std::unique_ptr<ScreenRig> rig;
};

// A transfer of control to a script that does not open: logged for what it
// is, then the scenario is left as at its end, here for the title.
TEST_F(DeadEndTest, AJumpToAScriptThatDoesNotOpenLeavesTheScenario)
{
    struct Case {
        const char* line;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"<jump file=\"missing\">", "scenario file open error(missing)"},
        {"<jump file=\"missing\" block=\"there\">", "scenario file open error(missing)"},
        {"<jump file=\"../Scenario/page\">", "scenario file name refused(../Scenario/page)"},
        {"<jump file=\"/etc/passwd\">", "scenario file name refused(/etc/passwd)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Start();
        rig->WriteScript("jumper", {c.line, "<pb>"});
        rig->log.Clear();
        rig->Start("jumper");
        rig->Settle();
        EXPECT_TRUE(rig->log.Contains(c.logged)) << rig->log.All();
        if (std::string(c.logged).find("refused") != std::string::npos) {
            EXPECT_FALSE(rig->log.Contains("scenario file open error")) << rig->log.All();
        }
        EXPECT_EQ(rig->CurrentName(), "title");
        rig.reset();
    }
}

// A save whose script is gone is not loaded: the load-error question, the
// player stays on the screen, and the running scenario is whole (its page,
// its variables, its script).
TEST_F(DeadEndTest, ALoadWhoseScriptIsGoneFailsOnTheScreen)
{
    enum From { SaveScreenOverTheScenario, SaveScreenOverAnotherScene, QuickLoadList };
    for (const From from : {SaveScreenOverTheScenario, SaveScreenOverAnotherScene, QuickLoadList}) {
        SCOPED_TRACE(from);
        Start();
        Variable::VariableManager& variables = *Variable::VariableManager::GetInstance();
        variables.SetValue("葵好感度", 5);
        const int id = from == QuickLoadList ? 100 : 8;
        Saves().SetParticipant(&rig->Scene());
        Testing::Preference().lastquicksaveid = 0;
        ASSERT_TRUE(Saves().SaveToSlot(id));
        ASSERT_TRUE(SaveDb().Execute("UPDATE playdata SET scriptfile = 'gone' WHERE id = " + std::to_string(id)));
        variables.SetValue("葵好感度", 9);
        rig->Click();
        rig->Frame(4);
        const int line = rig->Box()->pageScriptLine;
        const size_t scenes = rig->Manager().GetScenes().size();

        Scenes::Scene* screen = nullptr;
        if (from == QuickLoadList) {
            rig->Scene().pendingButton = "tbU_QLOAD";
            rig->Frame();
            auto* list = rig->CurrentAs<QuickLoadScene>();
            ASSERT_NE(list, nullptr);
            rig->Settle();
            list->OnRowClicked(&list->Row(0));
            screen = list;
        } else {
            Scenes::Scene* under = &rig->Scene();
            if (from == SaveScreenOverAnotherScene) {
                // A scene of another kind between: the load makes a new
                // scenario scene, which must go again.
                under = rig->Open<CallerScene>("CallerScene", &rig->Scene());
                rig->Frame();
            }
            auto* slots = rig->Open<SaveLoadScene>("SaveLoadScene", under);
            ASSERT_NE(slots, nullptr);
            slots->SetMode(1);
            rig->Settle();
            Scenes::PlayDataParts& slot = slots->Slot(id);
            rig->Click(static_cast<int>(slot.x) + 300, static_cast<int>(slot.y) + 50);
            rig->Frame(2);
            screen = slots;
        }
        const std::string name = std::string(id == 100 ? "100" : "008");
        ASSERT_TRUE(rig->AnswerDialog(name, 2));
        EXPECT_EQ(DialogName(*rig), QuickLoadScene::LoadErrorDialog);
        EXPECT_TRUE(rig->log.Contains("scenario file open error(gone)")) << rig->log.All();
        ASSERT_TRUE(rig->AnswerDialog(QuickLoadScene::LoadErrorDialog, 2));
        rig->Frame();
        EXPECT_EQ(rig->Current(), screen);
        EXPECT_EQ(rig->Manager().GetScenes().size(), scenes + (from == SaveScreenOverAnotherScene ? 2 : 1));
        EXPECT_EQ(rig->Box()->pageScriptLine, line);
        EXPECT_EQ(rig->Conductor().scriptFile, "page");
        EXPECT_NE(rig->Conductor().stateId, 0);
        EXPECT_EQ(variables.GetValue("葵好感度"), 9);
        rig.reset();
    }
}

// A quick save the database refuses says so as the save screen does, and
// leaves no row behind.
TEST_F(DeadEndTest, AFailedQuickSaveShowsTheSaveErrorQuestion)
{
    Start();
    Testing::Preference().lastquicksaveid = 0;
    ASSERT_TRUE(SaveDb().Execute("CREATE TRIGGER refuse BEFORE INSERT ON playdata BEGIN SELECT RAISE(ABORT, 'full'); END"));
    rig->Scene().pendingButton = "tbU_QSAVE";
    rig->Frame();
    EXPECT_EQ(DialogName(*rig), Scenes::ISaveLoadScreen::SaveErrorDialog);
    EXPECT_EQ(Rows(100), 0);
    EXPECT_TRUE(rig->log.Contains("quick save into 100 failed")) << rig->log.All();
    ASSERT_TRUE(rig->AnswerDialog(Scenes::ISaveLoadScreen::SaveErrorDialog, 2));
    rig->Frame();
    EXPECT_EQ(rig->Current(), &rig->Scene());
}

// A replay whose script is gone does not leave its gallery, and its entry
// is not marked read.
TEST(DeadEnds, AReplayWhoseScriptIsGoneStaysOnTheGallery)
{
    struct Case {
        const char* flag;
        std::function<Scenes::Scene*(ExtrasRig&)> open;
        std::function<void(Scenes::Scene&, ExtrasRig&)> click;
    };
    const std::vector<Case> cases = {
        {"book02",
         [](ExtrasRig& rig) -> Scenes::Scene* {
             ExtrasRig::System().SetValue("book02", 1);
             return rig.OpenGallery<Scenes::SpecialBookScene>("SpecialBookScene");
         },
         [](Scenes::Scene& gallery, ExtrasRig&) {
             static_cast<Scenes::SpecialBookScene&>(gallery).OnBookClicked(
                 static_cast<Scenes::SpecialBookScene&>(gallery).GetEntries()[1].get());
         }},
        {"sub02",
         [](ExtrasRig& rig) -> Scenes::Scene* {
             ExtrasRig::System().SetValue("sub02", 1);
             return rig.OpenGallery<Scenes::SpecialSubScenarioScene>("SpecialSubScenarioScene");
         },
         [](Scenes::Scene& gallery, ExtrasRig&) {
             auto& list = static_cast<Scenes::SpecialSubScenarioScene&>(gallery);
             list.OnCursorClicked(dynamic_cast<Controls::Control*>(list.GetLayout().FindChild("Memory_cursor_02")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        ExtrasRig rig;
        ASSERT_TRUE(rig.Ok());
        Scenes::Scene* gallery = c.open(rig);
        ASSERT_NE(gallery, nullptr);
        const int flag = ExtrasRig::System().GetValue(c.flag);
        ASSERT_EQ(flag, 1);
        // The demo's script is gone from the game.
        ASSERT_TRUE(std::filesystem::remove(rig.ScenarioFolder() / (std::string(c.flag) + ".qv")));
        rig.log.Clear();
        c.click(*gallery, rig);
        rig.Frame(20);
        EXPECT_EQ(rig.Current(), gallery);
        EXPECT_EQ(ExtrasRig::System().GetValue(c.flag), flag);
        EXPECT_TRUE(rig.log.Contains(std::string("replay of \"") + c.flag + "\" not started")) << rig.log.All();
        // The gallery still answers: back leads to the menu.
        EXPECT_EQ(gallery->GetParent(), rig.menu);
    }
}

// A jump inside a replay to a script that is gone leads back to the gallery.
TEST(DeadEnds, AJumpInAReplayToAScriptThatIsGoneLeadsBackToTheGallery)
{
    ExtrasRig rig;
    ASSERT_TRUE(rig.Ok());
    rig.WriteScript("sub02", {"<jump file=\"gone\">", "<pb>"});
    ExtrasRig::System().SetValue("sub02", 1);
    auto* list = rig.OpenGallery<Scenes::SpecialSubScenarioScene>("SpecialSubScenarioScene");
    ASSERT_NE(list, nullptr);
    list->OnCursorClicked(dynamic_cast<Controls::Control*>(list->GetLayout().FindChild("Memory_cursor_02")));
    ASSERT_NE(rig.CurrentAs<Scenes::MemoryScene>(), nullptr);
    EXPECT_EQ(ExtrasRig::System().GetValue("sub02"), 2);
    rig.FrameUntil([&] { return rig.Current() == list; }, 60);
    EXPECT_EQ(rig.Current(), list);
    EXPECT_TRUE(rig.log.Contains("scenario file open error(gone)"));
}

} // namespace
