#include "objects/DecorativeText.h"

#include <algorithm>

#include "objects/TextMarkup.h"
#include "util/StringUtility.h"

namespace Objects {
namespace {

// Readings are written small over their base letters, whatever the body's size.
constexpr int kRubySize = 12;

} // namespace

DecorativeText::DecorativeText() = default;

DecorativeText::~DecorativeText() = default;

void DecorativeText::Initialize()
{
    rubyOpen = 0;
    fontSpec = "メイリオ22";
    SetColor(0x00FFFFFFu);
    shadowColor = 0;
    lineColor = 0;
}

void DecorativeText::Finalize()
{
    DecorativeText::Clear();
    colorStack.clear();
    Text::Finalize();
}

void DecorativeText::Clear()
{
    Text::Clear();
    rubies.clear();
    rubyOpen = 0;
}

void DecorativeText::PopColor()
{
    if (colorStack.empty())
        return;
    if (colorStack.size() == 1)
        m_floorColor = colorStack.back();
    colorStack.pop_back();
}

void DecorativeText::Update()
{
    Text::Update();
    for (const auto& ruby : rubies)
        if (ruby->laidOut != 0 && ruby->firstBaseIndex <= revealedCount)
            ruby->reading.Update();
}

void DecorativeText::DrawWithTransform(const glm::mat4* parent)
{
    Text::DrawWithTransform(parent);
    // Readings are placed in the coordinates of this text's parent.
    const glm::mat4 identity(1.0f);
    for (const auto& ruby : rubies)
        ruby->reading.DrawWithTransform(parent != nullptr ? parent : &identity);
}

void DecorativeText::SetText(const std::string& newText, const std::string& spec, uint32_t tint, int shadowOn,
                             int lineOn, uint32_t fore, uint32_t shadow, uint32_t line)
{
    text = newText;
    std::string work;
    work.reserve(newText.size());
    for (char c : newText)
        if (c != '\r' && c != '\n')
            work += c;
    for (const std::string& token : TokenizeMarkup(work)) {
        if (token.empty())
            continue;
        if (token == "br") {
            NewLine();
        } else if (token.compare(0, 4, "ruby") == 0) {
            const auto attributes = ParseTagAttributes(token);
            if (auto it = attributes.find("value"); it != attributes.end()) {
                BeginRuby(it->second);
                m_markupRubyX = penX;
                m_markupRubyY = penY;
            }
        } else if (token == "/ruby") {
            if (rubyOpen == 0)
                continue;
            rubyOpen = 0;
            Ruby* ruby = GetLastRuby();
            if (ruby == nullptr)
                continue;
            // Markup shows its base letters at once as they come, so the
            // reading is placed here over the letters the ruby spanned on
            // its first line, and shown with them.
            int baseEnd = m_markupRubyX;
            for (size_t i = static_cast<size_t>(ruby->firstBaseIndex); i < letters.size(); ++i) {
                const TextLetter& l = *letters[i];
                if (vertical != 0 ? l.x == m_markupRubyX : l.y == m_markupRubyY)
                    baseEnd = std::max(baseEnd, vertical != 0 ? l.y + l.GetHeight() + letterSpacing
                                                              : l.x + l.GetWidth() + letterSpacing);
            }
            const std::string rubySpec = MakeFontSpec(ruby->face, kRubySize);
            for (const std::string& c : ruby->readingCharacters)
                ruby->reading.AppendLetter(c, rubySpec, tint, shadowOn, lineOn, fore, shadow, line);
            for (const auto& l : ruby->reading.letters)
                l->SetAlpha(255);
            ruby->reading.revealedCount = static_cast<int>(ruby->reading.letters.size());
            if (vertical != 0) {
                const int d = baseEnd - m_markupRubyY;
                ruby->reading.x = x + static_cast<float>(m_markupRubyX + 10);
                ruby->reading.y = y + static_cast<float>(m_markupRubyY + (d - ruby->reading.penY) / 2);
            } else {
                const int d = baseEnd - m_markupRubyX;
                ruby->reading.x = x + static_cast<float>(m_markupRubyX + (d - ruby->reading.penX) / 2);
                ruby->reading.y = y + static_cast<float>(m_markupRubyY - 10);
            }
            ruby->laidOut = 1;
        } else {
            AddShownLetter(token, spec, tint, shadowOn, lineOn, fore, shadow, line);
        }
    }
}

void DecorativeText::BeginRuby(const std::string& reading)
{
    auto ruby = std::make_unique<Ruby>();
    ruby->readingCharacters = SplitCharacters(reading);
    rubyOpen = 1;
    ruby->firstBaseIndex = static_cast<int>(letters.size());
    rubies.push_back(std::move(ruby));
}

void DecorativeText::AddRuby(std::unique_ptr<Ruby> ruby)
{
    if (ruby == nullptr)
        return;
    ruby->reading.vertical = vertical;
    rubies.push_back(std::move(ruby));
}

void DecorativeText::EndRuby()
{
    if (rubyOpen == 0)
        return;
    rubyOpen = 0;
    Ruby* ruby = GetLastRuby();
    if (ruby == nullptr)
        return;
    const int x0 = penX;
    const int y0 = penY;
    const uint32_t colour = CurrentColor();
    for (const std::string& c : ruby->baseCharacters)
        AppendLetter(c, fontSpec, colour, withShadow, withLine, colour, shadowColor, lineColor);
    const int d = penX - x0;
    const std::string rubySpec = MakeFontSpec(ruby->face, kRubySize);
    for (const std::string& c : ruby->readingCharacters)
        ruby->reading.AppendLetter(c, rubySpec, colour, withShadow, withLine, colour, shadowColor, lineColor);
    if (vertical != 0) {
        ruby->reading.x = static_cast<float>(x0 + 10);
        ruby->reading.y = static_cast<float>(y0 + (d - ruby->reading.penY) / 2);
    } else {
        ruby->reading.x = static_cast<float>(x0 + (d - ruby->reading.penX) / 2);
        ruby->reading.y = static_cast<float>(y0 - 10);
    }
    ruby->laidOut = 1;
}

void DecorativeText::EndScenarioRuby(const std::string& spec, uint32_t colour, uint32_t shadow, uint32_t line,
                                     const std::function<void(size_t)>& onLetter)
{
    const int notedX = penX;
    const int notedY = penY;
    Ruby* ruby = GetLastRuby();
    if (ruby == nullptr)
        return;
    for (const std::string& c : ruby->baseCharacters) {
        AppendLetter(c, spec, colour, 1, 1, colour, shadow, line);
        if (onLetter)
            onLetter(letters.size() - 1);
    }
    ruby->baseCharacters.clear();
    const int d = penX - notedX;
    const std::string rubySpec = MakeFontSpec(Utility::StripTrailingNumber(spec), kRubySize);
    for (const std::string& c : ruby->readingCharacters)
        ruby->reading.AppendLetter(c, rubySpec, colour, 1, 1, colour, shadow, line);
    const int bodyX = static_cast<int>(x);
    const int bodyY = static_cast<int>(y);
    if (vertical != 0) {
        ruby->reading.x = static_cast<float>(bodyX + notedX + GetWidth() / 3 * 2);
        ruby->reading.y = static_cast<float>(bodyY + notedY - (d - ruby->reading.penY) / 6);
    } else {
        ruby->reading.x = static_cast<float>((d - ruby->reading.penX) / 2 + bodyX + notedX);
        ruby->reading.y = static_cast<float>(bodyY + notedY - 8);
    }
    ruby->laidOut = 1;
}

void DecorativeText::RevealAll()
{
    if (IsRevealed())
        return;
    for (const auto& ruby : rubies) {
        if (ruby->laidOut == 0)
            continue;
        for (const auto& l : ruby->reading.letters)
            l->SetAlpha(255);
        ruby->reading.revealedCount = static_cast<int>(ruby->reading.letters.size());
    }
    for (const auto& l : letters)
        l->SetAlpha(255);
    revealedCount = static_cast<int>(letters.size());
}

} // namespace Objects
