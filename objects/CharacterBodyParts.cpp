#include "objects/CharacterBodyParts.h"

#include "debug/DebugManager.h"

namespace Objects {

const BodyParts* CharacterBodyParts::CurrentEntry() const
{
    if (currentEntry < 0 || currentEntry >= EntryCount())
        return nullptr;
    return &entries[static_cast<size_t>(currentEntry)];
}

void CharacterBodyParts::Compose(const PixelSurface& sheet, const PixelSurface& picture)
{
    const BodyParts* entry = CurrentEntry();
    if (entry == nullptr || currentFrame < 0 || currentFrame >= static_cast<int32_t>(entry->frames.size()))
        return;
    const Board& r = entry->frames[static_cast<size_t>(currentFrame)];
    // Sheets are at most 1024 pixels on a side; anything reaching past that
    // is a broken definition, not a picture to clip. 64-bit sums so that huge
    // stored values cannot wrap into range.
    auto bad = [](int64_t edge) { return edge < 0 || edge >= 1024; };
    if (bad(int64_t{entry->x} + r.w) || bad(int64_t{entry->y} + r.h) || bad(int64_t{r.u} + r.w) ||
        bad(int64_t{r.v} + r.h)) {
        Debug::DebugManager::Log("UVが不正です。");
    } else {
        BlendRect(sheet, r.u, r.v, r.w, r.h, picture, entry->x, entry->y);
    }
    changed = 0;
}

} // namespace Objects
