#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "data/SettingBlocks.h"
#include "util/Singleton.h"

namespace Setting {

// Why the settings file could not be read.
struct SettingLoadError {
    // True when the XML archive reader raised it; its text and numeric code
    // are then shown to the player. False for any other failure, shown with
    // the general message alone.
    bool fromArchive = false;
    // The reader's text, with what is wrong with the file and where (line
    // and column) the reader stopped.
    std::string text;
    int code = 0;
    // The settings file that was read.
    std::string file;
    // A value the engine refuses by name (a text longer than any name or
    // path, a number that is none), named in the text; shown with it, and
    // with the archive's code for a value the archive itself would have
    // failed on (code not 0).
    bool refused = false;
};

// The game's fixed configuration, read once during start-up from the settings
// file beside the executable and never changed or written afterwards. Every
// part reads the blocks directly through the singleton.
class SettingManager : public Utility::Singleton<SettingManager> {
public:
    SettingManager();
    ~SettingManager() override;

    // Reads the settings file from the game folder: the inverted "pf.dat"
    // when it exists (decoded in memory), otherwise "Preference.xml". Every
    // element is required. On failure the error is logged and kept, the
    // blocks read before the failing element hold the file's values and the
    // later ones their defaults, and false is returned.
    bool Load();
    bool Load(const std::filesystem::path& folder);

    // Start-up's read: Load, and on failure the settings error box. A game
    // cannot run on half-read settings, so false means start-up must end the
    // program cleanly.
    bool LoadAtStartUp();
    bool LoadAtStartUp(const std::filesystem::path& folder);
    // The settings error box for a game whose settings name a save folder
    // it cannot keep saves in, with a line naming the folder and, when
    // given, the reason naming the settings.
    static void ShowSaveFolderError(const std::string& folder, const std::string& reason = {});
    // Any other start-up error box, under the same caption.
    static void ShowErrorBox(const std::string& text);
    static std::string SaveFolderErrorMessage(const std::string& folder, const std::string& reason = {});

    // Called by a successful Load: every size and font size the game's
    // drawing allocates from is brought into a usable range; a value outside
    // it is logged with its element's name and replaced by the default
    // (sizes) or clamped (font sizes). The frame rate is the pacer's.
    void CheckRanges();

    const std::optional<SettingLoadError>& GetLoadError() const { return m_loadError; }
    // The error box's text for the last failure (empty when the read succeeded).
    std::string GetLoadErrorMessage() const;

    SystemSetting System;
    PositionSetting Position;
    SelectSetting Select;
    TipsSetting Tips;
    DialogueSetting Dialog;
    VoiceSetting Voice;
    BgmSetting Bgm;
    TextBoxSetting TextBox;
    PlaceSetting Place;
    HistorySetting History;
    SkinshipSetting Skinship;
    SpecialSetting Special;
    ConfigSetting Config;
    TextEditSetting TextEdit;

private:
    std::optional<SettingLoadError> m_loadError;
};

} // namespace Setting
