#pragma once

#include <array>
#include <string>
#include <vector>

#include "controls/MultiSelect.h"
#include "controls/VolumeSlider.h"
#include "scene/Scene.h"

namespace Variable { class Preference; }

namespace Scenes {

// The settings screen: the player's options as on/off and choice groups,
// three seven-step volume bars and one voice switch per character. It keeps
// the values it opened with, asks whether to keep changes on leaving, can
// restore the defaults, and writes the options, the voice switches and the
// read-text marks to the save database. Full screen, music and effect
// volumes, cursor-auto and the designed cursor are written at once.
class ConfigScene : public Scene {
public:
    enum Group {
        MessageSpeed, AutoSpeed, Skip, Jump, ChoiceStop, FullScreen, HeroineFace, CursorAuto, DesignCursor,
        ScreenFade, GroupCount
    };
    enum Bar { BgmBar, SeBar, VoiceBar, BarCount };
    static constexpr int MaxCharacters = 12;
    static constexpr int MenuCaptions = 11;
    static constexpr int CaptionStep = 20;
    static constexpr int CharacterLabels = 7;
    enum PendingAction { None = 0, ToTitle = 1, Return = 2 };

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;
    void Back(Controls::Control* sender) override;
    void OnDialogResult(const std::string& name, int result) override;

    void LoadFromPreference();
    void SaveToPreference();
    void CreateSwitchGroups();
    void CreateVolumeSliders();
    void TakeSnapshot(std::vector<int>& snapshot) const;
    void RestoreSnapshot();
    bool HasChanges() const;
    void UpdateExplanation();
    void OnCharacterClicked(Controls::Control* control);
    void OnResetClicked(Controls::Control* control);
    void OnValueChangedApply(Controls::Control* control);
    void OnValueChangedSave(Controls::Control* control);

    // The character switches in use: `Config`/`CharacterCount`, within 0..12.
    int GetCharacterCount() const { return m_characterCount; }
    Controls::MultiSelect& GetGroup(int group) { return m_groups[static_cast<size_t>(group)]; }
    Controls::MultiSelect& GetCharacterGroup(int k) { return m_characters[static_cast<size_t>(k - 1)]; }
    Controls::VolumeSlider& GetBar(int bar) { return m_bars[static_cast<size_t>(bar)]; }
    // False for a group the layout lacks a button of: it neither shows nor stores.
    bool IsGroupInUse(int group) const { return m_groupInUse[static_cast<size_t>(group)]; }

private:
    // Adds the buttons; false, logged, unless every one was found.
    bool AddGroup(Controls::MultiSelect& group, const std::vector<std::string>& names);
    // The preference fields the snapshot's entries show, in snapshot order;
    // null for an entry that stores nothing (a group the layout lacks, a
    // character past the voice list).
    std::vector<int*> SnapshotFields(Variable::Preference& preference);
    // What a control's value stores in its field; the field as it is when
    // the value names no choice.
    int StoredValue(size_t entry, int value, int current) const;
    void GoToTitle();

    std::array<Controls::MultiSelect, GroupCount> m_groups;
    std::array<bool, GroupCount> m_groupInUse{};
    std::array<Controls::MultiSelect, MaxCharacters> m_characters;
    std::array<bool, MaxCharacters> m_characterInUse{};
    std::array<Controls::VolumeSlider, BarCount> m_bars;
    std::vector<int> m_snapshot;
    // The fields as they were when the screen opened, in snapshot order: a
    // control that shows its opening value stores this, so that a value no
    // control can show (out of range, damaged) comes back as it was.
    std::vector<int> m_openingValues;
    int m_pending = None;
    int m_characterCount = 0;
};

} // namespace Scenes
