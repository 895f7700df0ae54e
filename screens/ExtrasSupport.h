#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "controls/Button.h"
#include "data/SQLitePreparedStatement.h"
#include "objects/LayoutObject.h"
#include "screens/ScreenSupport.h"

namespace Scenes {

class ScenarioScene;
class Scene;

// What every screen of the extras shares: the layout it cannot work
// without, the game-database tables it reads, the counts of numbered
// controls, and the one hand-over a release may make.

// Prepares a statement on the game database. One that cannot be prepared (a
// missing table or column) gives null and is logged with the table's name,
// once for each table in `logged` (the screen's own set).
std::unique_ptr<SQLite::PreparedStatement> PrepareGameStatement(const char* sceneName, const char* table,
                                                                const std::string& sql,
                                                                std::set<std::string>& logged);

// A count of controls named with "%02d": clamped to 0..99 (logged when it
// was outside), so that a huge count neither loops for ever nor names a
// control whose number reads back as another.
constexpr int kMaxNumberedControls = 99;
int ClampControlCount(int64_t count, const char* sceneName, const char* what);

// The number in a control's name made with "<prefix>%02d"; -1 when the name
// is not the prefix followed by digits only.
int ReadControlNumber(const std::string& name, const std::string& prefix);

// True when the scene is the current one and the frame's input was still
// free (it is taken): a release acts once and on the screen in front only.
bool TakeInputFor(const Scene* scene);

// Calls `child` from `parent` (snapshot, parent, activation); false when
// there is no child.
bool CallChild(Scene* parent, Scene* child);

// The value of an integer system variable; 0 when there is none.
int SystemValue(const std::string& name);

// The sound of a chosen entry (`Special`/`SelectSe`), over any other effect.
void PlaySelectSe();

// A screen's own button: the zoom on its click and the handler bound. Null
// (nothing bound) when the layout has no such button.
template <class Owner>
Controls::Button* BindZoomButton(Objects::LayoutObject& layout, const std::string& name, Owner* owner,
                                 void (Owner::*handler)(Controls::Control*))
{
    auto* button = dynamic_cast<Controls::Button*>(layout.FindChild(name));
    if (button == nullptr)
        return nullptr;
    button->effect = Controls::Button::ZoomEffect;
    button->SetEventHandler(Controls::Click, Controls::Bind(owner, handler));
    return button;
}

// A screen that found its layout missing leaves through its way back at its
// first update; true when it left (the update ends there).
bool LeaveIfAsked(Scene& scene, bool& leave);

// True when the scene is the current one and not on its way out: a handler
// that opens a scene acts only then.
bool IsCurrentScene(const Scene& scene);

// Opens a replay scene by name over the gallery and starts its script, as the
// galleries' clicks do: the select sound, the gallery as parent, the replay
// initialised at once. Null (logged) when the script does not open, checked
// before the gallery is left so that the player stays on it, or when no
// scenario scene of that name can be made.
ScenarioScene* OpenReplay(Scene& gallery, const std::string& sceneName, const std::string& scriptFile);

// What the book gallery needs of the picture view it opens for an
// illustration ("SpecialEventGraphicViewScene"): the switch of its
// click-picture button and the event to show.
class IPictureView {
public:
    virtual ~IPictureView() = default;
    virtual void SetClickPictureSwitch(int on) = 0;
    virtual void Open(const std::string& eventName) = 0;
};

// The menu's music again and no voice of a replay left.
void ResumeMenuMusic();

// A gallery's back action: to its parent, else to a new extras menu; false
// (logged, the gallery stays) when no menu can be made.
bool LeaveGallery(Scene& gallery, const std::string& screen);

} // namespace Scenes
