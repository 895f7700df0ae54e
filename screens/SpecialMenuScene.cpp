/*
 * Builds the extras menu from the "special_menu" table. Each row names a layout button, the scene
 * it calls and a condition over system variables that decides whether the button is enabled.
 * Initialize loads the rows, binds one click handler per button, applies the conditions and
 * restarts the accessories' first animations. Later activations apply the conditions again. A
 * click finds the first row naming the button and calls that row's scene as a child; Back returns
 * to the parent, or switches to a fresh title scene.
 */
#include "screens/SpecialMenuScene.h"

#include "controls/Accessory.h"
#include "controls/Button.h"
#include "debug/DebugManager.h"
#include "objects/Animation.h"
#include "scene/SceneManager.h"
#include "screens/ExtrasSupport.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Scenes {
namespace {

const Utility::FactoryRegistrar<Scene> s_registerSpecialMenuScene("SpecialMenuScene",
                                                                  &Utility::CreateInstance<Scene, SpecialMenuScene>);

// Splits the condition on the separator and folds each non-empty name's SystemValue > 0 with OR
// when any is set, or with AND otherwise. The start value !any makes OR begin false and AND begin
// true, so "|" alone gives false and an empty condition gives true. For example, "a|b" with a=0
// and b=3 goes false||false, then false||true, giving true.
bool AnyNameSet(const std::string& condition, const char* separator, bool any)
{
    std::vector<std::string> names;
    Utility::SplitString(names, condition, separator);
    bool result = !any;
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        const bool set = SystemValue(name) > 0;
        // Every name is looked up, whatever the result so far.
        result = any ? (result || set) : (result && set);
    }
    return result;
}

} // namespace

bool SpecialMenuScene::IsConditionMet(const std::string& condition)
{
    // One '|' anywhere selects the OR form, so every '&' in that condition becomes part of a name.
    if (condition.find('|') != std::string::npos)
        return AnyNameSet(condition, "|", true);
    return AnyNameSet(condition, "&", false);
}

void SpecialMenuScene::Initialize()
{
    ResetCamera();
    m_leave = !LoadScreenLayout(*this, "SpecialMenuScene", LayoutName);
    BindSystemButtons();
    LoadMenuRows();
    BindMenuButtons();
    RestartAccessories();
    // Set last, so OnActivate only reapplies conditions once rows are loaded and buttons bound.
    m_initialized = true;
}

void SpecialMenuScene::Finalize()
{
    Scene::Finalize();
    m_rows.clear();
}

void SpecialMenuScene::Update()
{
    if (LeaveIfAsked(*this, m_leave))
        return;
    Scene::Update();
}

void SpecialMenuScene::DrawScene()
{
    ApplyCamera(&GetCamera());
    GetLayout().Draw();
    GetObjectManager().Draw();
}

void SpecialMenuScene::OnActivate()
{
    // The first activation comes before Initialize, which computes the flags.
    if (m_initialized)
        ApplyConditions();
}

void SpecialMenuScene::LoadMenuRows()
{
    m_rows.clear();
    auto statement = PrepareGameStatement("SpecialMenuScene", "special_menu", "select * from special_menu", m_loggedTables);
    if (statement == nullptr)
        return;
    while (statement->Step())
        m_rows.push_back({statement->GetColumnText(1), statement->GetColumnText(2), statement->GetColumnText(3)});
}

void SpecialMenuScene::BindMenuButtons()
{
    // A control runs every handler bound to it: two rows of one button must
    // still make one click open one scene.
    std::set<Controls::Button*> bound;
    for (const SpecialMenuRow& row : m_rows) {
        auto* button = dynamic_cast<Controls::Button*>(GetLayout().FindChild(row.buttonName));
        // A false second from insert means an earlier row already bound this button, so it gets no
        // second handler.
        if (button == nullptr || !bound.insert(button).second)
            continue;
        button->SetEventHandler(Controls::Click, Controls::Bind(this, &SpecialMenuScene::OnMenuButton));
    }
    // Applied here so each button's enabled state is right from the first frame.
    ApplyConditions();
}

void SpecialMenuScene::ApplyConditions()
{
    for (const SpecialMenuRow& row : m_rows)
        if (auto* button = dynamic_cast<Controls::Button*>(GetLayout().FindChild(row.buttonName)))
            button->enabled = IsConditionMet(row.condition) ? 1 : 0;
}

void SpecialMenuScene::RestartAccessories()
{
    // Only the first animation: the others keep the state the layout gave them.
    for (Objects::Object* child : GetLayout().GetChildren()) {
        auto* accessory = dynamic_cast<Controls::Accessory*>(child);
        // Accessories without an animation at index 0 are skipped.
        Objects::Animation* first = accessory != nullptr ? accessory->GetAnimation(0) : nullptr;
        if (first == nullptr)
            continue;
        first->frameIndex = 0;
        first->frameCounter = 0;
        first->visible = 1;
        // Restarts the animation from frame 0 with a cleared counter, shown and looping.
        first->mode = Objects::Animation::Looping;
    }
}

void SpecialMenuScene::OnMenuButton(Controls::Control* button)
{
    if (button == nullptr)
        return;
    const SpecialMenuRow* row = nullptr;
    // The first row with the button's name decides the scene. If that row's scene name is empty,
    // the click does nothing, even when a later row names a scene.
    for (const SpecialMenuRow& candidate : m_rows)
        if (candidate.buttonName == button->name) {
            row = &candidate;
            break;
        }
    // Nothing opens unless TakeInputFor(this) succeeds.
    if (row == nullptr || row->sceneName.empty() || !TakeInputFor(this))
        return;
    SceneManager* manager = SceneManager::GetInstance();
    Scene* extra = manager != nullptr ? manager->CreateScene(row->sceneName) : nullptr;
    if (extra == nullptr) {
        Debug::DebugManager::Log("SpecialMenuScene: scene not registered: " + row->sceneName + "\n");
        return;
    }
    CallChild(this, extra);
}

void SpecialMenuScene::Back(Controls::Control*)
{
    SceneManager* manager = SceneManager::GetInstance();
    if (manager == nullptr)
        return;
    // With a parent, the menu returns to it. Otherwise a newly created title scene replaces it,
    // and if none can be created the menu stays.
    if (GetParent() != nullptr) {
        manager->ReturnScene(this);
        return;
    }
    Scene* title = manager->CreateScene(SceneManager::TitleSceneName);
    if (title == nullptr) {
        Debug::DebugManager::Log("SpecialMenuScene: no title scene to go back to; the menu stays\n");
        return;
    }
    manager->SwitchScene(title, this);
}

} // namespace Scenes
