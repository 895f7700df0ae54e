/*
 * Names the rig's current scene with a short label for test messages. It tries one dynamic_cast
 * per screen class in a fixed order and returns the first match, so a class derived from an
 * earlier-tried one gets the earlier label.
 */
#include "tests/scenario/ScreenRig.h"

#include "scenario/ScenarioScene.h"
#include "screens/ConfigScene.h"
#include "screens/FictionScene.h"
#include "screens/LogoScene.h"
#include "screens/MovieScene.h"
#include "screens/NameEntryScene.h"
#include "screens/SpecialInformationScene.h"
#include "screens/SpecialMenuScene.h"
#include "screens/TitleScene.h"

namespace Testing {

// A null current scene gives "none", and a scene of none of the listed classes gives "other".
std::string ScreenRig::CurrentName() const
{
    const Scenes::Scene* scene = Current();
    if (scene == nullptr)
        return "none";
    if (dynamic_cast<const Scenes::LogoScene*>(scene))
        return "logo";
    if (dynamic_cast<const Scenes::FictionScene*>(scene))
        return "notice";
    if (dynamic_cast<const Scenes::MovieScene*>(scene))
        return "movie";
    if (dynamic_cast<const Scenes::TitleScene*>(scene))
        return "title";
    if (dynamic_cast<const Scenes::NameEntryScene*>(scene))
        return "name entry";
    if (dynamic_cast<const Scenes::ConfigScene*>(scene))
        return "config";
    if (dynamic_cast<const Scenes::SpecialMenuScene*>(scene))
        return "extras menu";
    if (dynamic_cast<const Scenes::SpecialInformationScene*>(scene))
        return "information";
    if (dynamic_cast<const Scenes::ScenarioScene*>(scene))
        return "scenario";
    return "other";
}

} // namespace Testing
