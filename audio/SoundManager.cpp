/*
 * Keeps the loaded sounds in a map from name to Sound and drives them by name or by type: loading
 * a file from the folder of its type, play, pause, stop, volumes and queries. One mutex, m_lock,
 * guards the map together with the volume slides, the gain listeners, the queued end notices, the
 * voice switches and the music hook. Calls that can block, such as opening, closing, running the
 * music hook and telling listeners, happen outside that lock: a sound is either opened before it
 * enters the map or taken out of the map before it is closed. Initialize must run first, since
 * Load fails until a mixer exists. In manual clock mode no device or timer runs, and Pump renders
 * the mixer and calls TimerProc as simulated time passes.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <cstdio>

#include "audio/IVoiceSwitchSource.h"
#include "audio/Sound.h"
#include "data/FileManager.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "platform/AudioDevice.h"
#include "platform/AudioMixer.h"
#include "platform/Clock.h"

namespace Audio {

namespace {

// Only the ASCII bytes a to z change, so the bytes of a multi-byte UTF-8 character pass through
// untouched.
std::string AsciiUpper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Strips spaces, tabs, CR and LF from both ends, so "  ab \n" becomes "ab"; an empty or all-blank
// text gives an empty string.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The aliases of one voice-switch entry: "aa&ab" names two, "aa" one.
std::vector<std::string> SplitAliases(const std::string& entry)
{
    std::vector<std::string> aliases;
    size_t start = 0;
    // Each pass takes the text up to the next '&' (or to the end), trims it and drops it when
    // empty, so " aa & &ab" gives "aa" and "ab", and "&" gives nothing.
    for (;;) {
        const size_t amp = entry.find('&', start);
        std::string part = Trim(entry.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
        if (!part.empty())
            aliases.push_back(std::move(part));
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
    return aliases;
}

// An exact, case-sensitive match against each name in turn.
bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

SoundManager::SoundManager() = default;

SoundManager::~SoundManager()
{
    // The tick touches the sounds: stop it before they go.
    m_timer.Stop();
    ClosePrepared();
    ReleaseAll();
    // The device was built on *m_mixer, so it is closed and destroyed before the mixer. The
    // sounds, both read-ahead and loaded, were closed before the device.
    if (m_device)
        m_device->Close();
    m_device.reset();
    m_mixer.reset();
}

namespace {
// One set of options is shared by every manager. Initialize() without arguments reads it at that
// moment, so SetDefaultOptions takes effect only if called before that.
SoundManager::Options& DefaultOptions()
{
    static SoundManager::Options options;
    return options;
}
} // namespace

void SoundManager::SetDefaultOptions(const Options& options) { DefaultOptions() = options; }

void SoundManager::ResetDefaultOptions() { DefaultOptions() = Options{}; }

void SoundManager::Initialize()
{
    Initialize(DefaultOptions());
}

void SoundManager::Initialize(const Options& options)
{
    // m_mixer doubles as the initialized mark: a second call returns here and ignores its options.
    if (m_mixer)
        return;
    m_clockMode = options.clock;
    m_mixer = std::make_unique<Platform::AudioMixer>(options.outputRate);
    if (const auto* settings = Setting::SettingManager::GetInstance())
        m_bgmFadeWhenPlayVoice = settings->System.BgmFadeWhenPlayVoice;
    for (int type = 0; type < kSoundTypeCount; ++type)
        SetChannelGain(type, 1.0);
    // Manual mode stops here with no device and no timer; Pump then does the rendering and the
    // ticking.
    if (m_clockMode == ClockMode::Manual)
        return;
    m_device = std::make_unique<Platform::AudioDevice>(*m_mixer);
    if (m_clockMode == ClockMode::Silent)
        m_device->OpenSilent();
    else
        m_device->Open();
    m_timer.Start(std::chrono::milliseconds(kTimerPeriodMs), [this] { TimerProc(); });
}

bool SoundManager::IsInitialized() const
{
    return m_mixer != nullptr;
}

// A linear map of gain to volume: 1.0 gives 0, 0.5 gives -1500 and 0.1 gives -2700. Below 0.1 it
// drops straight to -10000, the value this file also uses for a muted voice and an unknown sound.
int SoundManager::GainToVolume(double gain)
{
    if (gain < 0.1)
        return -10000;
    return static_cast<int>(gain * 3000.0 - 3000.0);
}

// A voice goes into a folder chosen by the first letter of its name, case ignored: "aki01" starts
// with 'A' (65), so 65 - 64 = 1 gives "Voice01/aki01.ogg" under the resource folder. A name
// starting with anything other than a letter goes to "VoiceEx/". BGM goes to "BGM/" and every
// other type to "SE/". Fixed folders stand in when no FileManager instance exists.
std::string SoundManager::MakeSoundPath(int type, const std::string& name) const
{
    const IO::FileManager* files = IO::FileManager::GetInstance();
    if (type == Voice) {
        const char first = name.empty() ? '\0' : AsciiUpper(name.substr(0, 1))[0];
        char folder[16];
        if (first >= 'A' && first <= 'Z')
            std::snprintf(folder, sizeof folder, "Voice%02d/", first - 64);
        else
            std::snprintf(folder, sizeof folder, "VoiceEx/");
        const std::string base = files ? files->GetPath(IO::FolderKind::Resource) : std::string("Resource/");
        return base + folder + name + ".ogg";
    }
    const std::string base = files ? files->GetPath(IO::FolderKind::Sound) : std::string("Resource/Sound/");
    return base + (type == Bgm ? "BGM/" : "SE/") + name + ".ogg";
}

Sound* SoundManager::FindLocked(const std::string& name) const
{
    const auto it = m_sounds.find(name);
    return it == m_sounds.end() ? nullptr : it->second.get();
}

bool SoundManager::Load(const std::string& name, int type, bool ignoreLoopPoints, bool autoDelete)
{
    if (name.empty() || !m_mixer)
        return false;
    if (!IsValidSoundType(type)) {
        // Only a damaged saved row can ask for another channel: it has no folder.
        Debug::DebugManager::LogF("SoundManager: unknown sound type %d.(%s)\n", type, name.c_str());
        Debug::DebugManager::LogF("サウンドファイルの読み込みに失敗しました。(%s)", name.c_str());
        return false;
    }
    // A name comes from scripts and saved rows: it names a file inside its
    // folder and may not climb out of it.
    std::string normalized;
    if (!IO::FileManager::NormalizeResourceName(name, normalized)) {
        Debug::DebugManager::LogF("SoundManager: bad sound name.(%s)\n", name.c_str());
        Debug::DebugManager::LogF("サウンドファイルの読み込みに失敗しました。(%s)", name.c_str());
        return false;
    }
    Release(name);
    if (type == Bgm) {
        ReleaseType(Bgm);
        // With an older sound under this name gone, and for BGM every other BGM too, at most one
        // music sound stays loaded. The hook is copied under the lock and called outside it, so it
        // may call back into the manager without deadlocking on the non-recursive mutex.
        std::function<void(const std::string&)> heard;
        {
            std::lock_guard lock(m_lock);
            heard = m_musicHeard;
        }
        if (heard)
            heard(AsciiUpper(name));
    }

    // Opening decodes a short sound whole and a longer one's head: done
    // outside the lock, as the sound is not shared yet and the
    // timer must not wait for it; the read-ahead may have done it already.
    std::unique_ptr<Sound> sound;
    // A read-ahead sound is used only when loop points are kept; a load that ignores them always
    // opens the file afresh.
    const bool prepared = !ignoreLoopPoints && TakePrepared(name, type, sound);
    if (!prepared) {
        sound = std::make_unique<Sound>(type);
        if (!sound->Open(*m_mixer, MakeSoundPath(type, name), ignoreLoopPoints))
            sound.reset();
    }
    if (sound == nullptr) {
        Debug::DebugManager::LogF("サウンドファイルの読み込みに失敗しました。(%s)", name.c_str());
        return false;
    }
    sound->SetAutoDelete(autoDelete);

    // This takes m_lock itself, so it runs before the lock below. With fresh switches, a voice
    // that has been switched off is loaded at -10000.
    RefreshVoiceSwitches();
    std::unique_ptr<Sound> replaced;
    {
        std::lock_guard lock(m_lock);
        sound->SetVolume(VolumeForLocked(name, *sound));
        // Another caller may have loaded the same name since Release above; that sound is swapped
        // out here and closed outside the lock.
        replaced = TakeLocked(name);
        m_sounds.emplace(name, std::move(sound));
    }
    if (replaced)
        replaced->Close();
    return true;
}

// A voice is silenced when its voice switch is off; every other sound takes its channel's gain.
int SoundManager::VolumeForLocked(const std::string& name, const Sound& sound)
{
    const int type = sound.GetType();
    if (type == Voice)
        return IsVoiceEnabledLocked(name) ? GainToVolume(m_channelGains[Voice]) : -10000;
    return GainToVolume(m_channelGains[type]);
}

void SoundManager::RemoveSlidesLocked(const Sound* sound)
{
    m_slides.remove_if([sound](const Slide& slide) { return slide.sound == sound; });
}

void SoundManager::RemoveSubscriptionsLocked(const Sound* sound)
{
    m_gainListeners.erase(const_cast<Sound*>(sound));
}

// Removing the sound's listeners and slides together with its entry in the map leaves no Sound
// pointer in those lists once the caller closes and frees it.
std::unique_ptr<Sound> SoundManager::TakeLocked(const std::string& name)
{
    const auto it = m_sounds.find(name);
    if (it == m_sounds.end())
        return nullptr;
    std::unique_ptr<Sound> sound = std::move(it->second);
    m_sounds.erase(it);
    RemoveSubscriptionsLocked(sound.get());
    RemoveSlidesLocked(sound.get());
    return sound;
}

void SoundManager::CloseAll(std::vector<std::unique_ptr<Sound>>& sounds)
{
    // Closing stops the sound and joins its threads, which may be inside a
    // block's decoding: done without the manager's lock, so no other call
    // waits.
    for (auto& sound : sounds)
        sound->Close();
    // Each sound is destroyed here, only after its Close has returned.
    sounds.clear();
}

void SoundManager::Release(const std::string& name)
{
    std::vector<std::unique_ptr<Sound>> taken;
    {
        std::lock_guard lock(m_lock);
        if (auto sound = TakeLocked(name))
            taken.push_back(std::move(sound));
    }
    CloseAll(taken);
}

void SoundManager::ReleaseType(int type)
{
    std::vector<std::unique_ptr<Sound>> taken;
    {
        std::lock_guard lock(m_lock);
        // Names are collected first because TakeLocked erases entries from m_sounds, which would
        // break the iteration over it.
        std::vector<std::string> names;
        for (const auto& [name, sound] : m_sounds) {
            if (sound->GetType() == type)
                names.push_back(name);
        }
        for (const auto& name : names)
            taken.push_back(TakeLocked(name));
    }
    CloseAll(taken);
}

void SoundManager::ReleaseAll()
{
    std::vector<std::unique_ptr<Sound>> taken;
    {
        std::lock_guard lock(m_lock);
        // Everything is dropped at once here rather than through TakeLocked for each name.
        m_slides.clear();
        m_gainListeners.clear();
        for (auto& [name, sound] : m_sounds)
            taken.push_back(std::move(sound));
        m_sounds.clear();
    }
    CloseAll(taken);
}

bool SoundManager::Exists(const std::string& name) { return Find(name) != nullptr; }

const Sound* SoundManager::Find(const std::string& name)
{
    std::lock_guard lock(m_lock);
    return FindLocked(name);
}

float SoundManager::GetLength(const std::string& name)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    return sound ? sound->GetLength() : 0.0f;
}

void SoundManager::Play(const std::string& name, bool loop)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    if (!sound)
        return;
    if (!sound->IsPaused())
        sound->Rewind();
    // A sound cut short by a quick fade-out counts as finished; playing it
    // again must not get it reaped while it plays.
    sound->SetFinished(false);
    // Unless paused, the sound was rewound above, so a paused sound resumes where it stopped. BGM
    // records loop flag 1 whatever loop was; other types record the loop they were given.
    if (sound->GetType() == Bgm) {
        sound->Play(loop);
        sound->SetLoopFlag(1);
    } else {
        sound->Play(loop);
        sound->SetLoopFlag(loop ? 1 : 0);
    }
}

void SoundManager::PlayType(int type, bool playOnce)
{
    std::lock_guard lock(m_lock);
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() != type)
            continue;
        sound->SetFinished(false);
        // playOnce turns looping off; otherwise BGM always loops and other sounds loop only when
        // their flag was 1. There is no rewind here, so a paused sound resumes in place.
        const bool loop = !playOnce && (type == Bgm || sound->GetLoopFlag() == 1);
        sound->Play(loop);
        sound->SetLoopFlag(loop ? 1 : 0);
    }
}

void SoundManager::ResumeSe()
{
    std::lock_guard lock(m_lock);
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() != Se || !sound->IsPaused())
            continue;
        // Only paused sound effects restart, each looping as its stored flag says; the flag is
        // then stored again as exactly 0 or 1.
        const int loopFlag = sound->GetLoopFlag();
        sound->Play(loopFlag == 1);
        sound->SetLoopFlag(loopFlag == 1 ? 1 : 0);
    }
}

void SoundManager::Stop(const std::string& name)
{
    std::lock_guard lock(m_lock);
    if (Sound* sound = FindLocked(name))
        sound->Stop();
}

void SoundManager::StopType(int type)
{
    std::lock_guard lock(m_lock);
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() == type)
            sound->Stop();
    }
}

void SoundManager::StopSeExcept(const std::vector<std::string>& names)
{
    std::lock_guard lock(m_lock);
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() == Se && !Contains(names, name))
            sound->Stop();
    }
}

void SoundManager::PauseType(int type)
{
    std::lock_guard lock(m_lock);
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() == type)
            sound->Pause();
    }
}

void SoundManager::PauseSeExcept(const std::vector<std::string>& names)
{
    std::lock_guard lock(m_lock);
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() == Se && !Contains(names, name))
            sound->Pause();
    }
}

void SoundManager::SetChannelGain(int type, double gain)
{
    // The negated range test also rejects NaN, since every comparison with NaN is false. The new
    // volume is applied to each loaded sound of that type.
    if (!IsValidSoundType(type) || !(gain >= 0.0 && gain <= 1.0))
        return;
    std::lock_guard lock(m_lock);
    m_channelGains[type] = gain;
    const int volume = GainToVolume(gain);
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() == type)
            sound->SetVolume(volume);
    }
}

double SoundManager::GetChannelGain(int type)
{
    if (!IsValidSoundType(type))
        return 0.0;
    std::lock_guard lock(m_lock);
    return m_channelGains[type];
}

bool SoundManager::SetVolume(const std::string& name, double gain)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    if (!sound)
        return false;
    // The gain is not checked or combined with the channel gain; it becomes the sound's volume
    // directly.
    sound->SetVolume(GainToVolume(gain));
    return true;
}

bool SoundManager::IsVoiceEnabled(const std::string& voiceName)
{
    RefreshVoiceSwitches();
    std::lock_guard lock(m_lock);
    return IsVoiceEnabledLocked(voiceName);
}

// The source is read outside the lock; the finished copy replaces the switches under it. Names are
// read from index 0 until the first empty name.
void SoundManager::RefreshVoiceSwitches()
{
    if (!m_voiceSwitchSource)
        return;
    VoiceSwitches copy;
    copy.allVoices = m_voiceSwitchSource->AllVoicesEnabled();
    for (int index = 0;; ++index) {
        std::string name = m_voiceSwitchSource->GetCharacterVoiceName(index);
        if (name.empty())
            break;
        copy.entries.push_back({std::move(name), m_voiceSwitchSource->GetCharacterVoicePlay(index)});
    }
    std::lock_guard lock(m_lock);
    m_voiceSwitches = std::move(copy);
}

bool SoundManager::IsVoiceEnabledLocked(const std::string& voiceName) const
{
    // Without "all voices", the first entry with an alias found anywhere inside the voice name
    // decides, in list order. For entries "aa&ab" (off) and "Other" (on), "ab_012" contains "ab"
    // and is muted, while "zz_001" falls back to "Other" and plays. With no match and no "Other",
    // the voice plays.
    if (m_voiceSwitches.allVoices)
        return true;
    const VoiceSwitches::Entry* other = nullptr;
    for (const VoiceSwitches::Entry& entry : m_voiceSwitches.entries) {
        // The list ends at the first entry without a name.
        if (entry.name.empty())
            break;
        if (entry.name == "Other") {
            if (!other)
                other = &entry;
            continue;
        }
        // Names are UTF-8, where a byte-wise search cannot match inside a
        // character.
        for (const std::string& alias : SplitAliases(entry.name)) {
            if (voiceName.find(alias) != std::string::npos)
                return entry.play != 0;
        }
    }
    if (other)
        return other->play != 0;
    return true;
}

void SoundManager::AddGainListener(const std::string& name, IGainListener* listener)
{
    if (!listener)
        return;
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    if (!sound)
        return;
    // The same listener is not added twice for one sound, though one sound may have several
    // listeners and one listener several sounds.
    const auto range = m_gainListeners.equal_range(sound);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == listener)
            return;
    }
    m_gainListeners.emplace(sound, listener);
}

void SoundManager::RemoveGainListener(IGainListener* listener)
{
    std::lock_guard lock(m_lock);
    for (auto it = m_gainListeners.begin(); it != m_gainListeners.end();) {
        if (it->second == listener)
            it = m_gainListeners.erase(it);
        else
            ++it;
    }
    // Queued end notices for this listener are dropped as well, so it is not called after it has
    // been removed.
    m_endNotices.erase(std::remove(m_endNotices.begin(), m_endNotices.end(), listener), m_endNotices.end());
}

void SoundManager::NotifyGainListeners()
{
    // Once a frame or so on the main thread: the timer's copy of the voice
    // switches follows the preference from here.
    RefreshVoiceSwitches();

    // End notices first: they were queued by the timer thread and belong to
    // the main thread, like every other notice. A listener may unsubscribe
    // others while it is told, so each notice is taken under the lock.
    for (;;) {
        IGainListener* listener = nullptr;
        {
            std::lock_guard lock(m_lock);
            if (m_endNotices.empty())
                break;
            listener = m_endNotices.front();
            m_endNotices.pop_front();
        }
        listener->OnGain(0, -1);
    }

    // Level and position are read under the lock into a snapshot; each listener is then called
    // outside the lock so it can call back into the manager.
    struct Notice {
        Sound* sound;
        IGainListener* listener;
        uint16_t level;
        int32_t position;
    };
    std::vector<Notice> notices;
    {
        std::lock_guard lock(m_lock);
        notices.reserve(m_gainListeners.size());
        for (const auto& [sound, listener] : m_gainListeners)
            notices.push_back({sound, listener, sound->GetLevel(), sound->GetPosition()});
    }
    for (const Notice& notice : notices) {
        {
            // A listener told earlier may have removed this one. Here the sound pointer serves
            // only as a key and is never dereferenced, even if the sound has been released since
            // the snapshot.
            std::lock_guard lock(m_lock);
            const auto range = m_gainListeners.equal_range(notice.sound);
            const bool stillSubscribed = std::any_of(range.first, range.second,
                                                     [&](const auto& entry) { return entry.second == notice.listener; });
            if (!stillSubscribed)
                continue;
        }
        notice.listener->OnGain(notice.level, notice.position);
    }
}

void SoundManager::SetVoiceSwitchSource(const IVoiceSwitchSource* source)
{
    m_voiceSwitchSource = source;
    // A null source resets the switches to a default-constructed set.
    if (source) {
        RefreshVoiceSwitches();
    } else {
        std::lock_guard lock(m_lock);
        m_voiceSwitches = VoiceSwitches{};
    }
}

void SoundManager::SetMusicHeardHook(std::function<void(const std::string&)> hook)
{
    std::lock_guard lock(m_lock);
    m_musicHeard = std::move(hook);
}

void SoundManager::SetBgmFadeWhenPlayVoice(int value)
{
    std::lock_guard lock(m_lock);
    m_bgmFadeWhenPlayVoice = value;
}

int SoundManager::GetVolume(const std::string& name)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    // An unknown name reads as -10000, the same as a muted sound.
    return sound ? sound->GetVolume() : -10000;
}

int SoundManager::GetState(const std::string& name)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    return sound ? sound->GetState() : Sound::Closed;
}

int32_t SoundManager::GetPosition(const std::string& name)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    return sound ? sound->GetPosition() : 0;
}

bool SoundManager::IsStopped(const std::string& name)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    return sound ? sound->IsStopped() : true;
}

bool SoundManager::IsDecoded(const std::string& name)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    return sound != nullptr && sound->IsDecodingFinished();
}

uint32_t SoundManager::GetDecodedPosition(const std::string& name)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    return sound ? sound->GetDecodedMilliseconds() : 0;
}

std::string SoundManager::GetPlayingMusic()
{
    std::lock_guard lock(m_lock);
    // Returns the first music in map order that is neither stopped, paused nor fading out; an
    // empty name when there is none.
    for (const auto& [name, sound] : m_sounds)
        if (sound->GetType() == Bgm && !sound->IsStopped() && !sound->IsPaused() &&
            sound->GetState() != Sound::FadingOut)
            return name;
    return std::string();
}

bool SoundManager::IsMusicLowered()
{
    std::lock_guard lock(m_lock);
    return m_musicLowered != 0;
}

void SoundManager::Pump(std::vector<int16_t>* out)
{
    if (!m_mixer || m_clockMode != ClockMode::Manual)
        return;
    const uint32_t now = Platform::TimeGetTime();
    // The first call only records the clock and renders nothing; time counts from here.
    if (!m_pumpStarted) {
        m_pumpStarted = true;
        m_pumpLastMs = now;
        return;
    }
    // Unsigned subtraction: a clock set back gives a huge step, which the check below rejects.
    const uint32_t step = now - m_pumpLastMs;
    m_pumpLastMs = now;
    // A clock that was set back (or jumped absurdly far) must not make us
    // render hours of sound: such a step counts as no time.
    if (step > 60000) {
        Debug::DebugManager::LogF("SoundManager: clock jumped by %u ms, ignored.\n", step);
        return;
    }
    m_pumpElapsedMs += step;
    // In real time a decoder stays far ahead of playback, and a sound that
    // catches up with it waits for it. Manual time may leap seconds in one
    // call, faster than any decoder on a busy machine, and a sound that
    // waited would end later than the clock says: the decoders finish first,
    // so manual runs play the same whatever the machine's load. (The demo's
    // sounds are short.)
    {
        std::lock_guard lock(m_lock);
        for (const auto& [name, sound] : m_sounds)
            sound->WaitUntilDecoded();
    }
    const uint64_t rate = static_cast<uint64_t>(m_mixer->OutputRate());
    std::vector<int16_t> scratch;
    // Render up to each tick's instant, then tick, as the device and the
    // timer thread would have interleaved.
    for (;;) {
        const uint64_t nextTickMs = (m_pumpTicks + 1) * kTimerPeriodMs;
        const uint64_t untilMs = std::min(nextTickMs, m_pumpElapsedMs);
        // Frames come from the total elapsed time, not from each step, so fractions do not build
        // up: at 44100 Hz, 3 ms gives 132 frames, and 10 ms gives exactly 441.
        const uint64_t due = untilMs * rate / 1000;
        if (due > m_pumpRenderedFrames) {
            const uint32_t frames = static_cast<uint32_t>(due - m_pumpRenderedFrames);
            // With out, the frames are appended after what it already holds; without it they
            // render into a scratch buffer that is thrown away, which only moves the mixer
            // forward.
            std::vector<int16_t>& target = out ? *out : scratch;
            const size_t at = out ? out->size() : 0;
            target.resize(at + static_cast<size_t>(frames) * Platform::AudioMixer::kOutputChannels);
            m_mixer->Render(target.data() + at, frames);
            m_pumpRenderedFrames = due;
            if (!out)
                scratch.clear();
        }
        // A tick due exactly at the elapsed time still runs. If the period were 10 ms, 25 ms of
        // elapsed time would render to 10, tick, render to 20, tick, then render to 25 and stop
        // here.
        if (nextTickMs > m_pumpElapsedMs)
            break;
        ++m_pumpTicks;
        TimerProc();
    }
}

} // namespace Audio
