/*
 * Shows a place name on a plate that fades in, holds for three seconds and fades out. Initialize
 * builds the plate fully transparent. Show sets the text from the Place settings, clears every
 * letter and starts the fade-in. Update steps the states, and ApplyAlpha gives one alpha to the
 * plate and every letter.
 */
#include "objects/Place.h"

#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "platform/Clock.h"

namespace Objects {

Place::Place() = default;

// Finalize is the owner's duty; a plate deleted without it still gives its
// board back through its holder.
Place::~Place() = default;

void Place::Initialize()
{
    text.visible = 0;
    holdClock = 0;
    name = "__place__";
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    IO::FileManager* files = IO::FileManager::GetInstance();
    if (boards == nullptr || files == nullptr)
        return;
    // A missing picture is reported by the loader; the name still shows.
    plate.Reset(boards->CreateBoardFromFile(328, 60, files->GetPath(IO::FolderKind::Texture) + PlatePicture));
    if (plate != nullptr) {
        plate->SetSourcePosition(244, 172);
        plate->x = 0;
        plate->y = 0;
        // The plate starts clear, so DrawWithTransform skips it until Show fades it in.
        plate->quad->alpha = 0;
    }
}

void Place::Finalize()
{
    text.Clear();
    plate.Reset();
}

void Place::Show(const std::string& placeName)
{
    if (placeName.empty())
        return;
    state = FadingIn;
    plateAlpha = 0;
    // Without a settings manager, a default PlaceSetting gives the font and text position.
    Setting::PlaceSetting place;
    if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance())
        place = settings->Place;
    const Setting::SettingFont& font = place.Font;
    const auto fore = static_cast<uint32_t>(font.ForeColor);
    text.SetText(placeName, Text::SettingFontSpec(font), fore, font.WithShadow, font.WithLine,
                 fore, static_cast<uint32_t>(font.ShadowColor), static_cast<uint32_t>(font.LineColor));
    for (const auto& letter : text.letters)
        letter->SetAlpha(0);
    text.x = static_cast<float>(place.TextPosition.X);
    text.y = static_cast<float>(place.TextPosition.Y);
    holdClock = Platform::TimeGetTime();
}

void Place::ApplyAlpha(int a)
{
    if (plate != nullptr && plate->quad != nullptr)
        plate->quad->alpha = static_cast<uint8_t>(a);
    for (const auto& letter : text.letters)
        letter->SetAlpha(a);
}

void Place::Update()
{
    switch (state) {
    case FadingIn: {
        // Each update adds 5, so from 0 the 51st update reaches 255 and switches to Holding,
        // restarting the clock.
        int a = plateAlpha + 5;
        if (a >= 255) {
            a = 255;
            state = Holding;
            holdClock = Platform::TimeGetTime();
        }
        ApplyAlpha(a);
        plateAlpha += 5;
        break;
    }
    case Holding:
        if (Platform::TimeGetTime() - holdClock > 3000) {
            // Fade-out starts from full alpha and takes 51 updates (255 / 5) to reach 0.
            plateAlpha = 255;
            state = FadingOut;
        }
        break;
    case FadingOut: {
        int a = plateAlpha - 5;
        // At zero the state becomes Hidden, and later updates change nothing until Show runs
        // again.
        if (a <= 0) {
            a = 0;
            state = Hidden;
        }
        ApplyAlpha(a);
        plateAlpha -= 5;
        break;
    }
    default:
        break;
    }
}

void Place::DrawWithTransform(const glm::mat4* parent)
{
    (void)parent;
    // A plate at alpha 0 is not drawn; the text is drawn either way.
    if (plate != nullptr && plate->quad != nullptr && plate->quad->alpha != 0)
        plate->Draw(nullptr);
    text.Draw();
}

void Place::Draw()
{
    DrawWithTransform(nullptr);
}

} // namespace Objects
