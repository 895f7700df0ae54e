#include "platform/VorbisDecoder.h"

// The header's static default callbacks are unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>

namespace Platform {

struct VorbisDecoder::State {
    OggVorbis_File file{};
    bool open = false;
    std::unique_ptr<IOggSource> source;
};

namespace {

size_t ReadSource(void* destination, size_t size, size_t count, void* source)
{
    return static_cast<IOggSource*>(source)->Read(destination, size, count);
}

int SeekSource(void* source, ogg_int64_t offset, int origin)
{
    return static_cast<IOggSource*>(source)->Seek(offset, origin);
}

long TellSource(void* source)
{
    return static_cast<IOggSource*>(source)->Tell();
}

} // namespace

VorbisDecoder::VorbisDecoder() : m_state(std::make_unique<State>()) {}

VorbisDecoder::~VorbisDecoder()
{
    Clear();
}

bool VorbisDecoder::OpenFile(const std::string& path)
{
    Clear();
    if (ov_fopen(path.c_str(), &m_state->file) != 0)
        return false;
    m_state->open = true;
    return true;
}

bool VorbisDecoder::OpenSource(std::unique_ptr<IOggSource> source)
{
    Clear();
    if (!source)
        return false;
    // The source's lifetime is ours, so libvorbisfile gets no close callback.
    ov_callbacks callbacks{&ReadSource, &SeekSource, nullptr, &TellSource};
    if (ov_open_callbacks(source.get(), &m_state->file, nullptr, 0, callbacks) < 0)
        return false;
    m_state->source = std::move(source);
    m_state->open = true;
    return true;
}

void VorbisDecoder::Clear()
{
    if (m_state->open)
        ov_clear(&m_state->file);
    m_state->open = false;
    m_state->source.reset();
}

bool VorbisDecoder::IsOpen() const
{
    return m_state->open;
}

int VorbisDecoder::Channels() const
{
    if (!m_state->open)
        return 0;
    const vorbis_info* info = ov_info(&m_state->file, -1);
    return info ? info->channels : 0;
}

long VorbisDecoder::SampleRate() const
{
    if (!m_state->open)
        return 0;
    const vorbis_info* info = ov_info(&m_state->file, -1);
    return info ? info->rate : 0;
}

int64_t VorbisDecoder::PcmTotal() const
{
    if (!m_state->open)
        return -1;
    const ogg_int64_t total = ov_pcm_total(&m_state->file, -1);
    return total < 0 ? -1 : static_cast<int64_t>(total);
}

double VorbisDecoder::TimeTotal() const
{
    if (!m_state->open)
        return 0.0;
    const double total = ov_time_total(&m_state->file, -1);
    return total < 0 ? 0.0 : total;
}

std::optional<std::string> VorbisDecoder::QueryComment(const char* tag) const
{
    if (!m_state->open)
        return std::nullopt;
    vorbis_comment* comment = ov_comment(&m_state->file, -1);
    if (!comment)
        return std::nullopt;
    const char* value = vorbis_comment_query(comment, tag, 0);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

long VorbisDecoder::Read(char* buffer, int length)
{
    if (!m_state->open)
        return 0;
    int section = 0;
    return ov_read(&m_state->file, buffer, length, 0, 2, 1, &section);
}

} // namespace Platform
