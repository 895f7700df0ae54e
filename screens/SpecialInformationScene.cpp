/*
 * Loads the information page's layout and reads the "special_information" table into a map from
 * button name to link. Each layout button whose name is in that map gets a zoom effect and a click
 * handler. A click looks up the button's name and passes its link to Platform::OpenLink, logging
 * when the link is refused or no browser starts. LoadLinks must run before the button loop,
 * because only names already in the map are bound.
 */
#include "screens/SpecialInformationScene.h"

#include "controls/Button.h"
#include "debug/DebugManager.h"
#include "platform/OpenLink.h"
#include "screens/ExtrasSupport.h"
#include "util/FactoryRegistrar.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerSpecialInformationScene(
    "SpecialInformationScene", &Utility::CreateInstance<Scene, SpecialInformationScene>);

} // namespace

void SpecialInformationScene::Initialize()
{
    ResetCamera();
    // A failed layout load sets m_leave, and Update hands that flag to LeaveIfAsked before
    // anything else runs.
    m_leave = !LoadScreenLayout(*this, "SpecialInformationScene", LayoutName);
    BindSystemButtons();
    LoadLinks();
    for (Objects::Object* child : GetLayout().GetChildren()) {
        auto* button = dynamic_cast<Controls::Button*>(child);
        // Children that are not buttons, or buttons with no row in the table, are left exactly as
        // the layout made them.
        if (button == nullptr || m_links.count(button->name) == 0)
            continue;
        button->effect = Controls::Button::ZoomEffect;
        button->SetEventHandler(Controls::Click, Controls::Bind(this, &SpecialInformationScene::OnLinkButton));
    }
}

void SpecialInformationScene::Update()
{
    if (LeaveIfAsked(*this, m_leave))
        return;
    Scene::Update();
}

void SpecialInformationScene::DrawScene()
{
    ApplyCamera(&GetCamera());
    GetLayout().Draw();
    GetObjectManager().Draw();
}

void SpecialInformationScene::LoadLinks()
{
    m_links.clear();
    auto statement = PrepareGameStatement("SpecialInformationScene", "special_information",
                                          "select * from special_information", m_loggedTables);
    if (statement == nullptr)
        return;
    // Column 0 is the button name and column 1 the link. Because map emplace never overwrites, a
    // later row repeating a name is dropped.
    while (statement->Step())
        m_links.emplace(statement->GetColumnText(0), statement->GetColumnText(1));
}

void SpecialInformationScene::OnLinkButton(Controls::Control* button)
{
    if (button == nullptr)
        return;
    const auto it = m_links.find(button->name);
    if (it == m_links.end())
        return;
    // An opened link needs nothing more; the scene stays where it is either way.
    switch (Platform::OpenLink(it->second)) {
    case Platform::LinkResult::Refused:
        Debug::DebugManager::LogF("SpecialInformationScene: link refused(%s)\n", it->second.c_str());
        break;
    case Platform::LinkResult::NotStarted:
        Debug::DebugManager::LogF("SpecialInformationScene: no browser could be started for %s\n",
                                  it->second.c_str());
        break;
    case Platform::LinkResult::Opened:
        break;
    }
}

} // namespace Scenes
