/*
 * Runs the movie transition in three phases: phase 0 plays the cover movie over the captured
 * picture, phase 1 holds the background picture, and phase 2 plays the reveal movie over the new
 * scene. PlayCover starts the cover, opens the reveal ahead and plays the sound named in the
 * settings. PlayReveal moves that prepared reveal into the current movie, or opens a new one if
 * none was prepared. Update advances the current movie and, at its end, moves phase 0 to 1 or
 * marks the effect finished. Draw layers the capture, the background and the movie according to
 * the phase.
 */
#include "effects/transitions/ScreenExchangeEffect.h"

#include "audio/SoundManager.h"
#include "data/SettingManager.h"
#include "effects/EffectBoards.h"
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
    // Both movies are finalized here as well as in Finalize; CloseMovie ignores a movie that is
    // already gone, so running both is harmless.
    StopMovie();
    CloseMovie(m_reveal);
}

void ScreenExchangeEffect::Initialize()
{
    Capture();
    m_background.Reset(PictureBoard(BackgroundFile));
    phase = 0;
}

void ScreenExchangeEffect::Finalize()
{
    ExchangeEffect::Finalize();
    m_background.Reset();
    StopMovie();
    CloseMovie(m_reveal);
}

std::unique_ptr<Objects::MovieBoard> ScreenExchangeEffect::OpenMovie(const char* name)
{
    auto movie = std::make_unique<Objects::MovieBoard>();
    movie->Open(Objects::MovieFolder() + name, true);
    return movie;
}

void ScreenExchangeEffect::RunMovie()
{
    // A movie with no board is never run, and the next Update ends it at once.
    if (m_movie->GetBoard() != nullptr) {
        m_movie->loop = 0;
        m_movie->Renderer().Player().Run();
    }
}

void ScreenExchangeEffect::StartMovie(const char* name)
{
    m_movie = OpenMovie(name);
    RunMovie();
}

void ScreenExchangeEffect::PrepareReveal()
{
    CloseMovie(m_reveal);
    m_reveal = OpenMovie(RevealMovie);
    // The first frame goes into the texture now, so the reveal shows a
    // picture on its first update instead of waiting for its thread.
    if (m_reveal->GetBoard() != nullptr)
        m_reveal->Renderer().Player().StepFrame();
}

void ScreenExchangeEffect::CloseMovie(std::unique_ptr<Objects::MovieBoard>& movie)
{
    // Null returns early, so Finalize followed by the destructor closes each movie only once.
    if (movie == nullptr)
        return;
    movie->Finalize();
    movie.reset();
}

void ScreenExchangeEffect::PlayCover()
{
    phase = 0;
    StopMovie();
    StartMovie(CoverMovie);
    PrepareReveal();
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    // Without either manager or a sound name, the sound is skipped; the movies still play.
    if (settings == nullptr || sounds == nullptr || settings->System.ScreenExchangeSe.empty())
        return;
    const std::string& se = settings->System.ScreenExchangeSe;
    // Stopping first makes a sound left over from an earlier cover start again from its beginning.
    sounds->Stop(se);
    if (sounds->Load(se, 1, false, true))
        sounds->Play(se, false);
}

void ScreenExchangeEffect::PlayReveal()
{
    phase = 2;
    StopMovie();
    if (m_reveal != nullptr) {
        m_movie = std::move(m_reveal);
        RunMovie();
    } else {
        StartMovie(RevealMovie);
    }
    // Only an open movie is waited for, and for 2 s at most; a prepared one
    // has its first frame already.
    if (m_movie->GetBoard() != nullptr)
        m_movie->WaitFirstFrame();
    // Update hides the background once this count exceeds 10, so it goes on the 12th update after
    // the reveal starts.
    revealUpdates = 0;
}

void ScreenExchangeEffect::StopMovie() { CloseMovie(m_movie); }

void ScreenExchangeEffect::Update()
{
    if (finished != 0 || phase == 1)
        return;
    if (m_movie != nullptr) {
        m_movie->Update();
        // A decoding error ends the movie like its end; no board, no movie.
        if (m_movie->GetBoard() == nullptr || m_movie->Renderer().Player().IsEnded()) {
            // The end of the cover keeps the background showing under the reveal; the end of the
            // reveal finishes the effect.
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
    // The capture shows only before the reveal; in phase 2 the live scene lies beneath.
    if (phase != 2 && GetCaptureObject() != nullptr)
        GetCaptureObject()->Draw();
    if (phase == 1 || showBackground == 1)
        m_background.Draw();
    // The movie is drawn last, on top of the capture and the background.
    if (m_movie != nullptr)
        m_movie->Draw();
}

} // namespace Effects
