/*
 * Builds the lamps of the background named by the argument from the rows QueryAndon reads out of
 * the game database's andon table, turning each usable row into a tinted, additively blended
 * picture board. Initialize collects faults while it loops and reports each kind once afterwards,
 * not once per row. Update moves every flickering lamp's alpha between the low and high bounds of
 * its rhythm in LampFlickerTable, and Draw draws every lamp each frame. Finalize drops the lamps,
 * and the destructor calls it too.
 */
#include "effects/catalogue/BgLampEffect.h"

#include <algorithm>

#include "data/DataBaseManager.h"
#include "effects/EffectBoards.h"
#include "util/FactoryRegistrar.h"
#include "util/StringUtility.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerBgLamp(BgLampEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, BgLampEffect>);

// Clamps one colour column to a byte and sets `clamped` when it had to. It never clears the flag,
// so one bad channel in any row keeps it set. For example, 300 gives 255 and sets the flag.
uint32_t Channel(int value, bool& clamped)
{
    if (value < 0 || value > 255)
        clamped = true;
    return static_cast<uint32_t>(std::clamp(value, 0, 255));
}

} // namespace

bool BgLampEffect::QueryAndon(const std::string& name, std::vector<AndonRow>& rows, bool* clamped)
{
    IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
    if (databases == nullptr)
        return false;
    const auto statement = databases->GetGameDataBase().Prepare("SELECT * FROM andon where bgname = ?");
    if (!statement)
        return false;
    statement->Reset();
    statement->BindText(1, name);
    // Read by position: a table of another shape gives no lamps.
    if (statement->GetColumnCount() < ColumnCount)
        return false;
    bool outOfRange = false;
    while (statement->Step()) {
        AndonRow row;
        // Column 0 is never read; the picture number comes from column 1, and the four colour
        // channels come from columns 8 to 11.
        row.picture = statement->GetColumnInt(1);
        row.x = statement->GetColumnInt(2);
        row.y = statement->GetColumnInt(3);
        row.size = statement->GetColumnInt(4);
        row.reserved = statement->GetColumnInt(5);
        row.flicker = statement->GetColumnInt(6);
        row.flickerKind = statement->GetColumnInt(7);
        // Each channel kept to its byte: an out-of-range one would spill
        // into its neighbours.
        row.colour = Channel(statement->GetColumnInt(8), outOfRange) << 24 |
                     Channel(statement->GetColumnInt(9), outOfRange) << 16 |
                     Channel(statement->GetColumnInt(10), outOfRange) << 8 |
                     Channel(statement->GetColumnInt(11), outOfRange);
        rows.push_back(row);
    }
    // The flag is written only for a query that ran, so on a false return the caller's value is
    // left untouched.
    if (clamped != nullptr)
        *clamped = outOfRange;
    return true;
}

void BgLampEffect::Initialize()
{
    const std::string& name = GetArgument();
    // With no argument no lamps are made and nothing is reported; the effect then draws nothing,
    // yet it never finishes.
    if (name.empty())
        return;
    std::vector<AndonRow> rows;
    bool clamped = false;
    if (!QueryAndon(name, rows, &clamped)) {
        ReportBadArgument("andonテーブルを読めません。(" + name + ")");
        return;
    }
    // An empty result is reported but is not fatal; the loop below simply makes no lamp.
    if (rows.empty())
        ReportBadArgument("背景の行灯がありません。(" + name + ")");
    if (clamped)
        ReportBadArgument("行灯の色は0～255で指定してください。(" + name + ")");
    bool badKind = false;
    bool badSize = false;
    for (const AndonRow& row : rows) {
        // A size of 0 would hide the lamp and a negative one turn it over.
        if (row.size <= 0) {
            badSize = true;
            continue;
        }
        auto lamp = std::make_unique<Lamp>();
        lamp->board.Reset(PictureBoard(Utility::AppendTwoDigits("Effect/背景行灯/fire", row.picture) + ".png"));
        // A picture that cannot be loaded drops its row silently, unlike a bad size or flicker
        // kind.
        if (!lamp->board)
            continue;
        lamp->board.SetVertexColors(row.colour, row.colour, row.colour, row.colour, false);
        lamp->board.SetAlpha(255);
        lamp->board->x = row.x;
        lamp->board->y = row.y;
        // The size is scaled against NaturalSize: 140 gives a scale of 0.5, and 280 gives 1.
        lamp->board->scale = static_cast<float>(row.size) / NaturalSize;
        lamp->board->blendMode = Drawing::TextureBoard::BlendAdd;
        lamp->flickerKind = row.flickerKind;
        // A flicker column of 0 burns steadily; any other value starts dimming from the lamp's
        // initial alpha of 255.
        lamp->phase = row.flicker == 0 ? Steady : Dimming;
        // A kind with no rhythm burns steadily.
        if (lamp->phase != Steady && (row.flickerKind < 0 || row.flickerKind > 2)) {
            badKind = true;
            lamp->phase = Steady;
        }
        lamps.push_back(std::move(lamp));
    }
    if (badKind)
        ReportBadArgument("行灯の明滅の種類は0～2で指定してください。(" + name + ")");
    if (badSize)
        ReportBadArgument("行灯の大きさは1以上で指定してください。(" + name + ")");
}

void BgLampEffect::Finalize()
{
    lamps.clear();
    Effect::Finalize();
}

void BgLampEffect::Update()
{
    for (const std::unique_ptr<Lamp>& lamp : lamps) {
        if (lamp->phase == Steady)
            continue;
        // Only lamps whose kind lies in 0..2 get here, because Initialize made every other lamp
        // Steady, so this index stays inside the table.
        const Flicker& flicker = LampFlickerTable[lamp->flickerKind];
        lamp->alpha += lamp->phase == Dimming ? -flicker.step : flicker.step;
        lamp->alpha = std::clamp(lamp->alpha, 0, 255);
        // Kind 2 traced (step 8, low 100, high 150): from 255 the alpha falls by 8 to 95 after 20
        // updates and turns to Brightening. It rises to 151 after 7 more updates and turns to
        // Dimming. From then on it swings between about 95 and 151.
        if (lamp->alpha < flicker.low)
            lamp->phase = Brightening;
        else if (lamp->alpha >= flicker.high)
            lamp->phase = Dimming;
        lamp->board.SetAlpha(lamp->alpha);
    }
}

void BgLampEffect::Draw()
{
    for (const std::unique_ptr<Lamp>& lamp : lamps)
        lamp->board.Draw();
}

} // namespace Effects
