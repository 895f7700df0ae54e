#pragma once

#include <map>
#include <set>
#include <string>

#include "scene/Scene.h"

namespace Scenes {

// The information page of the extras: buttons named in "special_information"
// hand their link to the desktop's browser; the page itself stays as it is.
class SpecialInformationScene : public Scene {
public:
    static constexpr const char* LayoutName = "SP_Information";

    void Initialize() override;
    void Update() override;
    void DrawScene() override;

    void OnLinkButton(Controls::Control* button);

    // Button name to link, the first row of a name winning.
    const std::map<std::string, std::string>& GetLinks() const { return m_links; }

private:
    void LoadLinks();

    std::map<std::string, std::string> m_links;
    std::set<std::string> m_loggedTables;
    bool m_leave = false;
};

} // namespace Scenes
