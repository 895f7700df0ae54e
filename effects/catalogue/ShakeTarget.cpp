/*
 * Finds the picture a shake moves, fixes a base point for it, and writes its position only while
 * its scene still holds that very object. Find picks the picture and its base, either reading its
 * own or joining a per-serial shared base kept in a static map with a user count. Forget leaves
 * that share and erases the entry with its last user, so each successful shared Find must be
 * paired with a Forget (the destructor calls it). Present, MoveTo, MoveBy and Restore all ask the
 * scene again on each call. The speed parser and the decaying jolt of the one-picture shakes live
 * here too.
 */
#include "effects/catalogue/ShakeTarget.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "effects/catalogue/ShakeTables.h"
#include "objects/Background.h"
#include "objects/BoardObject.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/ObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

namespace Effects {
namespace {

// One picture's base while its shakes overlap; users counts the targets that joined it in Find and
// have not yet left in Forget.
struct SharedBase {
    int32_t x = 0;
    int32_t y = 0;
    int users = 0;
};

// Keyed by the picture's serial, which no later object reuses. Effects run
// on the main thread only.
std::unordered_map<uint64_t, SharedBase>& SharedBases()
{
    static std::unordered_map<uint64_t, SharedBase> bases;
    return bases;
}

// Positions are written by scripts as integers; a float beyond int32 is
// clamped rather than converted out of range.
int32_t Truncate(float value)
{
    // The negated compare is also true for NaN, since every comparison with it is false; NaN then
    // gives 0, and values at or below INT32_MIN give INT32_MIN.
    if (!(value > -2147483648.0f))
        return value != value ? 0 : INT32_MIN;
    // 2147483648 is the first float past INT32_MAX; the largest float below it, 2147483520, still
    // casts exactly.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// A leaving character is skipped; board objects always qualify, event pictures only when the rule
// allows them.
bool IsCandidate(Objects::Object* object, bool eventImages)
{
    if (auto* character = dynamic_cast<Objects::Character*>(object))
        return character->state != Objects::Character::Leaving;
    if (dynamic_cast<Objects::BoardObject*>(object) != nullptr)
        return true;
    return eventImages && dynamic_cast<Objects::EventImage*>(object) != nullptr;
}

// Builds a fresh copy of the layer's list on each call; used by Present and RestingPoint when the
// rule sets inLayer.
bool Listed(const Objects::ObjectManager& objects, int layer, const Objects::Object* object)
{
    std::vector<Objects::Object*> list;
    objects.GetLayerObjects(layer, list);
    return std::find(list.begin(), list.end(), object) != list.end();
}

} // namespace

int32_t ShakeSpeed(std::string_view argument, bool* bad)
{
    // The words are compared exactly, so "Fast" is unknown: bad becomes true and the speed is 0.
    const bool known = argument.empty() || argument == "slow" || argument == "fast";
    if (bad != nullptr)
        *bad = !known;
    return argument == "fast" ? 1 : 0;
}

Scenes::Scene* ShakeTarget::Scene() const
{
    // A scene given to Find is kept; with none, the current scene is looked up anew on each call.
    if (m_scene != nullptr)
        return m_scene;
    const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    return scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
}

bool ShakeTarget::Find(Scenes::Scene* scene, std::string_view position, const Rule& rule)
{
    // Releases any shared base held for an earlier picture before this one is looked up.
    Forget();
    m_scene = scene;
    m_rule = rule;
    Scenes::Scene* holder = Scene();
    // An empty position finds nothing: every unnamed object would match it.
    if (holder == nullptr || position.empty())
        return false;
    const Objects::ObjectManager& objects = holder->GetObjectManager();
    m_layer = Objects::ObjectManager::LayerIndex(position);
    std::vector<Objects::Object*> list;
    objects.GetLayerObjects(m_layer, list);
    Objects::Object* found = nullptr;
    for (Objects::Object* object : list) {
        if (object == nullptr || !IsCandidate(object, rule.eventImages))
            continue;
        found = object;
        // Without last the first candidate wins; with it the loop keeps going and ends on the
        // final candidate.
        if (!rule.last)
            break;
    }
    if (found == nullptr)
        found = dynamic_cast<Objects::Character*>(objects.Find(position));
    if (found == nullptr)
        return false;
    m_target = Objects::ObjectRef<Objects::Object>(found);
    m_baseX = Truncate(found->x);
    m_baseY = Truncate(found->y);
    if (rule.sharedBase) {
        m_sharedKey = found->GetSerial();
        SharedBase& shared = SharedBases()[m_sharedKey];
        // Only the first user records its reading; later users drop theirs and take the first's.
        // Example: a picture at (100, 0) already jolted to (90, 0) when a second shake starts
        // still gets base (100, 0).
        if (shared.users++ == 0) {
            shared.x = m_baseX;
            shared.y = m_baseY;
        }
        m_baseX = shared.x;
        m_baseY = shared.y;
    } else if (m_layer >= 0 && m_layer < Objects::ObjectManager::NoLayer) {
        const Objects::LayerPosition point = Objects::ObjectManager::GetLayerPosition(m_layer);
        m_baseX = point.x;
        m_baseY = point.y;
    }
    return true;
}

void ShakeTarget::Forget()
{
    // A key of 0 marks no share held; resetting it keeps a second Forget from counting the user
    // down twice.
    if (m_sharedKey != 0) {
        auto& bases = SharedBases();
        auto it = bases.find(m_sharedKey);
        if (it != bases.end() && --it->second.users <= 0)
            bases.erase(it);
        m_sharedKey = 0;
    }
    m_target.Reset();
}

Objects::Object* ShakeTarget::Present() const
{
    Scenes::Scene* holder = Scene();
    if (holder == nullptr)
        return nullptr;
    const Objects::ObjectManager& objects = holder->GetObjectManager();
    // Resolved against this scene's manager on every call, so a deleted picture yields null and is
    // never written.
    Objects::Object* object = m_target.Get(&objects);
    if (object != nullptr && m_rule.inLayer && !Listed(objects, m_layer, object))
        return nullptr;
    return object;
}

bool ShakeTarget::MoveTo(float x, float y) const
{
    Objects::Object* object = Present();
    if (object == nullptr)
        return false;
    object->x = x;
    object->y = y;
    return true;
}

bool ShakeTarget::MoveBy(float dx, float dy) const
{
    // Example: base (100, 50) and dx -10 write (90, 50).
    return MoveTo(static_cast<float>(m_baseX) + dx, static_cast<float>(m_baseY) + dy);
}

void ShakeTarget::Restore(bool backgroundsToOrigin) const
{
    if (Objects::Object* object = Present())
        RestingPoint(*object, backgroundsToOrigin, object->x, object->y);
}

bool ShakeTarget::RestingPoint(const Objects::Object& picture, bool backgroundsToOrigin, float& x, float& y) const
{
    // Asked of the picture's own scene, as the rule asks of the scene the
    // shake runs in: a save screen called over the scenario is the current
    // scene while the scenario's pictures are saved.
    const Objects::ObjectManager* objects = picture.GetManager();
    // The picture must be the very object this target refers to in its own manager, so a new
    // picture built in its place is refused.
    if (objects == nullptr || m_target.Get(objects) != &picture ||
        (m_rule.inLayer && !Listed(*objects, m_layer, &picture)))
        return false;
    const bool toOrigin = backgroundsToOrigin && (dynamic_cast<const Objects::Background*>(&picture) != nullptr ||
                                                  dynamic_cast<const Objects::EventImage*>(&picture) != nullptr);
    x = toOrigin ? 0.0f : static_cast<float>(m_baseX);
    y = toOrigin ? 0.0f : static_cast<float>(m_baseY);
    return true;
}

int32_t DecayingShakeOffset(int32_t step)
{
    const double magnitude = 10.0 - step * (1.0 / 3.0);
    // Example: step 0 gives -10, step 1 gives 9.67 truncated to 9, step 2 gives -9, step 29 gives
    // 0.33 truncated to 0.
    return static_cast<int32_t>(step % 2 == 0 ? -magnitude : magnitude);
}

size_t ShakeTarget::SharedBaseCount() { return SharedBases().size(); }

} // namespace Effects
