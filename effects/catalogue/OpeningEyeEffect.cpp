/*
 * Runs the eye-opening overlay as a phase machine driven by Update. Initialize loads both lid
 * boards from the texture folder and starts the fade. Each Update then advances m_counter within
 * the current phase and moves only the lids' y, and the counter goes back to 0 at every change of
 * phase. Draw draws both lids, upper first.
 */
#include "effects/catalogue/OpeningEyeEffect.h"

#include <cmath>
#include <string>

#include "effects/EffectPictures.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "objects/ResourcePaths.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerOpeningEye(OpeningEyeEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, OpeningEyeEffect>);

std::vector<std::string> EyePictures(const std::string&)
{
    return {OpeningEyeEffect::UpperLidPath, OpeningEyeEffect::LowerLidPath};
}
const EffectPictures::Registrar s_eyePictures(OpeningEyeEffect::RegisteredName, &EyePictures);

} // namespace

void OpeningEyeEffect::Initialize()
{
    // Without a scene the phase stays NotStarted, which Update's switch ignores, so m_finished
    // never becomes true.
    if (GetOwningScene() == nullptr)
        return;
    if (Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance()) {
        const std::string folder = Objects::TextureFolder();
        m_upper.Reset(boards->CreateBoardFromImage(folder + UpperLidPath));
        m_lower.Reset(boards->CreateBoardFromImage(folder + LowerLidPath));
    }
    m_upper.SetAlpha(0);
    m_lower.SetAlpha(0);
    m_phase = FadingIn;
}

void OpeningEyeEffect::Finalize()
{
    m_upper.Reset();
    m_lower.Reset();
    Effect::Finalize();
}

void OpeningEyeEffect::MoveLids(int32_t upperY, int32_t lowerY)
{
    if (m_upper)
        m_upper->y = upperY;
    if (m_lower)
        m_lower->y = lowerY;
}

void OpeningEyeEffect::Update()
{
    switch (m_phase) {
    case FadingIn:
        // Here m_counter runs from 1 to 39, giving alphas 6 to 248; the 40th update moves on to
        // Blinking.
        if (++m_counter > 39) {
            m_counter = 0;
            m_phase = Blinking;
        }
        // The 40th update writes nothing: the lids stay at 248, never 255.
        if (m_counter != 0) {
            m_upper.SetAlpha(m_counter * 255 / 40);
            m_lower.SetAlpha(m_counter * 255 / 40);
        }
        break;
    case Blinking: {
        ++m_counter;
        const float n = static_cast<float>(m_counter);
        // The lids follow ±200·sin(n/60) and are widest near n = 94. At n = 180, sin 3 ≈ 0.141
        // leaves them at -28 and 28, and updates 181 to 210 hold that.
        if (n <= 180.0f) {
            // Single precision throughout, truncated toward zero.
            const float s = std::sin(n / 60.0f);
            const float up = -200.0f * s;
            const float down = 200.0f * s;
            MoveLids(static_cast<int32_t>(up), static_cast<int32_t>(down));
        } else if (n > 210.0f) {
            m_counter = 0;
            m_phase = Opening;
        }
        break;
    }
    case Opening:
        // At counter 60 the lids reach -576 and 576. The 61st update only moves to Done, and the
        // next one sets m_finished: 40 + 211 + 61 + 1 = 313 updates.
        if (++m_counter > 60) {
            m_counter = 0;
            m_phase = Done;
        } else {
            // 9.6 pixels an update each way, in single precision.
            const float part = static_cast<float>(m_counter) / 60.0f;
            const float up = -part * 576.0f;
            const float down = part * 576.0f;
            MoveLids(static_cast<int32_t>(up), static_cast<int32_t>(down));
        }
        break;
    case Done:
        m_finished = true;
        break;
    default:
        break;
    }
}

void OpeningEyeEffect::Draw()
{
    m_upper.Draw();
    m_lower.Draw();
}

} // namespace Effects
