#pragma once

#include <cstdint>
#include <string>

#include <glm/mat4x4.hpp>

namespace Objects {

class ObjectManager;

// Base of everything that is drawn: pictures, characters, animations, text,
// controls, screen effects and the scenes themselves.
//
// Lifetime is two-phase: construct, Initialize (textures, boards, children),
// then Update and a draw every frame, then Finalize before delete.
//
// Fields are public: layouts, loaders, scripts and saved-state readers set
// them directly, and the draw and hit-test rules read them directly.
class Object {
public:
    Object() = default;
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual int GetWidth() const { return 0; }
    virtual int GetHeight() const { return 0; }
    // Creates textures, boards and children after construction or loading.
    virtual void Initialize() {}
    // Releases what Initialize created.
    virtual void Finalize() {}
    // One frame of animation.
    virtual void Update() {}
    // Draws composed with a parent transform (null: none).
    virtual void DrawWithTransform(const glm::mat4* parent) { (void)parent; }
    // Nearly every drawable implements this as DrawWithTransform(nullptr).
    virtual void Draw() {}

    // The manager that holds this object on one of its layers (null when it
    // lives on none). Self-removal goes through it, not through whichever
    // scene happens to be current: an object on the overlay layers or in a
    // scene being switched out must never be deleted by another manager.
    ObjectManager* GetManager() const { return m_manager; }
    // Asks the manager that holds this object to finalize and delete it after
    // its update pass. Does nothing when no manager holds it.
    void RemoveLater();

    // The translation (x + offsetX, y + offsetY), after the parent's transform.
    glm::mat4 LocalTransform(const glm::mat4* parent) const;

    // A number no other object of this run has had: with the address it tells
    // the object a reference was taken of from a new one that reuses its
    // freed memory (see ObjectRef).
    uint64_t GetSerial() const { return m_serial; }

    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    // Added to x and y when drawing and hit testing (anchor correction).
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // 0..255; drawing uses the low 8 bits.
    int32_t alpha = 0;
    // The manager's draw passes draw the object only when this is exactly 1.
    int32_t visible = 1;
    // The layer the object was last added to.
    int32_t layer = 0;
    // Per-frame drift of accessories and some effects.
    float moveX = 0.0f;
    float moveY = 0.0f;
    // ARGB, multiplied into the picture at each corner.
    uint32_t colorLeftTop = 0xFFFFFFFFu;
    uint32_t colorLeftBottom = 0xFFFFFFFFu;
    uint32_t colorRightTop = 0xFFFFFFFFu;
    uint32_t colorRightBottom = 0xFFFFFFFFu;
    // A layout does not overwrite this child's alpha with its own.
    int32_t keepOwnAlpha = 0;

private:
    friend class ObjectManager;
    ObjectManager* m_manager = nullptr;
    // Who deletes this object: null means the manager that holds it; anything
    // else (an effect that put it on a layer) deletes it itself, and the
    // manager's bulk and deferred deletions only unlink it.
    const void* m_owner = nullptr;
    // The update pass that last updated this object, so that no pass updates
    // it twice (an object moved to a later layer during the pass).
    uint64_t m_updatePass = 0;
    const uint64_t m_serial = NextSerial();

    static uint64_t NextSerial();
};

} // namespace Objects
