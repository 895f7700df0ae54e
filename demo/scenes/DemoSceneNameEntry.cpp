// The name entry's part of the demo's start scene: a one-line field at the
// top right where the player types a name, Japanese through the input
// method. The field takes the mouse from the scene; the name is logged
// whenever it changes.
#include "controls/TextEdit.h"
#include "debug/DebugManager.h"
#include "demo/scenes/DemoScene.h"
#include "objects/ObjectManager.h"

namespace Demo {
namespace {

// Logs the field's text when it changes, as a name-entry screen would read it.
class NameWatcher : public Objects::Object {
public:
    explicit NameWatcher(const Controls::TextEdit* field) : m_field(field) {}

    void Update() override
    {
        if (m_field == nullptr || m_field->GetEnteredText() == m_last)
            return;
        m_last = m_field->GetEnteredText();
        Debug::DebugManager::LogF("DemoScene: name \"%s\"\n", m_last.c_str());
    }

private:
    const Controls::TextEdit* m_field;
    std::string m_last;
};

} // namespace

void DemoScene::AddNameEntryShowcase()
{
    auto* field = new Controls::TextEdit();
    field->name = "demo_name";
    field->x = 696;
    field->y = 24;
    field->Initialize();
    Objects::ObjectManager& layers = GetObjectManager();
    const int layer = Objects::ObjectManager::LayerIndex("UI");
    layers.Add(field, layer);
    layers.Add(new NameWatcher(field), layer);
    m_nameEntry = field;
    Debug::DebugManager::Log("DemoScene: type a name in the field at the top right (five characters).\n");
}

void DemoScene::OnLeftButtonDown(const Utility::Point* cursor)
{
    Scenes::Scene::OnLeftButtonDown(cursor);
    // The field is never picked by the layers' hit test: it is handed the press.
    if (m_nameEntry != nullptr)
        m_nameEntry->OnLeftButtonDown(cursor);
}

} // namespace Demo
