#include "objects/CharacterEyes.h"

#include <cstdlib>

namespace Objects {

void CharacterEyes::Update()
{
    if (blinkEnabled == 0 || CurrentEntry() == nullptr)
        return;
    if (countdown == 0) {
        countdown = std::rand() % 600 + 15;
        return;
    }
    --countdown;
    const int32_t n = static_cast<int32_t>(CurrentEntry()->frames.size());
    if (countdown % 2 == 0 && countdown < 2 * n) {
        currentFrame = currentFrame + 1 >= n ? 0 : currentFrame + 1;
        MarkChanged();
    }
}

} // namespace Objects
