#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace Platform {

// The FFmpeg calls the engine makes, each with its library.
#define QV_MEDIA_FUNCTIONS(X)                                                                                          \
    X(avutil, av_log_set_level)                                                                                       \
    X(avutil, av_frame_alloc)                                                                                         \
    X(avutil, av_frame_free)                                                                                          \
    X(avutil, av_frame_unref)                                                                                         \
    X(avutil, av_pix_fmt_desc_get)                                                                                    \
    X(avutil, av_channel_layout_default)                                                                              \
    X(avutil, av_channel_layout_uninit)                                                                               \
    X(avcodec, av_packet_alloc)                                                                                       \
    X(avcodec, av_packet_free)                                                                                        \
    X(avcodec, av_packet_unref)                                                                                       \
    X(avcodec, avcodec_find_decoder)                                                                                  \
    X(avcodec, avcodec_alloc_context3)                                                                                \
    X(avcodec, avcodec_free_context)                                                                                  \
    X(avcodec, avcodec_parameters_to_context)                                                                         \
    X(avcodec, avcodec_open2)                                                                                         \
    X(avcodec, avcodec_send_packet)                                                                                   \
    X(avcodec, avcodec_receive_frame)                                                                                 \
    X(avcodec, avcodec_flush_buffers)                                                                                 \
    X(avformat, avformat_open_input)                                                                                  \
    X(avformat, avformat_close_input)                                                                                 \
    X(avformat, avformat_find_stream_info)                                                                            \
    X(avformat, av_find_best_stream)                                                                                  \
    X(avformat, av_read_frame)                                                                                        \
    X(avformat, avformat_seek_file)                                                                                   \
    X(avformat, av_seek_frame)                                                                                        \
    X(swscale, sws_getCachedContext)                                                                                  \
    X(swscale, sws_freeContext)                                                                                       \
    X(swscale, sws_scale)                                                                                             \
    X(swresample, swr_alloc_set_opts2)                                                                                \
    X(swresample, swr_init)                                                                                           \
    X(swresample, swr_close)                                                                                          \
    X(swresample, swr_free)                                                                                           \
    X(swresample, swr_get_out_samples)                                                                                \
    X(swresample, swr_convert)

// FFmpeg's libraries, opened when first asked for rather than by the program
// loader: with what they pull in they are about ninety shared libraries, more
// than half of everything the program links, and loading them before main
// delayed the first frame by more than anything the game itself does. A
// preload opens them on a thread of their own while the window and the start
// scene are set up; the first caller waits only for what is left of it.
class MediaLibraries {
public:
    // Opens the libraries once; later calls, and calls during a preload,
    // wait for that one opening and answer what it found.
    static const MediaLibraries& Get();
    // Starts opening them on a thread of its own; nothing when they are open
    // or on their way.
    static void Preload();

    // False when a library or a call is missing (the reason is logged once);
    // every pointer is then null and no movie or resampler can be made.
    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_error; }

#define QV_MEDIA_POINTER(library, name) decltype(&::name) name = nullptr;
    QV_MEDIA_FUNCTIONS(QV_MEDIA_POINTER)
#undef QV_MEDIA_POINTER

private:
    friend class MediaLoader;
    void Open();

    bool m_ok = false;
    std::string m_error;
};

// The shorthand every FFmpeg call goes through.
inline const MediaLibraries& Media() { return MediaLibraries::Get(); }

} // namespace Platform
