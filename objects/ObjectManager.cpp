#include "objects/ObjectManager.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "controls/Control.h"
#include "data/SettingManager.h"
#include "input/InputManager.h"
#include "objects/Character.h"
#include "objects/EventImage.h"
#include "objects/LayerNameTable.h"
#include "objects/Object.h"

namespace Objects {

ObjectManager::ObjectManager() : m_layers(LayerCount)
{
    // The input manager ignores a listener it already holds.
    if (Input::InputManager* input = Input::InputManager::GetInstance()) {
        input->AddMouseListener(this);
        input->AddKeyboardListener(this);
    }
}

ObjectManager::~ObjectManager()
{
    ReleaseAll();
}

bool ObjectManager::ValidLayer(int layer) const
{
    return layer >= 0 && layer < LayerCount && static_cast<size_t>(layer) < m_layers.size();
}

void ObjectManager::Add(Object* object, int layer, const void* owner)
{
    if (object == nullptr || !ValidLayer(layer))
        return;
    auto& list = m_layers[layer];
    if (std::find(list.begin(), list.end(), object) != list.end())
        return;
    list.push_back(object);
    object->layer = layer;
    object->m_manager = this;
    if (owner != nullptr)
        object->m_owner = owner;
}

bool ObjectManager::HoldsAnywhere(const Object* object) const
{
    for (const auto& list : m_layers) {
        if (std::find(list.begin(), list.end(), object) != list.end())
            return true;
    }
    return false;
}

void ObjectManager::Remove(Object* object, int layer)
{
    if (object == nullptr || !ValidLayer(layer))
        return;
    Unlink(m_layers[layer], object);
    if (object->m_manager == this && !HoldsAnywhere(object)) {
        // Whoever took the object off its last layer now holds it; a pending
        // mark left behind would delete it under them.
        DropPending(object);
        object->m_manager = nullptr;
        object->m_owner = nullptr;
    }
}

void ObjectManager::RemoveLater(Object* object)
{
    if (object == nullptr)
        return;
    ObjectManager* holder = object->m_manager;
    if (holder == nullptr)
        return;
    if (holder != this) {
        holder->RemoveLater(object);
        return;
    }
    if (std::find(m_pending.begin(), m_pending.end(), object) == m_pending.end())
        m_pending.push_back(object);
}

bool ObjectManager::IsPendingDeletion(const Object* object) const
{
    return std::find(m_pending.begin(), m_pending.end(), object) != m_pending.end();
}

void ObjectManager::DropPending(const Object* object)
{
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), object), m_pending.end());
}

void ObjectManager::Unlink(std::vector<Object*>& list, const Object* object)
{
    if (m_walking > 0)
        std::replace(list.begin(), list.end(), const_cast<Object*>(object), static_cast<Object*>(nullptr));
    else
        list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

void ObjectManager::DropEmptyEntries()
{
    for (auto& list : m_layers)
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void ObjectManager::Forget(Object* object)
{
    for (auto& list : m_layers)
        Unlink(list, object);
    DropPending(object);
    object->m_manager = nullptr;
    object->m_owner = nullptr;
}

void ObjectManager::Dispose(Object* object)
{
    // The caller has taken the object out of the layer it walked; take it out
    // of every other list before Finalize runs, so that a Finalize deleting
    // other objects never finds this one half gone, and so that a pending
    // mark can never delete it a second time.
    const bool owned = object->m_owner != nullptr;
    Forget(object);
    if (owned)
        return;
    object->Finalize();
    delete object;
}

void ObjectManager::Update()
{
    // Index-based, so objects appended during the pass are updated in it
    // too; removals only empty entries until the pass ends. The pass number
    // keeps an object moved behind the walk from being updated twice.
    static uint64_t s_pass = 0;
    const uint64_t pass = ++s_pass;
    ++m_walking;
    // The layer lists themselves may go (ReleaseAll) under an update.
    for (size_t layer = 0; layer < m_layers.size(); ++layer) {
        for (size_t i = 0; layer < m_layers.size() && i < m_layers[layer].size(); ++i) {
            Object* object = m_layers[layer][i];
            if (object == nullptr || object->m_updatePass == pass)
                continue;
            object->m_updatePass = pass;
            object->Update();
        }
    }
    if (--m_walking == 0)
        DropEmptyEntries();
    ProcessDeletions();
}

void ObjectManager::ProcessDeletions()
{
    // A Finalize may mark further objects; they are taken in the same call.
    while (!m_pending.empty()) {
        Object* object = m_pending.front();
        m_pending.erase(m_pending.begin());
        Dispose(object);
    }
}

void ObjectManager::DrawLayers(int first, int last)
{
    for (int layer = first; layer <= last && static_cast<size_t>(layer) < m_layers.size(); ++layer) {
        const auto& list = m_layers[layer];
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] != nullptr && list[i]->visible == 1)
                list[i]->Draw();
        }
    }
}

void ObjectManager::Draw()
{
    DrawLayers(0, LayerCount - 1);
}

void ObjectManager::DrawLower()
{
    DrawLayers(0, 19);
}

void ObjectManager::DrawUpper()
{
    DrawLayers(21, 23);
}

Object* ObjectManager::FindInLayer(int layer, std::string_view name) const
{
    if (!ValidLayer(layer))
        return nullptr;
    const auto& list = m_layers[layer];
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it != nullptr && (*it)->name == name)
            return *it;
    }
    return nullptr;
}

Object* ObjectManager::Find(std::string_view name) const
{
    for (int layer = 0; layer < static_cast<int>(m_layers.size()); ++layer) {
        if (Object* found = FindInLayer(layer, name))
            return found;
    }
    return nullptr;
}

void ObjectManager::GetLayerObjects(int layer, std::vector<Object*>& out) const
{
    if (!ValidLayer(layer))
        return;
    std::copy_if(m_layers[layer].begin(), m_layers[layer].end(), std::back_inserter(out),
                 [](const Object* object) { return object != nullptr; });
}

bool ObjectManager::Contains(const Object* object) const
{
    return object != nullptr && HoldsAnywhere(object);
}

void ObjectManager::DeleteObjects(int layer)
{
    if (!ValidLayer(layer))
        return;
    // One at a time from the live list: a Finalize that removes or deletes
    // other objects of this layer never leaves us holding a freed pointer.
    auto& list = m_layers[layer];
    for (;;) {
        const auto next = std::find_if(list.begin(), list.end(), [](const Object* o) { return o != nullptr; });
        if (next == list.end())
            break;
        Object* object = *next;
        Unlink(list, object);
        Dispose(object);
    }
}

void ObjectManager::Clear()
{
    for (int layer = 0; layer < static_cast<int>(m_layers.size()); ++layer)
        DeleteObjects(layer);
}

void ObjectManager::ReleaseAll()
{
    if (Input::InputManager* input = Input::InputManager::GetInstance()) {
        input->RemoveMouseListener(this);
        input->RemoveKeyboardListener(this);
    }
    Clear();
    m_layers.clear();
    m_pending.clear();
}

void ObjectManager::LinkLayerToSound(std::string_view layerName, const std::string& soundName)
{
    const int layer = LayerIndex(layerName);
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (!ValidLayer(layer) || sounds == nullptr)
        return;
    for (Object* object : m_layers[layer]) {
        if (object == nullptr)
            continue;
        if (auto* listener = dynamic_cast<Audio::SoundManager::IGainListener*>(object))
            sounds->AddGainListener(soundName, listener);
    }
}

void ObjectManager::ExitCharacters(int layer, bool immediate)
{
    if (!ValidLayer(layer))
        return;
    // A copy: an immediate exit marks the character for deletion while the
    // layer is being walked.
    const std::vector<Object*> objects = m_layers[layer];
    for (Object* object : objects) {
        auto* character = dynamic_cast<Character*>(object);
        if (character == nullptr || character->state == Character::Leaving)
            continue;
        character->BeginLeaving();
        if (immediate) {
            character->alpha = 0;
            character->fadeStep = 0;
            character->Update();
        } else {
            character->fadeStep = 10;
        }
    }
    ProcessDeletions();
}

void ObjectManager::FadeOutEventImages(int layer)
{
    if (!ValidLayer(layer))
        return;
    for (Object* object : m_layers[layer]) {
        if (object == nullptr)
            continue;
        if (auto* image = dynamic_cast<EventImage*>(object)) {
            image->fadeStep = 16;
            image->fadeState = EventImage::FadeOut;
        }
    }
}

int ObjectManager::LayerIndex(std::string_view layerName)
{
    if (layerName.empty())
        return NoLayer;
    const LayerNameEntry* entries = LayerNameTable::Entries();
    for (int i = 0; i < LayerNameTable::Count; ++i) {
        if (entries[i].name == layerName)
            return entries[i].id;
    }
    return NoLayer;
}

std::string_view ObjectManager::LayerName(int layer)
{
    if (layer < 0 || layer >= LayerNameTable::Count)
        return {};
    return LayerNameTable::Entries()[layer].name;
}

LayerPosition ObjectManager::GetLayerPosition(int layer)
{
    // Without settings (tools, some tests) every layer sits at the origin.
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (settings == nullptr || layer < 0 || layer >= LayerCount || layer == 20)
        return {};
    const Setting::PositionSetting& p = settings->Position;
    // Layers 21..23 (upper faces) reuse the points of 17..19.
    const Setting::SettingPoint* points[] = {
        &p.BackgroundLower, &p.BackgroundUpper, &p.EffectLower,
        &p.CharacterLeftOut, &p.CharacterRightOut, &p.CharacterLeft, &p.CharacterRight,
        &p.CharacterCenterLeft, &p.CharacterCenterRight, &p.CharacterCenter,
        &p.Character01, &p.Character02, &p.Character03, &p.Character04,
        &p.EventLower, &p.EventUpper, &p.EffectUpper,
        &p.FaceLower, &p.FaceUpper, &p.EffectFace,
        nullptr,
        &p.FaceLower, &p.FaceUpper, &p.EffectFace,
        &p.Mostfront,
    };
    const Setting::SettingPoint* point = points[layer];
    return {point->X, point->Y};
}

Object* ObjectManager::HitTest(int px, int py) const
{
    for (int layer = static_cast<int>(m_layers.size()) - 1; layer >= 0; --layer) {
        for (Object* object : m_layers[layer]) {
            if (object == nullptr || dynamic_cast<Controls::Control*>(object) == nullptr)
                continue;
            // Positions are floats; the rectangle starts at their truncation.
            const int left = static_cast<int>(object->x + object->offsetX);
            const int top = static_cast<int>(object->y + object->offsetY);
            const int right = left + object->GetWidth();
            const int bottom = top + object->GetHeight();
            if (left <= px && px < right && top <= py && py < bottom)
                return object;
        }
    }
    return nullptr;
}

void ObjectManager::OnLeftButtonDown(const Utility::Point* cursor)
{
    if (cursor == nullptr)
        return;
    // The walk stops at the first control hit: its handler may change or
    // delete the very lists being walked, and no later control would receive
    // the press anyway.
    if (auto* control = dynamic_cast<Controls::Control*>(HitTest(cursor->x, cursor->y)))
        control->OnLeftButtonDown(cursor);
}

} // namespace Objects
