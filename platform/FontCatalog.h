#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// How a face named by the game lays out. Games name Windows faces
// ("メイリオ", "ＭＳ ゴシック"); on Linux they are drawn with substitutes whose
// vertical metrics differ, so the named face's own ascent and descent (as
// fractions of the em) are kept here and used when letters are measured. A
// value of 0 means "the substitute's own".
struct FaceMetrics {
    double ascent = 0.0;
    double descent = 0.0;
    // Advance of one-byte letters as a fraction of the em (monospaced faces);
    // 0 keeps the substitute's own advance.
    double halfWidth = 0.0;
};

// One installed font file that fontconfig chose for a face name.
struct FaceLocation {
    std::string file;
    int index = 0;
    // Every family name the chosen font answers to.
    std::vector<std::string> families;
    // The file has no bold design; a bold letter thickens the outlines.
    bool needsEmbolden = false;
    FaceMetrics metrics;
    bool valid = false;
};

// Finds fonts with fontconfig. At start-up it loads the engine's own small
// configuration, which aliases the Windows face names the settings and
// scripts use to Debian's Japanese fonts. Thread-safe.
class FontCatalog {
public:
    // The process-wide catalogue; the first call loads fontconfig and the
    // aliases (call it at start-up so the first letter does not pay for it).
    static FontCatalog& Get();

    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The font drawn for a face name. fontconfig always finds something; an
    // unknown face gets the system's default Japanese-capable font.
    FaceLocation Resolve(std::string_view face, bool bold);

    // A font for a letter that the face itself lacks (font fallback, as the
    // Windows text renderer links fonts); invalid when none has it.
    FaceLocation ResolveFallback(std::string_view face, bool bold, char32_t codepoint);

    // True when the face is installed: the family fontconfig matched is the
    // name itself or one of the substitutes the engine aliases it to.
    bool Exists(std::string_view face);

    // Every Windows face name the engine aliases, in the table's order.
    static std::vector<std::string> AliasedFaces();
    // The substitutes the engine maps a Windows face name to (empty for a
    // name it does not alias).
    static std::vector<std::string> AliasTargets(std::string_view face);
    // The named face's own metrics (zeros for a name without correction).
    static FaceMetrics MetricsOf(std::string_view face);
    // The configuration text loaded at start-up.
    static std::string ConfigurationText();

    bool Loaded() const { return m_config != nullptr; }

private:
    FontCatalog();
    struct Impl;

    std::mutex m_mutex;
    void* m_config = nullptr; // FcConfig*
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
