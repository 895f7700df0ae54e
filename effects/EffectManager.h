#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/Point.h"
#include "util/Singleton.h"

namespace SQLite { class Connection; }
namespace Scenes { class Scene; }
namespace Objects { class Object; class ObjectManager; }

namespace Effects {

class Effect;
struct PictureRest;

using EffectFactory = Effect* (*)();

// Creates effects by their registered name, places them on the current
// scene's layers and removes them when they finish or are cleared. It knows
// from the game database's "effect" table which names are saved with a play
// state, which are scene transitions the scenario waits for, and which are
// left out while skipping; the engine has no flags of its own.
//
// It owns no effect: the layer lists of the scene's object manager hold
// them, and the manager finalizes and deletes them on their behalf.
class EffectManager : public Utility::Singleton<EffectManager> {
public:
    EffectManager() = default;
    ~EffectManager() override;

    // Reads the registered effect classes (the first record of a name wins),
    // forgets any current exchange effect and loads the flags from the game
    // database, when one is open.
    void Initialize();
    // Fills the three name lists from the "effect" table. A table that cannot
    // be read leaves them as they are, with a logged error.
    void LoadFlags(const SQLite::Connection& game);
    // Empties the factories, the lists and the current exchange effect.
    void Clear();

    // A new effect of a registered name, its argument, position, name and
    // owning scene set, already initialised; not yet on any layer. Null for
    // an unknown name or a factory that gives nothing. An effect shown at a
    // point of the screen (pointX, pointY) is given it here, before its
    // Initialize reads it: initialising twice would load its sound twice.
    Effect* CreateEffect(const std::string& name, const std::string& position, const std::string& argument,
                         Scenes::Scene* scene, const Utility::Point* point = nullptr);
    // Every finished effect of the current scene goes. Nothing without one.
    void RemoveFinished();
    // Every effect of the scene goes, finished or not (the current scene when
    // none is given; nothing when there is none). A scene being finalized
    // after a switch passes itself.
    void ClearAll(Scenes::Scene* scene = nullptr);
    // Unlinks, finalizes and deletes the effect.
    void RemoveEffect(Effect* effect);

    // Where the picture rests, and how opaque, once every effect of the scene
    // holding it is over: each effect of the picture's object manager takes
    // off what it added. A picture on no manager rests where it is.
    static PictureRest PictureAtRest(const Objects::Object& picture);

    bool IsExchange(std::string_view name) const;
    // True for an empty name.
    bool IsSkip(std::string_view name) const;
    bool IsSave(std::string_view name) const;
    EffectFactory FindFactory(std::string_view name) const;
    // Every name registered in the program, in byte order and once each, so
    // that a list of them reads the same from one build to the next.
    static std::vector<std::string> RegisteredNames();
    bool HasFactory(std::string_view name) const { return FindFactory(name) != nullptr; }

    // The transition the scenario waits for; null when none holds it.
    Effect* GetCurrentExchangeEffect() const { return m_currentExchange; }
    void SetCurrentExchangeEffect(Effect* effect) { m_currentExchange = effect; }

    const std::vector<std::string>& GetExchangeNames() const { return m_exchangeNames; }
    const std::vector<std::string>& GetSaveNames() const { return m_saveNames; }
    const std::vector<std::string>& GetSkipNames() const { return m_skipNames; }

private:
    // Removes the effects of one object manager, the finished ones only or all.
    void RemoveFrom(Objects::ObjectManager& objects, bool finishedOnly);

    Effect* m_currentExchange = nullptr;
    std::vector<std::string> m_exchangeNames;
    std::vector<std::string> m_saveNames;
    std::vector<std::string> m_skipNames;
    // Keyed by the name's bytes.
    std::map<std::string, EffectFactory, std::less<>> m_factories;
    // Reused by every walk, so the per-frame removal allocates nothing.
    std::vector<Objects::Object*> m_walk;
    int m_walkDepth = 0;
};

} // namespace Effects
