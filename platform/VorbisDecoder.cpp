/*
 * Decodes one Ogg Vorbis stream through libvorbisfile, read either from a file opened with stdio
 * or from an IOggSource. Both open paths hand the library a set of callbacks that cast the opaque
 * datasource pointer back to a FILE or an IOggSource, and State keeps the library's handle, the
 * open flag and the owned source together. Every open first calls Clear, so the old stream is
 * released and the previous error wiped. The queries and Read return neutral values (0, -1,
 * nullopt) while nothing is open.
 */
#include "platform/VorbisDecoder.h"

// The header's static default callbacks are unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Platform {

// ov_clear must run only on a handle that ov_open_callbacks accepted, which is what open records;
// source outlives the handle, because the library keeps only its raw pointer.
struct VorbisDecoder::State {
    OggVorbis_File file{};
    bool open = false;
    std::unique_ptr<IOggSource> source;
    std::string error;
};

namespace {

// The library's error code by name, with what it means.
std::string OpenErrorText(int code)
{
    switch (code) {
    case OV_EREAD: return "OV_EREAD, the file could not be read";
    case OV_ENOTVORBIS: return "OV_ENOTVORBIS, no complete Vorbis headers found";
    case OV_EVERSION: return "OV_EVERSION, a Vorbis version this library does not know";
    case OV_EBADHEADER: return "OV_EBADHEADER, broken Vorbis headers";
    case OV_EFAULT: return "OV_EFAULT, the decoder's state is corrupt";
    default: return "error " + std::to_string(code);
    }
}

} // namespace

// Read errors are checked first; any other code, including the open errors, falls through to
// OpenErrorText, and an unknown one is given by its number.
std::string VorbisDecoder::ReadErrorText(long code)
{
    switch (code) {
    case OV_HOLE: return "OV_HOLE, a page is missing or damaged";
    case OV_EBADLINK: return "OV_EBADLINK, a broken link in the stream";
    case OV_EINVAL: return "OV_EINVAL, the stream's headers cannot be read";
    default: return OpenErrorText(static_cast<int>(code));
    }
}

namespace {

// Adapters from libvorbisfile's callback signatures to IOggSource; the library passes the
// datasource pointer it was opened with as the last or first argument.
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

size_t ReadFile(void* destination, size_t size, size_t count, void* file)
{
    return std::fread(destination, size, count, static_cast<FILE*>(file));
}

// fseeko and ftello take 64-bit offsets where off_t is 64 bits, so streams past 2 GiB can still be
// sought.
int SeekFile(void* file, ogg_int64_t offset, int origin)
{
    return fseeko(static_cast<FILE*>(file), static_cast<off_t>(offset), origin);
}

int CloseFile(void* file)
{
    return std::fclose(static_cast<FILE*>(file));
}

long TellFile(void* file)
{
    return static_cast<long>(ftello(static_cast<FILE*>(file)));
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
    // Opened here rather than by ov_fopen, so that a missing or unreadable
    // file says so instead of passing for a broken stream.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        m_state->error = std::strerror(errno);
        return false;
    }
    // The library closes the file when the stream is cleared, not when it
    // refuses to open it.
    const ov_callbacks callbacks{&ReadFile, &SeekFile, &CloseFile, &TellFile};
    if (const int result = ov_open_callbacks(file, &m_state->file, nullptr, 0, callbacks); result != 0) {
        std::fclose(file);
        m_state->error = OpenErrorText(result);
        return false;
    }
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
    // On failure the source is still in the local unique_ptr, so it is deleted on return. On
    // success it moves into the state only after the library has accepted it.
    if (const int result = ov_open_callbacks(source.get(), &m_state->file, nullptr, 0, callbacks); result < 0) {
        m_state->error = OpenErrorText(result);
        return false;
    }
    m_state->source = std::move(source);
    m_state->open = true;
    return true;
}

void VorbisDecoder::Clear()
{
    // The library handle is cleared before the source is reset, so no callback can reach a deleted
    // source.
    if (m_state->open)
        ov_clear(&m_state->file);
    m_state->open = false;
    m_state->source.reset();
    m_state->error.clear();
}

bool VorbisDecoder::IsOpen() const
{
    return m_state->open;
}

const std::string& VorbisDecoder::GetOpenError() const
{
    return m_state->error;
}

int VorbisDecoder::Channels() const
{
    if (!m_state->open)
        return 0;
    // With -1, ov_info gives the current logical stream's info, and ov_pcm_total and ov_time_total
    // below give the sum over all links. They return negative values (for example, on an
    // unseekable stream), which are mapped to -1 and 0.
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
    // Little-endian (0), 2-byte words, signed (1); section receives the logical stream index and
    // is ignored. For example, with length 4096 and stereo, at most 1024 frames come back, often
    // fewer.
    return ov_read(&m_state->file, buffer, length, 0, 2, 1, &section);
}

bool VorbisDecoder::EndedOnLastPage() const
{
    // The stream state keeps the flag of the last page it took in; nothing
    // resets it when the physical stream runs out.
    return m_state->open && m_state->file.os.e_o_s != 0;
}

} // namespace Platform
