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
#include <string>
#include <string_view>

#include "data/SettingBlocks.h"

namespace Setting {

// Colour text as the printf-style "%x" reads it: leading blanks skipped, an
// optional sign and "0x"/"0X" prefix, then hexadecimal digits up to the first
// other character. Returns false when no digit was found, in which case the
// colour keeps its previous value. More than 32 bits of digits saturate.
bool ParseHexColor(std::string_view text, int32_t& value);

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
