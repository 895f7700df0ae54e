#pragma once

#include <cstdint>
#include <vector>

#include "objects/BodyParts.h"
#include "objects/PixelSurface.h"

namespace Objects {

// One selectable part of a standing character (face, eyes, cheeks, mouth):
// one entry per face or cheek index, each with the frames it can show. The
// character recomposes its picture only when some part says it changed.
class CharacterBodyParts {
public:
    CharacterBodyParts() = default;
    virtual ~CharacterBodyParts() = default;

    virtual void MarkChanged() { changed = 1; }
    // Per-update behaviour of the part (the eyes blink); nothing by default.
    virtual void Update() {}
    // Blends the current frame of the current entry onto the picture at the
    // entry's place and clears the changed flag. A rectangle reaching outside
    // 0..1023 is reported and skipped; an index outside the lists shows nothing.
    virtual void Compose(const PixelSurface& sheet, const PixelSurface& picture);

    // The entry at the current index, or null when the index is outside.
    const BodyParts* CurrentEntry() const;
    int32_t EntryCount() const { return static_cast<int32_t>(entries.size()); }

    std::vector<BodyParts> entries;
    int32_t currentEntry = 0;
    // Blink frame for the eyes, lip-sync level for the mouth, 0 otherwise.
    int32_t currentFrame = 0;
    int32_t changed = 1;
};

} // namespace Objects
