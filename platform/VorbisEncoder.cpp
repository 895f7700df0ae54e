/*
 * Encodes interleaved 16-bit PCM into a complete Ogg Vorbis byte stream in memory. It sets up a
 * VBR encoder and the comments, then writes the three header packets onto pages of their own. It
 * feeds the samples in chunks of up to 1024 frames, draining blocks, packets and pages after each
 * chunk until the end-of-stream page appears. EncodeToFile writes that result to disk.
 */
#include "platform/VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Platform {

namespace {

// A page's header and body point into the stream state's buffers, so they are copied out before
// the next stream call.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> VorbisEncoder::Encode(int channels, int sampleRate, const std::vector<int16_t>& samples,
                                           const Comments& comments, float quality)
{
    std::vector<uint8_t> out;
    // Only mono and stereo are accepted; an empty result is the failure signal.
    if (channels < 1 || channels > 2 || sampleRate <= 0)
        return out;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const auto& [tag, value] : comments)
        vorbis_comment_add_tag(&comment, tag.c_str(), value.c_str());

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial keeps generated files identical from build to build.
    ogg_stream_init(&stream, 0x51564f47);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers onto their own pages, so the audio begins on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // A trailing partial frame is dropped: 5 stereo samples give 2 frames.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool endOfStream = false;
    while (!endOfStream) {
        // For 2500 frames, the chunks are 1024, 1024 and 452, and then 0, which ends the input.
        const size_t chunk = std::min<size_t>(1024, frames - done);
        if (chunk == 0) {
            // Writing 0 frames tells the encoder the input has ended, so it finishes the last
            // block and marks the final packet end-of-stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // The null packet argument routes the output through bitrate management, from which
            // packets are drawn by vorbis_bitrate_flushpacket.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        endOfStream = true;
                }
            }
        }
        // The pass after end of input stops the loop even when no end-of-stream page came out.
        if (chunk == 0)
            endOfStream = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool VorbisEncoder::EncodeToFile(const std::string& path, int channels, int sampleRate,
                                 const std::vector<int16_t>& samples, const Comments& comments, float quality)
{
    const std::vector<uint8_t> bytes = Encode(channels, sampleRate, samples, comments, quality);
    if (bytes.empty())
        return false;
    // The deleter closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        return false;
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

} // namespace Platform
