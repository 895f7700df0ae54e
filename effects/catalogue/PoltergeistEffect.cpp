#include "effects/catalogue/PoltergeistEffect.h"

#include "audio/SoundManager.h"
#include "effects/EffectPictures.h"
#include "effects/ParticleStep.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "platform/Clock.h"
#include "util/FactoryRegistrar.h"
#include "util/Random.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerPoltergeist(PoltergeistEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, PoltergeistEffect>);
const EffectSounds::Registrar s_poltergeistSound(PoltergeistEffect::RegisteredName, PoltergeistEffect::SoundName);

constexpr uint32_t kFlashColour = 0xFFFF0000u;

const EffectAnimations::Registrar s_poltergeistGlow(PoltergeistEffect::RegisteredName, [](const std::string&) {
    return std::vector<std::string>{PoltergeistEffect::FrameTable};
});

} // namespace

void PoltergeistEffect::Initialize()
{
    // The draws come in a fixed order, sprite by sprite, so a seed replays
    // the same presence. A sprite whose sheet did not load keeps its counts
    // and its draws, and only its board is left alone.
    for (int i = 0; i < SpriteCount; ++i) {
        auto sprite = std::make_unique<Objects::StopMotionAnimation>();
        sprite->Initialize();
        sprite->Load(FrameTable);
        int vx = Utility::RandomBelow(3);
        if (vx < 1)
            vx = 1;
        int vy = -Utility::RandomBelow(3);
        if (vy > -1)
            vy = -1;
        sprite->velocityX = static_cast<float>(vx);
        sprite->velocityY = static_cast<float>(vy);
        sprite->particleX = Utility::RandomBelow(1024) - 128;
        sprite->particleY = Utility::RandomBelow(300) + 288;
        sprite->counter = Utility::RandomBelow(90);
        sprite->particleAlpha = 0.0f;
        sprite->state = Waiting;
        if (Drawing::TextureBoard* board = sprite->GetBoard()) {
            sprite->SetBoardAlpha(0);
            board->scale = 1.0f;
        }
        sprite->PlaceBoard(sprite->particleX, sprite->particleY);
        sprite->mode = Objects::StopMotionAnimation::Stopped;
        sprite->frameIndex = 0;
        sprite->frameStartTime = 0;
        m_sprites.push_back(std::move(sprite));
    }
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    if (graphics != nullptr && boards != nullptr)
        m_flash.Reset(boards->CreateBoard(graphics->GetGameWidth(), graphics->GetGameHeight(), 0));
    m_flash.SetAlpha(0);
    m_flash.SetVertexColors(kFlashColour, kFlashColour, kFlashColour, kFlashColour, false);
    m_flashState = FlashStart;
}

void PoltergeistEffect::Finalize()
{
    for (const std::unique_ptr<Objects::StopMotionAnimation>& sprite : m_sprites)
        sprite->Finalize();
    m_sprites.clear(); // each sprite gives its board back
    m_flash.Reset();
    // The sound is left to play out; it deletes itself when it stops.
    Effect::Finalize();
}

void PoltergeistEffect::UpdateFlash()
{
    // One case an update: lit for 11 updates, dark for 12 to 111, the sound
    // in the last dark one.
    switch (m_flashState) {
    case FlashStart:
        m_flash.SetAlpha(FlashAlpha);
        m_flashCounter = 10;
        m_flashState = FlashLit;
        break;
    case FlashLit:
        if (--m_flashCounter < 0) {
            m_flash.SetAlpha(0);
            m_flashState = FlashDark;
            m_flashCounter = 10 + Utility::RandomBelow(100);
        }
        break;
    case FlashDark:
        if (--m_flashCounter < 0) {
            m_flashState = FlashStart;
            // Loaded again at every flash; a sound that cannot be loaded
            // only means silence.
            if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance()) {
                if (sounds->Load(SoundName, 1, false, true))
                    sounds->Play(SoundName, false);
            }
        }
        break;
    default:
        break;
    }
}

void PoltergeistEffect::UpdateSprite(Objects::StopMotionAnimation& sprite)
{
    if (sprite.state == Waiting) {
        if (--sprite.counter > 0)
            return;
        sprite.particleAlpha = 255.0f;
        sprite.SetBoardAlpha(255);
        // Shown where it now stands, not one frame at its old point.
        sprite.PlaceBoard(sprite.particleX - HalfSize, sprite.particleY - HalfSize);
        sprite.mode = Objects::StopMotionAnimation::Looping;
        sprite.frameIndex = 0;
        sprite.frameStartTime = Platform::TimeGetTime();
        sprite.state = Moving;
        return;
    }
    if (sprite.state != Moving)
        return;
    sprite.particleX = StepParticle(sprite.particleX, sprite.velocityX);
    sprite.particleY = StepParticle(sprite.particleY, sprite.velocityY);
    sprite.PlaceBoard(sprite.particleX - HalfSize, sprite.particleY - HalfSize);
    sprite.Update();
    if (sprite.particleY < 0) {
        sprite.particleX = Utility::RandomBelow(1024) - 256;
        sprite.particleY = 576 - Utility::RandomBelow(300);
        sprite.SetBoardAlpha(0);
        sprite.counter = 60;
        sprite.state = Waiting;
    }
}

void PoltergeistEffect::Update()
{
    UpdateFlash();
    for (const std::unique_ptr<Objects::StopMotionAnimation>& sprite : m_sprites)
        UpdateSprite(*sprite);
}

void PoltergeistEffect::Draw()
{
    m_flash.Draw();
    for (const std::unique_ptr<Objects::StopMotionAnimation>& sprite : m_sprites)
        sprite->Draw();
}

} // namespace Effects
