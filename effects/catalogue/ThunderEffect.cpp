/*
 * Drives four lightning pictures placed at (256, 0), each with its own counter. The counters start
 * 180 apart, so the flashes come in turn. Update advances every counter and sets that picture's
 * alpha from FlashAlpha; Draw draws all four, and Finalize releases the boards.
 */
#include "effects/catalogue/ThunderEffect.h"

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "effects/EffectBoards.h"
#include "effects/EffectPictures.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerThunder(ThunderEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ThunderEffect>);

std::vector<std::string> LightningPictures(const std::string&)
{
    return EffectPictures::Numbered("Effect/雷/lightning", ThunderEffect::PictureCount);
}
const EffectPictures::Registrar s_lightningPictures(ThunderEffect::RegisteredName, &LightningPictures);

} // namespace

int32_t ThunderEffect::FlashAlpha(int32_t phase)
{
    // Phase 0..179 maps to 180..1 degrees: phase 0 gives about 0, phase 90 gives 255, and phase
    // 179 gives trunc(sin 1° × 255) = 4.
    const float angle = static_cast<float>(180 - phase) * 0.017453292f;
    const auto alpha = static_cast<int32_t>(std::sin(angle) * 255.0f);
    return std::clamp(alpha, 0, 255);
}

void ThunderEffect::Initialize()
{
    const std::vector<std::string> files = LightningPictures(GetArgument());
    for (size_t k = 0; k < records.size(); ++k) {
        ThunderBoard& record = records[k];
        record.board.Reset(PictureBoard(files[k]));
        record.board.SetAlpha(0);
        if (record.board) {
            record.board->x = 256;
            record.board->y = 0;
        }
        // Picture 1 starts at -180, so its first flash waits 180 updates behind picture 0; picture
        // 3 waits 540.
        record.count = -180 * static_cast<int64_t>(k);
    }
}

void ThunderEffect::Finalize()
{
    for (ThunderBoard& record : records)
        record.board.Reset();
    Effect::Finalize();
}

void ThunderEffect::Update()
{
    for (ThunderBoard& record : records) {
        ++record.count;
        // A negative count is still waiting. A remainder above 180 is the pause between flashes,
        // during which the alpha is left as last set.
        if (record.count < 0 || record.count % 360 > 180 || !record.board)
            continue;
        auto phase = static_cast<int32_t>(record.count % 180);
        // The rise runs three counts an update.
        if (phase < 90) {
            // The two extra counts also move the 360-count cycle, so the rise over phases 0..89
            // takes 30 updates. For example, count 1 jumps to 3.
            record.count += 2;
            phase = static_cast<int32_t>(record.count % 180);
        }
        record.board.SetAlpha(FlashAlpha(phase));
    }
}

void ThunderEffect::Draw()
{
    for (const ThunderBoard& record : records)
        record.board.Draw();
}

} // namespace Effects
