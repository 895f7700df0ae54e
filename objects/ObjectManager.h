#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/IKeyboardListener.h"
#include "input/IMouseListener.h"

namespace Objects {

class Object;

// The default position of a layer, in game pixels.
struct LayerPosition {
    int32_t x = 0;
    int32_t y = 0;
};

// The objects a scene shows, on 25 ordered layers (0 is drawn first). One per
// scene, and one more for the scene manager's overlay layers.
//
// The manager owns what lives on its layers unless an object was placed with
// an owner of its own (an effect that shows pictures): such objects are only
// unlinked by the manager's deletions, and their owner deletes them.
//
// Every manager listens to the mouse (and, through its second base, to the
// keyboard) from its construction on; it acts only on the left press.
class ObjectManager : public Input::IMouseListener, public Input::IKeyboardListener {
public:
    static constexpr int LayerCount = 25;
    // The layer id that names no layer.
    static constexpr int NoLayer = 25;

    ObjectManager();
    ~ObjectManager() override;

    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // Appends the object to the layer and sets its layer field. Ignored for a
    // null object, a bad layer, or an object already in that layer's list.
    // With an owner, the manager never deletes the object, only unlinks it.
    void Add(Object* object, int layer, const void* owner = nullptr);
    // Unlinks every occurrence of the object from that layer without deleting it.
    void Remove(Object* object, int layer);
    // Marks the object for finalization and deletion after the update pass.
    // The mark goes to the manager that holds the object, whichever manager
    // it is asked of; an object that lives on no layer is left alone.
    void RemoveLater(Object* object);

    // Updates layers 0..24 in list order, then ProcessDeletions. Any removal
    // during the pass (an effect deleting the pictures it owns, an object
    // unlinked or cleared) leaves the walk in step: every object present at
    // its start and still alive is updated exactly once, and objects added
    // behind the walk are updated in the same pass.
    void Update();
    void ProcessDeletions();

    // Draw passes: every object whose visible field is exactly 1.
    void Draw();
    void DrawLower(); // layers 0..19
    void DrawUpper(); // layers 21..23

    // The last object of the layer with exactly that name; null when none.
    Object* FindInLayer(int layer, std::string_view name) const;
    // The match of the lowest layer that has one (the last match within it).
    Object* Find(std::string_view name) const;
    // Appends the layer's objects in list order; ownership stays here.
    void GetLayerObjects(int layer, std::vector<Object*>& out) const;
    bool Contains(const Object* object) const;
    bool IsPendingDeletion(const Object* object) const;

    // Finalizes and deletes every object of every layer (owned objects are
    // unlinked only); the lists are kept.
    void Clear();
    // The same for one layer.
    void DeleteObjects(int layer);
    // Unregisters from input, empties every layer like Clear and frees the
    // layer lists: the manager holds no layers afterwards.
    void ReleaseAll();

    // Subscribes every object of the named layer that listens to sound levels
    // (characters, text boxes) to the sound, for lip sync. A name that is not
    // a layer does nothing.
    void LinkLayerToSound(std::string_view layerName, const std::string& soundName);
    // Every character of the layer that is not already leaving leaves: at
    // once (gone when this returns) or fading out by 10 alpha per update.
    void ExitCharacters(int layer, bool immediate);
    // Every event image of the layer starts fading out.
    void FadeOutEventImages(int layer);

    // The id of a layer name ("背景下" .. "最前面"); 25 for an empty name or
    // a name not in the table.
    static int LayerIndex(std::string_view layerName);
    // The name of a layer id; empty for an id outside 0..24.
    static std::string_view LayerName(int layer);
    // The default position of a layer from the Position settings block.
    static LayerPosition GetLayerPosition(int layer);

    // The left-press hit test: the first control, from layer 24 down to 0 and
    // in list order within a layer, whose rectangle holds the point receives
    // the press, whether it is visible or not. No later control receives it.
    void OnLeftButtonDown(const Utility::Point* cursor) override;
    // The control the hit test would give a press at (px, py) to; null when none.
    Object* HitTest(int px, int py) const;

private:
    friend class Object;
    bool ValidLayer(int layer) const;
    // Unlinks the object from every layer and the pending list (an object
    // being destroyed elsewhere).
    void Forget(Object* object);
    void DropPending(const Object* object);
    // Takes the object off this manager and finalizes and deletes it, unless
    // another owner holds it.
    void Dispose(Object* object);
    void DrawLayers(int first, int last);
    bool HoldsAnywhere(const Object* object) const;
    // Takes the object out of one list. While the update pass walks the
    // lists the entry is only emptied (null), so no index of the walk moves;
    // the pass drops the empty entries when it ends.
    void Unlink(std::vector<Object*>& list, const Object* object);
    void DropEmptyEntries();

    // Lists may hold null entries only while an update pass runs; every
    // reader skips them.
    std::vector<std::vector<Object*>> m_layers;
    std::vector<Object*> m_pending;
    int m_walking = 0;
};

} // namespace Objects
