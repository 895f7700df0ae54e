#pragma once

#include <cstdint>
#include <string_view>

#include "objects/ObjectRef.h"

namespace Scenes {
class Scene;
}

namespace Effects {

// The picture a shake moves and the point it goes back to. The shake keeps
// no claim on the picture: another command may delete it at any time, and
// every write first asks the scene whether it still holds that very object
// (a new picture built where the old one stood is not it).
//
// Shakes of one picture at the same time share its base: the first reads it,
// later ones take it from the first, and it is forgotten with the last, so
// overlapping shakes end where the picture stood before the first.
class ShakeTarget {
public:
    struct Rule {
        // Event pictures are candidates too.
        bool eventImages = true;
        // The last candidate of the layer is taken rather than the first.
        bool last = false;
        // Present only while still listed on the position's layer; otherwise
        // anywhere in the scene will do.
        bool inLayer = false;
        // The base is shared with the other shakes of the picture; otherwise
        // it is the layer's default point where the position names a layer.
        bool sharedBase = true;
    };

    ShakeTarget() = default;
    ~ShakeTarget() { Forget(); }
    ShakeTarget(const ShakeTarget&) = delete;
    ShakeTarget& operator=(const ShakeTarget&) = delete;

    // Looks for the picture in the scene (null: the scene manager's current
    // scene, asked again at every later call): the first (or last) candidate
    // of the position's layer, else a character of that name anywhere. True
    // when one was found; its base is then set.
    bool Find(Scenes::Scene* scene, std::string_view position, const Rule& rule);
    // Drops the picture (and its share of the base).
    void Forget();
    bool HasTarget() const { return !m_target.IsEmpty(); }

    // The picture while the scene still holds it as the rule says; null
    // otherwise, and then it must not be touched.
    Objects::Object* Present() const;
    // Puts the picture at its base moved by (dx, dy) when it is present;
    // false (nothing written) when it is not.
    bool MoveBy(float dx, float dy) const;
    // Puts the picture at (x, y) when it is present; false when it is not.
    bool MoveTo(float x, float y) const;
    // Puts the picture back: at its base, or, with `backgroundsToOrigin`, a
    // background or event picture at (0, 0).
    void Restore(bool backgroundsToOrigin) const;
    // Where Restore would put `picture` when it is the shaken picture and
    // still held by its scene as the rule says; false (x and y untouched)
    // when it is not.
    bool RestingPoint(const Objects::Object& picture, bool backgroundsToOrigin, float& x, float& y) const;

    int32_t GetBaseX() const { return m_baseX; }
    int32_t GetBaseY() const { return m_baseY; }

    // How many pictures have a shared base now (tests: none is left behind).
    static size_t SharedBaseCount();

private:
    Scenes::Scene* Scene() const;

    Objects::ObjectRef<Objects::Object> m_target;
    Scenes::Scene* m_scene = nullptr;
    Rule m_rule;
    int m_layer = 0;
    uint64_t m_sharedKey = 0;
    int32_t m_baseX = 0;
    int32_t m_baseY = 0;
};

// The decaying jolt of the one-picture shakes: -10, +9, -9, +9, -8, ... by
// move, reaching 0 at move 29.
int32_t DecayingShakeOffset(int32_t step);

} // namespace Effects
