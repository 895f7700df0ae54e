/*
 * Maps the Windows face names a game uses to installed fonts through fontconfig. The constructor
 * turns the alias table into a fontconfig configuration and loads it over the system's own.
 * Resolve then matches a face and weight to a font file, face index, family names, an embolden
 * flag and the named face's metrics, and caches each answer. ResolveFallback walks a sorted font
 * list for the first font holding a given letter. Every lookup shares the one FcConfig and the
 * Impl caches under m_mutex, and Get builds the single instance on first use.
 */
#include "platform/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <map>

#include "debug/DebugManager.h"

namespace Platform {
namespace {

// FindAlias compares name byte for byte. targets are listed in order of preference, and metrics
// left at zero keep the substitute's own.
struct AliasEntry {
    const char* name;
    std::vector<const char*> targets;
    FaceMetrics metrics;
};

// The Windows faces a game names, the Debian fonts that stand in for them,
// and the named faces' own vertical metrics (usWinAscent and usWinDescent
// over the em), so that letter cells come out as they would on Windows.
const FaceMetrics kMeiryo{2171.0 / 2048.0, 901.0 / 2048.0, 0.0};
// Ascent 220/256 plus descent 36/256 is exactly one em. halfWidth 0.5 gives one-byte letters half
// the em each, so at a 16-pixel em they advance lround(16 × 0.5) = 8 pixels.
const FaceMetrics kMsFixed{220.0 / 256.0, 36.0 / 256.0, 0.5};
const FaceMetrics kMsProportional{220.0 / 256.0, 36.0 / 256.0, 0.0};

const std::vector<AliasEntry>& AliasTable()
{
    // Built once, on first use. Pointers that FindAlias returns into it stay valid for the rest of
    // the program. Entries with {} metrics are aliased but get no metric correction.
    static const std::vector<AliasEntry> table = {
        {"メイリオ", {"Noto Sans CJK JP", "IPAGothic"}, kMeiryo},
        {"Meiryo", {"Noto Sans CJK JP", "IPAGothic"}, kMeiryo},
        {"Meiryo UI", {"Noto Sans CJK JP", "IPAGothic"}, {}},
        {"ＭＳ ゴシック", {"IPAGothic", "Noto Sans Mono CJK JP"}, kMsFixed},
        {"MS Gothic", {"IPAGothic", "Noto Sans Mono CJK JP"}, kMsFixed},
        {"ＭＳ Ｐゴシック", {"IPAPGothic", "Noto Sans CJK JP"}, kMsProportional},
        {"MS PGothic", {"IPAPGothic", "Noto Sans CJK JP"}, kMsProportional},
        {"MS UI Gothic", {"IPAPGothic", "Noto Sans CJK JP"}, kMsProportional},
        {"ＭＳ 明朝", {"Noto Serif CJK JP", "IPAGothic"}, kMsFixed},
        {"MS Mincho", {"Noto Serif CJK JP", "IPAGothic"}, kMsFixed},
        {"ＭＳ Ｐ明朝", {"Noto Serif CJK JP", "IPAPGothic"}, kMsProportional},
        {"MS PMincho", {"Noto Serif CJK JP", "IPAPGothic"}, kMsProportional},
        {"游ゴシック", {"Noto Sans CJK JP", "IPAGothic"}, {}},
        {"Yu Gothic", {"Noto Sans CJK JP", "IPAGothic"}, {}},
        {"游明朝", {"Noto Serif CJK JP", "IPAGothic"}, {}},
        {"Yu Mincho", {"Noto Serif CJK JP", "IPAGothic"}, {}},
    };
    return table;
}

// Matching is exact and case-sensitive, so full-width and half-width spellings need entries of
// their own. An unknown name yields null.
const AliasEntry* FindAlias(std::string_view face)
{
    for (const AliasEntry& e : AliasTable())
        if (face == e.name)
            return &e;
    return nullptr;
}

// Apostrophes are left as they are, since the text is only ever placed inside <family> elements.
std::string XmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The caller owns the returned pattern and must destroy it. The substitutions load the aliases and
// defaults into the pattern before it is matched or sorted.
FcPattern* MakePattern(FcConfig* config, std::string_view face, bool bold)
{
    FcPattern* pattern = FcPatternCreate();
    const std::string name(face);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Outlines only: the letters are drawn from outlines at any size.
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // Unknown names fall back to a Japanese-capable font rather than a
    // Latin-only one.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// Returns an invalid location when the font names no file. If the font reports no weight, regular
// is assumed, so a bold request then gets emboldened.
FaceLocation ToLocation(FcPattern* font, std::string_view face, bool bold)
{
    FaceLocation loc;
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return loc;
    // The string is copied here because the caller destroys the font pattern right after this
    // call.
    loc.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
        loc.index = index;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        loc.families.emplace_back(reinterpret_cast<const char*>(family));
    // fontconfig marks a regular-only font chosen for a bold request with
    // "embolden" (and reports it as bold).
    FcBool embolden = FcFalse;
    FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    // A bold request matched to a font of regular weight (80, below demibold's 180) is thickened
    // by the rasterizer.
    loc.needsEmbolden = bold && (embolden == FcTrue || weight < FC_WEIGHT_DEMIBOLD);
    loc.metrics = FontCatalog::MetricsOf(face);
    loc.valid = true;
    return loc;
}

} // namespace

// resolved also keeps failed lookups, so a missing face is logged once and not matched again.
// sorted owns its font sets, and the destructor frees them.
struct FontCatalog::Impl {
    // Resolving costs a fontconfig match; a page asks for the same face for
    // every letter.
    std::map<std::pair<std::string, bool>, FaceLocation> resolved;
    std::map<std::pair<std::string, bool>, FcFontSet*> sorted;

    ~Impl()
    {
        for (auto& [key, set] : sorted)
            if (set != nullptr)
                FcFontSetDestroy(set);
    }
};

FontCatalog& FontCatalog::Get()
{
    static FontCatalog catalog;
    return catalog;
}

std::string FontCatalog::ConfigurationText()
{
    std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n";
    for (const AliasEntry& e : AliasTable()) {
        xml += "  <alias binding=\"same\">\n    <family>" + XmlEscape(e.name) + "</family>\n    <prefer>\n";
        for (const char* t : e.targets)
            xml += "      <family>" + XmlEscape(t) + "</family>\n";
        xml += "    </prefer>\n  </alias>\n";
    }
    xml += "</fontconfig>\n";
    return xml;
}

// If fontconfig fails to load, m_config stays null: Resolve then gives invalid locations and
// ResolveFallback gives empty ones. If only the alias text fails, the system configuration is
// still used, just without the aliases.
FontCatalog::FontCatalog() : m_impl(std::make_unique<Impl>())
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        Debug::DebugManager::Log("FontCatalog: load fontconfig failed.\n");
        return;
    }
    const std::string xml = ConfigurationText();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue))
        Debug::DebugManager::Log("FontCatalog: load face aliases failed.\n");
    m_config = config;
}

FontCatalog::~FontCatalog()
{
    // The cached font sets are freed before the configuration they were made under.
    m_impl.reset();
    if (m_config != nullptr)
        FcConfigDestroy(static_cast<FcConfig*>(m_config));
}

// The key is (face, bold), and every outcome is cached, invalid ones included. Callers receive a
// copy.
FaceLocation FontCatalog::Resolve(std::string_view face, bool bold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto key = std::make_pair(std::string(face), bold);
    if (auto it = m_impl->resolved.find(key); it != m_impl->resolved.end())
        return it->second;
    FaceLocation loc;
    if (m_config != nullptr) {
        auto* config = static_cast<FcConfig*>(m_config);
        FcPattern* pattern = MakePattern(config, face, bold);
        FcResult result = FcResultNoMatch;
        FcPattern* font = FcFontMatch(config, pattern, &result);
        if (font != nullptr) {
            loc = ToLocation(font, face, bold);
            FcPatternDestroy(font);
        }
        FcPatternDestroy(pattern);
    }
    if (!loc.valid)
        Debug::DebugManager::LogF("FontCatalog: find font \"%.*s\" failed.\n", static_cast<int>(face.size()), face.data());
    m_impl->resolved.emplace(key, loc);
    return loc;
}

// Results are not cached per letter, so each call scans the whole sorted set. If FcFontSort fails,
// the map entry stays null and the sort is tried again on the next call.
FaceLocation FontCatalog::ResolveFallback(std::string_view face, bool bold, char32_t codepoint)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_config == nullptr)
        return {};
    auto* config = static_cast<FcConfig*>(m_config);
    const auto key = std::make_pair(std::string(face), bold);
    FcFontSet*& set = m_impl->sorted[key];
    if (set == nullptr) {
        FcPattern* pattern = MakePattern(config, face, bold);
        FcResult result = FcResultNoMatch;
        // Trimming drops fonts that add no letters beyond those already covered by fonts earlier
        // in the order.
        set = FcFontSort(config, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        if (set == nullptr)
            return {};
    }
    for (int i = 0; i < set->nfont; ++i) {
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch)
            continue;
        if (!FcCharSetHasChar(chars, codepoint))
            continue;
        // FcFontSort's entries are the raw fonts; complete them as a match would.
        FcPattern* pattern = MakePattern(config, face, bold);
        FcPattern* font = FcFontRenderPrepare(config, pattern, set->fonts[i]);
        FcPatternDestroy(pattern);
        if (font == nullptr)
            continue;
        FaceLocation loc = ToLocation(font, face, bold);
        FcPatternDestroy(font);
        // A fallback font must not take on the named face's metric corrections.
        loc.metrics = {};
        return loc;
    }
    return {};
}

// For example, "MS Gothic" matched to a font whose families include "IPAGothic" counts as
// installed. An unknown "Foo" that falls back to the default font does not, because none of that
// font's families equals "Foo".
bool FontCatalog::Exists(std::string_view face)
{
    if (face.empty())
        return false;
    // Only the regular weight is consulted, and the lookup fills the same cache that Resolve uses.
    const FaceLocation loc = Resolve(face, false);
    if (!loc.valid)
        return false;
    std::vector<std::string> accepted = AliasTargets(face);
    accepted.emplace_back(face);
    for (const std::string& family : loc.families)
        for (const std::string& name : accepted)
            if (family == name)
                return true;
    return false;
}

std::vector<std::string> FontCatalog::AliasedFaces()
{
    std::vector<std::string> out;
    for (const AliasEntry& e : AliasTable())
        out.emplace_back(e.name);
    return out;
}

std::vector<std::string> FontCatalog::AliasTargets(std::string_view face)
{
    std::vector<std::string> out;
    if (const AliasEntry* e = FindAlias(face))
        for (const char* t : e->targets)
            out.emplace_back(t);
    return out;
}

// A name that is not in the table gets all zeros, which callers treat as the substitute's own
// metrics.
FaceMetrics FontCatalog::MetricsOf(std::string_view face)
{
    if (const AliasEntry* e = FindAlias(face))
        return e->metrics;
    return {};
}

} // namespace Platform
