#pragma once

#include <set>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "graphics/OwnedBoard.h"
#include "objects/ObjectLoader.h"
#include "objects/Text.h"
#include "scene/Scene.h"

namespace Controls {
class Button;
}
namespace Objects {
class Character;
}

namespace Scenes {

// A volume of the current character, a row of "special_voice_vol".
struct VoiceVolume {
    // Its "vol_id": volume button id + 1 shows it.
    int id = 0;
    std::string background;
    std::string objectName;
    std::string information;
    int face = 0;
};

// A voice of the current volume, a row of "special_voice_menu".
struct VoiceMenuItem {
    std::string voiceName;
    std::string text;
};

// A change of the standing picture at a play position of the voice, a row
// of "special_voice_character": kind 0 replaces the picture, kind 1 changes
// its face.
struct VoiceTimelineEvent {
    int kind = 0;
    uint32_t time = 0;
    std::string layer;
    std::string objectName;
    int face = 0;
};

// The voice gallery: a character tab, then a volume with its background and
// standing picture, then one of its voices, played while a timeline changes
// the picture and the picture's mouth follows the voice.
class SpecialVoiceScene : public Scene, public Audio::SoundManager::IGainListener {
public:
    static constexpr const char* SceneName = "SpecialVoiceScene";
    static constexpr const char* StandingLayer = "立ち絵中左";
    static constexpr int StripCount = 5;
    static constexpr int StripWidth = 60;
    static constexpr int StripHeight = 272;

    SpecialVoiceScene();
    ~SpecialVoiceScene() override;

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void Back(Controls::Control* sender) override;
    void OnMouseMove(const Utility::Point* cursor) override;

    // Audio::SoundManager::IGainListener: the voice's play position, or -1
    // when it ended.
    void OnGain(uint16_t level, int32_t position) override;

    void OnCharacterClicked(Controls::Control* sender);
    void OnVolumeClicked(Controls::Control* sender);
    void OnVoiceClicked(Controls::Control* sender);

    int GetCurrentCharacter() const { return m_currentCharacter; }
    int GetCurrentVolume() const { return m_currentVolume; }
    const std::string& GetVoiceName() const { return m_voiceName; }
    Objects::Character* GetStandingPicture() const { return m_standing; }
    Drawing::TextureBoard* GetBackground() const { return m_background.Get(); }
    Drawing::TextureBoard* GetStrip(int b) const { return m_strips[static_cast<size_t>(b)].Get(); }
    const std::vector<VoiceMenuItem>& GetItems() const { return m_items; }
    const std::vector<VoiceTimelineEvent>& GetTimeline() const { return m_timeline; }
    const Objects::Text& GetInformation() const { return m_information; }

private:
    void CountMenu();
    int CountDistinct(const char* column);
    void BindButtons();
    void RefreshCharacterUnlock();
    void RefreshVolumeUnlock();
    void DisableAllButtons();
    void LoadVolumes();
    void LoadMenu();
    void LoadTimeline(const std::string& voiceName);
    void ApplyTimeline(int32_t position);
    void LoadBackground(const VoiceVolume& volume);
    // The record of volume `id` of the current character; null when the
    // table has none.
    const VoiceVolume* FindVolume(int id) const;
    void LoadCharacter(const std::string& layer, const std::string& objectName);
    void ReleaseCharacter();
    void BuildTitleBoards();
    void ReleaseTitleBoards();
    void UncheckVoiceTitles();
    void ShowInformation(const std::string* text);
    Controls::Button* FindButton(const std::string& name) const;

    int m_currentCharacter = 0;
    int m_currentVolume = 0;
    int m_selectedVoice = 0;
    int m_characterCount = 0;
    int m_volumeCount = 0;
    int m_voiceCount = 0;
    std::vector<VoiceMenuItem> m_items;
    std::vector<VoiceVolume> m_volumes;
    std::vector<VoiceTimelineEvent> m_timeline;
    Drawing::OwnedBoard m_background;
    // Owned; deleted through ReleaseCharacter, which unsubscribes it first.
    Objects::Character* m_standing = nullptr;
    Objects::ObjectLoader m_loader;
    Objects::Text m_information;
    std::string m_shownInformation;
    std::string m_voiceName;
    std::array<Drawing::OwnedBoard, StripCount> m_strips;
    std::set<std::string> m_queryLogged;
    bool m_leaveAtFirstUpdate = false;
    bool m_noTextboxLogged = false;
    std::vector<std::pair<int, int>> m_longVolumesLogged;
};

} // namespace Scenes
