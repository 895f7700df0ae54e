/*
 * Registers the two colour transition families and drives their main effects. Initialize places
 * the capture and then the colour board above it, starting at StartAlpha. Fade-in lowers the
 * colour's alpha from 255 until the frozen picture shows, then releases the scenario. It is
 * finished only when its End partner sets finished. Fade-out raises the alpha to 255 and holds it
 * there, taking the capture off the layer, until its End partner sets reveal. It then lowers the
 * alpha to 0 and finishes.
 */
#include "effects/transitions/ColorFadeExchangeEffect.h"

#include "objects/BoardObject.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const FamilyRegistrar<ColorFadeInExchangeEffect, ColorFadeInExchangeStartEffect, ColorFadeInExchangeEndEffect>
    s_fadeIn("フェードイン開始", "フェードイン終了");
const FamilyRegistrar<ColorFadeOutExchangeEffect, ColorFadeOutExchangeStartEffect, ColorFadeOutExchangeEndEffect>
    s_fadeOut("フェードアウト開始", "フェードアウト終了");

} // namespace

uint32_t ColorFadeExchangeEffect::ReadColor(const std::string& text, bool* valid)
{
    bool read = false;
    const uint32_t number = Utility::ReadHex(text, &read);
    // Valid when a number was read, or when there was no text at all.
    if (valid != nullptr)
        *valid = read || text.empty();
    // Only the low 24 bits are kept and alpha is forced opaque: "12345678" gives 0xFF345678.
    return (number & 0xFFFFFFu) | 0xFF000000u;
}

void ColorFadeExchangeEffect::Initialize()
{
    Capture();
    m_colorText = GetArgument();
    bool valid = true;
    const uint32_t colour = ReadColor(m_colorText, &valid);
    // A transition is never dropped for its colour: the scenario waits on it.
    if (!valid)
        ReportBadArgument("色の指定が不正です。");

    auto object = MakeColorObject(colour, StartAlpha());
    // Ownership goes to PlaceOwned below; the raw pointer is how Update reaches the board.
    m_colorObject = object.get();

    PlaceCapture();
    PlaceOwned(object.release(), Layer); // above the capture
    phase = 0;
}

void ColorFadeExchangeEffect::Finalize()
{
    // Cleared first, because the base Finalize deletes the objects placed with PlaceOwned, this
    // board included.
    m_colorObject = nullptr;
    ExchangeEffect::Finalize();
}

void ColorFadeInExchangeEffect::Update()
{
    if (phase == 1 || GetColorObject() == nullptr)
        return;
    Objects::BoardObject& colour = *GetColorObject();
    // With step 10, the alpha goes 255, 245, …, 5, then -5 on the 26th update. That update clamps
    // it to 0 and releases the scenario.
    const int32_t a = colour.alpha - step;
    if (a <= 0) {
        phase = 1;
        ReleaseScenario();
        colour.alpha = 0;
    } else {
        colour.alpha = a;
    }
}

void ColorFadeOutExchangeEffect::Update()
{
    if (GetColorObject() == nullptr)
        return;
    Objects::BoardObject& colour = *GetColorObject();
    if (reveal != 0) {
        const int32_t a = colour.alpha - step;
        if (a <= 0) {
            phase = 1;
            finished = 1;
            ReleaseScenario();
            colour.alpha = 0;
        } else {
            colour.alpha = a;
        }
        return;
    }
    // From 0 with step 10, the 26th update reaches 260 and is held at 255, with the colour fully
    // covering the screen.
    const int32_t a = colour.alpha + step;
    if (a >= 255) {
        // Held: every update repeats this. Only this family's wait is
        // released, so a transition started meanwhile keeps its own.
        phase = 1;
        if (Objects::BoardObject* capture = GetCaptureObject(); capture != nullptr && capture->GetManager() != nullptr)
            capture->GetManager()->Remove(capture, Layer); // still owned: Finalize deletes it
        ReleaseScenario();
        colour.alpha = 255;
    } else {
        colour.alpha = a;
    }
}

void ColorFadeInExchangeEndEffect::Update()
{
    ExchangeEndEffect<ColorFadeInExchangeEffect>::Update();
    // The fade-in main never finishes by itself. Once the request has marked it finished, this
    // partner also frees the scenario's wait.
    if (finished != 0)
        ReleaseScenario();
}

} // namespace Effects
