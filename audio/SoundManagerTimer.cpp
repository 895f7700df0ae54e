// The sound manager's 50 ms tick: reaping finished sounds, volume slides,
// voice volumes and lowering the music while voices play.
//
// The tick holds the manager's lock, which the frame's sound calls take, so
// what it does under it is reading and setting atomics: a sound's own lock is
// taken by no one else while the manager's is held (its decoder never takes
// it), whether a sound plays and at what volume are atomics, and a new volume
// reaches the mixer without its lock. Only the rare steps take more: the stop
// at a fade-out's end and the adoption of a loop part take the mixer's lock
// (held by its holders for a few field updates at a time), and a reaped
// sound is taken out of the lists (it is closed after the lock is let go).
#include <algorithm>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundManager.h"

namespace Audio {

namespace {

constexpr int kSilent = -10000;
constexpr int kFadeOutTarget = -5000;
// A fade-out runs its own length down to here, then falls 50 per tick.
constexpr int kFadeFloor = -3000;
constexpr int kTailStep = -50;
constexpr int kMutedVoice = -9900;

} // namespace

void SoundManager::TimerProc()
{
    std::vector<std::unique_ptr<Sound>> reaped;
    {
        std::lock_guard lock(m_lock);
        ReapFinished(reaped);
        UpdateFades();
        UpdateVoiceVolumes();
        if (m_bgmFadeWhenPlayVoice == 1)
            UpdateBgmDucking();
    }
    CloseAll(reaped);
}

bool SoundManager::HasSlideLocked(const Sound* sound) const
{
    return std::any_of(m_slides.begin(), m_slides.end(), [sound](const Slide& s) { return s.sound == sound; });
}

void SoundManager::AddSlideLocked(Sound* sound, int step, int target)
{
    // Two slides of one sound going opposite ways cancel each other tick by
    // tick, so music lowered for a short voice would never come back: the
    // new slide replaces the opposite one and starts from where it got to.
    const bool falling = step < 0;
    m_slides.remove_if([sound, falling](const Slide& s) { return s.sound == sound && (s.step < 0) != falling; });
    m_slides.push_back({sound, step, target});
}

int SoundManager::HeardVolumeLocked(const std::string& name, const Sound& sound) const
{
    const int type = sound.GetType();
    if (!IsValidSoundType(type))
        return kSilent;
    if (type == Voice && !IsVoiceEnabledLocked(name))
        return kMutedVoice;
    return GainToVolume(m_channelGains[type]);
}

void SoundManager::FadeOut(const std::string& name, uint32_t milliseconds)
{
    std::lock_guard lock(m_lock);
    if (Sound* sound = FindLocked(name))
        FadeOutLocked(sound, milliseconds);
}

void SoundManager::FadeOutLocked(Sound* sound, uint32_t milliseconds)
{
    const int ticks = static_cast<int>(milliseconds / kTimerPeriodMs);
    if (ticks < 1) {
        sound->Stop();
        sound->SetFinished(true);
        return;
    }
    // At least one step down: from -3000 or lower the slide goes straight
    // to its tail, and a fade-out must never climb or stall.
    const int volume = sound->GetVolume();
    const int step = std::min(-((volume - kFadeFloor) / ticks), -1);
    sound->SetState(Sound::FadingOut);
    RemoveSlidesLocked(sound);
    AddSlideLocked(sound, step, kFadeOutTarget);
}

void SoundManager::FadeIn(const std::string& name, uint32_t milliseconds)
{
    std::lock_guard lock(m_lock);
    Sound* sound = FindLocked(name);
    if (!sound)
        return;
    // A voice the player switched off fades in to its muted level, not to
    // its channel's.
    const int target = HeardVolumeLocked(name, *sound);
    if (target <= kFadeFloor) {
        // A silent channel or a muted voice: there is nothing to fade in to.
        sound->SetVolume(target);
        sound->SetState(Sound::Playing);
        return;
    }
    sound->SetVolume(kFadeFloor);
    const int ticks = std::max(static_cast<int>(milliseconds / kTimerPeriodMs), 1);
    const int step = std::max((target - kFadeFloor) / ticks, 1);
    sound->SetState(Sound::FadingIn);
    AddSlideLocked(sound, step, target);
}

void SoundManager::FadeOutType(int type, uint32_t milliseconds)
{
    std::lock_guard lock(m_lock);
    for (auto& [name, sound] : m_sounds) {
        if (type == -1 || sound->GetType() == type)
            FadeOutLocked(sound.get(), milliseconds);
    }
}

void SoundManager::ReapFinished(std::vector<std::unique_ptr<Sound>>& reaped)
{
    std::vector<std::string> finished;
    for (const auto& [name, sound] : m_sounds) {
        // A sound prepared but not started yet (loaded, perhaps given a
        // fade-in) is kept: only one that played, or that a fade-out
        // stopped, has finished.
        if (sound->GetAutoDelete() && !sound->IsPaused() && (sound->HasPlayed() || sound->IsFinished()) &&
            sound->IsStopped())
            finished.push_back(name);
    }
    for (const std::string& name : finished) {
        Sound* sound = FindLocked(name);
        // The listeners belong to the main thread: their end notices wait
        // there for NotifyGainListeners.
        const auto range = m_gainListeners.equal_range(sound);
        for (auto it = range.first; it != range.second; ++it)
            m_endNotices.push_back(it->second);
        reaped.push_back(TakeLocked(name));
    }
}

void SoundManager::UpdateFades()
{
    for (auto it = m_slides.begin(); it != m_slides.end();) {
        Sound* sound = it->sound;
        const int volume = sound->GetVolume();
        bool done;
        if (it->step < 0) {
            int next;
            if (volume <= kFadeFloor)
                next = std::max(volume + kTailStep, kSilent);
            else
                next = std::max(volume + it->step, kSilent);
            // Lowering music stops at its target; a fade-out runs to -5000.
            if (it->target != kFadeOutTarget)
                next = std::max(next, it->target);
            sound->SetVolume(next);
            done = sound->GetVolume() <= it->target;
            if (done && it->target == kFadeOutTarget) {
                sound->Stop();
                sound->SetFinished(true);
            }
        } else {
            // The last step of a rising slide stops at its target, so a fade
            // to full volume ends even when its step does not divide evenly.
            sound->SetVolume(std::min(volume + it->step, it->target));
            done = sound->GetVolume() >= it->target;
        }
        if (done) {
            sound->SetState(Sound::Playing);
            it = m_slides.erase(it);
        } else {
            ++it;
        }
    }
}

void SoundManager::UpdateVoiceVolumes()
{
    const int heard = GainToVolume(m_channelGains[Voice]);
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() != Voice)
            continue;
        const bool enabled = IsVoiceEnabledLocked(name);
        // A muted voice never climbs: a fade-in started before the player
        // switched it off gives way. A fade-out still runs to its stop.
        if (!enabled) {
            Sound* voice = sound.get();
            m_slides.remove_if([voice](const Slide& s) { return s.sound == voice && s.step > 0; });
        }
        // A voice with a running slide is fading: leave it to the slide.
        if (HasSlideLocked(sound.get()))
            continue;
        sound->SetVolume(enabled ? heard : kMutedVoice);
    }
}

void SoundManager::UpdateBgmDucking()
{
    bool voiceAudible = false;
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() == Voice && sound->GetVolume() != kSilent) {
            voiceAudible = true;
            break;
        }
    }
    if (static_cast<int>(voiceAudible) == m_musicLowered)
        return;
    bool anyMusic = false;
    for (auto& [name, sound] : m_sounds) {
        if (sound->GetType() != Bgm)
            continue;
        const int state = sound->GetState();
        if (state == Sound::FadingOut || state == Sound::FadingIn)
            continue;
        const int volume = sound->GetVolume();
        if (voiceAudible) {
            const int target = GainToVolume(m_channelGains[Bgm] * 0.5);
            AddSlideLocked(sound.get(), -((volume - kFadeFloor) / 10), target);
            sound->SetState(Sound::Lowering);
        } else {
            const int target = GainToVolume(m_channelGains[Bgm]);
            AddSlideLocked(sound.get(), (target - kFadeFloor) / 10, target);
            sound->SetState(Sound::Raising);
        }
        anyMusic = true;
    }
    if (anyMusic)
        m_musicLowered = voiceAudible ? 1 : 0;
}

} // namespace Audio
