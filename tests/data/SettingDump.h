/*
 * Flattens a loaded SettingManager into path-to-text pairs so tests can compare whole readings or
 * single values. The constructor walks each block, and the helpers break points, sizes and fonts
 * into their parts before everything reaches Put. Put stores each pair twice: in a map sorted by
 * path for lookup, and in a text kept in call order. List fields are written as a count line
 * followed by one zero-based indexed group per item. The dump is filled once during construction
 * and is read-only after that.
 */
#pragma once

// Every field of the fourteen blocks as "Block/Field=value" lines, in file
// order, so tests can compare whole readings and look values up by path.
// Colours print as eight hexadecimal digits.

#include <cstdio>
#include <map>
#include <string>

#include "data/SettingManager.h"

namespace Testing {

class SettingDump {
public:
    explicit SettingDump(const Setting::SettingManager& s);

    const std::map<std::string, std::string>& Values() const { return m_values; }
    const std::string& Text() const { return m_text; }
    // A path that was never written gives "<absent>" rather than an empty string, so a misspelt
    // path fails the comparison instead of matching an empty setting. Because this is const it
    // never inserts into the map.
    std::string operator[](const std::string& path) const
    {
        auto it = m_values.find(path);
        return it == m_values.end() ? "<absent>" : it->second;
    }

private:
    // If the same path were put twice, the map would keep only the last value while the text would
    // keep both lines.
    void Put(const std::string& path, const std::string& value)
    {
        m_values[path] = value;
        m_text += path + "=" + value + "\n";
    }
    // This takes long long so the same helper prints both the int fields and the list sizes cast
    // from size_t.
    void Int(const std::string& path, long long v) { Put(path, std::to_string(v)); }
    // The cast to unsigned prints a negative value in its 32-bit two's-complement form, so -1
    // becomes "ffffffff". The %08x format pads small values, so 0x12 becomes "00000012". Sixteen
    // bytes hold the eight digits and the terminator.
    void Color(const std::string& path, int32_t v)
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(v));
        Put(path, hex);
    }
    void Point(const std::string& path, const Setting::SettingPoint& p)
    {
        Int(path + "/X", p.X);
        Int(path + "/Y", p.Y);
    }
    void Size(const std::string& path, const Setting::SettingSize& s)
    {
        Int(path + "/Width", s.Width);
        Int(path + "/Height", s.Height);
    }
    // Each font yields seven lines, and its three colours go through Color, so every dumped font
    // reads the same way wherever it appears.
    void Font(const std::string& path, const Setting::SettingFont& f)
    {
        Put(path + "/Name", f.Name);
        Int(path + "/Size", f.Size);
        Color(path + "/ForeColor", f.ForeColor);
        Color(path + "/ShadowColor", f.ShadowColor);
        Color(path + "/LineColor", f.LineColor);
        Int(path + "/WithShadow", f.WithShadow);
        Int(path + "/WithLine", f.WithLine);
    }

    // A std::map iterates in path order, not reading order, so "TextBox/TextBox/10" sorts before
    // "TextBox/TextBox/2". Use Text() when the order of reading matters.
    std::map<std::string, std::string> m_values;
    // Lines are appended in the order the constructor calls the helpers, each ending in a newline.
    std::string m_text;
};

// Every list writes its count before its items, so two readings whose lists differ in length
// already differ on the count line.
inline SettingDump::SettingDump(const Setting::SettingManager& s)
{
    const auto& sy = s.System;
    Size("System/Window/Size", sy.Window.Size);
    Put("System/Window/Title", sy.Window.Title);
    Put("System/CompanyName", sy.CompanyName);
    Put("System/ProductName", sy.ProductName);
    Int("System/Version", sy.Version);
    Put("System/DiskName", sy.DiskName);
    Color("System/BackgroundColor", sy.BackgroundColor);
    Put("System/AutoMode", sy.AutoMode);
    Put("System/SkipMode", sy.SkipMode);
    Put("System/JumpMode", sy.JumpMode);
    Size("System/Save/ThumnailSize", sy.Save.ThumnailSize);
    Int("System/Save/QuickLoadItemCount", sy.Save.QuickLoadItemCount);
    Int("System/GameHeroineName", sy.GameHeroineName);
    Int("System/GameFps", sy.GameFps);
    Put("System/CursorArrow", sy.CursorArrow);
    Put("System/CursorHand", sy.CursorHand);
    Put("System/CursorIBeam", sy.CursorIBeam);
    Put("System/AlreadyReadTextDelimiter", sy.AlreadyReadTextDelimiter);
    Put("System/StartSceneName", sy.StartSceneName);
    Put("System/StartScriptFile", sy.StartScriptFile);
    Int("System/Pack", sy.Pack);
    Int("System/DebugWindow", sy.DebugWindow);
    Int("System/SaveDataCrypt", sy.SaveDataCrypt);
    Int("System/GameDataCrypt", sy.GameDataCrypt);
    Put("System/CgClick", sy.CgClick);
    Put("System/ScreenExchangeSe", sy.ScreenExchangeSe);
    Put("System/SaveLoadSe", sy.SaveLoadSe);
    Put("System/DialogSe", sy.DialogSe);
    Put("System/SelectBoxSe", sy.SelectBoxSe);
    Put("System/LoveUpSe", sy.LoveUpSe);
    Put("System/OpeningMovieName", sy.OpeningMovieName);
    Put("System/DayFlagName", sy.DayFlagName);
    Put("System/RouteFlagName", sy.RouteFlagName);
    Int("System/BgmFadeWhenPlayVoice", sy.BgmFadeWhenPlayVoice);
    // The default font adds seven lines, from System/DefaultFont/Name through
    // System/DefaultFont/WithLine.
    Font("System/DefaultFont", sy.DefaultFont);

    const auto& p = s.Position;
    Point("Position/BackgroundLower", p.BackgroundLower);
    Point("Position/BackgroundUpper", p.BackgroundUpper);
    Point("Position/EffectLower", p.EffectLower);
    Point("Position/CharacterLeftOut", p.CharacterLeftOut);
    Point("Position/CharacterRightOut", p.CharacterRightOut);
    Point("Position/CharacterLeft", p.CharacterLeft);
    Point("Position/CharacterRight", p.CharacterRight);
    Point("Position/CharacterCenterLeft", p.CharacterCenterLeft);
    Point("Position/CharacterCenterRight", p.CharacterCenterRight);
    Point("Position/CharacterCenter", p.CharacterCenter);
    Point("Position/Character01", p.Character01);
    Point("Position/Character02", p.Character02);
    Point("Position/Character03", p.Character03);
    Point("Position/Character04", p.Character04);
    Point("Position/EventLower", p.EventLower);
    Point("Position/EventUpper", p.EventUpper);
    Point("Position/EffectUpper", p.EffectUpper);
    Point("Position/FaceLower", p.FaceLower);
    Point("Position/FaceUpper", p.FaceUpper);
    Point("Position/EffectFace", p.EffectFace);
    Point("Position/Mostfront", p.Mostfront);

    Font("Select/Font", s.Select.Font);

    const auto& t = s.Tips;
    Put("Tips/Object", t.Object);
    Font("Tips/WordFont", t.WordFont);
    Point("Tips/WordPoint", t.WordPoint);
    Font("Tips/ExplainFont", t.ExplainFont);
    Point("Tips/ExplainPoint", t.ExplainPoint);
    Put("Tips/OpenSEFile", t.OpenSEFile);
    Put("Tips/CloseSEFile", t.CloseSEFile);
    Color("Tips/TextBoxColor", t.TextBoxColor);

    const auto& d = s.Dialog;
    Put("Dialog/Object", d.Object);
    Point("Dialog/Position", d.Position);
    Font("Dialog/Font", d.Font);
    Put("Dialog/Messages/End", d.Messages.End);
    Put("Dialog/Messages/Save", d.Messages.Save);
    Put("Dialog/Messages/Title", d.Messages.Title);
    Put("Dialog/Messages/Load", d.Messages.Load);
    Put("Dialog/Messages/ConfigSave", d.Messages.ConfigSave);
    Put("Dialog/Messages/ConfigReset", d.Messages.ConfigReset);
    Put("Dialog/Messages/OverWrite", d.Messages.OverWrite);
    Put("Dialog/Se", d.Se);

    Int("Voice/MouseThresholdLow", s.Voice.MouseThresholdLow);
    Int("Voice/MouseThresholdHigh", s.Voice.MouseThresholdHigh);
    // The count is written even for an empty list, so an empty list shows as "count=0" with no
    // item lines.
    Int("Voice/CharacterVoiceName/count", static_cast<long long>(s.Voice.CharacterVoiceName.size()));
    // Item paths use the list position starting at 0, so the third voice name is
    // "Voice/CharacterVoiceName/2".
    for (size_t i = 0; i < s.Voice.CharacterVoiceName.size(); ++i)
        Put("Voice/CharacterVoiceName/" + std::to_string(i), s.Voice.CharacterVoiceName[i]);

    // Each Bgm item adds three lines under "Bgm/Bgm/<i>"; the value of at is built once per item
    // and reused.
    Int("Bgm/Bgm/count", static_cast<long long>(s.Bgm.Bgm.size()));
    for (size_t i = 0; i < s.Bgm.Bgm.size(); ++i) {
        const std::string at = "Bgm/Bgm/" + std::to_string(i);
        Put(at + "/Name", s.Bgm.Bgm[i].Name);
        Int(at + "/LoopStart", s.Bgm.Bgm[i].LoopStart);
        Int(at + "/LoopEnd", s.Bgm.Bgm[i].LoopEnd);
    }

    Int("TextBox/TextBox/count", static_cast<long long>(s.TextBox.TextBox.size()));
    // Each text box item adds 25 lines: 1 for the type, 7 and 7 for the two fonts, 2 each for the
    // three points, and 1 each for the object, the slide flag, the icon file and the centring
    // flag. With eight items that comes to 200 lines, plus the count line.
    for (size_t i = 0; i < s.TextBox.TextBox.size(); ++i) {
        const std::string at = "TextBox/TextBox/" + std::to_string(i);
        // Binding the item by const reference reads it in place and leaves the manager's list
        // unchanged.
        const Setting::TextBoxItem& b = s.TextBox.TextBox[i];
        Put(at + "/Type", b.Type);
        Font(at + "/Font", b.Font);
        Point(at + "/TextPosition", b.TextPosition);
        Font(at + "/NameFont", b.NameFont);
        Point(at + "/NamePosition", b.NamePosition);
        Put(at + "/Object", b.Object);
        Int(at + "/IsSlide", b.IsSlide);
        Put(at + "/IconFile", b.IconFile);
        Point(at + "/IconPosition", b.IconPosition);
        Int(at + "/IsNameCentering", b.IsNameCentering);
    }

    Font("Place/Font", s.Place.Font);
    Point("Place/TextPosition", s.Place.TextPosition);
    Put("Place/Object05", s.Place.Object05);
    Put("Place/Object10", s.Place.Object10);
    Put("Place/Object15", s.Place.Object15);

    Font("History/NameFont", s.History.NameFont);
    Font("History/WordFont", s.History.WordFont);
    Int("History/WordLineHeight", s.History.WordLineHeight);

    Put("Skinship/Object", s.Skinship.Object);
    Put("Skinship/StartSe", s.Skinship.StartSe);
    Put("Skinship/ClickSe", s.Skinship.ClickSe);

    // The Special block mixes fonts, colours, counts and points. Its two UV points become four
    // lines ending in /X and /Y.
    const auto& sp = s.Special;
    Font("Special/MemoryNameFont", sp.MemoryNameFont);
    Font("Special/MemoryExplainFont", sp.MemoryExplainFont);
    Color("Special/MemorySelectColor", sp.MemorySelectColor);
    Color("Special/TipsSelectColor", sp.TipsSelectColor);
    Int("Special/TipsWordsCount", sp.TipsWordsCount);
    Int("Special/TipsPageCount", sp.TipsPageCount);
    Font("Special/VoiceInformationFont", sp.VoiceInformationFont);
    Font("Special/VoiceItemFont", sp.VoiceItemFont);
    Color("Special/VoiceSelectItemColor", sp.VoiceSelectItemColor);
    Put("Special/MenuSe", sp.MenuSe);
    Put("Special/SelectSe", sp.SelectSe);
    Point("Special/SoundNumberUV", sp.SoundNumberUV);
    Point("Special/SoundTitleUV", sp.SoundTitleUV);

    Font("Config/ExplainFont", s.Config.ExplainFont);
    Int("Config/CharacterCount", s.Config.CharacterCount);

    // The TextEdit block is read last, so its lines close both the text and the reading order.
    Font("TextEdit/Font", s.TextEdit.Font);
    Put("TextEdit/TextureFile", s.TextEdit.TextureFile);
    Point("TextEdit/BaseUV", s.TextEdit.BaseUV);
    Size("TextEdit/BaseSize", s.TextEdit.BaseSize);
    Color("TextEdit/CaretColor", s.TextEdit.CaretColor);
}

} // namespace Testing
