#pragma once

#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Platform {

class MovieSoundTimeline;

// Demuxes a movie file and decodes its video, passing the sound packets it
// meets on the way to a sound timeline. The container and codecs are found by
// probing the file, never by its extension. Keeps the frame on show next
// (current) and the one after it (ahead), so that a late picture can be
// dropped for the next one.
//
// Not thread-safe: its owner serialises every call (the movie player under
// its decoding lock).
class MovieDecoder {
public:
    enum class Result { Frame, End, Error };

    MovieDecoder() = default;
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;
    // A decoder opened ahead (on another thread) is handed over whole, its
    // position and the frames it holds with it; the sound timeline stays.
    MovieDecoder(MovieDecoder&& other) noexcept;
    MovieDecoder& operator=(MovieDecoder&& other) noexcept;

    // Null when the file opened, else the reason it did not.
    const char* Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_format != nullptr; }
    bool HasAudio() const { return m_audio != nullptr; }
    // Seconds; 0 when the file does not state its length (a bare stream).
    double Duration() const { return m_duration; }
    // Where decoded sound goes, while that timeline is active; null: nowhere.
    void SetSound(MovieSoundTimeline* sound) { m_sound = sound; }

    // The current frame, decoded (or taken from ahead) when there is none.
    Result LoadCurrent();
    // The frame after the current one, decoded when there is none.
    Result LoadAhead();
    bool HasCurrent() const { return m_haveCurrent; }
    bool HasAhead() const { return m_haveAhead; }
    AVFrame* Current() const { return m_current; }
    AVFrame* Ahead() const { return m_ahead; }
    // The current frame is done with (shown or dropped).
    void ReleaseCurrent();
    // The current frame is dropped for the one ahead.
    void SkipToAhead();

    // Seconds from the start of the video stream.
    double FrameTime(const AVFrame* frame) const;
    // Moves to the key frame at or before the time; false when the file cannot seek.
    bool Seek(double seconds);

private:
    Result DecodeVideo(AVFrame* out);
    void DecodeAudioPacket(AVPacket* packet);
    double AudioTime(const AVFrame* frame) const;

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_current = nullptr;
    AVFrame* m_ahead = nullptr;
    AVFrame* m_audioFrame = nullptr;
    bool m_haveCurrent = false;
    bool m_haveAhead = false;
    bool m_demuxEnded = false;
    int m_videoStream = -1;
    int m_audioStream = -1;
    double m_videoTimeBase = 0.0;
    double m_audioTimeBase = 0.0;
    double m_duration = 0.0;
    MovieSoundTimeline* m_sound = nullptr;
};

} // namespace Platform
