#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "scene/Scene.h"

namespace SQLite {
class PreparedStatement;
}

namespace Scenes {

class ScenarioScene;

// What the extras screens share: reading numbered control names back,
// clamping the counts that name controls, the unlock values and conditions,
// the game-database queries that may be missing, and the replays that the
// book gallery and the side-story list open over themselves.

// The number written after `prefix` in a control's name, read as scanf's
// "%d" (or "%02d" with `width` 2) would: -1 when the name does not start with
// the prefix or no digit follows.
int ReadNameNumber(std::string_view name, std::string_view prefix, size_t width = SIZE_MAX);

// A count that names controls with two digits, clamped to 0..99 (logged when
// clamped): a third digit would read back as another control.
int ClampControlCount(int64_t count, const std::string& screen, const std::string& what);

// The integer system variable of the name; 0 when there is none.
int UnlockValue(const std::string& flagName);

// The extras' unlock condition over system variables: with "|" anywhere, any
// of the names set (greater than 0); otherwise all of the names split on
// "&". Empty pieces are skipped and blanks trimmed; an empty all-of is true.
bool IsUnlockConditionMet(const std::string& condition);

// Prepares a statement on the game database; a statement that cannot be
// prepared (a missing table or column) is logged once per `logged` flag with
// the table's name, and gives null.
std::unique_ptr<SQLite::PreparedStatement> PrepareGameQuery(const std::string& sql, const std::string& screen,
                                                            const std::string& table, bool& logged);

// Loads the screen's layout, visible at full alpha, and binds the system
// buttons. False (logged) when the layout is missing: the screen then has no
// way back but its own back action.
bool LoadScreenLayout(Scene& scene, const std::string& layout, const std::string& screen);

// A screen whose layout is missing leaves at its first update through its
// own back action: true (after Back) the first time `pending` is set.
bool LeaveForMissingLayout(Scene& scene, bool& pending);

// True when the scene is the current one and not on its way out: a handler
// that opens a scene acts only then.
bool IsCurrentScene(const Scene& scene);

// Opens a replay scene by name over the gallery, as the galleries' clicks do:
// the select sound, the gallery as parent, the replay initialised at once.
// Null (logged) when no scenario scene of that name can be made.
ScenarioScene* OpenReplay(Scene& gallery, const std::string& sceneName);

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
