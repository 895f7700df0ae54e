#include "platform/MovieDecoder.h"

#include <cmath>
#include <utility>

#include "platform/MediaLibraries.h"
#include "platform/MovieSoundTimeline.h"

namespace Platform {

namespace {

// A packet that keeps failing to decode this many times in a row means the
// stream is broken: the movie ends rather than spinning on it.
constexpr int kMaxDecodeErrors = 64;

AVCodecContext* OpenCodec(AVFormatContext* format, int stream)
{
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* codec = Media().avcodec_find_decoder(par->codec_id);
    if (codec == nullptr)
        return nullptr;
    AVCodecContext* ctx = Media().avcodec_alloc_context3(codec);
    if (ctx == nullptr)
        return nullptr;
    if (Media().avcodec_parameters_to_context(ctx, par) < 0) {
        Media().avcodec_free_context(&ctx);
        return nullptr;
    }
    // One decoding thread per movie: the player's own. FFmpeg's frame threads
    // would add a frame of delay and a picture of memory per core to every
    // movie, for nothing at game size (a 1024 x 576 frame decodes in a few
    // milliseconds); and they hand frames over through atomics of their own
    // that no race checker sees, which hid every real fault of ours behind
    // their reports.
    ctx->thread_count = 1;
    if (Media().avcodec_open2(ctx, codec, nullptr) < 0) {
        Media().avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

// Seconds from the stream's start; NaN when the frame has no timestamp.
double StreamTime(const AVFrame* frame, const AVStream* stream, double timeBase)
{
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        pts = frame->pts;
    if (pts == AV_NOPTS_VALUE)
        return NAN;
    if (stream->start_time != AV_NOPTS_VALUE)
        pts -= stream->start_time;
    return static_cast<double>(pts) * timeBase;
}

} // namespace

MovieDecoder::~MovieDecoder()
{
    Close();
}

MovieDecoder::MovieDecoder(MovieDecoder&& other) noexcept { *this = std::move(other); }

MovieDecoder& MovieDecoder::operator=(MovieDecoder&& other) noexcept
{
    if (this == &other)
        return *this;
    Close();
    m_format = std::exchange(other.m_format, nullptr);
    m_video = std::exchange(other.m_video, nullptr);
    m_audio = std::exchange(other.m_audio, nullptr);
    m_packet = std::exchange(other.m_packet, nullptr);
    m_current = std::exchange(other.m_current, nullptr);
    m_ahead = std::exchange(other.m_ahead, nullptr);
    m_audioFrame = std::exchange(other.m_audioFrame, nullptr);
    m_haveCurrent = other.m_haveCurrent;
    m_haveAhead = other.m_haveAhead;
    m_demuxEnded = other.m_demuxEnded;
    m_videoStream = other.m_videoStream;
    m_audioStream = other.m_audioStream;
    m_videoTimeBase = other.m_videoTimeBase;
    m_audioTimeBase = other.m_audioTimeBase;
    m_duration = other.m_duration;
    // Holds nothing now: this only resets its position.
    other.Close();
    return *this;
}

const char* MovieDecoder::Open(const std::string& path)
{
    Close();
    if (!Media().Ok())
        return "FFmpeg is missing.";
    if (Media().avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0) {
        m_format = nullptr;
        return "open failed.";
    }
    if (Media().avformat_find_stream_info(m_format, nullptr) < 0) {
        Close();
        return "probe failed.";
    }
    m_videoStream = Media().av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoStream < 0 || (m_video = OpenCodec(m_format, m_videoStream)) == nullptr) {
        Close();
        return "no decodable video stream.";
    }
    m_videoTimeBase = av_q2d(m_format->streams[m_videoStream]->time_base);
    m_audioStream = Media().av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoStream, nullptr, 0);
    if (m_audioStream >= 0) {
        m_audio = OpenCodec(m_format, m_audioStream);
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

    m_packet = Media().av_packet_alloc();
    m_current = Media().av_frame_alloc();
    m_ahead = Media().av_frame_alloc();
    m_audioFrame = Media().av_frame_alloc();
    if (m_packet == nullptr || m_current == nullptr || m_ahead == nullptr || m_audioFrame == nullptr) {
        Close();
        return "out of memory.";
    }
    return nullptr;
}

void MovieDecoder::Close()
{
    // Anything held was made by the libraries, which are then open; a
    // decoder that never opened one does not wait for them here.
    if (m_current != nullptr || m_ahead != nullptr || m_audioFrame != nullptr || m_packet != nullptr ||
        m_video != nullptr || m_audio != nullptr || m_format != nullptr) {
        const MediaLibraries& av = Media();
        av.av_frame_free(&m_current);
        av.av_frame_free(&m_ahead);
        av.av_frame_free(&m_audioFrame);
        av.av_packet_free(&m_packet);
        av.avcodec_free_context(&m_video);
        av.avcodec_free_context(&m_audio);
        if (m_format != nullptr)
            av.avformat_close_input(&m_format);
    }
    m_haveCurrent = m_haveAhead = m_demuxEnded = false;
    m_videoStream = m_audioStream = -1;
    m_duration = 0.0;
}

MovieDecoder::Result MovieDecoder::LoadCurrent()
{
    if (m_haveCurrent)
        return Result::Frame;
    if (m_haveAhead) {
        std::swap(m_current, m_ahead);
        m_haveAhead = false;
        m_haveCurrent = true;
        return Result::Frame;
    }
    const Result r = DecodeVideo(m_current);
    m_haveCurrent = r == Result::Frame;
    return r;
}

MovieDecoder::Result MovieDecoder::LoadAhead()
{
    if (m_haveAhead)
        return Result::Frame;
    const Result r = DecodeVideo(m_ahead);
    m_haveAhead = r == Result::Frame;
    return r;
}

void MovieDecoder::ReleaseCurrent()
{
    Media().av_frame_unref(m_current);
    m_haveCurrent = false;
}

void MovieDecoder::SkipToAhead()
{
    Media().av_frame_unref(m_current);
    std::swap(m_current, m_ahead);
    m_haveCurrent = m_haveAhead;
    m_haveAhead = false;
}

double MovieDecoder::FrameTime(const AVFrame* frame) const
{
    const double t = StreamTime(frame, m_format->streams[m_videoStream], m_videoTimeBase);
    return std::isnan(t) ? 0.0 : t;
}

double MovieDecoder::AudioTime(const AVFrame* frame) const
{
    return StreamTime(frame, m_format->streams[m_audioStream], m_audioTimeBase);
}

bool MovieDecoder::Seek(double seconds)
{
    const int64_t target = static_cast<int64_t>(seconds * AV_TIME_BASE);
    if (Media().avformat_seek_file(m_format, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        Media().av_seek_frame(m_format, -1, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    Media().avcodec_flush_buffers(m_video);
    if (m_audio != nullptr)
        Media().avcodec_flush_buffers(m_audio);
    Media().av_frame_unref(m_current);
    Media().av_frame_unref(m_ahead);
    m_haveCurrent = m_haveAhead = m_demuxEnded = false;
    return true;
}

MovieDecoder::Result MovieDecoder::DecodeVideo(AVFrame* out)
{
    int errors = 0;
    for (;;) {
        int r = Media().avcodec_receive_frame(m_video, out);
        if (r == 0)
            return Result::Frame;
        if (r == AVERROR_EOF)
            return Result::End;
        if (r != AVERROR(EAGAIN) && ++errors > kMaxDecodeErrors)
            return Result::Error;
        if (m_demuxEnded)
            return Result::End;
        r = Media().av_read_frame(m_format, m_packet);
        if (r < 0) {
            // End of file, or a read error of a truncated file: either way the
            // decoder is drained of what it still holds and the movie ends.
            m_demuxEnded = true;
            Media().avcodec_send_packet(m_video, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_videoStream) {
            if (Media().avcodec_send_packet(m_video, m_packet) < 0 && ++errors > kMaxDecodeErrors) {
                Media().av_packet_unref(m_packet);
                return Result::Error;
            }
        } else if (m_packet->stream_index == m_audioStream) {
            DecodeAudioPacket(m_packet);
        }
        Media().av_packet_unref(m_packet);
    }
}

void MovieDecoder::DecodeAudioPacket(AVPacket* packet)
{
    // A muted movie's sound is not decoded at all.
    if (m_sound == nullptr || !m_sound->IsActive())
        return;
    if (Media().avcodec_send_packet(m_audio, packet) < 0)
        return;
    while (Media().avcodec_receive_frame(m_audio, m_audioFrame) == 0) {
        m_sound->WriteFrame(m_audioFrame, AudioTime(m_audioFrame));
        Media().av_frame_unref(m_audioFrame);
    }
}

} // namespace Platform
