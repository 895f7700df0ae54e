// The sound part of the demo's start scene, kept apart so that each area's
// showcase grows in its own file.
#include "audio/SoundManager.h"
#include "demo/scenes/DemoScene.h"

namespace Demo {

void DemoScene::AddSoundShowcase()
{
    // The daily theme loops from its first sample; the scene music table may
    // already have started it.
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds == nullptr)
        return;
    if (!sounds->Exists("bgm_daily") && sounds->Load("bgm_daily", Audio::Bgm, false, true))
        sounds->Play("bgm_daily", true);
    if (sounds->Load("se_decide", Audio::Se, false, true))
        sounds->Play("se_decide", false);
}

} // namespace Demo
