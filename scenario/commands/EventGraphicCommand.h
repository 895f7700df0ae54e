#pragma once

#include <memory>
#include <string>

#include "scenario/ScriptCommand.h"
#include "scenario/commands/ReadAhead.h"

namespace Scenario {

// "eventgraphic": one page of an event from the game database, faded in on
// the upper event layer over the page before it (moved to the lower layer);
// the event is marked seen, named in the play data, and the scenario
// screen's event-picture button opens it when the page has click regions.
class EventGraphicCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;

    // The picture file of a page; empty when there is no row.
    static std::string QueryImageFile(const std::string& eventName, int displayOrder);
    // Every page's picture file, read at once from the game database on the
    // main thread (the first row of a page, as the query above finds it),
    // for the parse worker to name a page's picture a chunk ahead; empty
    // when the database has no such table.
    static std::shared_ptr<const ReadAhead::EventPages> ReadPages();
    // The picture a page shows, below the texture folder, of its file's
    // checked name: the one spelling the page and the read-ahead open.
    static std::string PagePicture(const std::string& relative);
    static bool HasClickRegions(const std::string& eventName, int displayOrder);
    static void ShowEventImage(Scenes::Scene& scene, const std::string& eventName, int displayOrder);

    // The scenario screen's event-picture button: made available on a page
    // (and the page it opens), or withdrawn. The scenario scene installs it.
    using ButtonSwitch = void (*)(Scenes::Scene& scene, bool available, int page);
    static void SetButtonSwitch(ButtonSwitch button);
    static ButtonSwitch GetButtonSwitch();
};

// "eventgraphicend": the button withdrawn, the event pictures faded out, and
// the play data naming no event, in every play mode.
class EventGraphicEndCommand : public ScriptCommand {
public:
    ScenarioStateId Execute(Scenes::Scene& scene, const Element& element) override;
};

} // namespace Scenario
