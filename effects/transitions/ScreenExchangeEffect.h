#pragma once

#include <cstdint>
#include <memory>

#include "effects/transitions/ExchangePartners.h"
#include "graphics/OwnedBoard.h"

namespace Objects { class MovieBoard; }

namespace Effects {

// The movie transition: a cover movie over the frozen picture, then a
// full-screen background while the scene is rebuilt, then a reveal movie
// over the new scene. A sound named in the settings goes with the cover.
class ScreenExchangeEffect final : public ExchangeEffect {
public:
    static constexpr const char* RegisteredName = "場面転換エフェクト";
    static constexpr const char* CoverMovie = "bameten01";
    static constexpr const char* RevealMovie = "bameten02";
    static constexpr const char* BackgroundFile = "Effect/画面転換/background.png";

    ScreenExchangeEffect();
    ~ScreenExchangeEffect() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;

    void PlayCover();
    void PlayReveal();
    void StopMovie();

    Objects::MovieBoard* GetMovie() const { return m_movie.get(); }
    // The reveal movie, opened with its first frame shown while the cover
    // plays, so that the end of the transition starts it without waiting.
    Objects::MovieBoard* GetPreparedReveal() const { return m_reveal.get(); }

    int32_t revealUpdates = 0;
    int32_t showBackground = 0;

private:
    // A movie that could not be opened ends at the next update, so a
    // transition never waits for an end that cannot come.
    void StartMovie(const char* name);
    static std::unique_ptr<Objects::MovieBoard> OpenMovie(const char* name);
    void RunMovie();
    void PrepareReveal();
    static void CloseMovie(std::unique_ptr<Objects::MovieBoard>& movie);

    Drawing::OwnedBoard m_background;
    std::unique_ptr<Objects::MovieBoard> m_movie;
    std::unique_ptr<Objects::MovieBoard> m_reveal;
};

class ScreenExchangeStartEffect final : public ExchangeStartEffect<ScreenExchangeEffect> {
public:
    ScreenExchangeStartEffect() { phase = 0; }

private:
    void Prepare(ScreenExchangeEffect& main) override { main.PlayCover(); }
    // Done once the screen is covered: its removal lets the scenario go on.
    bool Finished(const ScreenExchangeEffect& main) const override { return main.phase == 1; }
};

class ScreenExchangeEndEffect final : public ExchangeEndEffect<ScreenExchangeEffect> {
    void Request(ScreenExchangeEffect& main) override { main.PlayReveal(); }
};

} // namespace Effects
