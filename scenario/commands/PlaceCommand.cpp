#include <string>
#include <vector>

#include "objects/ObjectManager.h"
#include "objects/Place.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScriptCommand.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/ReadAhead.h"
#include "scene/SceneManager.h"

namespace Scenario {

namespace {

constexpr int kUiLayer = 20;
constexpr const char* kPlaceName = "__place__";

// "place": the place's name on its plate. A new plate replaces the one
// shown, which goes after the next update.
class PlaceCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override
    {
        Scenes::ScenarioScene* owner = AsScenarioScene(scene);
        if (owner == nullptr || !OutsideJumpAndChoice(owner->GetConductor()) ||
            IsSkipping(owner->GetConductor().playMode))
            return 1;
        const std::string& placeName = element.GetAttribute("name");
        Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
        if (placeName.empty() || scenes == nullptr || scenes->GetCurrentScene() == nullptr)
            return 1;
        Objects::ObjectManager& objects = scenes->GetCurrentScene()->GetObjectManager();
        if (Objects::Object* shown = objects.FindInLayer(kUiLayer, kPlaceName))
            objects.RemoveLater(shown);
        auto* place = new Objects::Place();
        place->Initialize();
        place->Show(placeName);
        objects.Add(place, kUiLayer);
        return 1;
    }
};

const CommandRegistrar<PlaceCommand> s_registerPlaceCommand("place");

// The plate's sheet is decoded ahead, as the pictures of other tags are.
std::vector<std::string> PlatePictures(const Element&, const ReadAhead&) { return {Objects::Place::PlatePicture}; }
const ReadAhead::Registrar s_placePictures("place", &PlatePictures);

} // namespace

} // namespace Scenario
