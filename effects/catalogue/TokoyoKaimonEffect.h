#pragma once

#include <cstdint>

#include "effects/Effect.h"
#include "graphics/OwnedBoard.h"
#include "objects/MovieBoard.h"

namespace Effects {

// "常世開門": the gate movie plays once near the top of the screen, then two
// pictures take its place, the upper one pulsing slowly. "nomovie" shows the
// pictures at once. Stays until cleared.
class TokoyoKaimonEffect final : public Effect {
public:
    static constexpr const char* RegisteredName = "常世開門";
    static constexpr const char* Movie = "tokoya";

    TokoyoKaimonEffect();
    ~TokoyoKaimonEffect() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return 2; }

    Objects::MovieBoard& GetMovie() { return m_movie; }
    Drawing::TextureBoard* GetPicture(int i) const { return m_pictures[i == 1 ? 0 : 1].Get(); }

    int32_t revealed = 0;
    int32_t pulse = 0;

private:
    Objects::MovieBoard m_movie;
    Drawing::OwnedBoard m_pictures[2];
};

} // namespace Effects
