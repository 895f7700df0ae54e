#include "platform/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/mman.h>

#include "platform/AudioMixer.h"
#include "platform/Resampler.h"

namespace Platform {

namespace {

// Hundredths of a decibel to an amplitude factor; -10000 is true silence,
// as DirectSound's minimum attenuation was.
float Amplitude(int hundredthsDb)
{
    if (hundredthsDb <= -10000)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

float Approach(float current, float target, float step)
{
    if (current < target)
        return std::min(current + step, target);
    return std::max(current - step, target);
}

} // namespace

void FreeSamples::operator()(int16_t* samples) const
{
    if (mappedBytes > 0)
        munmap(samples, mappedBytes);
    else
        std::free(samples);
}

AudioBuffer::AudioBuffer(AudioMixer& mixer, int channels, int sampleRate, uint32_t bytes,
                         uint32_t frames, Samples data, std::unique_ptr<Resampler> converter)
    : m_mixer(mixer),
      m_channels(channels),
      m_sampleRate(sampleRate),
      m_size(bytes),
      m_sourceFrames(bytes / (static_cast<uint32_t>(channels) * 2)),
      m_frames(frames),
      m_data(std::move(data)),
      m_converter(std::move(converter))
{
}

AudioBuffer::~AudioBuffer()
{
    {
        std::lock_guard lock(m_mixer.m_lock);
        m_mixer.UnlistLocked(this);
        if (m_leader && m_leader->m_followUp == this)
            m_leader->m_followUp = nullptr;
        if (m_followUp && m_followUp->m_leader == this)
            m_followUp->m_leader = nullptr;
    }
}

uint32_t AudioBuffer::SourceFramesToMix(uint64_t sourceFrames) const
{
    if (!m_converter)
        return static_cast<uint32_t>(sourceFrames);
    return static_cast<uint32_t>(sourceFrames * static_cast<uint64_t>(m_mixer.OutputRate()) /
                                 static_cast<uint64_t>(m_sampleRate));
}

long AudioBuffer::Write(uint32_t offset, const void* data, uint32_t bytes)
{
    std::lock_guard lock(m_writeLock);
    const long taken = FillLocked(offset, data, bytes);
    PublishLocked();
    return taken;
}

long AudioBuffer::Fill(uint32_t offset, const void* data, uint32_t bytes)
{
    std::lock_guard lock(m_writeLock);
    return FillLocked(offset, data, bytes);
}

void AudioBuffer::Publish()
{
    std::lock_guard lock(m_writeLock);
    PublishLocked();
}

void AudioBuffer::PublishLocked()
{
    // The samples were copied before this store; the mixer's acquire load of
    // the mark sees them whole.
    if (m_filled > m_written.load(std::memory_order_relaxed))
        m_written.store(m_filled, std::memory_order_release);
}

uint32_t AudioBuffer::PublishedBytes() const
{
    return MixFramesToBytes(m_written.load(std::memory_order_acquire));
}

void AudioBuffer::BeginFilling()
{
    m_filling.store(true, std::memory_order_release);
}

void AudioBuffer::EndFilling()
{
    // After the last Publish: a mixer that sees the flag cleared sees the
    // final mark too.
    m_filling.store(false, std::memory_order_release);
}

uint64_t AudioBuffer::TakeWaitedFrames()
{
    return m_waitedFrames.exchange(0, std::memory_order_relaxed);
}

long AudioBuffer::FillLocked(uint32_t offset, const void* data, uint32_t bytes)
{
    if (offset >= m_size || data == nullptr)
        return -1;
    bytes = std::min(bytes, m_size - offset);
    const uint32_t block = BlockAlign();
    if (!m_converter) {
        const uint64_t storageBytes = static_cast<uint64_t>(m_sourceFrames) * block;
        if (offset < storageBytes) {
            const uint32_t copy = static_cast<uint32_t>(std::min<uint64_t>(bytes, storageBytes - offset));
            char* storage = reinterpret_cast<char*>(m_data.get());
            if (offset > m_bytesFilled)
                std::memset(storage + m_bytesFilled, 0, offset - m_bytesFilled);
            std::memcpy(storage + offset, data, copy);
            m_bytesFilled = std::max<uint64_t>(m_bytesFilled, offset + copy);
            m_filled = std::max(m_filled, (offset + copy) / block);
        }
        return static_cast<long>(bytes);
    }

    // Another rate: resample in writing order, so the callback only copies.
    // A write that does not continue the previous one restarts the resampler
    // at the matching place.
    uint32_t aligned = offset / block * block;
    const char* bytesIn = static_cast<const char*>(data) + (offset - aligned);
    uint32_t count = (bytes - (offset - aligned)) / block * block;
    if (offset != aligned)
        aligned += block;  // a write starting mid-frame drops the partial frame
    if (aligned != m_nextSourceOffset) {
        m_converter->Reset();
        m_convertedPos = std::min(SourceFramesToMix(aligned / block), m_frames);
        if (m_convertedPos > m_filled)
            std::memset(m_data.get() + static_cast<size_t>(m_filled) * m_channels, 0,
                        static_cast<size_t>(m_convertedPos - m_filled) * block);
    }
    m_converted.clear();
    m_converter->Convert(reinterpret_cast<const int16_t*>(bytesIn), count / block, m_converted);
    m_nextSourceOffset = aligned + count;
    if (m_nextSourceOffset >= static_cast<uint64_t>(m_sourceFrames) * block)
        m_converter->Flush(m_converted);
    StoreConverted();
    return static_cast<long>(bytes);
}

void AudioBuffer::StoreConverted()
{
    const size_t frames = m_converted.size() / static_cast<size_t>(m_channels);
    if (m_convertedPos < m_frames && frames > 0) {
        const size_t take = std::min<size_t>(frames, m_frames - m_convertedPos);
        std::memcpy(m_data.get() + static_cast<size_t>(m_convertedPos) * m_channels, m_converted.data(),
                    take * BlockAlign());
        m_convertedPos += take;
    }
    m_filled = std::max(m_filled, static_cast<uint32_t>(m_convertedPos));
}

bool AudioBuffer::Play(bool looping)
{
    std::lock_guard lock(m_mixer.m_lock);
    if (m_handedOver && m_followUp)
        return true;
    m_looping = looping;
    if (m_playing)
        return true;
    if (!m_mixer.ListLocked(this))
        return false;
    m_playing = true;
    m_handedOver = false;
    // A start is the sound's own edge: no ramp from silence, which would
    // soften the first milliseconds of every effect.
    TakeGainChangesLocked();
    m_gainLeft = m_targetLeft;
    m_gainRight = m_targetRight;
    return true;
}

void AudioBuffer::Stop()
{
    std::lock_guard lock(m_mixer.m_lock);
    m_playing = false;
}

AudioBuffer::Stopped AudioBuffer::StopChain()
{
    std::lock_guard lock(m_mixer.m_lock);
    AudioBuffer* playing = m_handedOver && m_followUp ? m_followUp : this;
    if (!playing->m_playing)
        return Stopped::Nothing;
    playing->m_playing = false;
    return playing == this ? Stopped::This : Stopped::FollowUp;
}

bool AudioBuffer::IsPlaying() const
{
    return m_playing.load();
}

bool AudioBuffer::IsLooping() const
{
    return m_looping.load();
}

uint32_t AudioBuffer::WriteStream(uint64_t frame, const int16_t* data, uint32_t frames)
{
    if (!m_stream || data == nullptr)
        return 0;
    std::lock_guard lock(m_mixer.m_lock);
    // Only the lap ahead of the play cursor may be written: behind it the
    // sound is past, beyond it the ring still holds what is to play first.
    const uint64_t played = m_streamPlayed;
    const uint64_t first = std::max(frame, played);
    const uint64_t end = std::min(frame + frames, played + m_frames);
    if (frame + frames < frame || first >= end)
        return 0;
    const int16_t* in = data + (first - frame) * static_cast<uint64_t>(m_channels);
    for (uint64_t at = first; at < end;) {
        const uint32_t index = static_cast<uint32_t>(at % m_frames);
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(end - at, m_frames - index));
        std::memcpy(m_data.get() + static_cast<size_t>(index) * m_channels, in,
                    static_cast<size_t>(count) * BlockAlign());
        in += static_cast<size_t>(count) * m_channels;
        at += count;
    }
    return static_cast<uint32_t>(end - first);
}

uint64_t AudioBuffer::StreamPlayedFrames() const
{
    std::lock_guard lock(m_mixer.m_lock);
    return m_streamPlayed;
}

bool AudioBuffer::SetCurrentPosition(uint32_t bytes)
{
    if (bytes >= m_size || m_stream)
        return false;
    std::lock_guard lock(m_mixer.m_lock);
    m_cursor = std::min(SourceFramesToMix(bytes / BlockAlign()), m_frames - 1);
    return true;
}

uint32_t AudioBuffer::GetCurrentPosition() const
{
    return MixFramesToBytes(m_cursor.load(std::memory_order_relaxed));
}

uint32_t AudioBuffer::MixFramesToBytes(uint64_t frames) const
{
    if (m_converter)
        frames = frames * static_cast<uint64_t>(m_sampleRate) / static_cast<uint64_t>(m_mixer.OutputRate());
    return static_cast<uint32_t>(std::min<uint64_t>(frames, m_sourceFrames) * BlockAlign());
}

bool AudioBuffer::SetVolume(int volume)
{
    if (volume < -10000 || volume > 0)
        return false;
    m_volume.store(volume);
    GainChanged();
    return true;
}

int AudioBuffer::GetVolume() const
{
    return m_volume.load();
}

bool AudioBuffer::SetPan(int pan)
{
    if (pan < -10000 || pan > 10000)
        return false;
    m_pan.store(pan);
    GainChanged();
    return true;
}

int AudioBuffer::GetPan() const
{
    return m_pan.load();
}

void AudioBuffer::GainChanged()
{
    // Counted after the store: the mixer that sees the count sees the value.
    m_gainChanges.fetch_add(1, std::memory_order_release);
    if (!m_handedOver.load())
        return;
    // The follow-up plays in this buffer's stead and takes its gains; rare
    // (a caller that did not look for the hand-over), so under the lock.
    std::lock_guard lock(m_mixer.m_lock);
    if (m_handedOver && m_followUp) {
        m_followUp->m_volume.store(m_volume.load());
        m_followUp->m_pan.store(m_pan.load());
        m_followUp->m_gainChanges.fetch_add(1, std::memory_order_release);
    }
}

void AudioBuffer::TakeGainChangesLocked()
{
    const uint32_t changes = m_gainChanges.load(std::memory_order_acquire);
    if (changes == m_gainChangesTaken)
        return;
    m_gainChangesTaken = changes;
    const int volume = m_volume.load();
    const int pan = m_pan.load();
    const float amplitude = Amplitude(volume);
    m_targetLeft = amplitude * (pan > 0 ? Amplitude(-pan) : 1.0f);
    m_targetRight = amplitude * (pan < 0 ? Amplitude(pan) : 1.0f);
}

void AudioBuffer::SetFollowUp(AudioBuffer* next)
{
    std::lock_guard lock(m_mixer.m_lock);
    if (m_followUp && m_followUp->m_leader == this)
        m_followUp->m_leader = nullptr;
    m_followUp = next;
    if (next)
        next->m_leader = this;
    m_handedOver = false;
}

bool AudioBuffer::HandedOver() const
{
    return m_handedOver.load();
}

uint16_t AudioBuffer::GetLevel() const
{
    // Only published samples are read, and they never change again.
    const uint32_t cursor = m_cursor.load(std::memory_order_relaxed);
    if (cursor >= m_written.load(std::memory_order_acquire))
        return 0;
    const int16_t* frame = m_data.get() + static_cast<size_t>(cursor) * m_channels;
    uint32_t sum = 0;
    for (int c = 0; c < m_channels; ++c)
        sum += static_cast<uint32_t>(std::abs(static_cast<int>(frame[c])));
    return static_cast<uint16_t>(sum / static_cast<uint32_t>(m_channels));
}

void AudioBuffer::MixLocked(float* out, uint32_t frames, uint64_t serial)
{
    m_mixSerial = serial;
    TakeGainChangesLocked();
    const float step = m_mixer.m_rampStep;
    uint32_t done = 0;
    while (done < frames && m_playing.load(std::memory_order_relaxed)) {
        uint32_t cursor = m_cursor.load(std::memory_order_relaxed);
        const uint32_t span = std::min(frames - done, m_frames - cursor);
        // The flag before the mark: a writer publishes its last block before
        // it clears the flag, so a cleared flag means the mark is final.
        const bool filling = !m_stream && m_filling.load(std::memory_order_acquire);
        const uint32_t written = m_written.load(std::memory_order_acquire);
        const uint32_t audible = m_stream ? span : written > cursor ? std::min(span, written - cursor) : 0;
        const int16_t* in = m_data.get() + static_cast<size_t>(cursor) * m_channels;
        float* o = out + static_cast<size_t>(done) * 2;
        uint32_t i = 0;
        // Ramp toward a changed gain first, then mix at a steady gain.
        for (; i < audible && (m_gainLeft != m_targetLeft || m_gainRight != m_targetRight); ++i) {
            m_gainLeft = Approach(m_gainLeft, m_targetLeft, step);
            m_gainRight = Approach(m_gainRight, m_targetRight, step);
            const float l = in[i * m_channels];
            const float r = in[i * m_channels + m_channels - 1];
            o[i * 2] += l * m_gainLeft;
            o[i * 2 + 1] += r * m_gainRight;
        }
        const float gl = m_gainLeft, gr = m_gainRight;
        if (m_channels == 2) {
            for (; i < audible; ++i) {
                o[i * 2] += in[i * 2] * gl;
                o[i * 2 + 1] += in[i * 2 + 1] * gr;
            }
        } else {
            for (; i < audible; ++i) {
                o[i * 2] += in[i] * gl;
                o[i * 2 + 1] += in[i] * gr;
            }
        }
        if (filling && audible < span) {
            // The writer has not got this far: the cursor waits at its mark
            // and the sound goes on from there once the writer catches up.
            m_cursor.store(cursor + audible, std::memory_order_relaxed);
            m_waitedFrames.fetch_add(frames - done - audible, std::memory_order_relaxed);
            return;
        }
        if (m_stream) {
            // Played sound is cleared: a stretch the writer skips plays as
            // silence when the ring comes round again, never as old sound.
            std::memset(m_data.get() + static_cast<size_t>(cursor) * m_channels, 0,
                        static_cast<size_t>(span) * BlockAlign());
            m_streamPlayed += span;
        }
        cursor += span;
        done += span;
        if (cursor < m_frames) {
            m_cursor.store(cursor, std::memory_order_relaxed);
            continue;
        }
        m_cursor.store(0, std::memory_order_relaxed);
        if (m_looping.load(std::memory_order_relaxed) || m_stream)
            continue;
        // The follow-up starts, then the hand-over is marked, then this
        // buffer stops, each store ordered after the one before: a reader
        // without the lock that finds this one stopped finds the hand-over
        // made and the follow-up playing.
        if (m_followUp && !m_handedOver.load(std::memory_order_relaxed))
            StartFollowUpLocked(out + static_cast<size_t>(done) * 2, frames - done, serial);
        m_playing.store(false);
    }
}

void AudioBuffer::StartFollowUpLocked(float* out, uint32_t frames, uint64_t serial)
{
    AudioBuffer* next = m_followUp;
    if (next->m_playing || !m_mixer.ListLocked(next))
        return;
    next->m_gainLeft = m_gainLeft;
    next->m_gainRight = m_gainRight;
    next->m_cursor.store(0);
    next->m_looping.store(true);
    next->m_playing.store(true);
    m_handedOver.store(true);
    // The gains are copied after the hand-over is marked: a volume set on
    // this buffer meanwhile is either seen here or finds the hand-over made
    // and passes itself on (GainChanged).
    next->m_volume.store(m_volume.load());
    next->m_pan.store(m_pan.load());
    next->m_gainChanges.fetch_add(1, std::memory_order_release);
    next->MixLocked(out, frames, serial);
}

} // namespace Platform
