#include "effects/EffectManager.h"

#include <algorithm>

#include "data/DataBaseManager.h"
#include "data/SQLiteConnection.h"
#include "debug/DebugManager.h"
#include "effects/Effect.h"
#include "objects/ObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

bool Listed(const std::vector<std::string>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

Scenes::Scene* CurrentScene()
{
    const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    return scenes != nullptr ? scenes->GetCurrentScene() : nullptr;
}

} // namespace

EffectManager::~EffectManager()
{
    Clear();
}

void EffectManager::Initialize()
{
    std::vector<Utility::FactoryRegistry<Effect>::Record> records;
    Utility::FactoryRegistry<Effect>::ReadAll(records);
    for (const auto& record : records) {
        if (record.creator != nullptr)
            m_factories.emplace(record.name, record.creator); // the first of a name stays
    }
    m_currentExchange = nullptr;
    if (IO::DataBaseManager* dataBase = IO::DataBaseManager::GetInstance())
        LoadFlags(dataBase->GetGameDataBase());
}

void EffectManager::LoadFlags(const SQLite::Connection& game)
{
    auto statement = game.Prepare("select name, issave, isexchange, isskip from effect");
    if (statement == nullptr) {
        // Without the table no effect is saved, waited for or skipped: say so.
        Debug::DebugManager::Log("EffectManager: the game database table \"effect\" cannot be read; "
                                 "no effect is saved, waited for or skipped.\n");
        return;
    }
    while (statement->Step()) {
        const std::string name = statement->GetColumnText(0);
        if (name.empty())
            continue;
        if (statement->GetColumnInt(1) == 1)
            m_saveNames.push_back(name);
        if (statement->GetColumnInt(2) == 1)
            m_exchangeNames.push_back(name);
        if (statement->GetColumnInt(3) == 1)
            m_skipNames.push_back(name);
    }
}

void EffectManager::Clear()
{
    m_factories.clear();
    m_exchangeNames.clear();
    m_saveNames.clear();
    m_skipNames.clear();
    m_currentExchange = nullptr;
}

Effect* EffectManager::CreateEffect(const std::string& name, const std::string& position,
                                    const std::string& argument, Scenes::Scene* scene,
                                    const Utility::Point* point)
{
    const EffectFactory factory = FindFactory(name);
    if (factory == nullptr)
        return nullptr;
    Effect* effect = factory();
    if (effect == nullptr)
        return nullptr;
    effect->SetArgument(argument);
    effect->SetPosition(position);
    effect->name = name;
    effect->SetOwningScene(scene);
    if (point != nullptr) {
        effect->pointX = point->x;
        effect->pointY = point->y;
    }
    effect->Initialize();
    return effect;
}

void EffectManager::RemoveFinished()
{
    if (Scenes::Scene* scene = CurrentScene())
        RemoveFrom(scene->GetObjectManager(), true);
}

void EffectManager::ClearAll(Scenes::Scene* scene)
{
    if (scene == nullptr)
        scene = CurrentScene();
    if (scene != nullptr)
        RemoveFrom(scene->GetObjectManager(), false);
}

void EffectManager::RemoveFrom(Objects::ObjectManager& objects, bool finishedOnly)
{
    // A copy per layer, so removals do not disturb the walk. The Finalize of
    // an effect deletes the objects it placed, which the copy may still list:
    // once an effect of the layer went, every later entry is looked up in the
    // live lists before it is touched. Until then the copy is the live list,
    // which keeps the usual frame (nothing finished) cheap.
    // The shared buffer serves the outer walk only: an effect whose Finalize
    // clears another scene's effects walks a buffer of its own.
    std::vector<Objects::Object*> nested;
    std::vector<Objects::Object*>& walk = m_walkDepth == 0 ? m_walk : nested;
    ++m_walkDepth;
    for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer) {
        walk.clear();
        objects.GetLayerObjects(layer, walk);
        bool removed = false;
        for (Objects::Object* object : walk) {
            if (removed && !objects.Contains(object))
                continue;
            auto* effect = dynamic_cast<Effect*>(object);
            if (effect == nullptr || (finishedOnly && !effect->IsFinished()))
                continue;
            // Off the list the walk found it in as well as the one it names,
            // should the two ever differ.
            objects.Remove(effect, layer);
            RemoveEffect(effect);
            removed = true;
        }
    }
    walk.clear();
    --m_walkDepth;
}

void EffectManager::RemoveEffect(Effect* effect)
{
    if (effect == nullptr)
        return;
    if (Objects::ObjectManager* holder = effect->GetManager()) {
        const int layer = effect->GetLayer();
        if (layer >= 0 && layer < Objects::ObjectManager::LayerCount)
            holder->Remove(effect, layer);
    }
    if (m_currentExchange == effect)
        m_currentExchange = nullptr;
    effect->Finalize();
    delete effect; // also unlinks any entry left elsewhere
}

PictureRest EffectManager::PictureAtRest(const Objects::Object& picture)
{
    PictureRest rest(picture);
    const Objects::ObjectManager* objects = picture.GetManager();
    if (objects == nullptr)
        return rest;
    // In update order: where two effects hold one picture, the one that
    // writes it last decides, as it would once both are over.
    std::vector<Objects::Object*> list;
    for (int layer = 0; layer < Objects::ObjectManager::LayerCount; ++layer) {
        list.clear();
        objects->GetLayerObjects(layer, list);
        for (const Objects::Object* object : list)
            if (const auto* effect = dynamic_cast<const Effect*>(object))
                effect->RestPicture(picture, rest);
    }
    return rest;
}

bool EffectManager::IsExchange(std::string_view name) const
{
    return Listed(m_exchangeNames, name);
}

bool EffectManager::IsSkip(std::string_view name) const
{
    return name.empty() || Listed(m_skipNames, name);
}

bool EffectManager::IsSave(std::string_view name) const
{
    return Listed(m_saveNames, name);
}

std::vector<std::string> EffectManager::RegisteredNames()
{
    std::vector<Utility::FactoryRegistry<Effect>::Record> records;
    Utility::FactoryRegistry<Effect>::ReadAll(records);
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back(record.name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

EffectFactory EffectManager::FindFactory(std::string_view name) const
{
    const auto found = m_factories.find(name);
    return found != m_factories.end() ? found->second : nullptr;
}

} // namespace Effects
