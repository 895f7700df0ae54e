/*
 * Shows event pages from the game database's eventgraphicclick_info table. Execute checks the tag,
 * and ShowEventImage puts the new page on the upper event layer with the previous one on the lower
 * layer. The event's system variable is set to 1 the first time. A module-wide function pointer,
 * installed through SetButtonSwitch, switches the event-picture button, and SetButton also stores
 * the page in the play data. ReadPages loads every row at once so that EventPagePictures can name
 * the same picture path for the read-ahead.
 */
#include "scenario/commands/EventGraphicCommand.h"

#include <vector>

#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/PlayData.h"
#include "data/SQLiteConnection.h"
#include "data/SystemVariableManager.h"
#include "debug/DebugManager.h"
#include "objects/EventImage.h"
#include "objects/ObjectManager.h"
#include "objects/ResourcePaths.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/LoaderSupport.h"
#include "util/StringUtility.h"

namespace Scenario {
namespace {

const CommandRegistrar<EventGraphicCommand> s_show("eventgraphic");
const CommandRegistrar<EventGraphicEndCommand> s_end("eventgraphicend");

// Both layers are emptied whenever a page is shown, whatever they hold.
constexpr int kLowerLayer = 14;
constexpr int kUpperLayer = 15;

// Null until SetButtonSwitch is called; SetButton then only records the page in the play data.
EventGraphicCommand::ButtonSwitch g_button = nullptr;

// The first step of a query on the game database with the event name and
// the page bound; false when there is no database, no statement or no row.
template <class Read>
bool QueryPage(const char* sql, const std::string& eventName, int displayOrder, Read read)
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return false;
    auto statement = databases->GetGameDataBase().Prepare(sql);
    // The event name binds to the first ? and the page to the second, the order both queries use.
    if (statement == nullptr || !statement->BindText(1, eventName) || !statement->BindInt(2, displayOrder) ||
        !statement->Step())
        return false;
    // Only the first matching row reaches read; later rows are never stepped to.
    read(*statement);
    return true;
}

// The picture an "eventgraphic" tag will show, named from the event pages
// the read-ahead was given, as Execute reads the tag.
std::vector<std::string> EventPagePictures(const Element& element, const ReadAhead& readAhead)
{
    const std::string& name = element.GetAttribute("name");
    const int display = Utility::ReadInt(element.GetAttribute("display"));
    // The same rejections as Execute, so the read-ahead names nothing for a tag Execute would
    // refuse.
    if (name.empty() || display < 0)
        return {};
    const std::string* file = readAhead.EventPageFile(name, display);
    std::string relative;
    if (file == nullptr || !IO::FileManager::NormalizeResourceName(*file, relative))
        return {};
    return {EventGraphicCommand::PagePicture(relative)};
}
const ReadAhead::Registrar s_eventPagePictures("eventgraphic", &EventPagePictures);

void SetButton(Scenes::Scene& scene, bool available, int page)
{
    if (g_button != nullptr)
        g_button(scene, available, page);
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->eventGraphicPage = page;
}

} // namespace

void EventGraphicCommand::SetButtonSwitch(ButtonSwitch button) { g_button = button; }
EventGraphicCommand::ButtonSwitch EventGraphicCommand::GetButtonSwitch() { return g_button; }

std::string EventGraphicCommand::QueryImageFile(const std::string& eventName, int displayOrder)
{
    std::string file;
    QueryPage("select imagefile from eventgraphicclick_info where eventname = ? and display_order = ?", eventName,
              displayOrder, [&](const SQLite::PreparedStatement& row) { file = row.GetColumnText(0); });
    return file;
}

std::shared_ptr<const ReadAhead::EventPages> EventGraphicCommand::ReadPages()
{
    auto pages = std::make_shared<ReadAhead::EventPages>();
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return pages;
    // In the order of the rows, so that the first row of a page is the one
    // kept, as the page's own query finds it.
    auto statement = databases->GetGameDataBase().Prepare(
        "select eventname, display_order, imagefile from eventgraphicclick_info order by rowid");
    if (statement == nullptr)
        return pages;
    while (statement->Step().IsRow())
        pages->emplace(std::make_pair(statement->GetColumnText(0), statement->GetColumnInt(1)),
                       statement->GetColumnText(2));
    return pages;
}

std::string EventGraphicCommand::PagePicture(const std::string& relative) { return "Event/" + relative; }

bool EventGraphicCommand::HasClickRegions(const std::string& eventName, int displayOrder)
{
    int count = 0;
    QueryPage("select count(*) from eventgraphicclick_rect where event_name = ? and display_order = ?", eventName,
              displayOrder, [&](const SQLite::PreparedStatement& row) { count = row.GetColumnInt(0); });
    return count > 0;
}

void EventGraphicCommand::ShowEventImage(Scenes::Scene& scene, const std::string& eventName, int displayOrder)
{
    Objects::ObjectManager& manager = scene.GetObjectManager();
    // The page on display steps down a layer and stays as it is; whatever
    // else the two layers hold goes, through the manager, which deletes an
    // object already marked to go only once.
    Objects::EventImage* previous = nullptr;
    std::vector<Objects::Object*> upper;
    manager.GetLayerObjects(kUpperLayer, upper);
    for (Objects::Object* object : upper) {
        // Only the first EventImage on the upper layer is kept as previous. It is taken out of the
        // manager before the layer is deleted, so DeleteObjects does not destroy it.
        if ((previous = dynamic_cast<Objects::EventImage*>(object)) != nullptr) {
            manager.Remove(previous, kUpperLayer);
            break;
        }
    }
    manager.DeleteObjects(kUpperLayer);
    manager.DeleteObjects(kLowerLayer);

    const std::string file = QueryImageFile(eventName, displayOrder);
    std::string relative;
    // Created even for an empty file or a name that fails the check, so a page without a picture
    // still clears both layers.
    auto* picture = new Objects::EventImage;
    if (!file.empty() && ResourceName(file, "<eventgraphic>", relative))
        picture->SetImage(Objects::TextureFolder() + PagePicture(relative));
    picture->name = file;
    // No board means no picture loaded. The new picture and the detached previous page are both
    // finalized and deleted here, because the manager no longer holds either.
    if (picture->GetBoard() == nullptr) {
        for (Objects::Object* object : {static_cast<Objects::Object*>(previous), static_cast<Objects::Object*>(picture)}) {
            if (object != nullptr) {
                object->Finalize();
                delete object;
            }
        }
        return;
    }
    if (!eventName.empty())
        Objects::EventImage::MarkSeen(eventName);
    manager.Add(picture, kUpperLayer);
    if (previous != nullptr)
        manager.Add(previous, kLowerLayer);
    // Other scenes leave fadeState as the EventImage constructor set it.
    if (AsScenarioScene(scene) != nullptr)
        picture->fadeState = Objects::EventImage::FadeIn;
}

ScenarioStateId EventGraphicCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    // A scene that is not a scenario scene skips the mode check and always shows the page.
    if (Scenes::ScenarioScene* owner = AsScenarioScene(scene); owner != nullptr && !BuildsInThisMode(owner->GetConductor()))
        return 1;
    const std::string& name = element.GetAttribute("name");
    if (name.empty()) {
        Debug::DebugManager::Log("<eventgraphic>：nameの指定が必要です。");
        return 1;
    }
    const int display = Utility::ReadInt(element.GetAttribute("display"));
    if (display < 0) {
        Debug::DebugManager::Log("<eventgraphic>：displayの指定は、0以上です。");
        return 1;
    }
    // Any value other than exactly "off", an absent attribute included, allows the button.
    const bool buttonAllowed = element.GetAttribute("button") != "off";
    ShowEventImage(scene, name, display);
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->eventGraphic = name;
    // The event's name is used as a system variable; it goes to 1 only while it reads 0, so a
    // larger value is kept.
    if (Variable::SystemVariableManager* variables = Variable::SystemVariableManager::GetInstance();
        variables != nullptr && variables->GetValue(name) == 0)
        variables->SetValue(name, 1);
    // Without click regions the button is left as it was, not withdrawn.
    if (buttonAllowed && HasClickRegions(name, display))
        SetButton(scene, true, display);
    return 1;
}

ScenarioStateId EventGraphicEndCommand::Execute(Scenes::Scene& scene, const Element&)
{
    if (AsScenarioScene(scene) == nullptr)
        return 1;
    // Page 0 is stored in the play data along with the withdrawn button.
    SetButton(scene, false, 0);
    Objects::ObjectManager& manager = scene.GetObjectManager();
    manager.DeleteObjects(kLowerLayer);
    // The lower layer is deleted at once, while the upper page fades out instead.
    manager.FadeOutEventImages(kUpperLayer);
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->eventGraphic.clear();
    return 1;
}

} // namespace Scenario
