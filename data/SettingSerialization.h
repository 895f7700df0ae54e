#pragma once

// What the settings reader needs of the serialization library. Included only
// by the settings sources, so the rest of the engine never sees Boost.

#include <boost/archive/xml_iarchive.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/SettingBlocks.h"

namespace Setting {

// Colour text as the printf-style "%x" reads it: leading blanks skipped, an
// optional sign and "0x"/"0X" prefix, then hexadecimal digits up to the first
// other character. Returns false when no digit was found, in which case the
// colour keeps its previous value. More than 32 bits of digits saturate.
bool ParseHexColor(std::string_view text, int32_t& value);

// The longest text a setting may hold, in bytes of UTF-8: a level of the
// save folder's path what a file system allows a name, any other text (file
// names, paths, captions, colours) what it allows a whole path. A longer
// value is a broken file, not a name: it is refused before anything uses it.
constexpr size_t kMaxFolderNameBytes = 255;
constexpr size_t kMaxTextBytes = 4096;

// A value the reader refuses, named by its element's path in the file
// ("System/DiskName").
class RefusedValue : public std::runtime_error {
public:
    // code: the XML archive's error code that a value of this kind would
    // have raised had the archive read it itself; 0 for a value the archive
    // would have taken (one the engine refuses on its own).
    explicit RefusedValue(const std::string& what, int code = 0) : std::runtime_error(what), m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};

// The path of the element being read, for the messages that name one: each
// scope adds its element's name while it is read.
class ElementScope {
public:
    explicit ElementScope(std::string name);
    ~ElementScope();
    ElementScope(const ElementScope&) = delete;
    ElementScope& operator=(const ElementScope&) = delete;
    // The names of the open scopes joined with "/".
    static std::string Path();
};

// An element's name as the archive is given it. The archive checks an end
// tag against the name by reading as many bytes of the name as the file's
// tag has, past the name's end when the file's tag is longer (a misplaced
// or unknown element). Each name handed to it is therefore padded with zero
// bytes as far as the longest end tag of the file being read, so such a
// tag is a mismatch, read within the name.
class TagName {
public:
    explicit TagName(const char* name);
    const char* c_str() const { return m_padded.c_str(); }

    // While one lives, names are padded for the file in `bytes`.
    class Padding {
    public:
        explicit Padding(std::string_view bytes);
        ~Padding();
        Padding(const Padding&) = delete;
        Padding& operator=(const Padding&) = delete;
        // The longest end tag's name, and where its "</" is in the bytes.
        size_t Longest() const { return m_longest; }
        size_t Offset() const { return m_offset; }

    private:
        size_t m_longest = 0;
        size_t m_offset = 0;
    };

private:
    std::string m_padded;
};

} // namespace Setting

// The records carry no class information of their own: the reader never
// depends on the class attributes a writer may or may not have put on the
// first element of each type, and nothing is tracked.
#define QV_SETTING_RECORD(T)                                                   \
    BOOST_CLASS_IMPLEMENTATION(T, boost::serialization::object_serializable)   \
    BOOST_CLASS_TRACKING(T, boost::serialization::track_never)

QV_SETTING_RECORD(Setting::SettingPoint)
QV_SETTING_RECORD(Setting::SettingSize)
QV_SETTING_RECORD(Setting::SettingFont)
QV_SETTING_RECORD(Setting::SystemWindow)
QV_SETTING_RECORD(Setting::SystemSave)
QV_SETTING_RECORD(Setting::SystemSetting)
QV_SETTING_RECORD(Setting::PositionSetting)
QV_SETTING_RECORD(Setting::SelectSetting)
QV_SETTING_RECORD(Setting::TipsSetting)
QV_SETTING_RECORD(Setting::DialogueMessages)
QV_SETTING_RECORD(Setting::DialogueSetting)
QV_SETTING_RECORD(Setting::VoiceSetting)
QV_SETTING_RECORD(Setting::BgmItem)
QV_SETTING_RECORD(Setting::BgmSetting)
QV_SETTING_RECORD(Setting::TextBoxItem)
QV_SETTING_RECORD(Setting::TextBoxSetting)
QV_SETTING_RECORD(Setting::PlaceSetting)
QV_SETTING_RECORD(Setting::HistorySetting)
QV_SETTING_RECORD(Setting::SkinshipSetting)
QV_SETTING_RECORD(Setting::SpecialSetting)
QV_SETTING_RECORD(Setting::ConfigSetting)
QV_SETTING_RECORD(Setting::TextEditSetting)
