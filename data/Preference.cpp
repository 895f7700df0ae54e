/*
 * Holds the player's options and voice switches and moves them between this object and the save
 * database. Deserialize fills the fields from the "systemdata" row and clamps the ones that index
 * tables or pick buttons; Serialize writes them back as one UPDATE in a transaction. The
 * character-voice pair does the same for "charactervoicedata", one row per switch. ApplyVolumes
 * pushes the current steps and the full-screen choice to the sound and graphics singletons, and
 * the getters serve the switches to the audio side through IVoiceSwitchSource.
 */
#include "data/Preference.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "data/SQLiteConnection.h"
#include "data/SaveManager.h"
#include "data/SQLiteTransaction.h"
#include "debug/DebugManager.h"
#include "graphics/DirectXGraphics.h"
#include "util/FontExists.h"

namespace Variable {

double VolumeGain(int step)
{
    // Step 9 clamps to 6 and gives 1.0; step -1 clamps to 0 and gives 0.01.
    return VolumeTable[std::clamp(step, 0, 6)];
}

// The font flag is decided once, at construction: 1 when FontExists finds the named face.
Preference::Preference() : m_defaultFont(Utility::FontExists("メイリオ") ? 1 : 0) {}

Preference::~Preference() { ClearCharacterVoices(); }

void Preference::Reset()
{
    messagespeed = 2;
    automodespeed = 1;
    skipmode = 0;
    jumpmode = 1;
    selectstop = 1;
    fullscreen = 0;
    heroinefacevisible = 1;
    cursorautomode = 0;
    designcursor = 0;
    screenfade = 1;
    bgmvolume = 3;
    sevolume = 3;
    voicevolume = 3;
    voicebgmcontrol = 1;
}

void Preference::ApplyVolumes()
{
    // Each call is skipped when its singleton is absent; volumes go through VolumeGain, so a step
    // outside 0..6 still yields a gain from the table.
    if (Audio::SoundManager* sound = Audio::SoundManager::GetInstance()) {
        sound->SetChannelGain(0, VolumeGain(bgmvolume));
        sound->SetChannelGain(1, VolumeGain(sevolume));
        sound->SetChannelGain(2, VolumeGain(voicevolume));
    }
    if (Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance()) {
        graphics->SetFullscreenPreference(fullscreen != 0);
        graphics->ClearDeviceReady();
    }
}

bool Preference::Serialize(SQLite::Connection& save)
{
    // Prepared before the transaction: a failed prepare logs and returns without opening one.
    auto statement = save.Prepare(
        "UPDATE systemdata SET version = ?, lastsaveid = ?, lastquicksaveid = ?, messagespeed = ?, "
        "automodespeed = ?, skipmode = ?, jumpmode = ?, selectstop = ?, fullscreen = ?, heroinefacevisible = ?, "
        "cursorautomode = ?,designcursor = ?, screenfade = ?, bgmvolume = ?, sevolume = ?, voicevolume = ?, "
        "voicebgmcontrol = ? where id = 0");
    if (statement == nullptr) {
        Debug::DebugManager::Log("preference serialize error");
        return false;
    }
    // Index i binds to placeholder i + 1; the first value fills version with 0, and the count of
    // 17 matches the 17 placeholders.
    const int values[] = {0,         lastsaveid,     lastquicksaveid,   messagespeed,   automodespeed, skipmode,
                          jumpmode,  selectstop,     fullscreen,        heroinefacevisible, cursorautomode,
                          designcursor, screenfade,  bgmvolume,         sevolume,       voicevolume,   voicebgmcontrol};
    const bool written = SQLite::WriteInTransaction(save, "preference serialize", [&] {
        for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
            if (!statement->BindInt(i + 1, values[i]))
                return false;
        // An UPDATE of a missing row succeeds without storing anything: that
        // is a lost preference, not a save.
        return statement->Execute() && save.GetChanges() > 0;
    });
    if (!written)
        Debug::DebugManager::Log("preference serialize error");
    return written;
}

bool Preference::Deserialize(SQLite::Connection& save)
{
    auto statement = save.Prepare("SELECT * FROM systemdata");
    // At least 18 columns are needed because the last field comes from column 17. Only the first
    // row returned is read.
    if (statement == nullptr || !statement->Step() || statement->GetColumnCount() < 18) {
        Debug::DebugManager::Log("preference deserialize error");
        m_loaded = false;
        return false;
    }
    int* const fields[] = {&lastsaveid,   &lastquicksaveid, &messagespeed, &automodespeed,      &skipmode,
                           &jumpmode,     &selectstop,      &fullscreen,   &heroinefacevisible, &cursorautomode,
                           &designcursor, &screenfade,      &bgmvolume,    &sevolume,           &voicevolume,
                           &voicebgmcontrol};
    // Columns 0 and 1 are skipped, so lastsaveid comes from column 2 and voicebgmcontrol from
    // column 17.
    for (int i = 0; i < static_cast<int>(std::size(fields)); ++i)
        *fields[i] = statement->GetColumnInt(i + 2);
    // The next quick save goes to this id: a damaged or edited value must not
    // send quick saves outside the ring, over a player slot or a return point.
    if (lastquicksaveid != 0 && (lastquicksaveid < IO::SaveManager::kFirstQuickSaveId || lastquicksaveid > IO::SaveManager::kLastQuickSaveId)) {
        Debug::DebugManager::LogF("lastquicksaveid %d out of range, reset to 0", lastquicksaveid);
        lastquicksaveid = 0;
    }
    // The steps index the volume table and choose one button of the settings
    // screen each; a damaged or edited row must neither read past the table
    // nor be kept and written back as it was. Clamped, and logged by name.
    const struct {
        const char* name;
        int* field;
        int high;
    } steps[] = {{"messagespeed", &messagespeed, 3}, {"automodespeed", &automodespeed, 2},
                 {"bgmvolume", &bgmvolume, 6},       {"sevolume", &sevolume, 6},
                 {"voicevolume", &voicevolume, 6}};
    for (const auto& step : steps) {
        // A stored bgmvolume of 9 becomes 6 and is logged, and the clamped value is what a later
        // Serialize writes.
        const int clamped = std::clamp(*step.field, 0, step.high);
        if (clamped != *step.field)
            Debug::DebugManager::LogF("systemdata %s %d out of range (0..%d), clamped to %d", step.name, *step.field,
                                      step.high, clamped);
        *step.field = clamped;
    }
    // Set only after every clamp, so IsLoaded means a complete, bounded row was read.
    m_loaded = true;
    return true;
}

bool Preference::DeserializeCharacterVoices(SQLite::Connection& save)
{
    auto statement = save.Prepare("SELECT play, name FROM charactervoicedata");
    if (statement == nullptr) {
        Debug::DebugManager::Log("deserialize charactervoice error");
        m_voicesLoaded = false;
        return false;
    }
    std::vector<CharacterVoice> voices;
    while (statement->Step()) {
        CharacterVoice voice;
        voice.play = statement->GetColumnInt(0);
        voice.name = statement->GetColumnText(1);
        voices.push_back(std::move(voice));
    }
    // Step returning false can mean the rows ended or an error; HasFailed tells them apart, and on
    // error the previous list is kept.
    if (statement->HasFailed()) {
        Debug::DebugManager::Log("deserialize charactervoice error");
        m_voicesLoaded = false;
        return false;
    }
    m_voices = std::move(voices);
    m_voicesLoaded = true;
    return true;
}

bool Preference::SerializeCharacterVoices(SQLite::Connection& save)
{
    auto statement = save.Prepare("UPDATE charactervoicedata set play = ? where name = ?");
    if (statement == nullptr) {
        Debug::DebugManager::Log("serialize charactervoice error");
        return false;
    }
    // All switches or none: a failure part-way rolls every one back.
    const bool written = SQLite::WriteInTransaction(save, "charactervoice serialize", [&] {
        for (const CharacterVoice& voice : m_voices) {
            // The one prepared statement is reset before each row so it can be bound and executed
            // again.
            statement->Reset();
            if (!statement->BindInt(1, voice.play) || !statement->BindText(2, voice.name) || !statement->Execute())
                return false;
        }
        return true;
    });
    if (!written)
        Debug::DebugManager::Log("serialize charactervoice error");
    return written;
}

std::string Preference::GetCharacterVoiceName(int index) const
{
    // An out-of-range index gets an empty name here and play 1 (heard) from GetCharacterVoicePlay.
    if (index < 0 || index >= static_cast<int>(m_voices.size()))
        return {};
    return m_voices[static_cast<size_t>(index)].name;
}

int Preference::GetCharacterVoicePlay(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_voices.size()))
        return 1;
    return m_voices[static_cast<size_t>(index)].play;
}

} // namespace Variable
