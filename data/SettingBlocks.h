#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fourteen blocks of the settings file and the records they share. They
// are plain records: the settings manager fills them once at start-up and
// every other part reads the members directly. Text is UTF-8 (converted from
// the file's code page 932 when read); a colour holds the 32-bit pattern of
// the hexadecimal digits written in the file, whose meaning (ARGB, RGB) is up
// to its reader. Fields are declared in the order the file lists them.
//
// Where a nested record shares its name with the member that holds it (the
// file names both the same), the type is reached with an elaborated name or
// through the aliases at the end of this file, e.g. Setting::TextBoxItem.

namespace Setting {

struct SettingPoint {
    int32_t X = 0;
    int32_t Y = 0;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct SettingSize {
    int32_t Width = 0;
    int32_t Height = 0;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct SettingFont {
    std::string Name;       // face name
    int32_t Size = 0;       // character size handed to the text renderer
    int32_t ForeColor = 0;
    int32_t ShadowColor = 0;
    int32_t LineColor = 0;
    int32_t WithShadow = 1; // non-zero draws the shadow
    int32_t WithLine = 1;   // non-zero draws the outline

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct SystemSetting {
    struct Window {
        SettingSize Size;   // the game size in pixels
        std::string Title;  // caption of the main window

        template <class Archive> void serialize(Archive& ar, unsigned int version);
    };
    struct Save {
        SettingSize ThumnailSize;
        int32_t QuickLoadItemCount = 0;

        template <class Archive> void serialize(Archive& ar, unsigned int version);
    };

    struct Window Window;
    std::string CompanyName;
    std::string ProductName;
    int32_t Version = 0;          // save-folder level: Version / 100 as "%1.1lf"
    std::string DiskName;         // optional fourth save-folder level
    int32_t BackgroundColor = 0;  // 0x??RRGGBB, top byte ignored
    std::string AutoMode;
    std::string SkipMode;
    std::string JumpMode;
    struct Save Save;
    int32_t GameHeroineName = 0;
    int32_t GameFps = 0;
    std::string CursorArrow;
    std::string CursorHand;
    std::string CursorIBeam;
    std::string AlreadyReadTextDelimiter;
    std::string StartSceneName;
    std::string StartScriptFile;
    int32_t Pack = 0;             // 0 loose files, non-zero archives, 2 scripts too
    int32_t DebugWindow = 0;
    int32_t SaveDataCrypt = 0;
    int32_t GameDataCrypt = 0;
    std::string CgClick;
    std::string ScreenExchangeSe;
    std::string SaveLoadSe;
    std::string DialogSe;
    std::string SelectBoxSe;
    std::string LoveUpSe;
    std::string OpeningMovieName;
    std::string DayFlagName;
    std::string RouteFlagName;
    int32_t BgmFadeWhenPlayVoice = 0; // exactly 1 lowers music under voices
    SettingFont DefaultFont;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

// Default position of the objects of each drawing layer.
struct PositionSetting {
    SettingPoint BackgroundLower;     // 0
    SettingPoint BackgroundUpper;     // 1
    SettingPoint EffectLower;         // 2
    SettingPoint CharacterLeftOut;    // 3
    SettingPoint CharacterRightOut;   // 4
    SettingPoint CharacterLeft;       // 5
    SettingPoint CharacterRight;      // 6
    SettingPoint CharacterCenterLeft; // 7
    SettingPoint CharacterCenterRight;// 8
    SettingPoint CharacterCenter;     // 9
    SettingPoint Character01;         // 10
    SettingPoint Character02;         // 11
    SettingPoint Character03;         // 12
    SettingPoint Character04;         // 13
    SettingPoint EventLower;          // 14
    SettingPoint EventUpper;          // 15
    SettingPoint EffectUpper;         // 16
    SettingPoint FaceLower;           // 17 and 21
    SettingPoint FaceUpper;           // 18 and 22
    SettingPoint EffectFace;          // 19 and 23
    SettingPoint Mostfront;           // 24 (layer 20 "UI" sits at 0, 0)

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct SelectSetting {
    SettingFont Font; // face and size of the choice text

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct TipsSetting {
    std::string Object;
    SettingFont WordFont;
    SettingPoint WordPoint;
    SettingFont ExplainFont;
    SettingPoint ExplainPoint;
    std::string OpenSEFile;
    std::string CloseSEFile;
    int32_t TextBoxColor = 0;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct DialogueSetting {
    // Questions of the confirmation dialog; a written "\n" becomes a line break.
    struct Messages {
        std::string End;
        std::string Save;
        std::string Title;
        std::string Load;
        std::string ConfigSave;
        std::string ConfigReset;
        std::string OverWrite;

        template <class Archive> void serialize(Archive& ar, unsigned int version);
    };

    std::string Object;
    SettingPoint Position;
    SettingFont Font;
    struct Messages Messages;
    std::string Se;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct VoiceSetting {
    int32_t MouseThresholdLow = 0;
    int32_t MouseThresholdHigh = 0;
    std::vector<std::string> CharacterVoiceName;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct BgmSetting {
    struct Bgm {
        std::string Name;
        uint32_t LoopStart = 0;
        uint32_t LoopEnd = 0;

        template <class Archive> void serialize(Archive& ar, unsigned int version);
    };

    std::vector<struct Bgm> Bgm;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct TextBoxSetting {
    // One message window style. Declared in this order; the file lists
    // NameFont and NamePosition right after TextPosition.
    struct TextBox {
        std::string Type;
        SettingFont Font;
        SettingPoint TextPosition;
        std::string Object;
        int32_t IsSlide = 0;
        std::string IconFile;
        SettingPoint IconPosition;
        SettingPoint NamePosition;
        SettingFont NameFont;
        int32_t IsNameCentering = 0;

        template <class Archive> void serialize(Archive& ar, unsigned int version);
    };

    std::vector<struct TextBox> TextBox;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct PlaceSetting {
    SettingFont Font;
    SettingPoint TextPosition;
    std::string Object05;
    std::string Object10;
    std::string Object15;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct HistorySetting {
    SettingFont NameFont;
    SettingFont WordFont;
    int32_t WordLineHeight = 0;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct SkinshipSetting {
    std::string Object;
    std::string StartSe;
    std::string ClickSe;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct SpecialSetting {
    SettingFont MemoryNameFont;
    SettingFont MemoryExplainFont;
    int32_t MemorySelectColor = 0;
    int32_t TipsSelectColor = 0;
    uint32_t TipsWordsCount = 0;
    uint32_t TipsPageCount = 0;
    SettingFont VoiceInformationFont;
    SettingFont VoiceItemFont;
    int32_t VoiceSelectItemColor = 0;
    std::string MenuSe;
    std::string SelectSe;
    SettingPoint SoundNumberUV;
    SettingPoint SoundTitleUV;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct ConfigSetting {
    SettingFont ExplainFont;
    int32_t CharacterCount = 0;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

struct TextEditSetting {
    SettingFont Font;        // Size is also the caret height
    std::string TextureFile; // relative to the texture folder
    SettingPoint BaseUV;
    SettingSize BaseSize;
    int32_t CaretColor = 0;

    template <class Archive> void serialize(Archive& ar, unsigned int version);
};

// Plain names for the nested records hidden by their members.
using SystemWindow = struct SystemSetting::Window;
using SystemSave = struct SystemSetting::Save;
using DialogueMessages = struct DialogueSetting::Messages;
using BgmItem = struct BgmSetting::Bgm;
using TextBoxItem = struct TextBoxSetting::TextBox;

} // namespace Setting
