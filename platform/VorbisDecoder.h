#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/IOggSource.h"

namespace Platform {

// One Ogg Vorbis stream decoded by libvorbisfile, from a file on disk or from
// an IOggSource. Samples come out as 16-bit signed little-endian PCM.
class VorbisDecoder {
public:
    VorbisDecoder();
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // ov_open_callbacks over the file; false when the file is missing or not
    // Vorbis, with the reason in GetOpenError.
    bool OpenFile(const std::string& path);
    // ov_open_callbacks over the source, which the decoder then owns; false
    // (and the source deleted) when it is not Vorbis.
    bool OpenSource(std::unique_ptr<IOggSource> source);
    // ov_clear; also deletes the source.
    void Clear();
    bool IsOpen() const;
    // Why the last open failed: the system's reason for a file that could
    // not be opened, else the library's error code by name and its meaning.
    const std::string& GetOpenError() const;

    int Channels() const;
    long SampleRate() const;
    // Sample frames of the whole stream, -1 when unknown.
    int64_t PcmTotal() const;
    // Seconds of the whole stream, 0 when unknown.
    double TimeTotal() const;
    // The value of the first comment with this tag, when there is one.
    std::optional<std::string> QueryComment(const char* tag) const;
    // ov_read: bytes decoded into the buffer, 0 at the end, negative on a
    // decoding error (the stream can go on after it).
    long Read(char* buffer, int length);
    // After Read has returned 0: whether the last page read was marked as
    // the stream's last. A file cut short ends on a page that is not.
    bool EndedOnLastPage() const;
    // A negative Read by the library's error code's name, with what it means.
    static std::string ReadErrorText(long code);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Platform
