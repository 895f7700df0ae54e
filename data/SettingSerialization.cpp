// The settings file's layout: one serialize per record, each reading the
// record's elements in the order the file lists them. Element names are the
// member names with a capital first letter, written out here as they appear
// in the file. Only the XML input archive ever uses them.
#include "data/SettingSerialization.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <locale>
#include <sstream>
#include <type_traits>
#include <vector>

#include "debug/DebugManager.h"
#include "util/Cp932.h"
#include "util/StringUtility.h"

namespace Setting::Reading {

using boost::serialization::make_nvp;

// A list in the library's collection layout: "count", then (from library
// version 4 on) "item_version", then that many "item" elements. The library's
// own vector loader sizes the vector to the count before reading a single
// item, so a file claiming a billion items would allocate gigabytes; here each
// item is appended as it is read, and a count the file does not back fails at
// the first missing item.
template <class T>
struct ListReader {
    std::vector<T>& items;

    template <class Archive>
    void serialize(Archive& ar, unsigned int)
    {
        boost::serialization::collection_size_type count(0);
        ar >> make_nvp(TagName("count").c_str(), count);
        if (boost::archive::library_version_type(3) < ar.get_library_version()) {
            boost::serialization::item_version_type itemVersion(0);
            ar >> make_nvp(TagName("item_version").c_str(), itemVersion);
        }
        const TagName tag("item");
        for (size_t i = 0; i < count; ++i) {
            T item;
            const ElementScope scope("item[" + std::to_string(i) + "]");
            ar >> make_nvp(tag.c_str(), item);
            items.push_back(std::move(item));
        }
    }
};

} // namespace Setting::Reading

// The list reader, like the records, reads no class information and is
// never tracked.
namespace boost::serialization {
template <class T>
struct implementation_level_impl<const Setting::Reading::ListReader<T>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<object_serializable> type;
    BOOST_STATIC_CONSTANT(int, value = object_serializable);
};
template <class T>
struct tracking_level<Setting::Reading::ListReader<T>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = track_never);
};
} // namespace boost::serialization

namespace Setting {

using boost::serialization::make_nvp;

namespace {

// The settings are read on one thread at a time; each reading thread keeps
// its own path, and the padding of the file it reads.
thread_local std::vector<std::string> t_elementPath;
thread_local size_t t_tagPadding = 0;

bool IsTagEnd(char c) { return c == '>' || c == '<' || c == '/' || std::isspace(static_cast<unsigned char>(c)); }

} // namespace

ElementScope::ElementScope(std::string name) { t_elementPath.push_back(std::move(name)); }

ElementScope::~ElementScope() { t_elementPath.pop_back(); }

std::string ElementScope::Path()
{
    std::string path;
    for (const std::string& name : t_elementPath)
        path += (path.empty() ? "" : "/") + name;
    return path;
}

TagName::TagName(const char* name) : m_padded(name)
{
    m_padded.resize(std::max(m_padded.size(), t_tagPadding), '\0');
}

TagName::Padding::Padding(std::string_view bytes)
{
    // An end tag's name is no longer than what follows its "</" up to the
    // first byte that cannot be in a name.
    for (size_t at = bytes.find("</"); at != std::string_view::npos; at = bytes.find("</", at + 2)) {
        size_t end = at + 2;
        while (end < bytes.size() && !IsTagEnd(bytes[end]))
            ++end;
        if (end - at - 2 > m_longest) {
            m_longest = end - at - 2;
            m_offset = at;
        }
    }
    t_tagPadding = m_longest;
}

TagName::Padding::~Padding() { t_tagPadding = 0; }

bool ParseHexColor(std::string_view text, int32_t& value)
{
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos + 2 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')
        && std::isxdigit(static_cast<unsigned char>(text[pos + 2])))
        pos += 2;
    uint64_t digits = 0;
    bool any = false;
    bool overflow = false;
    for (; pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        const char c = text[pos];
        const unsigned digit = std::isdigit(static_cast<unsigned char>(c))
            ? static_cast<unsigned>(c - '0')
            : static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        digits = digits * 16 + digit;
        if (digits > 0xFFFFFFFFull) {
            overflow = true;
            digits = 0xFFFFFFFFull;
        }
        any = true;
    }
    if (!any)
        return false;
    if (overflow)
        Debug::DebugManager::LogF("Setting: colour \"%s\" has more than 32 bits; read as ffffffff.\n",
                                  Utility::Excerpt(text).c_str());
    uint32_t bits = static_cast<uint32_t>(digits);
    if (negative)
        bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return true;
}

namespace {

void RefuseLength(size_t bytes, size_t limit)
{
    throw RefusedValue(ElementScope::Path() + " is " + std::to_string(bytes) + " bytes long (at most " +
                       std::to_string(limit) + ")");
}

// A number as the stream reads one (blanks around it, an optional sign; an
// unsigned field takes "-1" as its largest value), and nothing else: text
// that is no number, an empty element or too many digits is refused by the
// element's path, as a number out of range is named by it.
template <class T>
T NumberFromFile(const std::string& raw)
{
    if (raw.size() > kMaxTextBytes)
        RefuseLength(raw.size(), kMaxTextBytes);
    std::istringstream in(raw);
    in.imbue(std::locale::classic());
    T value{};
    if (in >> value && (in >> std::ws).eof())
        return value;
    // The archive's own number reader fails such a value as a stream error:
    // the box keeps that code, as for every other failure of the reader.
    throw RefusedValue(ElementScope::Path() + " \"" + Utility::Excerpt(Utility::Cp932ToUtf8(raw.substr(0, 256))) +
                           "\" is not a number (" + std::to_string(std::numeric_limits<T>::min()) + ".." +
                           std::to_string(std::numeric_limits<T>::max()) + ")",
                       boost::archive::archive_exception::input_stream_error);
}

template <class Archive, class T>
void Field(Archive& ar, const char* name, T& field)
{
    const ElementScope scope(name);
    if constexpr (std::is_arithmetic_v<T>) {
        // Read as text: the archive's own number reader names neither the
        // element nor the value it could not read.
        std::string raw;
        ar >> make_nvp(TagName(name).c_str(), raw);
        field = NumberFromFile<T>(raw);
    } else {
        ar >> make_nvp(TagName(name).c_str(), field);
    }
}

// Text is stored in code page 932 and held as UTF-8; like the C string it
// once was, it ends at the first zero byte. A value longer than `limit` is
// refused; UTF-8 is never shorter than the code page's bytes, so a runaway
// value is refused before it is converted.
std::string TextFromFile(std::string raw, size_t limit)
{
    const size_t zero = raw.find('\0');
    if (zero != std::string::npos)
        raw.resize(zero);
    if (raw.size() > limit)
        RefuseLength(raw.size(), limit);
    std::string text = Utility::Cp932ToUtf8(raw);
    // The file's bytes fit but their UTF-8 does not: both are named, so
    // that the count matches what the player's editor shows of the file.
    if (text.size() > limit)
        throw RefusedValue(ElementScope::Path() + " is " + std::to_string(raw.size()) + " bytes long (" +
                           std::to_string(text.size()) + " bytes in UTF-8, at most " + std::to_string(limit) + ")");
    return text;
}

template <class Archive>
void Text(Archive& ar, const char* name, std::string& field, size_t limit = kMaxTextBytes)
{
    const ElementScope scope(name);
    std::string raw;
    ar >> make_nvp(TagName(name).c_str(), raw);
    field = TextFromFile(std::move(raw), limit);
}

// A level of the save folder's path.
template <class Archive>
void FolderName(Archive& ar, const char* name, std::string& field)
{
    Text(ar, name, field, kMaxFolderNameBytes);
}

// A colour is hexadecimal text; text without a digit leaves the colour as it was.
template <class Archive>
void Color(Archive& ar, const char* name, int32_t& field)
{
    const ElementScope scope(name);
    std::string raw;
    ar >> make_nvp(TagName(name).c_str(), raw);
    if (raw.size() > kMaxTextBytes)
        RefuseLength(raw.size(), kMaxTextBytes);
    ParseHexColor(raw, field);
}

template <class Archive, class T>
void List(Archive& ar, const char* name, std::vector<T>& items)
{
    const ElementScope scope(name);
    Reading::ListReader<T> reader{items};
    ar >> make_nvp(TagName(name).c_str(), reader);
}

} // namespace

template <class Archive>
void SettingFont::serialize(Archive& ar, unsigned int)
{
    Text(ar, "Name", Name);
    Field(ar, "Size", Size);
    Color(ar, "ForeColor", ForeColor);
    Color(ar, "ShadowColor", ShadowColor);
    Color(ar, "LineColor", LineColor);
    Field(ar, "WithShadow", WithShadow);
    Field(ar, "WithLine", WithLine);
}

template <class Archive>
void SettingPoint::serialize(Archive& ar, unsigned int)
{
    Field(ar, "X", X);
    Field(ar, "Y", Y);
}

template <class Archive>
void SettingSize::serialize(Archive& ar, unsigned int)
{
    Field(ar, "Width", Width);
    Field(ar, "Height", Height);
}

template <class Archive>
void SystemSetting::Window::serialize(Archive& ar, unsigned int)
{
    Field(ar, "Size", Size);
    Text(ar, "Title", Title);
}

template <class Archive>
void SystemSetting::Save::serialize(Archive& ar, unsigned int)
{
    Field(ar, "ThumnailSize", ThumnailSize);
    Field(ar, "QuickLoadItemCount", QuickLoadItemCount);
}

template <class Archive>
void SystemSetting::serialize(Archive& ar, unsigned int)
{
    Field(ar, "Window", Window);
    FolderName(ar, "CompanyName", CompanyName);
    FolderName(ar, "ProductName", ProductName);
    Field(ar, "Version", Version);
    FolderName(ar, "DiskName", DiskName);
    Color(ar, "BackgroundColor", BackgroundColor);
    Text(ar, "AutoMode", AutoMode);
    Text(ar, "SkipMode", SkipMode);
    Text(ar, "JumpMode", JumpMode);
    Field(ar, "Save", Save);
    Field(ar, "GameHeroineName", GameHeroineName);
    Field(ar, "GameFps", GameFps);
    Text(ar, "CursorArrow", CursorArrow);
    Text(ar, "CursorHand", CursorHand);
    Text(ar, "CursorIBeam", CursorIBeam);
    Text(ar, "AlreadyReadTextDelimiter", AlreadyReadTextDelimiter);
    Text(ar, "StartSceneName", StartSceneName);
    Text(ar, "StartScriptFile", StartScriptFile);
    Field(ar, "Pack", Pack);
    Field(ar, "DebugWindow", DebugWindow);
    Field(ar, "SaveDataCrypt", SaveDataCrypt);
    Field(ar, "GameDataCrypt", GameDataCrypt);
    Text(ar, "CgClick", CgClick);
    Text(ar, "ScreenExchangeSe", ScreenExchangeSe);
    Text(ar, "SaveLoadSe", SaveLoadSe);
    Text(ar, "DialogSe", DialogSe);
    Text(ar, "SelectBoxSe", SelectBoxSe);
    Text(ar, "LoveUpSe", LoveUpSe);
    Text(ar, "OpeningMovieName", OpeningMovieName);
    Text(ar, "DayFlagName", DayFlagName);
    Text(ar, "RouteFlagName", RouteFlagName);
    Field(ar, "BgmFadeWhenPlayVoice", BgmFadeWhenPlayVoice);
    Field(ar, "DefaultFont", DefaultFont);
}

template <class Archive>
void PositionSetting::serialize(Archive& ar, unsigned int)
{
    Field(ar, "BackgroundLower", BackgroundLower);
    Field(ar, "BackgroundUpper", BackgroundUpper);
    Field(ar, "EffectLower", EffectLower);
    Field(ar, "CharacterLeftOut", CharacterLeftOut);
    Field(ar, "CharacterRightOut", CharacterRightOut);
    Field(ar, "CharacterLeft", CharacterLeft);
    Field(ar, "CharacterRight", CharacterRight);
    Field(ar, "CharacterCenterLeft", CharacterCenterLeft);
    Field(ar, "CharacterCenterRight", CharacterCenterRight);
    Field(ar, "CharacterCenter", CharacterCenter);
    Field(ar, "Character01", Character01);
    Field(ar, "Character02", Character02);
    Field(ar, "Character03", Character03);
    Field(ar, "Character04", Character04);
    Field(ar, "EventLower", EventLower);
    Field(ar, "EventUpper", EventUpper);
    Field(ar, "EffectUpper", EffectUpper);
    Field(ar, "FaceLower", FaceLower);
    Field(ar, "FaceUpper", FaceUpper);
    Field(ar, "EffectFace", EffectFace);
    Field(ar, "Mostfront", Mostfront);
}

template <class Archive>
void SelectSetting::serialize(Archive& ar, unsigned int)
{
    Field(ar, "Font", Font);
}

template <class Archive>
void TipsSetting::serialize(Archive& ar, unsigned int)
{
    Text(ar, "Object", Object);
    Field(ar, "WordFont", WordFont);
    Field(ar, "WordPoint", WordPoint);
    Field(ar, "ExplainFont", ExplainFont);
    Field(ar, "ExplainPoint", ExplainPoint);
    Text(ar, "OpenSEFile", OpenSEFile);
    Text(ar, "CloseSEFile", CloseSEFile);
    Color(ar, "TextBoxColor", TextBoxColor);
}

template <class Archive>
void DialogueSetting::Messages::serialize(Archive& ar, unsigned int)
{
    Text(ar, "End", End);
    Text(ar, "Save", Save);
    Text(ar, "Title", Title);
    Text(ar, "Load", Load);
    Text(ar, "ConfigSave", ConfigSave);
    Text(ar, "ConfigReset", ConfigReset);
    Text(ar, "OverWrite", OverWrite);
}

template <class Archive>
void DialogueSetting::serialize(Archive& ar, unsigned int)
{
    Text(ar, "Object", Object);
    Field(ar, "Position", Position);
    Field(ar, "Font", Font);
    Field(ar, "Messages", Messages);
    Text(ar, "Se", Se);
}

template <class Archive>
void VoiceSetting::serialize(Archive& ar, unsigned int)
{
    Field(ar, "MouseThresholdLow", MouseThresholdLow);
    Field(ar, "MouseThresholdHigh", MouseThresholdHigh);
    // Read whole before anything is kept, so a broken list leaves the field empty.
    std::vector<std::string> names;
    List(ar, "CharacterVoiceName", names);
    for (size_t i = 0; i < names.size(); ++i) {
        const ElementScope scope("CharacterVoiceName/item[" + std::to_string(i) + "]");
        CharacterVoiceName.push_back(TextFromFile(std::move(names[i]), kMaxTextBytes));
    }
}

template <class Archive>
void BgmSetting::Bgm::serialize(Archive& ar, unsigned int)
{
    Text(ar, "Name", Name);
    Field(ar, "LoopStart", LoopStart);
    Field(ar, "LoopEnd", LoopEnd);
}

template <class Archive>
void BgmSetting::serialize(Archive& ar, unsigned int)
{
    List(ar, "Bgm", Bgm);
}

template <class Archive>
void TextBoxSetting::TextBox::serialize(Archive& ar, unsigned int)
{
    Text(ar, "Type", Type);
    Field(ar, "Font", Font);
    Field(ar, "TextPosition", TextPosition);
    Field(ar, "NameFont", NameFont);
    Field(ar, "NamePosition", NamePosition);
    Text(ar, "Object", Object);
    Field(ar, "IsSlide", IsSlide);
    Text(ar, "IconFile", IconFile);
    Field(ar, "IconPosition", IconPosition);
    Field(ar, "IsNameCentering", IsNameCentering);
}

template <class Archive>
void TextBoxSetting::serialize(Archive& ar, unsigned int)
{
    List(ar, "TextBox", TextBox);
}

template <class Archive>
void PlaceSetting::serialize(Archive& ar, unsigned int)
{
    Field(ar, "Font", Font);
    Field(ar, "TextPosition", TextPosition);
    Text(ar, "Object05", Object05);
    Text(ar, "Object10", Object10);
    Text(ar, "Object15", Object15);
}

template <class Archive>
void HistorySetting::serialize(Archive& ar, unsigned int)
{
    Field(ar, "NameFont", NameFont);
    Field(ar, "WordFont", WordFont);
    Field(ar, "WordLineHeight", WordLineHeight);
}

template <class Archive>
void SkinshipSetting::serialize(Archive& ar, unsigned int)
{
    Text(ar, "Object", Object);
    Text(ar, "StartSe", StartSe);
    Text(ar, "ClickSe", ClickSe);
}

template <class Archive>
void SpecialSetting::serialize(Archive& ar, unsigned int)
{
    Field(ar, "MemoryNameFont", MemoryNameFont);
    Field(ar, "MemoryExplainFont", MemoryExplainFont);
    Color(ar, "MemorySelectColor", MemorySelectColor);
    Color(ar, "TipsSelectColor", TipsSelectColor);
    Field(ar, "TipsWordsCount", TipsWordsCount);
    Field(ar, "TipsPageCount", TipsPageCount);
    Field(ar, "VoiceInformationFont", VoiceInformationFont);
    Field(ar, "VoiceItemFont", VoiceItemFont);
    Color(ar, "VoiceSelectItemColor", VoiceSelectItemColor);
    Text(ar, "MenuSe", MenuSe);
    Text(ar, "SelectSe", SelectSe);
    Field(ar, "SoundNumberUV", SoundNumberUV);
    Field(ar, "SoundTitleUV", SoundTitleUV);
}

template <class Archive>
void ConfigSetting::serialize(Archive& ar, unsigned int)
{
    Field(ar, "ExplainFont", ExplainFont);
    Field(ar, "CharacterCount", CharacterCount);
}

template <class Archive>
void TextEditSetting::serialize(Archive& ar, unsigned int)
{
    Field(ar, "Font", Font);
    Text(ar, "TextureFile", TextureFile);
    Field(ar, "BaseUV", BaseUV);
    Field(ar, "BaseSize", BaseSize);
    Color(ar, "CaretColor", CaretColor);
}

using InArchive = boost::archive::xml_iarchive;
template void SystemSetting::serialize(InArchive&, unsigned int);
template void PositionSetting::serialize(InArchive&, unsigned int);
template void SelectSetting::serialize(InArchive&, unsigned int);
template void TipsSetting::serialize(InArchive&, unsigned int);
template void DialogueSetting::serialize(InArchive&, unsigned int);
template void VoiceSetting::serialize(InArchive&, unsigned int);
template void BgmSetting::serialize(InArchive&, unsigned int);
template void TextBoxSetting::serialize(InArchive&, unsigned int);
template void PlaceSetting::serialize(InArchive&, unsigned int);
template void HistorySetting::serialize(InArchive&, unsigned int);
template void SkinshipSetting::serialize(InArchive&, unsigned int);
template void SpecialSetting::serialize(InArchive&, unsigned int);
template void ConfigSetting::serialize(InArchive&, unsigned int);
template void TextEditSetting::serialize(InArchive&, unsigned int);

} // namespace Setting
