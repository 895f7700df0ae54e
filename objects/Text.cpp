#include "objects/Text.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <limits>

#include <glm/ext/matrix_transform.hpp>

#include "audio/SoundManager.h"
#include "data/Preference.h"
#include "data/SettingBlocks.h"
#include "graphics/TextureBoard.h"
#include "objects/BoardMatrix.h"
#include "objects/TextMarkup.h"
#include "platform/Clock.h"
#include "util/Cp932.h"
#include "util/StringUtility.h"

namespace Objects {
namespace {

std::atomic<Text::SpeedSource> g_speedSource{nullptr};

// The preference's default message speed.
constexpr int kDefaultMessageSpeed = 2;

// Letter sounds play on the voice channel. Without a sound manager (tools,
// tests of layout) letters are simply silent.
void LoadLetterSound(const std::string& name)
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->Load(name, 2, false, false);
}

void PlayLetterSound(const std::string& name)
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->Play(name, false);
}

void ReleaseLetterSound(const std::string& name)
{
    if (Audio::SoundManager* sounds = Audio::SoundManager::GetInstance())
        sounds->Release(name);
}

} // namespace

Text::Text()
{
    revealClock = Platform::TimeGetTime();
}

Text::~Text() = default;

void Text::SetMessageSpeedSource(SpeedSource source)
{
    g_speedSource.store(source);
}

int Text::MessageSpeed()
{
    if (SpeedSource source = g_speedSource.load())
        return source();
    if (const Variable::Preference* preference = Variable::Preference::GetInstance())
        return preference->messagespeed;
    return kDefaultMessageSpeed;
}

std::string Text::SettingFontSpec(const Setting::SettingFont& font)
{
    return MakeFontSpec(font.Name, font.Size);
}

int Text::GetWidth() const
{
    int maxX = 0;
    int minX = 0;
    for (const auto& letter : letters) {
        maxX = std::max(maxX, letter->x + letter->GetWidth());
        minX = std::min(minX, letter->x);
    }
    return maxX - minX;
}

int Text::GetHeight() const
{
    int maxY = 0;
    int minY = 0;
    for (const auto& letter : letters) {
        maxY = std::max(maxY, letter->y + letter->GetHeight());
        minY = std::min(minY, letter->y);
    }
    return maxY - minY;
}

void Text::Initialize()
{
    vertical = 0;
    revealedCount = 0;
    revealClock = Platform::TimeGetTime();
    x = 0.0f;
    y = 0.0f;
    penX = 0;
    penY = 0;
    withShadow = 1;
    withLine = 1;
    revealStep = 24;
    letterSpacing = -8;
    linePitch = 30;
}

void Text::Finalize()
{
    Clear();
    // The name goes with the sound: kept, it would make a later
    // SetLetterSound of the same name a no-op and the reveal would play a
    // sound that is no longer loaded.
    if (!letterSound.empty())
        ReleaseLetterSound(letterSound);
    letterSound.clear();
}

void Text::Update()
{
    FadeStep();
    RevealStep();
}

void Text::FadeStep()
{
    const size_t released = std::min(letters.size(), static_cast<size_t>(std::max(0, revealedCount)));
    for (size_t i = 0; i < released; ++i) {
        TextLetter& letter = *letters[i];
        const int a = letter.GetAlpha();
        if (a >= 255)
            continue;
        const int next = a + (revealStep & 0xFF);
        letter.SetAlpha(next > 254 ? 255 : next);
    }
}

void Text::RevealStep()
{
    const int speed = MessageSpeed();
    if (speed < 1 || speed > 3) {
        revealedCount = static_cast<int>(letters.size());
        revealClock = 0;
        return;
    }
    static const uint32_t kIntervals[] = {20, 100, 200};
    const uint32_t now = Platform::TimeGetTime();
    // Unsigned, so the clock's wrap-around does not stall the reveal.
    if (now - revealClock < kIntervals[speed - 1])
        return;
    if (revealedCount < static_cast<int>(letters.size())) {
        ++revealedCount;
        revealClock = now;
        if (!letterSound.empty())
            PlayLetterSound(letterSound);
    }
}

void Text::DrawWithTransform(const glm::mat4* parent)
{
    DrawLetters(LocalTransform(parent));
}

void Text::Draw()
{
    DrawWithTransform(nullptr);
}

void Text::DrawLetters(const glm::mat4& world)
{
    for (const auto& letter : letters) {
        if (letter->board == nullptr || letter->board->texture == nullptr || letter->GetAlpha() == 0)
            continue;
        const glm::mat4 l = glm::translate(world, glm::vec3(static_cast<float>(letter->x),
                                                            static_cast<float>(letter->y), 0.0f));
        const Drawing::Matrix m = ToBoardMatrix(l);
        letter->board->Draw(&m);
    }
}

void Text::AppendLetter(const std::string& letter, const Setting::SettingFont& font)
{
    const auto fore = static_cast<uint32_t>(font.ForeColor);
    AppendLetter(letter, SettingFontSpec(font), fore, font.WithShadow, font.WithLine, fore,
                 static_cast<uint32_t>(font.ShadowColor), static_cast<uint32_t>(font.LineColor));
}

void Text::AppendLetter(const std::string& letter, const std::string& fontSpec, uint32_t tint, int shadowOn,
                        int lineOn, uint32_t fore, uint32_t shadow, uint32_t line)
{
    if (letter == "<br>") {
        NewLine();
        return;
    }
    // Nothing to show and nothing to advance by; no caller means to add one.
    if (letter.empty())
        return;
    auto created = std::make_unique<TextLetter>();
    created->vertical = vertical;
    created->Create(fontSpec, letter, tint, shadowOn, lineOn, fore, shadow, line);
    created->SetAlpha(0);
    letterSpacing = vertical != 0 ? -3 : -8;
    PlaceAtPen(*created, letter);
    letters.push_back(std::move(created));
    // The text is the page as markup: a "<" of the page must not read back
    // as the start of a tag.
    text += EscapeMarkupLetter(letter);
}

void Text::SetText(const std::string& newText, const Setting::SettingFont& font)
{
    const auto fore = static_cast<uint32_t>(font.ForeColor);
    SetText(newText, SettingFontSpec(font), fore, font.WithShadow, font.WithLine, fore,
            static_cast<uint32_t>(font.ShadowColor), static_cast<uint32_t>(font.LineColor));
}

void Text::SetText(const std::string& newText, const std::string& fontSpec, uint32_t tint, int shadowOn, int lineOn,
                   uint32_t fore, uint32_t shadow, uint32_t line)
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
        if (token == "br")
            NewLine();
        else
            AddShownLetter(MarkupLetter(token), fontSpec, tint, shadowOn, lineOn, fore, shadow, line);
    }
}

void Text::AddShownLetter(const std::string& token, const std::string& fontSpec, uint32_t tint, int shadowOn,
                          int lineOn, uint32_t fore, uint32_t shadow, uint32_t line)
{
    auto created = std::make_unique<TextLetter>();
    created->vertical = vertical;
    created->Create(fontSpec, token, tint, shadowOn, lineOn, fore, shadow, line);
    created->SetAlpha(255);
    PlaceAtPen(*created, token);
    letters.push_back(std::move(created));
}

namespace {

bool IsOneOf(std::string_view letter, std::initializer_list<std::string_view> set)
{
    return std::find(set.begin(), set.end(), letter) != set.end();
}

// A blank of either width: at the start of a line it indents it; where a
// line is full it ends it, hanging past the edge where it shows nothing,
// rather than starting the next line.
bool IsBlank(std::string_view letter) { return letter == " " || letter == "\u3000"; }

// The whole pixel nearest to an exact pen in 64ths of a pixel (halves up).
long long NearestPixel(long long exact)
{
    const long long q = exact + 32;
    return q >= 0 ? q / 64 : -((-q + 63) / 64);
}

// The part of a markup text that makes its first `count` letters, read as
// SetText reads it: line ends are skipped and every tag but the line break
// shows as a letter.
std::string MarkupOfLetters(const std::string& markup, size_t count)
{
    MarkupTagScanner tags(markup);
    size_t pos = 0;
    for (size_t made = 0; pos < markup.size() && made < count;) {
        if (markup[pos] == '\r' || markup[pos] == '\n') {
            ++pos;
            continue;
        }
        if (const size_t end = tags.MatchAt(pos); end != std::string_view::npos) {
            made += markup.compare(pos, end + 1 - pos, "<br>") != 0 ? 1 : 0;
            pos = end + 1;
            continue;
        }
        const size_t from = pos;
        Utility::NextCodepoint(markup, pos);
        pos = std::max(pos, from + 1);
        ++made;
    }
    return markup.substr(0, pos);
}

} // namespace

bool Text::NeverBeginsLine(std::string_view letter)
{
    return IsOneOf(letter, {"、", "。", "，", "．", "・", "：", "；", "？", "！", "）", "」", "』", "】", "〕", "〉",
                            "》", "］", "｝", "〙", "〗", "”", "’", "ー", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ",
                            "ゅ", "ょ", "ゎ", "ゕ", "ゖ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ", "ヮ",
                            "ヵ", "ヶ", "ゝ", "ゞ", "ヽ", "ヾ", "々", "ｧ", "ｨ", "ｩ", "ｪ", "ｫ", "ｯ", "ｬ", "ｭ", "ｮ",
                            "ｰ", "｡", "､", "｣", ")", "]", "}", ",", ".", "!", "?", ":", ";"});
}

bool Text::NeverEndsLine(std::string_view letter)
{
    return IsOneOf(letter, {"（", "「", "『", "【", "〔", "〈", "《", "［", "｛", "〘", "〖", "“", "‘", "｢", "(", "[",
                            "{"});
}

int Text::ExtentInside(int frameStart, int frameLength, int textStart, int farMargin)
{
    // A text that does not begin inside the frame has no margin to mirror.
    const long long margin = static_cast<long long>(textStart) - frameStart;
    if (frameLength <= 0 || margin < 0 || margin >= frameLength)
        return 0;
    const long long far = farMargin >= 0 && farMargin < margin ? farMargin : margin;
    const long long extent = static_cast<long long>(frameStart) + frameLength - far - textStart;
    return extent > 0 && extent <= std::numeric_limits<int>::max() ? static_cast<int>(extent) : 0;
}

int Text::AdvanceOf(const TextLetter& letter, const std::string& shown, const std::string& following) const
{
    if (vertical != 0)
        return (letter.GetHeight() + letterSpacing) * 64;
    return TextLetter::AdvanceAcross(letter.size, shown, following, letter.face, letterSpacing);
}

long long Text::ExactPen() const
{
    return static_cast<long long>(vertical != 0 ? penY : penX) * 64 + m_penFraction;
}

void Text::SetExactPen(long long exact)
{
    const long long whole = NearestPixel(exact);
    (vertical != 0 ? penY : penX) = static_cast<int>(whole);
    m_penFraction = static_cast<int>(exact - whole * 64);
}

TextLetter* Text::LetterBeforePen() const
{
    return m_lineLetters > 0 && !letters.empty() ? letters.back().get() : nullptr;
}

int Text::KernChange(const TextLetter& letter, const std::string& from, const std::string& to) const
{
    return AdvanceOf(letter, letter.shown, to) - AdvanceOf(letter, letter.shown, from);
}

void Text::MovePenPast(TextLetter& letter, int change)
{
    if (change == 0)
        return;
    SetExactPen(ExactPen() + change);
    letter.advance = vertical != 0 ? penY - letter.y : penX - letter.x;
}

void Text::PlaceAtPen(TextLetter& letter, const std::string& shown)
{
    PlaceAtPen(letter, shown, AdvanceOf(letter, shown, std::string()));
}

void Text::PlaceAtPen(TextLetter& letter, const std::string& shown, int advance)
{
    int& along = vertical != 0 ? penY : penX;
    const size_t count = letters.size();
    // One-byte letters other than the space make words (Latin words,
    // numbers), which break only at their spaces.
    const bool wordLetter = TextLetter::IsOneByte(shown) && shown != " ";
    if (!wordLetter)
        m_wordStart = kNoRun;
    else if (m_wordStart == kNoRun)
        m_wordStart = count;
    // The letter before sets closer to this one where the face kerns the
    // pair; letters of two styles are two runs, which nothing kerns.
    TextLetter* before = LetterBeforePen();
    if (before != nullptr && (before->face != letter.face || before->size != letter.size))
        before = nullptr;
    const int kern = before != nullptr ? KernChange(*before, std::string(), shown) : 0;
    // A blank where the line is full ends it: it stays past the edge, where
    // it shows nothing, rather than starting the next line.
    if (wrapExtent > 0 && m_lineLetters > 0 && !NeverBeginsLine(shown) && !IsBlank(shown)) {
        // An opening bracket needs room for the letter it opens as well.
        const long long needed = NeverEndsLine(shown) ? 2LL * advance : advance;
        if (ExactPen() + kern + needed > static_cast<long long>(wrapExtent) * 64) {
            // What goes down with the letter: the unbroken run it belongs to,
            // else the word it ends, and the opening brackets and quotes
            // before them; nothing when that began the line (a word longer
            // than the line is cut where the line is full).
            const bool runGoes = m_runStart < count && !m_runMoved;
            size_t from = count;
            if (runGoes)
                from = m_runStart;
            else if (wordLetter && m_wordStart < count)
                from = m_wordStart;
            const size_t lineStart = count - std::min(count, static_cast<size_t>(m_lineLetters));
            while (from > lineStart && NeverEndsLine(letters[from - 1]->shown))
                --from;
            const bool takeRun = from < count && static_cast<size_t>(m_lineLetters) > count - from;
            const int runFrom = takeRun ? (vertical != 0 ? letters[from]->y : letters[from]->x) : along;
            const int carried = along - runFrom;
            const int fraction = m_penFraction;
            WrapLine();
            if (takeRun) {
                // The run goes down as it stood, from the new line's indent.
                const int indent = along;
                for (size_t i = from; i < count; ++i) {
                    TextLetter& moved = *letters[i];
                    (vertical != 0 ? moved.y : moved.x) += indent - runFrom;
                    if (vertical != 0)
                        moved.x = penX;
                    else
                        moved.y = penY;
                }
                if (runGoes)
                    m_runMoved = true;
                m_lineLetters = static_cast<int>(count - from);
                m_penFraction = fraction;
            } else {
                // The letter before stays at the end of the line above.
                before = nullptr;
            }
            along += carried;
        }
    }
    if (before != nullptr)
        MovePenPast(*before, kern);
    if (m_countingIndent) {
        if (!IsBlank(shown) && !NeverEndsLine(shown))
            m_countingIndent = false;
    }
    letter.x = penX;
    letter.y = penY;
    letter.penFraction = m_penFraction;
    SetExactPen(ExactPen() + advance);
    letter.advance = along - (vertical != 0 ? letter.y : letter.x);
    ++m_lineLetters;
    if (m_countingIndent)
        m_lineIndent = along;
}

void Text::WrapLine()
{
    // An indent that leaves less than half the line is no indent.
    const int indent = wrapExtent > 0 && m_lineIndent * 2 <= wrapExtent ? m_lineIndent : 0;
    if (vertical != 0) {
        penX -= linePitch;
        penY = indent;
    } else {
        penX = indent;
        penY += linePitch;
    }
    m_penFraction = 0;
    m_lineLetters = 0;
    m_countingIndent = false;
}

void Text::NewLine()
{
    if (vertical != 0) {
        penX -= linePitch;
        penY = 0;
    } else {
        penX = 0;
        penY += linePitch;
    }
    m_penFraction = 0;
    m_lineLetters = 0;
    m_lineIndent = 0;
    m_countingIndent = true;
    m_wordStart = kNoRun;
}

void Text::BeginUnbroken()
{
    m_runStart = letters.size();
    m_runMoved = false;
}

void Text::EndUnbroken()
{
    m_runStart = kNoRun;
    m_runMoved = false;
}

void Text::Clear()
{
    letters.clear();
    penX = 0;
    penY = 0;
    m_penFraction = 0;
    m_lineLetters = 0;
    m_lineIndent = 0;
    m_countingIndent = true;
    m_wordStart = kNoRun;
    EndUnbroken();
    revealedCount = 0;
    revealClock = 0;
    text.clear();
}

void Text::RemoveLastLetter()
{
    if (letters.empty())
        return;
    const std::unique_ptr<TextLetter> removed = std::move(letters.back());
    (vertical != 0 ? penY : penX) -= removed->advance;
    m_penFraction = removed->penFraction;
    letters.pop_back();
    if (m_wordStart != kNoRun && m_wordStart >= letters.size())
        m_wordStart = kNoRun;
    if (m_lineLetters > 0)
        --m_lineLetters;
    // The letter before sets as a line's last letter again.
    if (TextLetter* before = LetterBeforePen(); before != nullptr && before->face == removed->face
        && before->size == removed->size)
        MovePenPast(*before, KernChange(*before, removed->shown, std::string()));
    // The text loses its last character, whatever its length in bytes.
    if (!text.empty()) {
        size_t start = 0;
        size_t lastStart = 0;
        while (start < text.size()) {
            lastStart = start;
            Utility::NextCodepoint(text, start);
        }
        text.erase(lastStart);
    }
}

bool Text::ClipToRoom(int room, const std::string& mark, const std::string& fontSpec, uint32_t tint, int shadowOn,
                      int lineOn, uint32_t fore, uint32_t shadow, uint32_t line)
{
    if (vertical != 0 || letters.empty())
        return false;
    size_t kept = 0;
    const int firstLine = letters.front()->y;
    while (kept < letters.size() && (letters[kept]->y == firstLine || letters[kept]->y + linePitch <= room))
        ++kept;
    const bool dropped = kept < letters.size();
    if (dropped) {
        letters.resize(kept);
        // The text now ends on the last line kept: no run or word goes on.
        EndUnbroken();
        m_wordStart = kNoRun;
        const int lineY = letters.back()->y;
        m_lineLetters = 0;
        for (auto it = letters.rbegin(); it != letters.rend() && (*it)->y == lineY; ++it)
            ++m_lineLetters;
        // The mark, measured once in the style it is drawn in, takes the
        // place of as many letters at the end of the last line kept as it
        // needs (blanks hanging past the edge first).
        auto shownMark = std::make_unique<TextLetter>();
        shownMark->vertical = vertical;
        shownMark->Create(fontSpec, mark, tint, shadowOn, lineOn, fore, shadow, line);
        shownMark->SetAlpha(255);
        const int markAdvance = AdvanceOf(*shownMark, mark, std::string());
        auto penPast = [&](const std::string& following) {
            const TextLetter& last = *letters.back();
            return static_cast<long long>(last.x) * 64 + last.penFraction + AdvanceOf(last, last.shown, following);
        };
        while (wrapExtent > 0 && m_lineLetters > 1
               && penPast(mark) + markAdvance > static_cast<long long>(wrapExtent) * 64) {
            letters.pop_back();
            --m_lineLetters;
        }
        penY = lineY;
        SetExactPen(penPast(std::string()));
        letters.back()->advance = penX - letters.back()->x;
        text = MarkupOfLetters(text, letters.size()) + EscapeMarkupLetter(mark);
        const int extent = wrapExtent;
        wrapExtent = 0;
        PlaceAtPen(*shownMark, mark, markAdvance);
        wrapExtent = extent;
        letters.push_back(std::move(shownMark));
        revealedCount = std::min(revealedCount, static_cast<int>(letters.size()));
    }
    for (const auto& letter : letters) {
        Drawing::TextureBoard* board = letter->board.get();
        if (board == nullptr || board->quad == nullptr || letter->y + board->GetHeight() <= room)
            continue;
        board->quad->height = std::max(0, room - letter->y);
        board->SetSourcePosition(0, 0);
    }
    return dropped;
}

void Text::SetColor(uint32_t argb)
{
    for (const auto& letter : letters)
        if (letter->board != nullptr)
            letter->board->SetVertexColors(argb, argb, argb, argb, false);
}

bool Text::IsRevealed() const
{
    if (revealedCount < static_cast<int>(letters.size()))
        return false;
    for (const auto& letter : letters)
        if (letter->GetAlpha() != 255)
            return false;
    return true;
}

void Text::CenterHorizontally()
{
    const int w = GetWidth();
    for (const auto& letter : letters)
        letter->x -= w / 2;
}

void Text::SetLetterSound(const std::string& name)
{
    if (!letterSound.empty()) {
        if (letterSound == name)
            return;
        ReleaseLetterSound(letterSound);
    }
    letterSound = name;
    // An empty name turns the sound off; there is nothing to load.
    if (!letterSound.empty())
        LoadLetterSound(letterSound);
}

} // namespace Objects
