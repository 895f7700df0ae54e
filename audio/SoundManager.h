#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/SoundTimer.h"
#include "audio/SoundType.h"
#include "audio/VoiceSwitches.h"
#include "util/Singleton.h"

namespace Platform {
class AudioMixer;
class AudioDevice;
} // namespace Platform

namespace SQLite {
class Connection;
} // namespace SQLite

namespace Audio {

class IVoiceSwitchSource;
class Sound;

// The single owner of every sound in play. Callers name a sound by its file
// name without folder or extension and its channel (music, effect, voice);
// the manager finds the file, keeps one Sound per name, applies the channel
// gains and the voice switches, feeds lip-sync listeners and saves the sounds
// of a play state. A 50 ms timer reaps finished sounds, runs volume slides and
// lowers music under voices.
//
// Thread use: the main thread calls every public operation; the timer thread
// runs TimerProc. Both take the manager's re-entrant lock, always before a
// sound's own lock, which nobody else takes while the sound is the
// manager's: a sound's decoder hands its blocks over through atomics. Opening
// a sound (which decodes its head) and closing one (which joins its threads)
// are done outside the manager's lock, on a sound no other thread can reach.
class SoundManager : public Utility::Singleton<SoundManager> {
public:
    // Told the level of a sound it subscribed to, on the main thread. A
    // position of -1 with level 0 says the sound finished and was deleted.
    class IGainListener {
    public:
        virtual ~IGainListener() = default;
        virtual void OnGain(uint16_t level, int32_t position) = 0;
    };

    // How sound time runs.
    enum class ClockMode {
        Device,  // an audio device, or silent on the real clock when none opens; 50 ms timer thread
        Silent,  // no device at all: silent on the real clock; 50 ms timer thread
        Manual,  // no threads: Pump advances sound time to the engine clock (tests, tools)
    };

    struct Options {
        ClockMode clock = ClockMode::Device;
        int outputRate = 44100;
    };

    static constexpr uint32_t kTimerPeriodMs = 50;

    SoundManager();
    ~SoundManager() override;

    // Opens the sound output and starts the 50 ms timer; all channel gains 1.0.
    // Without options, the process's default options (SetDefaultOptions).
    void Initialize();
    void Initialize(const Options& options);
    bool IsInitialized() const;
    // The options Initialize() takes from now on: a test or tool that starts
    // the whole engine picks the manual clock here, before the scene manager
    // makes the sound manager. ResetDefaultOptions brings back the device.
    static void SetDefaultOptions(const Options& options);
    static void ResetDefaultOptions();

    // Loading and releasing. A Load of a sound prefetched under that name
    // and type takes the opened sound instead of opening the file.
    bool Load(const std::string& name, int type, bool ignoreLoopPoints, bool autoDelete);
    // Read-ahead of a sound a coming tag loads: opened here, on the calling
    // thread (the script's parse worker), its head or all of it decoded, and
    // kept for that Load, so the frame of the tag opens nothing. The newest
    // kMaxPrepared are kept, of them at most kMaxPreparedMusic songs (a song
    // fills a buffer as long as itself). A file that does not open is not
    // kept and not logged here: the Load tries it again and logs what it
    // finds. Nothing for a name already kept, a bad name or type, or after
    // the manager began to close.
    static constexpr size_t kMaxPrepared = 6;
    static constexpr size_t kMaxPreparedMusic = 2;
    void Prefetch(const std::string& name, int type);
    // Whether a prefetched sound of that name and type waits for its Load.
    bool IsPrepared(const std::string& name, int type);
    void Release(const std::string& name);
    void ReleaseType(int type);
    void ReleaseAll();
    bool Exists(const std::string& name);
    float GetLength(const std::string& name);

    // Playing.
    void Play(const std::string& name, bool loop);
    void PlayType(int type, bool playOnce);
    void ResumeSe();
    void Stop(const std::string& name);
    void StopType(int type);
    void StopSeExcept(const std::vector<std::string>& names);
    void PauseType(int type);
    void PauseSeExcept(const std::vector<std::string>& names);

    // Volumes.
    void SetChannelGain(int type, double gain);
    double GetChannelGain(int type);
    bool SetVolume(const std::string& name, double gain);
    bool IsVoiceEnabled(const std::string& voiceName);
    void FadeIn(const std::string& name, uint32_t milliseconds);
    void FadeOut(const std::string& name, uint32_t milliseconds);
    void FadeOutType(int type, uint32_t milliseconds);
    // -10000 below gain 0.1, otherwise gain x 3000 - 3000 truncated.
    static int GainToVolume(double gain);

    // Lip sync. Listeners unsubscribe before they are deleted; a finished
    // sound's end notice is queued and delivered by NotifyGainListeners on
    // the main thread, never to a listener that unsubscribed meanwhile.
    void AddGainListener(const std::string& name, IGainListener* listener);
    void RemoveGainListener(IGainListener* listener);
    void NotifyGainListeners();

    // Play states: the "sounddata" rows of a playdata id.
    // The saved sounds of a play state; false (logged) when they could not
    // all be written, and the old rows stay.
    bool Serialize(SQLite::Connection& connection, int playdataId);
    void Deserialize(SQLite::Connection& connection, int playdataId);

    // The file of a sound: music and effects below the sound folder in
    // "BGM/" or "SE/", voices below the resource folder in "Voice%02d/" by
    // their first letter, or "VoiceEx/".
    std::string MakeSoundPath(int type, const std::string& name) const;

    // One 50 ms tick: reaping, volume slides, voice volumes, music lowering.
    void TimerProc();

    // Manual clock: renders the sound time that has passed on the engine
    // clock since the last call and runs the ticks that fell due. The mixed
    // output is appended to out when given. Each sound is decoded whole
    // before its time is rendered.
    void Pump(std::vector<int16_t>* out = nullptr);

    // Hooks for what lives above the sound layer.
    // The voice switches of the player's preference (null: every voice
    // plays). Read on the main thread; changes reach the timer's voice
    // volumes with the next lip-sync feed.
    void SetVoiceSwitchSource(const IVoiceSwitchSource* source);
    // Called with the music name in ASCII upper case whenever music is loaded,
    // to mark it heard (the system variable of that name).
    void SetMusicHeardHook(std::function<void(const std::string&)> hook);
    // System/BgmFadeWhenPlayVoice; taken from the settings at Initialize.
    void SetBgmFadeWhenPlayVoice(int value);

    // Queries for screens and tests.
    // The sound loaded under a name, and the one opened ahead of its Load
    // under a name and type; null when there is none. Only for telling which
    // copy a Load took: another thread may close it at any time.
    const Sound* Find(const std::string& name);
    const Sound* FindPrepared(const std::string& name, int type);
    int GetVolume(const std::string& name);
    int GetState(const std::string& name);
    int32_t GetPosition(const std::string& name);
    bool IsStopped(const std::string& name);
    // True once the sound's decoding has finished (at once for a short one);
    // false for a name not loaded.
    bool IsDecoded(const std::string& name);
    // How far into the sound its decoded samples reach, in milliseconds; 0
    // for a name not loaded.
    uint32_t GetDecodedPosition(const std::string& name);
    bool IsMusicLowered();
    // The music a player hears: the music sound that plays, neither paused
    // nor fading out; empty when none does.
    std::string GetPlayingMusic();
    Platform::AudioMixer* GetMixer() const { return m_mixer.get(); }

private:
    struct Slide {
        Sound* sound;
        int step;
        int target;  // -5000 marks a fade-out, which stops the sound at the end
    };

    // A sound opened ahead of its Load.
    struct Prepared {
        std::string name;
        int type;
        std::unique_ptr<Sound> sound;
    };
    // Takes the prefetched entry of the name and type; false when none.
    bool TakePrepared(const std::string& name, int type, std::unique_ptr<Sound>& sound);
    void ClosePrepared();

    Sound* FindLocked(const std::string& name) const;
    // Takes a sound out of the manager (its slides and listeners go); the
    // caller closes it once the lock is released.
    std::unique_ptr<Sound> TakeLocked(const std::string& name);
    static void CloseAll(std::vector<std::unique_ptr<Sound>>& sounds);
    void RemoveSlidesLocked(const Sound* sound);
    void RemoveSubscriptionsLocked(const Sound* sound);
    void FadeOutLocked(Sound* sound, uint32_t milliseconds);
    int VolumeForLocked(const std::string& name, const Sound& sound);
    bool HasSlideLocked(const Sound* sound) const;
    // Appends a slide, replacing the sound's slides that run the other way.
    void AddSlideLocked(Sound* sound, int step, int target);
    // The volume a sound is heard at: its channel's, or a muted voice's.
    int HeardVolumeLocked(const std::string& name, const Sound& sound) const;
    // Copies the source's switches for the timer; main thread only.
    void RefreshVoiceSwitches();
    bool IsVoiceEnabledLocked(const std::string& voiceName) const;

    void ReapFinished(std::vector<std::unique_ptr<Sound>>& reaped);
    void UpdateFades();
    void UpdateVoiceVolumes();
    void UpdateBgmDucking();

    mutable std::recursive_mutex m_lock;
    int m_musicLowered = 0;
    std::unique_ptr<Platform::AudioMixer> m_mixer;
    std::unique_ptr<Platform::AudioDevice> m_device;
    double m_channelGains[kSoundTypeCount] = {1.0, 1.0, 1.0};
    std::map<std::string, std::unique_ptr<Sound>> m_sounds;
    // Prefetched sounds, oldest first; their own lock, never held with
    // m_lock, so the parse worker never waits for the timer or the frame.
    std::mutex m_preparedLock;
    std::deque<Prepared> m_prepared;
    bool m_preparedClosed = false;
    std::multimap<Sound*, IGainListener*> m_gainListeners;
    std::list<Slide> m_slides;
    std::deque<IGainListener*> m_endNotices;

    const IVoiceSwitchSource* m_voiceSwitchSource = nullptr;  // main thread only
    VoiceSwitches m_voiceSwitches;  // the copy the timer reads, under the lock
    std::function<void(const std::string&)> m_musicHeard;
    int m_bgmFadeWhenPlayVoice = 0;

    ClockMode m_clockMode = ClockMode::Device;
    SoundTimer m_timer;
    bool m_pumpStarted = false;
    uint32_t m_pumpLastMs = 0;
    uint64_t m_pumpElapsedMs = 0;
    uint64_t m_pumpRenderedFrames = 0;
    uint64_t m_pumpTicks = 0;
};

} // namespace Audio
