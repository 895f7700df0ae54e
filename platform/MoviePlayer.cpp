#include "platform/MoviePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "debug/DebugManager.h"
#include "platform/AudioBuffer.h"
#include "platform/AudioMixer.h"
#include "platform/RasterDevice.h"

namespace Platform {

namespace {

// A packet that keeps failing to decode this many times in a row means the
// stream is broken: the movie ends rather than spinning on it.
constexpr int kMaxDecodeErrors = 64;
// How far the wall clock may stray from the sound before it is pulled back.
constexpr double kSoundSlack = 0.06;
// A movie whose length the container does not state gets this much room for its sound.
constexpr double kUnknownLengthSeconds = 120.0;

void LogOpenFailure(const std::string& path, const char* reason)
{
    Debug::DebugManager::Log("ムービーファイルの読み込みに失敗しました。(" + path + ")\n");
    Debug::DebugManager::Log(std::string("Movie: ") + reason + "\n");
}

AVCodecContext* OpenDecoder(AVFormatContext* format, int stream)
{
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (codec == nullptr)
        return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (ctx == nullptr)
        return nullptr;
    if (avcodec_parameters_to_context(ctx, par) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    // One decoding thread per movie: the player's own. FFmpeg's frame threads
    // would add a frame of delay and a picture of memory per core to every
    // movie, for nothing at game size (a 1024 x 576 frame decodes in a few
    // milliseconds); and they hand frames over through atomics of their own
    // that no race checker sees, which hid every real fault of ours behind
    // their reports.
    ctx->thread_count = 1;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace

MoviePlayer::MoviePlayer() = default;

MoviePlayer::~MoviePlayer() { Close(); }

bool MoviePlayer::Open(RasterDevice* device, const std::string& path, bool alphaMovie, std::mutex* lock,
                       AudioMixer* mixer)
{
    Close();
    m_path = path;
    m_device = device;
    m_ownerLock = lock;
    m_mixer = mixer;
    m_alpha = alphaMovie;
    // FFmpeg's own chatter goes to standard error; what matters is logged here.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (device == nullptr) {
        LogOpenFailure(path, "no device.");
        return false;
    }

    if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0) {
        m_format = nullptr;
        LogOpenFailure(path, "open failed.");
        return false;
    }
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
        LogOpenFailure(path, "probe failed.");
        Release();
        return false;
    }
    m_videoStream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoStream < 0 || (m_video = OpenDecoder(m_format, m_videoStream)) == nullptr) {
        LogOpenFailure(path, "no decodable video stream.");
        Release();
        return false;
    }
    m_videoTimeBase = av_q2d(m_format->streams[m_videoStream]->time_base);
    m_audioStream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoStream, nullptr, 0);
    if (m_audioStream >= 0) {
        m_audio = OpenDecoder(m_format, m_audioStream);
        if (m_audio == nullptr)
            m_audioStream = -1; // a movie whose sound cannot be decoded still plays, silent
        else
            m_audioTimeBase = av_q2d(m_format->streams[m_audioStream]->time_base);
    } else {
        m_audioStream = -1;
    }
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        if (static_cast<int>(i) != m_videoStream && static_cast<int>(i) != m_audioStream)
            m_format->streams[i]->discard = AVDISCARD_ALL;

    if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        m_duration = static_cast<double>(m_format->duration) / AV_TIME_BASE;
    else if (m_format->streams[m_videoStream]->duration != AV_NOPTS_VALUE)
        m_duration = static_cast<double>(m_format->streams[m_videoStream]->duration) * m_videoTimeBase;

    m_packet = av_packet_alloc();
    m_current = av_frame_alloc();
    m_ahead = av_frame_alloc();
    m_audioFrame = av_frame_alloc();
    if (m_packet == nullptr || m_current == nullptr || m_ahead == nullptr || m_audioFrame == nullptr) {
        LogOpenFailure(path, "out of memory.");
        Release();
        return false;
    }

    // The first frame fixes the texture's size, as the first media type did.
    if (DecodeVideo(m_current) != DecodeResult::Frame) {
        LogOpenFailure(path, "no frame could be decoded.");
        Release();
        return false;
    }
    m_haveCurrent = true;
    m_sourceHeight = m_current->height;
    m_width = m_current->width;
    m_height = m_alpha ? (m_current->height >> 1) : m_current->height;
    if (m_width <= 0 || m_height <= 0 ||
        device->CreateTexture(m_width, m_height, UsageNone, PixelFormat::A8R8G8B8, Pool::Managed, m_texture) !=
            GfxResult::Ok) {
        m_texture.reset();
        LogOpenFailure(path, "create texture failed.");
        Release();
        return false;
    }
    if (m_alpha)
        m_scratch.assign(static_cast<size_t>(m_width) * m_sourceHeight, 0);
    // A new texture is transparent black until the first frame lands.
    LockedRect r;
    if (m_texture->LockRect(r) == GfxResult::Ok) {
        for (int y = 0; y < m_height; ++y)
            std::memset(static_cast<uint8_t*>(r.bits) + static_cast<size_t>(y) * r.pitch, 0, static_cast<size_t>(m_width) * 4);
        m_texture->UnlockRect();
    }
    {
        std::lock_guard<std::mutex> g(m_clockLock);
        m_clockBase = 0.0;
    }
    m_volume = 0;
    m_ended = false;
    m_framesRendered = 0;
    m_framesDropped = 0;
    return true;
}

void MoviePlayer::Close()
{
    StopThread();
    StopAudio();
    Release();
}

void MoviePlayer::Release()
{
    m_audioBuffer.reset();
    av_frame_free(&m_current);
    av_frame_free(&m_ahead);
    av_frame_free(&m_audioFrame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    if (m_format != nullptr)
        avformat_close_input(&m_format);
    sws_freeContext(m_sws);
    m_sws = nullptr;
    swr_free(&m_swr);
    m_texture.reset();
    m_scratch.clear();
    m_haveCurrent = m_haveAhead = m_demuxEnded = false;
    m_videoStream = m_audioStream = -1;
    m_duration = 0.0;
    m_width = m_height = m_sourceHeight = 0;
    m_running = false;
    std::lock_guard<std::mutex> g(m_eventLock);
    m_events.clear();
}

bool MoviePlayer::Run()
{
    if (!IsOpen())
        return false;
    if (m_running)
        return true;
    if (m_ended) {
        // A finished movie stays on its last frame until it is sought back.
        return true;
    }
    {
        std::lock_guard<std::mutex> g(m_clockLock);
        m_anchor = SteadyClock::now();
        m_running = true;
    }
    StartAudio();
    m_stopRequested = false;
    m_thread = std::thread([this] { ThreadMain(); });
    return true;
}

void MoviePlayer::Pause()
{
    StopThread();
    if (m_audioBuffer != nullptr)
        m_audioBuffer->Stop();
}

void MoviePlayer::Stop() { Pause(); }

void MoviePlayer::StopThread()
{
    if (m_thread.joinable()) {
        m_stopRequested = true;
        m_wake.notify_all();
        m_thread.join();
    }
    std::lock_guard<std::mutex> g(m_clockLock);
    if (m_running) {
        m_clockBase += std::chrono::duration<double>(SteadyClock::now() - m_anchor).count();
        m_running = false;
    }
}

double MoviePlayer::ClockNow() const
{
    std::lock_guard<std::mutex> g(m_clockLock);
    if (!m_running)
        return m_clockBase;
    return m_clockBase + std::chrono::duration<double>(SteadyClock::now() - m_anchor).count();
}

double MoviePlayer::GetCurrentPosition() const
{
    // A stream that states no length has no end time to report: its clock,
    // which has passed the last frame, says how far it got.
    if (m_ended && m_duration > 0.0)
        return m_duration;
    const double t = ClockNow();
    return m_duration > 0.0 ? std::min(t, m_duration) : t;
}

bool MoviePlayer::PutCurrentPosition(double seconds)
{
    if (!IsOpen())
        return false;
    const bool wasRunning = m_running || m_thread.joinable();
    StopThread();
    StopAudio();
    seconds = std::max(0.0, seconds);
    const int64_t target = static_cast<int64_t>(seconds * AV_TIME_BASE);
    if (avformat_seek_file(m_format, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(m_format, -1, target, AVSEEK_FLAG_BACKWARD) < 0) {
        Debug::DebugManager::Log("Movie: seek failed.(" + m_path + ")\n");
        return false;
    }
    avcodec_flush_buffers(m_video);
    if (m_audio != nullptr)
        avcodec_flush_buffers(m_audio);
    av_frame_unref(m_current);
    av_frame_unref(m_ahead);
    m_haveCurrent = m_haveAhead = m_demuxEnded = false;
    {
        std::lock_guard<std::mutex> g(m_clockLock);
        m_clockBase = seconds;
    }
    m_ended = false;
    if (wasRunning)
        return Run();
    return true;
}

bool MoviePlayer::GetEvent(long& code)
{
    std::lock_guard<std::mutex> g(m_eventLock);
    if (m_events.empty())
        return false;
    code = m_events.front();
    m_events.pop_front();
    return true;
}

void MoviePlayer::PostEvent(long code)
{
    std::lock_guard<std::mutex> g(m_eventLock);
    m_events.push_back(code);
}

bool MoviePlayer::SetVolume(int volume)
{
    if (volume < -10000 || volume > 0)
        return false;
    m_volume = volume;
    if (m_audioBuffer != nullptr)
        m_audioBuffer->SetVolume(volume);
    return true;
}

void MoviePlayer::StartAudio()
{
    // A muted movie runs on the wall clock and its sound is not decoded at all.
    m_audioActive = m_audio != nullptr && m_mixer != nullptr && m_volume > -10000;
    if (!m_audioActive)
        return;
    const int rate = m_mixer->OutputRate();
    if (m_audioBuffer == nullptr) {
        m_audioBase = ClockNow();
        const double length = (m_duration > 0.0 ? m_duration : kUnknownLengthSeconds) - m_audioBase + 1.0;
        const uint64_t frames = static_cast<uint64_t>(std::max(1.0, length) * rate);
        m_audioBuffer = m_mixer->CreateBuffer(2, rate, static_cast<uint32_t>(std::min<uint64_t>(frames * 4, 0x7FFFFFF0u)));
        m_audioNextFrame = -1;
        m_lastCursor = 0;
        if (m_audioBuffer == nullptr) {
            m_audioActive = false;
            return;
        }
        // Samples decoded before the pause stay in the buffer; a new buffer starts the timeline afresh.
    }
    m_audioBuffer->SetVolume(m_volume);
    const double offset = ClockNow() - m_audioBase;
    m_audioBuffer->SetCurrentPosition(static_cast<uint32_t>(std::max(0.0, offset) * rate) * 4);
    m_lastCursor = m_audioBuffer->GetCurrentPosition();
    m_audioBuffer->Play(false);
}

void MoviePlayer::StopAudio()
{
    if (m_audioBuffer != nullptr)
        m_audioBuffer->Stop();
    m_audioBuffer.reset();
    m_audioActive = false;
    if (m_swr != nullptr)
        swr_free(&m_swr);
}

double MoviePlayer::FrameTime(const AVFrame* frame) const
{
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = frame->pts;
    if (pts == AV_NOPTS_VALUE)
        return 0.0;
    const int64_t start = m_format->streams[m_videoStream]->start_time;
    if (start != AV_NOPTS_VALUE)
        pts -= start;
    return static_cast<double>(pts) * m_videoTimeBase;
}

MoviePlayer::DecodeResult MoviePlayer::DecodeVideo(AVFrame* out)
{
    int errors = 0;
    for (;;) {
        int r = avcodec_receive_frame(m_video, out);
        if (r == 0)
            return DecodeResult::Frame;
        if (r == AVERROR_EOF)
            return DecodeResult::End;
        if (r != AVERROR(EAGAIN) && ++errors > kMaxDecodeErrors)
            return DecodeResult::Error;
        if (m_demuxEnded)
            return DecodeResult::End;
        r = av_read_frame(m_format, m_packet);
        if (r < 0) {
            // End of file, or a read error of a truncated file: either way the
            // decoder is drained of what it still holds and the movie ends.
            m_demuxEnded = true;
            avcodec_send_packet(m_video, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_videoStream) {
            if (avcodec_send_packet(m_video, m_packet) < 0 && ++errors > kMaxDecodeErrors) {
                av_packet_unref(m_packet);
                return DecodeResult::Error;
            }
        } else if (m_packet->stream_index == m_audioStream) {
            DecodeAudioPacket(m_packet);
        }
        av_packet_unref(m_packet);
    }
}

void MoviePlayer::DecodeAudioPacket(AVPacket* packet)
{
    if (!m_audioActive || m_audioBuffer == nullptr)
        return;
    if (avcodec_send_packet(m_audio, packet) < 0)
        return;
    const int rate = m_mixer->OutputRate();
    while (avcodec_receive_frame(m_audio, m_audioFrame) == 0) {
        if (m_swr == nullptr) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_S16, rate, &m_audioFrame->ch_layout,
                                    static_cast<AVSampleFormat>(m_audioFrame->format), m_audioFrame->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(m_swr) < 0) {
                swr_free(&m_swr);
                Debug::DebugManager::Log("Movie: sound conversion failed.(" + m_path + ")\n");
                m_audioActive = false;
                return;
            }
        }
        if (m_audioNextFrame < 0) {
            int64_t pts = m_audioFrame->best_effort_timestamp;
            const int64_t start = m_format->streams[m_audioStream]->start_time;
            if (pts != AV_NOPTS_VALUE && start != AV_NOPTS_VALUE)
                pts -= start;
            const double t = pts == AV_NOPTS_VALUE ? m_audioBase : pts * m_audioTimeBase;
            m_audioNextFrame = static_cast<int64_t>(std::llround((t - m_audioBase) * rate));
        }
        const int maxOut = swr_get_out_samples(m_swr, m_audioFrame->nb_samples);
        if (maxOut <= 0)
            continue;
        m_audioScratch.resize(static_cast<size_t>(maxOut) * 2);
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(m_audioScratch.data())};
        const int got = swr_convert(m_swr, outPlanes, maxOut, const_cast<const uint8_t**>(m_audioFrame->extended_data),
                                    m_audioFrame->nb_samples);
        av_frame_unref(m_audioFrame);
        if (got <= 0)
            continue;
        int64_t first = m_audioNextFrame;
        int skip = 0;
        if (first < 0) { // samples from before the sought position
            skip = static_cast<int>(std::min<int64_t>(-first, got));
            first += skip;
        }
        if (got > skip)
            m_audioBuffer->Write(static_cast<uint32_t>(first * 4), m_audioScratch.data() + static_cast<size_t>(skip) * 2,
                                 static_cast<uint32_t>(got - skip) * 4);
        m_audioNextFrame += got;
    }
}

bool MoviePlayer::WriteFrame(AVFrame* frame)
{
    const int srcW = frame->width;
    const int srcH = frame->height;
    const auto fmt = static_cast<AVPixelFormat>(frame->format);
    const int dstH = m_alpha ? m_sourceHeight : m_height;
    m_sws = sws_getCachedContext(m_sws, srcW, srcH, fmt, m_width, dstH, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                 nullptr);
    if (m_sws == nullptr)
        return false;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(fmt);
    const bool sourceHasAlpha = desc != nullptr && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;

    if (m_alpha) {
        // Scale outside the locks; only the combine touches the texture.
        uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(m_scratch.data()), nullptr, nullptr, nullptr};
        int pitch[4] = {m_width * 4, 0, 0, 0};
        sws_scale(m_sws, frame->data, frame->linesize, 0, srcH, dst, pitch);
    }

    std::unique_lock<std::mutex> owner;
    if (m_ownerLock != nullptr)
        owner = std::unique_lock<std::mutex>(*m_ownerLock);
    LockedRect r;
    if (m_texture->LockRect(r) != GfxResult::Ok)
        return false; // the frame is dropped
    uint8_t* bits = static_cast<uint8_t*>(r.bits);
    if (m_alpha) {
        // With an odd height the colour half starts one row down, as the
        // bottom-up frame of the original renderer split it.
        const int colourTop = m_sourceHeight - 2 * m_height;
        const int alphaTop = m_sourceHeight - m_height;
        for (int y = 0; y < m_height; ++y) {
            const uint32_t* colour = m_scratch.data() + static_cast<size_t>(colourTop + y) * m_width;
            const uint32_t* mask = m_scratch.data() + static_cast<size_t>(alphaTop + y) * m_width;
            uint32_t* out = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(y) * r.pitch);
            for (int x = 0; x < m_width; ++x)
                out[x] = (colour[x] & 0x00FFFFFFu) | ((mask[x] & 0x00FF0000u) << 8);
        }
    } else {
        uint8_t* dst[4] = {bits, nullptr, nullptr, nullptr};
        int pitch[4] = {r.pitch, 0, 0, 0};
        sws_scale(m_sws, frame->data, frame->linesize, 0, srcH, dst, pitch);
        if (sourceHasAlpha) // a plain movie is opaque whatever its codec carries
            for (int y = 0; y < m_height; ++y) {
                uint32_t* out = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(y) * r.pitch);
                for (int x = 0; x < m_width; ++x)
                    out[x] |= 0xFF000000u;
            }
    }
    m_texture->UnlockRect();
    m_framesRendered.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void MoviePlayer::FollowSound()
{
    if (!m_audioActive || m_audioBuffer == nullptr || !m_audioBuffer->IsPlaying())
        return;
    // Only a cursor that moves is a clock: a mixer nobody pulls must not stall the picture.
    const uint32_t cursor = m_audioBuffer->GetCurrentPosition();
    if (cursor == m_lastCursor)
        return;
    m_lastCursor = cursor;
    const double sound = m_audioBase + static_cast<double>(cursor / 4) / m_mixer->OutputRate();
    std::lock_guard<std::mutex> g(m_clockLock);
    const double wall = m_clockBase + std::chrono::duration<double>(SteadyClock::now() - m_anchor).count();
    if (std::fabs(sound - wall) > kSoundSlack) {
        m_clockBase = sound;
        m_anchor = SteadyClock::now();
    }
}

void MoviePlayer::ThreadMain()
{
    bool failed = false;
    bool ended = false;
    while (!m_stopRequested) {
        if (!m_haveCurrent) {
            if (m_haveAhead) {
                std::swap(m_current, m_ahead);
                m_haveAhead = false;
                m_haveCurrent = true;
            } else {
                const DecodeResult r = DecodeVideo(m_current);
                if (r != DecodeResult::Frame) {
                    failed = r == DecodeResult::Error;
                    ended = true;
                    break;
                }
                m_haveCurrent = true;
            }
        }
        // Drop the current frame only when the next one is already due, so
        // that a late decoder catches up but the last frame is still shown.
        bool lookaheadEnded = false;
        while (!m_stopRequested && ClockNow() > FrameTime(m_current)) {
            if (!m_haveAhead) {
                const DecodeResult r = DecodeVideo(m_ahead);
                if (r != DecodeResult::Frame) {
                    failed = r == DecodeResult::Error;
                    lookaheadEnded = true;
                    break;
                }
                m_haveAhead = true;
            }
            if (FrameTime(m_ahead) > ClockNow())
                break;
            av_frame_unref(m_current);
            std::swap(m_current, m_ahead);
            m_haveAhead = false;
            m_framesDropped.fetch_add(1, std::memory_order_relaxed);
        }
        // Wait for the frame's time in short steps, so that a stop is never held up.
        const double due = FrameTime(m_current);
        while (!m_stopRequested) {
            FollowSound();
            const double wait = due - ClockNow();
            if (wait <= 0.0)
                break;
            std::unique_lock<std::mutex> g(m_waitLock);
            m_wake.wait_for(g, std::chrono::duration<double>(std::min(wait, 0.01)));
        }
        if (m_stopRequested)
            break;
        if (!WriteFrame(m_current))
            m_framesDropped.fetch_add(1, std::memory_order_relaxed);
        av_frame_unref(m_current);
        m_haveCurrent = false;
        if (lookaheadEnded && !m_haveAhead) {
            ended = true;
            break;
        }
    }
    if (ended)
        Finish(failed);
}

void MoviePlayer::Finish(bool failed)
{
    if (failed)
        Debug::DebugManager::Log("Movie: decoding failed; the movie counts as ended.(" + m_path + ")\n");
    m_ended.store(true, std::memory_order_release);
    PostEvent(failed ? kEventErrorAbort : kEventComplete);
}

bool MoviePlayer::StepFrame()
{
    if (!IsOpen() || m_thread.joinable() || m_ended)
        return false;
    if (!m_haveCurrent) {
        if (m_haveAhead) {
            std::swap(m_current, m_ahead);
            m_haveAhead = false;
        } else if (const DecodeResult r = DecodeVideo(m_current); r != DecodeResult::Frame) {
            Finish(r == DecodeResult::Error);
            return false;
        }
        m_haveCurrent = true;
    }
    if (!WriteFrame(m_current))
        m_framesDropped.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> g(m_clockLock);
        m_clockBase = FrameTime(m_current);
    }
    av_frame_unref(m_current);
    m_haveCurrent = false;
    return true;
}

} // namespace Platform
