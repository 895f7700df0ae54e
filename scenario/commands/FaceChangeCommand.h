#pragma once

#include <string_view>

#include "scenario/ScriptCommand.h"

namespace Scenario {

// "facechange": another face of a standing character, at once.
class FaceChangeCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;

    // "表情１" .. "表情９９" (full-width digits, no leading zero) as 0..98;
    // -1 for any other name.
    static int FaceIndex(std::string_view faceName);
};

} // namespace Scenario
