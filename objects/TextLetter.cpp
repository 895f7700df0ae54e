#include "objects/TextLetter.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <map>
#include <set>
#include <tuple>

#include "data/Preference.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoard.h"
#include "objects/LetterCache.h"
#include "objects/TextMarkup.h"
#include "platform/FontCatalog.h"
#include "platform/GlyphRasterizer.h"
#include "util/Cp932.h"
#include "util/FontExists.h"

namespace Objects {
namespace {

// Sizes beyond this would make one letter a texture of megabytes; a size
// this large in a font string is a typing error in a script or the settings.
constexpr int kMaxSize = 200;
// The body text's own size, used when a font string carries none.
constexpr int kDefaultSize = 22;

std::atomic<TextLetter::FlagSource> g_fontFlagSource{nullptr};

int DefaultFontFlag()
{
    static const int flag = Utility::FontExists("メイリオ") ? 1 : 0;
    return flag;
}

// A broken font string is reported once, not for every letter of a page.
void ReportOnce(const std::string& spec, const char* format, int size)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.size() < 256 && reported.insert(spec).second)
        Debug::DebugManager::LogF(format, spec.c_str(), size);
}

std::u32string Codepoints(std::string_view text)
{
    std::u32string out;
    for (size_t pos = 0; pos < text.size();)
        out.push_back(Utility::NextCodepoint(text, pos));
    return out;
}

} // namespace

TextLetter::TextLetter() = default;
TextLetter::~TextLetter() = default;

void TextLetter::SetFontFlagSource(FlagSource source)
{
    g_fontFlagSource.store(source);
}

int TextLetter::FontFlag()
{
    if (FlagSource source = g_fontFlagSource.load())
        return source();
    if (const Variable::Preference* preference = Variable::Preference::GetInstance())
        return preference->GetDefaultFontFlag();
    return DefaultFontFlag();
}

void TextLetter::ResolveFont(std::string_view fontSpec, std::string& face, int& size)
{
    const FontSpecParts parts = ParseFontSpec(fontSpec);
    face = parts.face;
    size = parts.size;
    if (FontFlag() == 0)
        face = "ＭＳ ゴシック";
    if (size <= 0) {
        ReportOnce(std::string(fontSpec), "TextLetter: font \"%s\" has no size; %d used.\n", kDefaultSize);
        size = kDefaultSize;
    } else if (size > kMaxSize) {
        ReportOnce(std::string(fontSpec), "TextLetter: font \"%s\" is too large; %d used.\n", kMaxSize);
        size = kMaxSize;
    }
}

namespace {

// A one-byte letter in code page 932 (ASCII and half-width katakana): one
// character of width 1. Its first character, or 0 for any other letter.
char32_t OneByteLetter(std::string_view letter)
{
    size_t pos = 0;
    const char32_t first = letter.empty() ? U'\0' : Utility::NextCodepoint(letter, pos);
    return !letter.empty() && pos == letter.size() && Utility::Cp932Width(first) == 1 ? first : U'\0';
}

// A page measures the same few letters over and over: the glyph rasterizer
// is asked once per key, and the answer kept (up to a bound, so that a
// runaway text cannot grow the table without end).
template <typename Key, typename Value, typename Ask>
Value Remembered(std::mutex& mutex, std::map<Key, Value>& answers, Key key, Ask ask)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = answers.find(key); it != answers.end())
            return it->second;
    }
    const Value answer = ask(key);
    std::lock_guard<std::mutex> lock(mutex);
    if (answers.size() < 65536)
        answers.emplace(std::move(key), answer);
    return answer;
}

// The text extent of one character, as the glyph rasterizer measures it,
// once per face, size and letter.
Platform::TextExtent ExtentOf(std::string_view face, int size, char32_t c)
{
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, char32_t>, Platform::TextExtent> extents;
    return Remembered(mutex, extents, std::make_tuple(std::string(face), size, c), [](const auto& key) {
        return Platform::GlyphRasterizer::Get().MeasureExtent(std::get<0>(key), std::get<1>(key),
                                                              std::u32string(1, std::get<2>(key)));
    });
}

// A one-byte letter's advance before its follower, as the glyph rasterizer
// shapes the pair at an em of the size, once per face, size and pair.
int ShapedAdvanceOf(std::string_view face, int size, char32_t c, char32_t following)
{
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, char32_t, char32_t>, int> advances;
    return Remembered(mutex, advances, std::make_tuple(std::string(face), size, c, following), [](const auto& key) {
        return Platform::GlyphRasterizer::Get().ShapedAdvance(std::get<0>(key), std::get<1>(key), std::get<2>(key),
                                                              std::get<3>(key));
    });
}

} // namespace

LetterSize TextLetter::Measure(int size, std::string_view letter, std::string_view face)
{
    const char32_t oneByte = OneByteLetter(letter);
    const Platform::TextExtent e = ExtentOf(face, size, oneByte != U'\0' ? oneByte : U'あ');
    return CellOf(e.width, e.height, oneByte != U'\0');
}

bool TextLetter::IsOneByte(std::string_view letter)
{
    return OneByteLetter(letter) != U'\0';
}

int TextLetter::AdvanceAcross(int size, std::string_view letter, std::string_view following, std::string_view face,
                              int spacing)
{
    const Platform::TextExtent full = ExtentOf(face, size, U'あ');
    const int step = CellOf(full.width, full.height, false).width + spacing;
    const char32_t oneByte = OneByteLetter(letter);
    if (oneByte == U'\0')
        return step * 64;
    if (Platform::FontCatalog::MetricsOf(face).halfWidth > 0.0)
        return step * 32;
    return ShapedAdvanceOf(face, size, oneByte, OneByteLetter(following));
}

LetterSize TextLetter::CellOf(int extentWidth, int extentHeight, bool oneByte)
{
    LetterSize cell;
    cell.width = extentWidth + extentWidth / 5 + (oneByte ? extentWidth / 2 : 0);
    cell.height = extentHeight + extentHeight / 10;
    return cell;
}

std::shared_ptr<Drawing::Texture> TextLetter::CellTexture(const std::string& face, int size, std::string_view letter,
                                                          bool vertical, int withShadow, int withLine, uint32_t fore,
                                                          uint32_t shadow, uint32_t line)
{
    if (letter.empty())
        return nullptr;
    const LetterSize cell = Measure(size, letter, face);
    LetterKey key;
    key.face = face;
    key.size = size;
    key.letter = std::string(letter);
    key.vertical = vertical;
    key.withShadow = withShadow != 0;
    key.withLine = withLine != 0;
    key.fore = fore;
    key.shadow = shadow;
    key.line = line;
    return LetterCache::Get().Acquire(key, [&] {
        Platform::GlyphRequest request;
        request.face = face;
        request.emPixels = size; // drawn at an em of the size in pixels
        request.text = Codepoints(letter);
        request.vertical = key.vertical;
        request.withShadow = key.withShadow;
        request.withLine = key.withLine;
        request.fore = fore;
        request.shadow = shadow;
        request.line = line;
        request.cellWidth = cell.width;
        request.cellHeight = cell.height;
        return Platform::GlyphRasterizer::Get().Render(request);
    });
}

void TextLetter::Create(std::string_view fontSpec, std::string_view letter, uint32_t tint, int withShadow,
                        int withLine, uint32_t fore, uint32_t shadow, uint32_t line)
{
    board.reset();
    shown = std::string(letter);
    if (letter.empty())
        return;
    ResolveFont(fontSpec, face, size);
    const LetterSize cell = Measure(size, letter, face);
    std::shared_ptr<Drawing::Texture> texture =
        CellTexture(face, size, letter, vertical != 0, withShadow, withLine, fore, shadow, line);

    auto created = std::make_unique<Drawing::TextureBoard>();
    if (!created->CreateVertex(cell.width, cell.height))
        return;
    created->texture = std::move(texture);
    created->SetSourcePosition(0, 0);
    created->SetVertexColors(tint, tint, tint, tint, false);
    board = std::move(created);
    SetAlpha(m_alpha);
}

int TextLetter::GetWidth() const
{
    return board != nullptr ? board->GetWidth() : 0;
}

int TextLetter::GetHeight() const
{
    return board != nullptr ? board->GetHeight() : 0;
}

int TextLetter::GetAlpha() const
{
    return m_alpha;
}

void TextLetter::SetAlpha(int alpha)
{
    m_alpha = alpha & 0xFF;
    if (board != nullptr && board->quad != nullptr)
        board->quad->alpha = static_cast<uint8_t>(m_alpha);
}

} // namespace Objects
