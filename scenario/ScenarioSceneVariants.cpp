#include "scenario/ScenarioSceneVariants.h"

#include <map>
#include <memory>
#include <utility>

#include "data/PlayData.h"
#include "objects/BookTextBox.h"
#include "objects/TextBox.h"
#include "objects/VessaneTextBox.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {

namespace {

const Utility::FactoryRegistrar<Scene> s_registerVessaneScenarioScene(
    VessaneScenarioScene::SceneName, &Utility::CreateInstance<Scene, VessaneScenarioScene>);
const Utility::FactoryRegistrar<Scene> s_registerBookScene(BookScene::SceneName,
                                                            &Utility::CreateInstance<Scene, BookScene>);
const Utility::FactoryRegistrar<Scene> s_registerMemoryScene(MemoryScene::SceneName,
                                                              &Utility::CreateInstance<Scene, MemoryScene>);

// A side story's window: the commands address it under the main window's
// name, but it is styled by its own settings entry (fonts, text and name
// positions), not by the main window's.
class MemoryTextBox : public Objects::TextBox {
public:
    explicit MemoryTextBox(std::string entry) : m_entry(std::move(entry)) {}

    void Create(const std::string& layoutName, const std::string& overlayName) override
    {
        CreateParts(layoutName, overlayName);
        if (FindSetting(m_entry, layoutName))
            HideModeIndicators();
    }

private:
    std::string m_entry;
};

// A replay goes back to the gallery that opened it with a return, which
// keeps the gallery's own parent (the extras menu); a switch would cut the
// gallery off from the menu and leave the menu and the title alive and out
// of reach. False without a parent: a new gallery is switched to.
bool ReturnToGallery(Scene& replay)
{
    SceneManager* scenes = SceneManager::GetInstance();
    if (scenes == nullptr || replay.GetParent() == nullptr)
        return false;
    scenes->ReturnScene(&replay);
    return true;
}

} // namespace

ScenarioScene::TextBoxChoice VessaneScenarioScene::ChooseTextBox(const std::string& type)
{
    if (type == "history")
        return {};
    return {std::make_unique<Objects::VessaneTextBox>(), type};
}

ScenarioScene::TextBoxChoice BookScene::ChooseTextBox(const std::string& type)
{
    if (type != "book_dialogue")
        return {};
    return {std::make_unique<Objects::BookTextBox>(), "dialogue"};
}

void BookScene::ExitScenario()
{
    if (!ReturnToGallery(*this))
        LeaveFor(GalleryName);
}

ScenarioScene::TextBoxChoice MemoryScene::ChooseTextBox(const std::string& type)
{
    static const std::map<std::string, std::string> kStandIns{
        {"memory_dialogue", "dialogue"}, {"memory_monologue", "monologue"}, {"memory_dialogue2", "dialogue2"}};
    if (const auto it = kStandIns.find(type); it != kStandIns.end())
        return {std::make_unique<MemoryTextBox>(type), it->second};
    // The main windows are replaced; "history" is the backlog's and never a
    // window of a scenario scene.
    if (type == "history" || type == "dialogue" || type == "monologue" || type == "dialogue2")
        return {};
    return {std::make_unique<Objects::TextBox>(), type};
}

void MemoryScene::Finalize()
{
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->jumpLock = 0;
    ScenarioScene::Finalize();
}

void MemoryScene::ExitScenario()
{
    if (!ReturnToGallery(*this))
        LeaveFor(GalleryName);
}

} // namespace Scenes
