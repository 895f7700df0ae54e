/*
 * Text with readings (rubies) drawn small over base letters, each reading a separate text held in
 * its Ruby. SetText parses markup: br breaks the line, a ruby tag with a value opens a reading and
 * an unbroken run, the closing tag places the reading over the base's first line, and any other
 * token becomes a shown letter. EndRuby and EndScenarioRuby lay out the base and its reading for
 * rubies built in other ways. Readings update once their first base letter is revealed and draw in
 * the parent's coordinates.
 */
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

// The qualified call runs this class's Clear without virtual dispatch, so rubies are dropped
// before the base text finalises.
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

// Popping the last entry makes it the floor colour; e.g. [A, B] pops to [A], and the next pop sets
// the floor to A and empties the stack. Popping an empty stack does nothing.
void DecorativeText::PopColor()
{
    if (colorStack.empty())
        return;
    if (colorStack.size() == 1)
        m_floorColor = colorStack.back();
    colorStack.pop_back();
}

// A reading updates only once laid out and once its first base letter is revealed; firstBaseIndex
// 5 updates when revealedCount reaches 5.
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

// The raw text is stored, but CR and LF are dropped before tokenizing, so only br tags break
// lines.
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
                BeginUnbroken();
                // The pen position is noted before the base letters; BaseLineEnd later replaces it
                // with the first base letter's actual place.
                m_markupRubyX = penX;
                m_markupRubyY = penY;
            }
        } else if (token == "/ruby") {
            if (rubyOpen == 0)
                continue;
            rubyOpen = 0;
            EndUnbroken();
            Ruby* ruby = GetLastRuby();
            if (ruby == nullptr)
                continue;
            // Markup shows its base letters at once as they come, so the
            // reading is placed here over the letters the ruby spanned on
            // its first line, and shown with them.
            const int baseEnd =
                BaseLineEnd(static_cast<size_t>(ruby->firstBaseIndex), m_markupRubyX, m_markupRubyY);
            const std::string rubySpec = MakeFontSpec(ruby->face, kRubySize);
            for (const std::string& c : ruby->readingCharacters)
                ruby->reading.AppendLetter(c, rubySpec, tint, shadowOn, lineOn, fore, shadow, line);
            for (const auto& l : ruby->reading.letters)
                l->SetAlpha(255);
            // The reading is shown whole at once, matching markup base letters that appear
            // immediately.
            ruby->reading.revealedCount = static_cast<int>(ruby->reading.letters.size());
            // Horizontal readings are centred over the base 10 above it: a base from 100 to 160 (d
            // 60) with a reading 24 wide puts the reading at x + 118. Vertical readings sit 10 to
            // the right, centred along y.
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
            AddShownLetter(MarkupLetter(token), spec, tint, shadowOn, lineOn, fore, shadow, line);
        }
    }
    // A ruby the markup never closed holds no later text together.
    EndUnbroken();
}

// firstBaseIndex is the index the next appended letter will take, i.e. the ruby's first base
// letter.
void DecorativeText::BeginRuby(const std::string& reading)
{
    auto ruby = std::make_unique<Ruby>();
    ruby->readingCharacters = SplitCharacters(reading);
    rubyOpen = 1;
    ruby->firstBaseIndex = static_cast<int>(letters.size());
    rubies.push_back(std::move(ruby));
}

// A null ruby is ignored; the reading takes this text's direction, and the open-ruby flag is left
// unchanged.
void DecorativeText::AddRuby(std::unique_ptr<Ruby> ruby)
{
    if (ruby == nullptr)
        return;
    ruby->reading.vertical = vertical;
    rubies.push_back(std::move(ruby));
}

// The base letters are added here in the current colour as one unbroken run, then the reading is
// placed at the pen position alone, without this text's x and y.
void DecorativeText::EndRuby()
{
    if (rubyOpen == 0)
        return;
    rubyOpen = 0;
    Ruby* ruby = GetLastRuby();
    if (ruby == nullptr)
        return;
    int x0 = penX;
    int y0 = penY;
    const uint32_t colour = CurrentColor();
    const size_t first = letters.size();
    BeginUnbroken();
    for (const std::string& c : ruby->baseCharacters)
        AppendLetter(c, fontSpec, colour, withShadow, withLine, colour, shadowColor, lineColor);
    EndUnbroken();
    // The base's extent across x; the vertical placement has always read it
    // so, which leaves it 0 there.
    const int baseEnd = BaseLineEnd(first, x0, y0);
    const int d = vertical != 0 ? 0 : baseEnd - x0;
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

// Unlike EndRuby, this neither checks nor clears the open-ruby flag. The reading's font is the
// base spec with its trailing number stripped, at ruby size.
void DecorativeText::EndScenarioRuby(const std::string& spec, uint32_t colour, uint32_t shadow, uint32_t line,
                                     const std::function<void(size_t)>& onLetter)
{
    int notedX = penX;
    int notedY = penY;
    Ruby* ruby = GetLastRuby();
    if (ruby == nullptr)
        return;
    const size_t first = letters.size();
    BeginUnbroken();
    for (const std::string& c : ruby->baseCharacters) {
        if (c == "\n") {
            // The writer's line ended inside the ruby: the break stays where
            // it was written.
            NewLine();
            // The break is also added to the stored text, so the text keeps it.
            text += "<br>";
        } else {
            AppendLetter(c, spec, colour, 1, 1, colour, shadow, line);
        }
    }
    EndUnbroken();
    // The links are taken once the base stands where it stays.
    if (onLetter)
        for (size_t i = first; i < letters.size(); ++i)
            onLetter(i);
    // Base characters are consumed, so a second call adds no base letters again.
    ruby->baseCharacters.clear();
    const int baseEnd = BaseLineEnd(first, notedX, notedY);
    const int d = vertical != 0 ? 0 : baseEnd - notedX;
    const std::string rubySpec = MakeFontSpec(Utility::StripTrailingNumber(spec), kRubySize);
    for (const std::string& c : ruby->readingCharacters)
        ruby->reading.AppendLetter(c, rubySpec, colour, 1, 1, colour, shadow, line);
    const int bodyX = static_cast<int>(x);
    const int bodyY = static_cast<int>(y);
    if (vertical != 0) {
        // Vertical readings go two thirds of the text width to the right; integer steps, e.g.
        // width 22 gives 22/3*2 = 14.
        ruby->reading.x = static_cast<float>(bodyX + notedX + GetWidth() / 3 * 2);
        ruby->reading.y = static_cast<float>(bodyY + notedY - (d - ruby->reading.penY) / 6);
    } else {
        ruby->reading.x = static_cast<float>((d - ruby->reading.penX) / 2 + bodyX + notedX);
        ruby->reading.y = static_cast<float>(bodyY + notedY - 8);
    }
    ruby->laidOut = 1;
}

// The first letter's position is written back into atX and atY. The result is the farthest end of
// letters on that same line (same y horizontally, same x vertically): letters at x 100, 124 and
// 148 with advance 24 give 172. An empty range returns the pen coordinate unchanged.
int DecorativeText::BaseLineEnd(size_t first, int& atX, int& atY) const
{
    if (first >= letters.size())
        return vertical != 0 ? atY : atX;
    atX = letters[first]->x;
    atY = letters[first]->y;
    int end = vertical != 0 ? atY : atX;
    for (size_t i = first; i < letters.size(); ++i) {
        const TextLetter& l = *letters[i];
        if (vertical != 0 ? l.x == atX : l.y == atY)
            end = std::max(end, (vertical != 0 ? l.y : l.x) + l.advance);
    }
    return end;
}

// Only laid-out readings are revealed; an already revealed text returns early, leaving its
// readings as they are.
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
