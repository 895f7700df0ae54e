#include "audio/Sound.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "audio/OggMemoryFileMediator.h"
#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "platform/AudioBuffer.h"
#include "platform/AudioMixer.h"
#include "platform/Resampler.h"
#include "platform/ThreadPriority.h"

namespace Audio {

namespace {

// A loop comment is a plain decimal sample count. Anything else (empty,
// trailing letters, out of range) is not trusted.
std::optional<int64_t> ParseSampleCount(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t digitsStart = i;
    int64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        ++i;
    }
    if (i == digitsStart)
        return std::nullopt;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i != text.size())
        return std::nullopt;
    return negative ? -value : value;
}

// Why a sound did not open: logged, or kept for a caller that asked for it.
void TellOpenFailure(std::string* failure, const char* format, ...) __attribute__((format(printf, 2, 3)));
void TellOpenFailure(std::string* failure, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (failure)
        *failure = line;
    else
        Debug::DebugManager::Log(line);
}

} // namespace

Sound::Sound(int type) : m_type(type) {}

Sound::~Sound()
{
    Close();
}

bool Sound::Open(Platform::AudioMixer& mixer, const std::string& path, bool ignoreLoopPoints, std::string* failure)
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    if (settings && settings->System.Pack != 0) {
        // Packed resources come from the archives only: without an archive
        // manager there is nothing to read them from, and a loose file of
        // the same name is not what the game shipped.
        if (!IO::PackedFileManager::GetInstance()) {
            TellOpenFailure(failure, "Sound: no archives to read from.(%s)\n", path.c_str());
            return false;
        }
        auto source = OggMemoryFileMediator::FromPath(path);
        if (!source) {
            TellOpenFailure(failure, "Sound: not in the archives.(%s)\n", path.c_str());
            return false;
        }
        return OpenMemory(mixer, std::move(source), ignoreLoopPoints, path, failure);
    }
    return OpenFile(mixer, path, ignoreLoopPoints, failure);
}

bool Sound::OpenFile(Platform::AudioMixer& mixer, const std::string& path, bool ignoreLoopPoints,
                     std::string* failure)
{
    if (IsOpen())
        return false;
    // Game files were named for a case-insensitive file system.
    std::string resolved = path;
    if (const IO::FileManager* files = IO::FileManager::GetInstance())
        resolved = files->ResolvePath(path);
    if (resolved.empty() || !m_decoder.OpenFile(resolved)) {
        TellOpenFailure(failure, "Sound: open failed.(%s: %s)\n", path.c_str(),
                        resolved.empty() ? "name refused" : m_decoder.GetOpenError().c_str());
        return false;
    }
    return OpenDecoded(mixer, ignoreLoopPoints, path, failure);
}

bool Sound::OpenMemory(Platform::AudioMixer& mixer, std::unique_ptr<OggMemoryFileMediator> source,
                       bool ignoreLoopPoints, const std::string& name, std::string* failure)
{
    if (IsOpen() || !source)
        return false;
    if (!m_decoder.OpenSource(std::move(source))) {
        TellOpenFailure(failure, "Sound: open failed.(%s: %s)\n", name.c_str(), m_decoder.GetOpenError().c_str());
        return false;
    }
    return OpenDecoded(mixer, ignoreLoopPoints, name, failure);
}

void Sound::ReadLoopPoints(int64_t totalFrames, const std::string& name)
{
    const auto startText = m_decoder.QueryComment("LOOPSTART");
    if (!startText)
        return;  // LOOPLENGTH alone means nothing
    // A loop past the stream's end is judged once decoding reaches the end:
    // the length here is what the last page present says, and a file cut
    // short has lost the page that tells its own. Its loop is ignored either
    // way; only a whole file's loop is named as bad.
    const auto start = ParseSampleCount(*startText);
    if (!start || *start < 0 || *start >= totalFrames) {
        if (start && *start >= totalFrames)
            m_loopPastEnd = "LOOPSTART \"" + *startText + "\"";
        else
            Debug::DebugManager::LogF("Sound: bad LOOPSTART \"%s\", loop ignored.(%s)\n", startText->c_str(),
                                      name.c_str());
        return;
    }
    int64_t length = 0;
    if (const auto lengthText = m_decoder.QueryComment("LOOPLENGTH")) {
        const auto parsed = ParseSampleCount(*lengthText);
        if (!parsed || *parsed <= 0 || *start + *parsed > totalFrames) {
            if (parsed && *parsed > 0)
                m_loopPastEnd = "LOOPLENGTH \"" + *lengthText + "\"";
            else
                Debug::DebugManager::LogF("Sound: bad LOOPLENGTH \"%s\", loop ignored.(%s)\n", lengthText->c_str(),
                                          name.c_str());
            return;
        }
        length = *parsed;
    }
    m_loopStart = static_cast<uint32_t>(*start) * m_blockAlign;
    if (length > 0)
        m_loopEnd = m_loopStart + static_cast<uint32_t>(length) * m_blockAlign;
}

bool Sound::OpenDecoded(Platform::AudioMixer& mixer, bool ignoreLoopPoints, const std::string& name,
                        std::string* failure)
{
    m_name = name;
    m_channels = m_decoder.Channels();
    m_sampleRate = static_cast<int>(m_decoder.SampleRate());
    m_blockAlign = static_cast<uint32_t>(std::max(m_channels, 0)) * 2;
    // Size from the sample count: the stream's duration in seconds times the
    // byte rate can round the last frame away.
    const int64_t totalFrames = m_decoder.PcmTotal();
    if (totalFrames <= 0 || m_blockAlign == 0 ||
        totalFrames * m_blockAlign > std::numeric_limits<uint32_t>::max()) {
        TellOpenFailure(failure, "Sound: bad stream length.(%s)\n", name.c_str());
        m_decoder.Clear();
        return false;
    }
    m_totalFrames = totalFrames;
    m_decodedFrames = 0;
    m_damageNoted = false;
    m_loopPastEnd.clear();
    m_loopStart = m_loopEnd = 0;
    if (!ignoreLoopPoints)
        ReadLoopPoints(totalFrames, name);

    // Another rate than the mixer's is resampled here, once, as one stream,
    // before it is split into intro and loop part: each buffer then holds
    // the output rate's samples and the seams join exactly. (A rate the
    // mixer would refuse is left for it to refuse.)
    m_bufferRate = m_sampleRate;
    const int outputRate = mixer.OutputRate();
    if (m_sampleRate != outputRate && m_sampleRate >= 1000 && m_sampleRate <= 384000 &&
        (m_channels == 1 || m_channels == 2)) {
        m_resampler = std::make_unique<Platform::Resampler>(m_channels, m_sampleRate, outputRate);
        if (!m_resampler->IsValid()) {
            m_resampler.reset();
            m_decoder.Clear();
            return false;
        }
        m_bufferRate = outputRate;
    }
    const auto converted = [this](uint64_t bytes) {
        const uint64_t frames = Platform::Resampler::ConvertedFrames(bytes / m_blockAlign, m_sampleRate, m_bufferRate);
        return static_cast<uint32_t>(std::min<uint64_t>(frames * m_blockAlign, std::numeric_limits<uint32_t>::max()));
    };
    const uint32_t totalBytes = converted(static_cast<uint64_t>(totalFrames) * m_blockAlign);
    m_loopStart = converted(m_loopStart);
    m_loopEnd = converted(m_loopEnd);
    if (m_loopEnd != 0 && m_loopEnd <= m_loopStart)
        m_loopEnd = 0;  // a loop too short to last one output frame
    m_bytesPerSecond = m_blockAlign * static_cast<uint32_t>(std::max(m_bufferRate, 0));

    m_writePosition = 0;
    const bool loopPart = m_loopEnd != 0;
    // A loop from the very first sample has no intro: the loop part is all
    // there is, and it plays from the start.
    const bool noIntro = loopPart && m_loopStart == 0;
    const uint32_t firstSize = !loopPart ? totalBytes : noIntro ? m_loopEnd : m_loopStart;
    m_firstBuffer = mixer.CreateBuffer(m_channels, m_bufferRate, firstSize);
    if (!m_firstBuffer) {
        m_decoder.Clear();
        return false;
    }
    m_loopPartCurrent = noIntro;
    m_fillingLoopPart = noIntro;
    if (loopPart && !noIntro) {
        m_secondBuffer = mixer.CreateBuffer(m_channels, m_bufferRate, m_loopEnd - m_loopStart);
        if (!m_secondBuffer) {
            Debug::DebugManager::LogF("Sound: create loop buffer failed, the intro plays once.(%s)\n",
                                      name.c_str());
            m_introOnly = true;
            m_loopStart = m_loopEnd = 0;
        } else {
            // The mixer starts the loop part the instant the intro ends;
            // every call adopts it as the current buffer from then on.
            m_firstBuffer->SetFollowUp(m_secondBuffer.get());
        }
    }

    // A short sound is decoded whole here and needs no decoding thread; a
    // longer one only its head.
    const bool whole = static_cast<uint64_t>(totalBytes) * 1000 <= static_cast<uint64_t>(m_bytesPerSecond) * kWholeMs;
    const uint32_t prefillMs = whole ? std::numeric_limits<uint32_t>::max() : kPrefillMs;
    m_lengthMs = static_cast<float>(m_decoder.TimeTotal() * 1000.0);
    std::vector<char> block(kChunkBytes);
    bool finished = false;
    for (;;) {
        uint32_t writtenMs = 0;
        finished = DecodeStep(block.data(), writtenMs);
        if (finished || writtenMs > prefillMs)
            break;
    }
    if (finished) {
        m_decodingFinished.store(true);
        m_decodingFinished.notify_all();
    } else {
        // Nothing plays before Open returns: from the first sample on, a
        // cursor that reaches the decoder waits for it.
        m_firstBuffer->BeginFilling();
        if (m_secondBuffer)
            m_secondBuffer->BeginFilling();
        m_decoderThread = std::thread(&Sound::DecoderLoop, this);
    }
    m_state.store(Opened);
    return true;
}

uint32_t Sound::WrittenMilliseconds() const
{
    const uint32_t perMs = m_bytesPerSecond / 1000;
    return perMs == 0 ? 0 : m_writePosition / perMs;
}

void Sound::FillBuffer(Platform::AudioBuffer* buffer, uint32_t offset, const char* bytes, uint32_t count,
                       bool advance)
{
    if (!buffer || count == 0)
        return;
    // A refused write leaves the write position where it was.
    if (buffer->Fill(offset, bytes, count) >= 0 && advance)
        m_writePosition = offset + count;
}

Sound::Chunk Sound::DecodeChunk(char* block)
{
    // Only the bytes ov_read reports are ever copied, so the block needs no
    // clearing first.
    const long n = m_decoder.Read(block, kChunkBytes);
    if (n == 0) {
        CheckStreamEnd();
        if (!m_resampler)
            return {nullptr, 0, true};
        m_resampled.clear();
        m_resampler->Flush(m_resampled);
        return {reinterpret_cast<const char*>(m_resampled.data()),
                static_cast<uint32_t>(m_resampled.size() * sizeof(int16_t)), true};
    }
    if (n < 0) {
        // What cannot be decoded is passed over, and the sound plays on.
        NoteDecodingError(n);
        if (++m_decodeErrors >= kMaxDecodeErrors)
            return {nullptr, 0, true};
        return {nullptr, 0, false};
    }
    m_decodeErrors = 0;
    m_decodedFrames += n / static_cast<long>(m_blockAlign);
    const uint32_t count = static_cast<uint32_t>(n);
    if (!m_resampler)
        return {block, count, false};
    m_resampled.clear();
    m_resampler->Convert(reinterpret_cast<const int16_t*>(block), count / m_blockAlign, m_resampled);
    return {reinterpret_cast<const char*>(m_resampled.data()),
            static_cast<uint32_t>(m_resampled.size() * sizeof(int16_t)), false};
}

bool Sound::DecodeStep(char* block, uint32_t& writtenMs)
{
    // The decoder, the resampler and the write position belong to whoever
    // decodes (Open, then the decoding thread): no lock is taken, and the
    // block reaches the mixer by the buffers' published marks alone.
    const Chunk chunk = DecodeChunk(block);
    bool finished = chunk.end;
    if (chunk.count > 0)
        finished = Store(chunk.bytes, chunk.count) || finished;
    if (finished && !chunk.end && m_loopEnd == 0) {
        // Every sample the last page promised is in: one more read tells
        // whether the stream really ends there, or the file was cut.
        const long n = m_decoder.Read(block, kChunkBytes);
        if (n == 0)
            CheckStreamEnd();
        else if (n < 0)
            NoteDecodingError(n);
    }
    Publish();
    writtenMs = WrittenMilliseconds();
    return finished;
}

void Sound::Publish()
{
    m_firstBuffer->Publish();
    if (m_secondBuffer)
        m_secondBuffer->Publish();
}

uint32_t Sound::GetDecodedMilliseconds()
{
    // Read from the marks the mixer reads, when asked: nothing is kept for it.
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer)
        return 0;
    const uint32_t loopPart = m_secondBuffer ? m_secondBuffer->PublishedBytes() : 0;
    const uint64_t timeline = loopPart > 0 ? static_cast<uint64_t>(m_loopStart) + loopPart : m_firstBuffer->PublishedBytes();
    const uint32_t perMs = m_bytesPerSecond / 1000;
    return perMs == 0 ? 0 : static_cast<uint32_t>(timeline / perMs);
}

bool Sound::Store(const char* block, uint32_t count)
{
    if (m_loopEnd == 0) {
        FillBuffer(m_firstBuffer.get(), m_writePosition, block, count, true);
        return m_writePosition >= m_firstBuffer->Size();
    }
    Platform::AudioBuffer* loopTarget = m_secondBuffer ? m_secondBuffer.get() : m_firstBuffer.get();
    if (!m_fillingLoopPart) {
        const uint32_t end = m_writePosition + count;
        const uint32_t loopBytes = end > m_loopStart ? end - m_loopStart : 0;
        const uint32_t introBytes = count - loopBytes;
        // After a pause during the intro has given it up for the loop part,
        // the rest of the intro is never heard; it is filled all the same,
        // into a buffer that stays the decoder's until Close.
        FillBuffer(m_firstBuffer.get(), m_writePosition, block, introBytes, true);
        if (loopBytes > 0) {
            loopTarget->Fill(0, block + introBytes, loopBytes);
            m_writePosition = loopBytes;
            m_fillingLoopPart = true;
        }
    } else {
        FillBuffer(loopTarget, m_writePosition, block, count, true);
    }
    // Nothing past the loop part is ever played.
    return m_fillingLoopPart && m_writePosition >= m_loopEnd - m_loopStart;
}

bool Sound::TakeDamageNote()
{
    // Once a sound, and once a run for each file: a song opened again at
    // every return to its scene would say the same again each time.
    static std::mutex lock;
    static std::set<std::string> noted;
    if (std::exchange(m_damageNoted, true))
        return false;
    const std::lock_guard<std::mutex> guard(lock);
    return noted.insert(m_name).second;
}

void Sound::NoteDecodingError(long code)
{
    if (TakeDamageNote())
        Debug::DebugManager::LogF("Sound: damaged stream, what cannot be decoded is skipped.(%s: %s)\n",
                                  m_name.c_str(), Platform::VorbisDecoder::ReadErrorText(code).c_str());
}

void Sound::CheckStreamEnd()
{
    // A stream's length is read from its last page: a file cut short ends
    // on a page not marked as the last, and one damaged inside decodes
    // fewer samples than that page promised. Either plays what it holds.
    const uint32_t rate = static_cast<uint32_t>(std::max(m_sampleRate, 1));
    const auto ms = [rate](int64_t frames) { return static_cast<unsigned long long>(frames * 1000 / rate); };
    if (!m_decoder.EndedOnLastPage()) {
        if (TakeDamageNote())
            Debug::DebugManager::LogF("Sound: file cut short, its last page is missing; it ends after %llu ms%s.(%s)\n",
                                      ms(m_decodedFrames), m_loopPastEnd.empty() ? "" : ", before its loop's end",
                                      m_name.c_str());
    } else if (m_decodedFrames < m_totalFrames && TakeDamageNote()) {
        Debug::DebugManager::LogF("Sound: stream ends early, after %llu of %llu ms.(%s)\n", ms(m_decodedFrames),
                                  ms(m_totalFrames), m_name.c_str());
    } else if (!m_loopPastEnd.empty() && TakeDamageNote()) {
        Debug::DebugManager::LogF("Sound: bad %s, past the end of the file, loop ignored.(%s)\n",
                                  m_loopPastEnd.c_str(), m_name.c_str());
    }
}

void Sound::NoteWaits()
{
    uint64_t waited = m_firstBuffer->TakeWaitedFrames();
    if (m_secondBuffer)
        waited += m_secondBuffer->TakeWaitedFrames();
    // Once a stretch of waiting: the decoder that fell behind catches up
    // block by block, and each block would otherwise say it again.
    if (waited > 0 && !m_playbackWaiting && m_bufferRate > 0)
        Debug::DebugManager::LogF("Sound: playback waited %llu ms for decoding.(%s)\n",
                                  static_cast<unsigned long long>(waited * 1000 / static_cast<uint64_t>(m_bufferRate)),
                                  m_name.c_str());
    m_playbackWaiting = waited > 0;
}

void Sound::DecoderLoop()
{
    // At the default priority, measured: at nice 10 with every core busy a
    // three-minute song took six times as long to decode and its lead over
    // playback shrank to the head Open decodes, while the frame's calls,
    // which no longer share a lock with this thread, were no quicker for it.
    // Above the default where that is allowed, below the drawing: a frame
    // that closes this sound (a song replaced) joins this thread, which a
    // busy machine would otherwise keep from its core for a time slice.
    Platform::FavourFrameWork(Platform::FrameWork::Serving);
    std::vector<char> block(kChunkBytes);
    uint32_t writtenMs = 0;
    while (m_stopRequest.load() == 0) {
        const bool finished = DecodeStep(block.data(), writtenMs);
        NoteWaits();
        if (finished)
            break;
    }
    // After the last publish: what stayed unwritten (a stream that ended
    // early, a close) plays as silence rather than being waited for.
    m_firstBuffer->EndFilling();
    if (m_secondBuffer)
        m_secondBuffer->EndFilling();
    m_decodingFinished.store(true);
    m_decodingFinished.notify_all();
}

void Sound::WaitUntilDecoded()
{
    if (!HasDecoderThread())
        return;
    m_decodingFinished.wait(false);
}

Platform::AudioBuffer* Sound::CurrentLocked() const
{
    return m_loopPartCurrent && m_secondBuffer ? m_secondBuffer.get() : m_firstBuffer.get();
}

void Sound::SyncLocked()
{
    // The mixer starts the loop part the instant the intro ends; adopt it as
    // the current buffer before anything looks at it.
    if (LoopPartWaitingLocked() && m_firstBuffer->HandedOver())
        SwitchToLoopLocked(false);
}

void Sound::SwitchToLoopLocked(bool start)
{
    if (!LoopPartWaitingLocked())
        return;
    Platform::AudioBuffer* intro = m_firstBuffer.get();
    Platform::AudioBuffer* loop = m_secondBuffer.get();
    if (!intro->HandedOver()) {
        loop->SetVolume(intro->GetVolume());
        loop->SetPan(intro->GetPan());
        if (start)
            loop->Play(true);
    }
    intro->Stop();
    intro->SetFollowUp(nullptr);
    // The intro stays allocated until Close: the decoder may still be
    // filling it, and freeing megabytes is no work for a frame's call.
    m_loopPartCurrent = true;
}

void Sound::Play(bool loop)
{
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer)
        return;
    SyncLocked();
    m_paused.store(0);
    const bool looping = m_loopPartCurrent || (loop && m_loopEnd == 0 && !m_introOnly);
    CurrentLocked()->Play(looping);
    m_played.store(1);
    m_state.store(Playing);
    m_loopFlag.store(loop ? 1 : 0);
}

void Sound::Rewind()
{
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer)
        return;
    SyncLocked();
    CurrentLocked()->SetCurrentPosition(0);
}

void Sound::Pause()
{
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer)
        return;
    // The stop and the hand-over are one step: an intro ending just now
    // leaves its loop part paused, never playing.
    const auto stopped = CurrentLocked()->StopChain();
    SyncLocked();
    m_paused.store(1);
    m_state.store(Paused);
    // A pause while the intro plays gives up the rest of it: the next play
    // starts the loop part from its beginning.
    if (LoopPartWaitingLocked() && stopped == Platform::AudioBuffer::Stopped::This)
        SwitchToLoopLocked(false);
}

void Sound::Stop()
{
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer)
        return;
    CurrentLocked()->StopChain();
    SyncLocked();
    m_paused.store(0);
    CurrentLocked()->SetCurrentPosition(0);
    m_state.store(Stopped);
}

void Sound::SetVolume(int volume)
{
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer)
        return;
    SyncLocked();
    CurrentLocked()->SetVolume(volume);
}

int Sound::GetVolume()
{
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer)
        return -10000;
    SyncLocked();
    return CurrentLocked()->GetVolume();
}

bool Sound::IsStopped()
{
    std::lock_guard lock(m_lock);
    return IsStoppedLocked();
}

bool Sound::IsStoppedLocked()
{
    if (!m_firstBuffer)
        return false;
    if (m_finished.load() != 0)
        return true;
    // At the intro's end the mixer starts the loop part, marks the hand-over
    // and only then stops the intro. Read in that order's reverse (whether
    // the intro plays, then whether it handed over), the sound plays
    // throughout; read the other way round, a hand-over between the two
    // reads would show neither and the song would be taken for stopped.
    const bool playing = CurrentLocked()->IsPlaying();
    if (playing)
        return false;
    SyncLocked();
    return !CurrentLocked()->IsPlaying();
}

uint16_t Sound::GetLevel()
{
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer || m_channels == 0)
        return 0;
    SyncLocked();
    return CurrentLocked()->GetLevel();
}

int32_t Sound::GetPosition()
{
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer)
        return 0;
    SyncLocked();
    uint64_t bytes = CurrentLocked()->GetCurrentPosition();
    if (m_loopStart != 0 && !LoopPartWaitingLocked())
        bytes += m_loopStart;
    const uint32_t perMs = m_bytesPerSecond / 1000;
    return static_cast<int32_t>(perMs == 0 ? bytes : bytes / perMs);
}

float Sound::GetLength()
{
    // Taken at Open: the decoder belongs to the decoding thread.
    std::lock_guard lock(m_lock);
    return m_lengthMs;
}

bool Sound::IsOpen()
{
    std::lock_guard lock(m_lock);
    return m_firstBuffer != nullptr;
}

uint32_t Sound::GetLoopStart()
{
    std::lock_guard lock(m_lock);
    return m_loopStart;
}

uint32_t Sound::GetLoopEnd()
{
    std::lock_guard lock(m_lock);
    return m_loopEnd;
}

bool Sound::HasLoopPart()
{
    std::lock_guard lock(m_lock);
    return m_loopEnd != 0;
}

uint32_t Sound::GetCurrentBufferSize()
{
    std::lock_guard lock(m_lock);
    if (!m_firstBuffer)
        return 0;
    SyncLocked();
    return CurrentLocked()->Size();
}

void Sound::Close()
{
    if (!IsOpen())
        return;
    Stop();
    m_stopRequest.store(1);
    // The decoder ends at its next step; it never takes the sound's lock.
    if (m_decoderThread.joinable())
        m_decoderThread.join();
    std::lock_guard lock(m_lock);
    ReleaseLocked();
}

void Sound::ReleaseLocked()
{
    if (m_firstBuffer)
        m_firstBuffer->SetFollowUp(nullptr);
    m_secondBuffer.reset();
    m_firstBuffer.reset();
    m_decoder.Clear();
    m_resampler.reset();
    m_resampled = {};
    m_lengthMs = 0.0f;
    m_loopPartCurrent = false;
    m_fillingLoopPart = false;
    m_played.store(0);
    m_playbackWaiting = false;
    m_state.store(Closed);
}

} // namespace Audio
