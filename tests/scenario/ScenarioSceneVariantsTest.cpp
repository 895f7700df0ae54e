#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "objects/BookTextBox.h"
#include "objects/TextBox.h"
#include "objects/VessaneTextBox.h"
#include "scenario/ScenarioConductor.h"
#include "scenario/ScenarioSceneVariants.h"
#include "screens/NewGame.h"
#include "tests/support/rigs/ScreenRig.h"

namespace {

using Testing::ScreenRig;
using Scenes::ScenarioScene;

// The galleries the replays go back to, as stand-ins the test registers.
template <int N> class GalleryStandIn : public Scenes::Scene {
};
using BookGallery = GalleryStandIn<1>;
using SideStoryGallery = GalleryStandIn<2>;

Scenes::Scene* MakeBookGallery() { return new BookGallery(); }
Scenes::Scene* MakeSideStoryGallery() { return new SideStoryGallery(); }

const ScreenRig::SceneCreators kGalleries{{Scenes::BookScene::GalleryName, &MakeBookGallery},
                                          {Scenes::MemoryScene::GalleryName, &MakeSideStoryGallery}};
// The galleries' names taken by creators that make nothing: no gallery.
Scenes::Scene* MakeNoScene() { return nullptr; }
const ScreenRig::SceneCreators kNoGalleries{{Scenes::BookScene::GalleryName, &MakeNoScene},
                                            {Scenes::MemoryScene::GalleryName, &MakeNoScene}};

enum class Kind { Plain, Book, Vessane };

Kind KindOf(const Objects::TextBox& box)
{
    if (dynamic_cast<const Objects::VessaneTextBox*>(&box) != nullptr)
        return Kind::Vessane;
    if (dynamic_cast<const Objects::BookTextBox*>(&box) != nullptr)
        return Kind::Book;
    return Kind::Plain;
}

// A variant made by name and current, its first frame run (it initialises).
ScenarioScene* OpenVariant(ScreenRig& rig, const std::string& name, Scenes::Scene* caller = nullptr)
{
    auto* scene = rig.Open<ScenarioScene>(name, caller);
    if (scene != nullptr)
        rig.Frame();
    return scene;
}

// Every window a variant builds from the demo's settings: its name, the
// settings entry it is styled by and its kind.
TEST(ScenarioSceneVariants, EachBuildsItsWindowsFromTheSettings)
{
    struct Window {
        std::string entry;
        Kind kind;
    };
    const struct {
        const char* scene;
        std::map<std::string, Window> windows;
    } cases[] = {
        {"VessaneScenarioScene",
         {{"dialogue", {"dialogue", Kind::Vessane}},
          {"monologue", {"monologue", Kind::Vessane}},
          {"dialogue2", {"dialogue2", Kind::Vessane}},
          {"book_dialogue", {"book_dialogue", Kind::Vessane}},
          {"memory_dialogue", {"memory_dialogue", Kind::Vessane}},
          {"memory_monologue", {"memory_monologue", Kind::Vessane}},
          {"memory_dialogue2", {"memory_dialogue2", Kind::Vessane}}}},
        {"BookScene", {{"dialogue", {"book_dialogue", Kind::Book}}}},
        {"MemoryScene",
         {{"dialogue", {"memory_dialogue", Kind::Plain}},
          {"monologue", {"memory_monologue", Kind::Plain}},
          {"dialogue2", {"memory_dialogue2", Kind::Plain}},
          {"book_dialogue", {"book_dialogue", Kind::Plain}}}},
    };
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        ScenarioScene* scene = OpenVariant(rig, c.scene);
        ASSERT_NE(scene, nullptr);
        std::map<std::string, Window> built;
        for (const auto& [name, box] : scene->GetTextBoxes()) {
            const Setting::TextBoxItem* item = box->GetSetting();
            built[name] = {item != nullptr ? item->Type : "", KindOf(*box)};
            EXPECT_EQ(box->name, name);
            EXPECT_EQ(box->source, &scene->GetConductor()) << name;
        }
        ASSERT_EQ(built.size(), c.windows.size());
        for (const auto& [name, window] : c.windows) {
            ASSERT_EQ(built.count(name), 1u) << name;
            EXPECT_EQ(built[name].entry, window.entry) << name;
            EXPECT_EQ(built[name].kind, window.kind) << name;
        }
        EXPECT_EQ(scene->FindTextBox("history"), nullptr);
        EXPECT_EQ(scene->currentTextBoxName, "dialogue");
    }
    // A side story's windows are styled by their own entries: the memory
    // window's text colour, not the main window's.
    ScenarioScene* memory = OpenVariant(rig, "MemoryScene");
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(memory->FindTextBox("dialogue"), nullptr);
    EXPECT_EQ(memory->FindTextBox("dialogue")->GetSetting()->Font.ForeColor, 0xffffecd0u);
}

// Back leads to the parent; without one to a new gallery, and without the
// gallery (logged) or for the main game to a new title.
TEST(ScenarioSceneVariants, BackLeadsToTheParentOrTheGalleryOrTheTitle)
{
    const struct {
        const char* scene;
        bool withParent;
        bool galleries;
        std::string after;
        const char* logged;
    } cases[] = {
        {"BookScene", true, true, "parent", nullptr},
        {"MemoryScene", true, true, "parent", nullptr},
        {"VessaneScenarioScene", true, true, "parent", nullptr},
        {"BookScene", false, true, "book gallery", nullptr},
        {"MemoryScene", false, true, "side-story gallery", nullptr},
        {"VessaneScenarioScene", false, true, "title", nullptr},
        {"BookScene", false, false, "title", "no scene \"SpecialBookScene\" to go back to"},
        {"MemoryScene", false, false, "title", "no scene \"SpecialSubScenarioScene\" to go back to"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.withParent ? " with a parent" : " alone") +
                     (c.galleries ? "" : ", no galleries"));
        ScreenRig rig(c.galleries ? kGalleries : kNoGalleries);
        ASSERT_TRUE(rig.Ok());
        Scenes::Scene* parent = c.withParent ? rig.Current() : nullptr;
        ScenarioScene* replay = OpenVariant(rig, c.scene, parent);
        ASSERT_NE(replay, nullptr);
        ASSERT_EQ(replay->GetParent(), parent);
        rig.log.Clear();
        replay->ExitScenario();
        rig.Frame(2);
        std::string after = rig.CurrentName();
        if (rig.Current() == parent)
            after = "parent";
        else if (rig.CurrentAs<BookGallery>() != nullptr)
            after = "book gallery";
        else if (rig.CurrentAs<SideStoryGallery>() != nullptr)
            after = "side-story gallery";
        EXPECT_EQ(after, c.after);
        if (c.logged != nullptr) {
            EXPECT_TRUE(rig.log.Contains(c.logged)) << rig.log.All();
        }
    }
}

// A side story does not leave the main game's jump button locked; a book
// replay leaves the flag as it is.
TEST(ScenarioSceneVariants, TheSideStoryClearsTheChoiceOpenFlagWhenFinalised)
{
    const struct {
        const char* scene;
        int32_t after;
    } cases[] = {{"MemoryScene", 0}, {"BookScene", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        ScreenRig rig(kGalleries);
        ASSERT_TRUE(rig.Ok());
        ScenarioScene* replay = OpenVariant(rig, c.scene);
        ASSERT_NE(replay, nullptr);
        Testing::Play().jumpLock = 1;
        replay->ExitScenario();
        EXPECT_EQ(Testing::Play().jumpLock, 1) << "cleared before the scene was finalised";
        rig.Frame(2);
        EXPECT_EQ(Testing::Play().jumpLock, c.after);
    }
}

// A new game: the main scenario scene is current and initialised at once,
// the play data holds the names, the conductor runs the start script.
TEST(ScenarioSceneVariants, ANewGameStartsTheMainScenarioAtOnce)
{
    ScreenRig rig;
    ASSERT_TRUE(rig.Ok());
    Testing::Play().givenName = "old";
    ASSERT_TRUE(Scenes::StartNewGame(rig.Current(), "かえで", "森"));
    auto* scene = rig.CurrentAs<Scenes::VessaneScenarioScene>();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->FindTextBox("dialogue"), nullptr) << "not initialised at once";
    EXPECT_EQ(Testing::Play().givenName, "かえで");
    EXPECT_EQ(Testing::Play().familyName, "森");
    const std::string start = Setting::SettingManager::GetInstance()->System.StartScriptFile;
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(scene->GetConductor().scriptFile, start);
    EXPECT_EQ(Testing::Play().scriptFile, start);
    // The first page plays.
    EXPECT_TRUE(rig.FrameUntil([&] { return scene->GetCurrentTextBox()->body.GetLetterCount() > 0; }, 300));
}

// A settings list without the replay windows: the replay has none, the
// commands that address one do nothing, and back still leaves.
TEST(ScenarioSceneVariants, AReplayWithoutItsWindowsPlaysAndLeaves)
{
    for (const char* name : {"BookScene", "MemoryScene"}) {
        SCOPED_TRACE(name);
        ScreenRig rig(kGalleries);
        ASSERT_TRUE(rig.Ok());
        auto& entries = Setting::SettingManager::GetInstance()->TextBox.TextBox;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Setting::TextBoxItem& item) {
                                         return item.Type == "book_dialogue" || item.Type.rfind("memory_", 0) == 0;
                                     }),
                      entries.end());
        ScenarioScene* replay = OpenVariant(rig, name);
        ASSERT_NE(replay, nullptr);
        EXPECT_TRUE(replay->GetTextBoxes().empty());
        EXPECT_TRUE(rig.log.Contains("the TextBox settings have no \"dialogue\" window"));
        rig.WriteScript("replay", {"<textboxtype type=\"monologue\"><t_say text=\"あ\"><t_pb>", "<monologue>",
                                   "<t_say text=\"い\"><t_pb>"});
        replay->GetConductor().Start("replay");
        rig.Frame(30);
        EXPECT_EQ(rig.Current(), replay);
        replay->ExitScenario();
        rig.Frame(2);
        EXPECT_TRUE(std::string(name) == "BookScene" ? rig.CurrentAs<BookGallery>() != nullptr
                                                     : rig.CurrentAs<SideStoryGallery>() != nullptr);
    }
}

// A replay on a script that does not exist: logged, nothing shown, and back
// leaves it for its gallery.
TEST(ScenarioSceneVariants, AReplayOfAMissingScriptShowsNothingAndLeaves)
{
    ScreenRig rig(kGalleries);
    ASSERT_TRUE(rig.Ok());
    Scenes::Scene* gallery = rig.Open<Scenes::Scene>(Scenes::BookScene::GalleryName);
    rig.Frame();
    ScenarioScene* replay = OpenVariant(rig, "BookScene", gallery);
    ASSERT_NE(replay, nullptr);
    rig.log.Clear();
    replay->GetConductor().Start("no_such_story");
    rig.Frame(20);
    EXPECT_TRUE(rig.log.Contains("scenario file open error(no_such_story)")) << rig.log.All();
    EXPECT_EQ(replay->GetCurrentTextBox()->body.GetLetterCount(), 0u);
    replay->ExitScenario();
    rig.Frame(2);
    EXPECT_EQ(rig.Current(), gallery);
}

} // namespace
