#include "effects/catalogue/ColorFlashEffect.h"

#include <string>

#include "effects/EffectBoards.h"
#include "effects/transitions/ColorFadeExchangeEffect.h"
#include "util/FactoryRegistrar.h"

namespace Effects {
namespace {

const Utility::FactoryRegistrar<Effect> s_registerColorFlash(ColorFlashEffect::RegisteredName,
                                                   &Utility::CreateInstance<Effect, ColorFlashEffect>);

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Six digits, or "0x" and four: everything "%x" reads to the end.
bool AllHex(std::string_view text)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    for (const char c : text)
        if (!IsHexDigit(c))
            return false;
    return true;
}

} // namespace

uint32_t ColorFlashEffect::ParseColor(std::string_view text, bool* valid)
{
    if (valid != nullptr)
        *valid = true;
    if (text.empty())
        return 0xFFFFFFFFu;
    // Six bytes of code page 932 may also be a three-character word; only
    // plain ASCII is taken for digits, so an unknown word flashes white like
    // every other unknown name, never black.
    if (text.size() == 6 && IsAscii(text)) {
        if (valid != nullptr)
            *valid = AllHex(text);
        return ColorFadeExchangeEffect::ReadColor(std::string(text));
    }
    for (const ColorName& row : ColorNameTable)
        if (text == row.name)
            return row.colour;
    if (valid != nullptr)
        *valid = false;
    return 0xFFFFFFFFu;
}

void ColorFlashEffect::MakeBoard(uint32_t colour)
{
    board.Reset(GameSizeBoard());
    if (board) {
        board->x = 0;
        board->y = 0;
    }
    board.SetAlpha(0);
    board.SetVertexColors(colour, colour, colour, colour, false);
    alpha = 0;
    phase = Rising;
}

void ColorFlashEffect::Initialize()
{
    bool valid = true;
    const uint32_t colour = ParseColor(GetArgument(), &valid);
    if (!valid)
        ReportBadArgument("色の指定が不正です。(" + GetArgument() + ")");
    MakeBoard(colour);
}

} // namespace Effects
