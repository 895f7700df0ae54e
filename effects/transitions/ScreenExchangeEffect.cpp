#include "effects/transitions/ScreenExchangeEffect.h"

#include "audio/SoundManager.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/BoardObject.h"
#include "objects/MovieBoard.h"
#include "objects/ResourcePaths.h"

namespace Effects {
namespace {

const FamilyRegistrar<ScreenExchangeEffect, ScreenExchangeStartEffect, ScreenExchangeEndEffect>
    s_registerScreenExchange("場面転換開始", "場面転換終了");

} // namespace

ScreenExchangeEffect::ScreenExchangeEffect() = default;

ScreenExchangeEffect::~ScreenExchangeEffect()
{
    StopMovie();
}

void ScreenExchangeEffect::Initialize()
{
    Capture();
    if (auto* boards = Drawing::TextureBoardManager::GetInstance())
        m_background.Reset(boards->CreateBoardFromImage(Objects::TextureFolder() + BackgroundFile));
    phase = 0;
}

void ScreenExchangeEffect::Finalize()
{
    ExchangeEffect::Finalize();
    m_background.Reset();
    StopMovie();
}

void ScreenExchangeEffect::StartMovie(const char* name)
{
    m_movie = std::make_unique<Objects::MovieBoard>();
    m_movie->Open(Objects::MovieFolder() + name, true);
    if (m_movie->GetBoard() != nullptr) {
        m_movie->loop = 0;
        m_movie->Renderer().Player().Run();
    }
}

void ScreenExchangeEffect::PlayCover()
{
    phase = 0;
    StopMovie();
    StartMovie(CoverMovie);
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (settings == nullptr || sounds == nullptr || settings->System.ScreenExchangeSe.empty())
        return;
    const std::string& se = settings->System.ScreenExchangeSe;
    sounds->Stop(se);
    if (sounds->Load(se, 1, false, true))
        sounds->Play(se, false);
}

void ScreenExchangeEffect::PlayReveal()
{
    phase = 2;
    StopMovie();
    StartMovie(RevealMovie);
    // Only an open movie is waited for, and for 2 s at most.
    if (m_movie->GetBoard() != nullptr)
        m_movie->WaitFirstFrame();
    revealUpdates = 0;
}

void ScreenExchangeEffect::StopMovie()
{
    if (m_movie == nullptr)
        return;
    m_movie->Finalize();
    m_movie.reset();
}

void ScreenExchangeEffect::Update()
{
    if (finished != 0 || phase == 1)
        return;
    if (m_movie != nullptr) {
        m_movie->Update();
        // A decoding error ends the movie like its end; no board, no movie.
        if (m_movie->GetBoard() == nullptr || m_movie->Renderer().Player().IsEnded()) {
            if (phase == 0) {
                phase = 1;
                showBackground = 1;
            } else {
                finished = 1;
            }
            StopMovie();
        }
    }
    if (phase == 2 && revealUpdates > 10)
        showBackground = 0;
    ++revealUpdates;
}

void ScreenExchangeEffect::Draw()
{
    if (phase != 2 && GetCaptureObject() != nullptr)
        GetCaptureObject()->Draw();
    if (phase == 1 || showBackground == 1)
        m_background.Draw();
    if (m_movie != nullptr)
        m_movie->Draw();
}

} // namespace Effects
