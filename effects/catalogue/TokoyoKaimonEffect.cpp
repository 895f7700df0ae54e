/*
 * Plays the gate movie once near the top of the screen, then swaps it for two pictures. An empty
 * argument plays the movie and "nomovie" skips it. Everything is centred on x 512 with its top at
 * 50. Update waits for the movie to end and then sets revealed. From then on picture 0 is opaque
 * and picture 1's alpha pulses, and Draw shows either the movie or the pictures, never both.
 */
#include "effects/catalogue/TokoyoKaimonEffect.h"

#include <cmath>
#include <string>

#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerTokoyoKaimon(TokoyoKaimonEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, TokoyoKaimonEffect>);

constexpr int kCentreX = 512;
constexpr int kTop = 50;

std::vector<std::string> GatePictures(const std::string&) { return EffectPictures::Numbered("Effect/常世開門/last", 2); }
const EffectPictures::Registrar s_gatePictures(TokoyoKaimonEffect::RegisteredName, &GatePictures);

} // namespace

TokoyoKaimonEffect::TokoyoKaimonEffect() = default;

TokoyoKaimonEffect::~TokoyoKaimonEffect()
{
    TokoyoKaimonEffect::Finalize();
}

void TokoyoKaimonEffect::Initialize()
{
    const bool noMovie = GetArgument() == "nomovie";
    // Any other non-empty argument is reported and then treated like an empty one, so the movie is
    // still opened.
    if (!noMovie && !GetArgument().empty())
        ReportBadArgument("引数の指定が不正です。");
    if (!noMovie) {
        // Opened only when it will play: nothing would ever show it.
        m_movie.Open(Objects::MovieFolder() + Movie, true);
    }
    // Centres on 512: a movie 400 wide gets x 312.
    const int movieX = kCentreX - m_movie.GetWidth() / 2;
    m_movie.x = static_cast<float>(movieX);
    m_movie.y = static_cast<float>(kTop);
    if (Drawing::TextureBoard* board = m_movie.GetBoard()) {
        board->x = movieX;
        board->y = kTop;
    }
    const std::vector<std::string> files = GatePictures(GetArgument());
    for (int i = 0; i < 2; ++i) {
        const std::string& file = files[static_cast<size_t>(i)];
        m_pictures[i].Reset(PictureBoard(file));
        m_pictures[i].SetAlpha(0);
        if (m_pictures[i]) {
            // Centres the same way as the movie.
            m_pictures[i]->x = kCentreX - m_pictures[i].GetWidth() / 2;
            m_pictures[i]->y = kTop;
        }
    }
    pulse = 0;
    if (noMovie) {
        // Revealed from the start, so the first update already sets the picture alphas.
        revealed = 1;
    } else if (m_movie.GetBoard() != nullptr) {
        // Loop 0 with Run plays the movie once, and its end is what Update waits for.
        m_movie.loop = 0;
        m_movie.Renderer().Player().Run();
    }
}

void TokoyoKaimonEffect::Finalize()
{
    m_movie.Finalize();
    m_pictures[0].Reset();
    m_pictures[1].Reset();
    Effect::Finalize();
}

void TokoyoKaimonEffect::Update()
{
    m_movie.Update();
    if (revealed == 0) {
        // A movie that never opened has no end to wait for: the pictures
        // show at once. A decoding error ends it like its end.
        if (m_movie.GetBoard() != nullptr && !m_movie.Renderer().Player().IsEnded())
            return;
        revealed = 1;
    }
    m_pictures[0].SetAlpha(255);
    // Alpha runs between 102 and 153. Pulse 0 gives 153, and |cos| repeats about every 314
    // updates.
    m_pictures[1].SetAlpha(102 + static_cast<int32_t>(std::fabs(std::cos(pulse / 100.0)) * 51.0));
    ++pulse;
}

void TokoyoKaimonEffect::Draw()
{
    if (revealed == 0) {
        m_movie.Draw();
        return;
    }
    // If picture 0 failed to load, neither picture is drawn.
    if (!m_pictures[0])
        return;
    m_pictures[0].Draw();
    m_pictures[1].Draw();
}

} // namespace Effects
