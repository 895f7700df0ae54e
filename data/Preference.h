#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/IVoiceSwitchSource.h"
#include "util/Singleton.h"

namespace SQLite { class Connection; }

namespace Variable {

// The gains of the seven volume steps. Step 0 is quiet, not silent.
constexpr double VolumeTable[7] = {0.01, 0.21, 0.41, 0.61, 0.71, 0.81, 1.0};
// The gain of a volume step; a step outside 0..6 is clamped.
double VolumeGain(int step);

// Every option the player can change on the settings screen, the last used
// save slots and the per-character voice switches. Stored in the save
// database: row 0 of "systemdata" and the rows of "charactervoicedata".
class Preference : public Utility::Singleton<Preference>, public Audio::IVoiceSwitchSource {
public:
    struct CharacterVoice {
        std::string name;  // a character, several aliases joined by "&", or "Other"
        int play = 1;      // 1 heard, 0 muted
    };

    Preference();
    ~Preference() override;

    // Restores the player options; save ids, font flag, voices and the
    // all-voices flag stay.
    void Reset();
    // Channel gains from the volume steps, then asks the next frame to reset
    // the device into the window or full-screen mode now chosen.
    void ApplyVolumes();

    // "systemdata" row 0. Serialize is an UPDATE: when no row changed (the row
    // is missing) it logs and returns false. Deserialize clamps the message
    // speed to 0..3, the auto speed to 0..2 and the volume steps to 0..6,
    // logging each value it changes, and returns false when nothing could be
    // read.
    bool Serialize(SQLite::Connection& save);
    bool Deserialize(SQLite::Connection& save);
    bool SerializeCharacterVoices(SQLite::Connection& save);
    bool DeserializeCharacterVoices(SQLite::Connection& save);

    std::string GetCharacterVoiceName(int index) const override;
    int GetCharacterVoicePlay(int index) const override;
    bool AllVoicesEnabled() const override { return allvoices != 0; }
    void ClearCharacterVoices() { m_voices.clear(); }
    std::vector<CharacterVoice>& GetCharacterVoices() { return m_voices; }
    const std::vector<CharacterVoice>& GetCharacterVoices() const { return m_voices; }

    // False when the row could not be read at start-up: writing the defaults
    // back at shutdown would overwrite what the player saved.
    bool IsLoaded() const { return m_loaded; }
    bool AreVoicesLoaded() const { return m_voicesLoaded; }
    // 1 when the face "メイリオ" is installed.
    int GetDefaultFontFlag() const { return m_defaultFont; }

    int messagespeed = 2;
    int automodespeed = 1;
    int skipmode = 0;
    int jumpmode = 1;
    int selectstop = 1;
    int fullscreen = 0;
    int heroinefacevisible = 1;
    int cursorautomode = 0;
    int designcursor = 0;
    int screenfade = 1;
    int bgmvolume = 3;
    int sevolume = 3;
    int voicevolume = 3;
    int voicebgmcontrol = 1;
    int lastsaveid = 0;
    int lastquicksaveid = 0;
    // 1: every voice plays regardless of the switches. Not stored.
    int allvoices = 1;

private:
    std::vector<CharacterVoice> m_voices;
    int m_defaultFont = 0;
    bool m_loaded = true;
    bool m_voicesLoaded = true;
};

} // namespace Variable
