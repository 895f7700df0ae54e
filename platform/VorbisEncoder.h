#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// Encodes 16-bit PCM into an Ogg Vorbis file with libvorbisenc. Used by the
// build's sound generator and by tests that need real files; the engine
// itself only decodes.
class VorbisEncoder {
public:
    using Comments = std::vector<std::pair<std::string, std::string>>;

    // Interleaved samples; quality -0.1..1.0 (VBR). Empty on failure.
    static std::vector<uint8_t> Encode(int channels, int sampleRate, const std::vector<int16_t>& samples,
                                       const Comments& comments, float quality = 0.4f);
    // The same, written to a file; false when encoding or writing fails.
    static bool EncodeToFile(const std::string& path, int channels, int sampleRate,
                             const std::vector<int16_t>& samples, const Comments& comments, float quality = 0.4f);
};

} // namespace Platform
