/*
 * Advances the eyes' blink: a random wait, then one pass through every frame of the current entry.
 */
#include "objects/CharacterEyes.h"

#include "util/Random.h"

namespace Objects {

void CharacterEyes::Update()
{
    if (blinkEnabled == 0 || CurrentEntry() == nullptr)
        return;
    if (countdown == 0) {
        countdown = Utility::Random() % 600 + 15;
        return;
    }
    --countdown;
    const int32_t n = static_cast<int32_t>(CurrentEntry()->frames.size());
    // With 3 frames the frame advances when countdown reaches 4, 2 and 0, going 0→1→2→0, and
    // countdown 0 then draws a new wait.
    if (countdown % 2 == 0 && countdown < 2 * n) {
        currentFrame = currentFrame + 1 >= n ? 0 : currentFrame + 1;
        MarkChanged();
    }
}

} // namespace Objects
