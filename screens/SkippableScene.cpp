/*
 * Calls Skip on an Enter release or a left release, only before the hand-over and only when
 * TakeInput claims the input.
 */
#include "screens/SkippableScene.h"

#include "screens/ScreenSupport.h"

namespace Scenes {

void SkippableScene::OnKeyUp(int key)
{
    if (!m_handedOver && IsEnterKey(key) && TakeInput())
        Skip();
}

void SkippableScene::OnLeftButtonUp(const Utility::Point*)
{
    if (!m_handedOver && TakeInput())
        Skip();
}

bool SkippableScene::HandOverOnce()
{
    if (m_handedOver)
        return false;
    m_handedOver = true;
    return true;
}

} // namespace Scenes
