/*
 * Converts a movie's decoded sound to the mixer's 16-bit stereo and writes each stretch into a
 * ring stream at the frame its timestamp gives, counted from the base passed to Begin. Begin makes
 * the stream and resets where writing goes. WriteFrame builds a resampler from the first frame it
 * sees, converts into a scratch buffer and hands the result to WriteSamplesLocked, which does the
 * placing. Play, Pause and PlayedTime act on the same stream. All state is under m_lock; m_active
 * lets callers check for a live stream without taking that lock.
 */
#include "platform/MovieSoundTimeline.h"

#include <cmath>
#include <cstdlib>

#include "debug/DebugManager.h"
#include "platform/AudioBuffer.h"
#include "platform/AudioMixer.h"
#include "platform/MediaLibraries.h"

namespace Platform {

namespace {

// Frame numbers beyond this are no place on any timeline (a corrupt
// timestamp); it keeps the arithmetic far from overflowing.
constexpr double kFarthestFrame = 1e15;

} // namespace

MovieSoundTimeline::MovieSoundTimeline(AudioMixer& mixer, std::string name)
    : m_mixer(mixer), m_name(std::move(name))
{
}

MovieSoundTimeline::~MovieSoundTimeline()
{
    End();
}

bool MovieSoundTimeline::Begin(double base, int volume)
{
    std::lock_guard lock(m_lock);
    // Ring length in frames is kRingSeconds times the output rate, so at 48000 Hz it holds 480000
    // stereo frames.
    m_stream = m_mixer.CreateStream(2, static_cast<uint32_t>(kRingSeconds * m_mixer.OutputRate()));
    if (!m_stream) {
        m_active.store(false, std::memory_order_release);
        return false;
    }
    m_stream->SetVolume(volume);
    m_base = base;
    // With -1, the first stretch written is placed by its own timestamp rather than continuing an
    // earlier one.
    m_next = -1;
    m_dropLogged = false;
    // Freed so that the next WriteFrame builds a resampler for the format of the frame it is then
    // given.
    if (m_swr != nullptr)
        Media().swr_free(&m_swr);
    m_active.store(true, std::memory_order_release);
    return true;
}

void MovieSoundTimeline::End()
{
    std::lock_guard lock(m_lock);
    m_active.store(false, std::memory_order_release);
    m_stream.reset();
    if (m_swr != nullptr)
        Media().swr_free(&m_swr);
}

void MovieSoundTimeline::WriteFrame(AVFrame* frame, double time)
{
    std::lock_guard lock(m_lock);
    if (!m_stream)
        return;
    // Built once from this frame's layout, format and rate; later frames reuse it until Begin or
    // End frees it.
    if (m_swr == nullptr) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // A decoded frame means the libraries are open.
        const MediaLibraries& av = Media();
        if (av.swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, m_mixer.OutputRate(), &frame->ch_layout,
                                   static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            av.swr_init(m_swr) < 0) {
            av.swr_free(&m_swr);
            Debug::DebugManager::Log("Movie: sound conversion failed.(" + m_name + ")\n");
            // With the stream gone, every later write returns at the null check above.
            m_stream.reset();
            m_active.store(false, std::memory_order_release);
            return;
        }
    }
    // An upper bound on the output frames for this input plus what the resampler still holds;
    // scratch gets two samples per frame.
    const int room = Media().swr_get_out_samples(m_swr, frame->nb_samples);
    if (room <= 0)
        return;
    m_scratch.resize(static_cast<size_t>(room) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(m_scratch.data())};
    const int got =
        Media().swr_convert(m_swr, out, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got > 0)
        WriteSamplesLocked(time, m_scratch.data(), static_cast<uint32_t>(got));
}

void MovieSoundTimeline::WriteSamples(double time, const int16_t* samples, uint32_t frames)
{
    std::lock_guard lock(m_lock);
    if (m_stream)
        WriteSamplesLocked(time, samples, frames);
}

void MovieSoundTimeline::WriteSamplesLocked(double time, const int16_t* samples, uint32_t frames)
{
    if (frames == 0)
        return;
    // With no usable time, the stretch follows on from m_next, or from frame 0 if nothing has been
    // written yet.
    int64_t first = m_next < 0 ? 0 : m_next;
    if (std::isfinite(time)) {
        // Example: time 2.5, base 2.0 and rate 48000 give frame 24000.
        const double at = (time - m_base) * m_mixer.OutputRate();
        if (!(std::fabs(at) < kFarthestFrame)) {
            DropLocked();
            return;
        }
        const int64_t placed = std::llround(at);
        // The timestamp wins only when it is more than 0.05 s away from m_next (2400 frames at
        // 48000 Hz); smaller gaps are treated as rounding, so the sound stays sample-continuous.
        if (m_next < 0 || std::llabs(placed - m_next) > kResyncSeconds * m_mixer.OutputRate())
            first = placed;
    }
    // Advanced before any trimming, so the next stretch continues from this one's true end.
    m_next = first + frames;
    // Sound from before the timeline's start (decoded on the way to a
    // sought position) is simply not heard.
    if (first < 0) {
        // Example: first -100 and 1024 frames skip 100 frames (200 interleaved samples), and the
        // remaining 924 are written starting at frame 0.
        const uint32_t skip = static_cast<uint32_t>(std::min<int64_t>(-first, frames));
        samples += static_cast<size_t>(skip) * 2;
        frames -= skip;
        first += skip;
        if (frames == 0)
            return;
    }
    // A short count means the stream did not take every frame.
    if (m_stream->WriteStream(static_cast<uint64_t>(first), samples, frames) < frames) {
        // Sound that comes after its moment has played (the decoder fell
        // behind on a busy machine) is simply not heard, like a late frame;
        // only sound the ring cannot place ahead is worth a line.
        if (static_cast<uint64_t>(first) >= m_stream->StreamPlayedFrames())
            DropLocked();
    }
}

void MovieSoundTimeline::DropLocked()
{
    // Logged at most once until Begin clears the flag.
    if (m_dropLogged)
        return;
    m_dropLogged = true;
    Debug::DebugManager::Log("Movie: sound outside its timeline dropped.(" + m_name + ")\n");
}

void MovieSoundTimeline::Play()
{
    std::lock_guard lock(m_lock);
    if (m_stream)
        m_stream->Play(true);
}

void MovieSoundTimeline::Pause()
{
    std::lock_guard lock(m_lock);
    if (m_stream)
        m_stream->Stop();
}

bool MovieSoundTimeline::IsPlaying() const
{
    std::lock_guard lock(m_lock);
    return m_stream && m_stream->IsPlaying();
}

void MovieSoundTimeline::SetVolume(int volume)
{
    std::lock_guard lock(m_lock);
    if (m_stream)
        m_stream->SetVolume(volume);
}

uint64_t MovieSoundTimeline::PlayedFrames() const
{
    std::lock_guard lock(m_lock);
    return m_stream ? m_stream->StreamPlayedFrames() : 0;
}

double MovieSoundTimeline::PlayedTime() const
{
    std::lock_guard lock(m_lock);
    // With no stream, the position reported is the base itself.
    if (!m_stream)
        return m_base;
    // Example: base 2.0 with 96000 frames played at 48000 Hz gives 4.0 s.
    return m_base + static_cast<double>(m_stream->StreamPlayedFrames()) / m_mixer.OutputRate();
}

} // namespace Platform
