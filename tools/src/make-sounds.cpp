// Generates the demo game's sounds: music with loop comments, sound effects
// and voices, synthesised here and encoded as Ogg Vorbis.
//
//   make-sounds <Resource folder>
//
// Music and effects go to Sound/BGM and Sound/SE below the folder, voices to
// Voice%02d (by their first letter) or VoiceEx. Each file is written under a
// temporary name and renamed, so an interrupted build leaves no half file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/VorbisEncoder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A deterministic noise source: generated files are the same on every build.
class Noise {
public:
    double Next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
    }

private:
    uint64_t m_state = 0x2545F4914F6CDD1DULL;
};

struct Pcm {
    int channels;
    int rate;
    std::vector<double> samples;  // interleaved, -1..1

    Pcm(int ch, int r, double seconds)
        : channels(ch), rate(r), samples(static_cast<size_t>(seconds * r) * ch, 0.0)
    {
    }
    size_t Frames() const { return samples.size() / channels; }
    void Add(size_t frame, int channel, double value)
    {
        if (frame < Frames())
            samples[frame * channels + channel] += value;
    }
    std::vector<int16_t> ToInt16(double gain) const
    {
        std::vector<int16_t> out(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            const double v = std::tanh(samples[i] * gain) * 32000.0;
            out[i] = static_cast<int16_t>(std::lround(v));
        }
        return out;
    }
};

double NoteFrequency(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A soft tone with a few harmonics and an attack/decay envelope.
void AddNote(Pcm& pcm, double start, double length, int midi, double level, double pan, int harmonics = 3,
             double decay = 2.0)
{
    const double f = NoteFrequency(midi);
    const size_t first = static_cast<size_t>(start * pcm.rate);
    const size_t count = static_cast<size_t>(length * pcm.rate);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / pcm.rate;
        const double attack = std::min(1.0, t / 0.02);
        const double release = std::min(1.0, (length - t) / 0.05);
        const double env = attack * release * std::exp(-decay * t);
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h)
            v += std::sin(2.0 * kPi * f * h * t) / (h * h);
        v *= env * level;
        if (pcm.channels == 2) {
            pcm.Add(first + i, 0, v * (1.0 - std::max(0.0, pan)));
            pcm.Add(first + i, 1, v * (1.0 + std::min(0.0, pan)));
        } else {
            pcm.Add(first + i, 0, v);
        }
    }
}

// Music: bars of four beats over a chord progression, pad, bass and arpeggio.
Pcm MakeMusic(double bpm, const std::vector<std::vector<int>>& chords, int introBars, int loopBars, double brightness)
{
    const double beat = 60.0 / bpm;
    const double bar = beat * 4;
    const int bars = introBars + loopBars;
    Pcm pcm(2, 44100, bar * bars);
    for (int b = 0; b < bars; ++b) {
        // The intro plays the first chord softly; the loop walks the progression.
        const bool intro = b < introBars;
        const auto& chord = intro ? chords[0] : chords[(b - introBars) % chords.size()];
        const double t0 = b * bar;
        for (size_t n = 0; n < chord.size(); ++n)
            AddNote(pcm, t0, bar, chord[n], intro ? 0.06 : 0.08, (n % 2 ? 0.3 : -0.3), 2, 0.6);
        AddNote(pcm, t0, beat * 2, chord[0] - 12, 0.18, 0.0, 3, 1.5);
        AddNote(pcm, t0 + beat * 2, beat * 2, chord[0] - 12, 0.15, 0.0, 3, 1.5);
        if (!intro) {
            for (int s = 0; s < 8; ++s) {
                const int note = chord[s % chord.size()] + 12 * (s / 4 ? 1 : 0);
                AddNote(pcm, t0 + s * beat / 2, beat / 2, note, 0.07 * brightness, (s % 2 ? 0.5 : -0.5), 4, 4.0);
            }
        }
    }
    return pcm;
}

Pcm MakeTone(double seconds, int rate, const std::function<double(double)>& frequency, double level, double decay)
{
    Pcm pcm(1, rate, seconds);
    double phase = 0.0;
    for (size_t i = 0; i < pcm.Frames(); ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += 2.0 * kPi * frequency(t) / rate;
        const double env = std::min(1.0, t / 0.003) * std::exp(-decay * t) * std::min(1.0, (seconds - t) / 0.01);
        pcm.samples[i] = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * env * level;
    }
    return pcm;
}

Pcm MakeRain(double seconds)
{
    // Mono at 22.05 kHz: the engine resamples it to the output rate.
    Pcm pcm(1, 22050, seconds);
    Noise noise;
    double low = 0.0;
    for (size_t i = 0; i < pcm.Frames(); ++i) {
        low += (noise.Next() - low) * 0.25;
        const double drop = noise.Next() > 0.9995 ? 0.6 : 0.0;
        pcm.samples[i] = low * 0.35 + drop * noise.Next();
    }
    // Cross-fade the end into the start so that the loop has no seam.
    const size_t fade = pcm.rate / 10;
    for (size_t i = 0; i < fade; ++i) {
        const double w = static_cast<double>(i) / fade;
        const size_t tail = pcm.Frames() - fade + i;
        pcm.samples[i] = pcm.samples[i] * w + pcm.samples[tail] * (1.0 - w);
    }
    pcm.samples.resize(pcm.samples.size() - fade);
    return pcm;
}

// A voice: syllables of a buzzing source shaped by two formants, with a
// pitch contour, so that lip sync has levels to follow.
Pcm MakeVoice(double basePitch, int syllables, uint64_t seed)
{
    const int rate = 22050;
    const double syllable = 0.16, gap = 0.05;
    Pcm pcm(1, rate, 0.1 + syllables * (syllable + gap) + 0.1);
    Noise noise;
    for (uint64_t i = 0; i < seed; ++i)
        noise.Next();
    const double vowels[5][2] = {{800, 1200}, {400, 2000}, {300, 2300}, {500, 1000}, {350, 800}};
    for (int s = 0; s < syllables; ++s) {
        const double start = 0.1 + s * (syllable + gap);
        const auto& vowel = vowels[static_cast<int>((noise.Next() + 1.0) * 2.49)];
        const double pitch = basePitch * (1.0 + 0.08 * noise.Next()) * (s + 1 == syllables ? 0.9 : 1.0);
        const size_t first = static_cast<size_t>(start * rate);
        double phase = 0.0;
        for (size_t i = 0; i < static_cast<size_t>(syllable * rate); ++i) {
            const double t = static_cast<double>(i) / rate;
            phase += 2.0 * kPi * pitch / rate;
            double v = 0.0;
            for (int h = 1; h * pitch < 4000; ++h) {
                const double f = h * pitch;
                const double g1 = 1.0 / (1.0 + std::pow((f - vowel[0]) / 120.0, 2));
                const double g2 = 0.6 / (1.0 + std::pow((f - vowel[1]) / 180.0, 2));
                v += (g1 + g2 + 0.02) * std::sin(h * phase);
            }
            const double env = std::sin(kPi * t / syllable);
            pcm.Add(first + i, 0, v * env * 0.25);
        }
    }
    return pcm;
}

bool Write(const std::filesystem::path& path, const Pcm& pcm, double gain,
           const Platform::VorbisEncoder::Comments& comments = {})
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp";
    if (!Platform::VorbisEncoder::EncodeToFile(temporary.string(), pcm.channels, pcm.rate, pcm.ToInt16(gain),
                                               comments, 0.3f)) {
        std::fprintf(stderr, "make-sounds: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::fprintf(stderr, "make-sounds: cannot rename %s: %s\n", path.string().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

Platform::VorbisEncoder::Comments LoopComments(size_t start, size_t length)
{
    return {{"LOOPSTART", std::to_string(start)}, {"LOOPLENGTH", std::to_string(length)}};
}

std::string VoiceFolder(const std::string& name)
{
    char first = name.empty() ? '\0' : name[0];
    if (first >= 'a' && first <= 'z')
        first = static_cast<char>(first - 'a' + 'A');
    if (first < 'A' || first > 'Z')
        return "VoiceEx";
    char folder[16];
    std::snprintf(folder, sizeof folder, "Voice%02d", first - 64);
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sounds <Resource folder>\n");
        return 2;
    }
    const std::filesystem::path resource = argv[1];
    const std::filesystem::path bgm = resource / "Sound" / "BGM";
    const std::filesystem::path se = resource / "Sound" / "SE";
    bool ok = true;

    // Music. The title theme has a one-bar intro and a four-bar loop; the
    // daily and night themes loop from their first sample. The "bgm" tag
    // plays a song without loop comments once, so every song a scene stands
    // on carries them: without, the night would fall silent after its
    // thirteen seconds.
    {
        const double bar = 60.0 / 96 * 4;
        const Pcm title = MakeMusic(96, {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 65}}, 1, 4, 1.0);
        const size_t introFrames = static_cast<size_t>(bar * 44100);
        ok &= Write(bgm / "bgm_title.ogg", title, 1.2, LoopComments(introFrames, title.Frames() - introFrames));
        const Pcm daily = MakeMusic(120, {{62, 66, 69}, {59, 62, 66}, {67, 71, 74}, {69, 73, 76}}, 0, 4, 1.2);
        ok &= Write(bgm / "bgm_daily.ogg", daily, 1.2, LoopComments(0, daily.Frames()));
        const Pcm night = MakeMusic(72, {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}}, 0, 4, 0.6);
        ok &= Write(bgm / "bgm_night.ogg", night, 1.2, LoopComments(0, night.Frames()));
        // The staff roll's song, played once: its length sets the roll's pace.
        const Pcm ending = MakeMusic(90, {{60, 64, 67}, {65, 69, 72}, {62, 65, 69}, {67, 71, 74}}, 0, 4, 0.9);
        ok &= Write(bgm / "dotM20.ogg", ending, 1.2);
    }

    // Sound effects.
    ok &= Write(se / "se_click.ogg", MakeTone(0.06, 44100, [](double) { return 1800.0; }, 0.5, 60.0), 1.0);
    ok &= Write(se / "se_decide.ogg",
                MakeTone(0.35, 44100, [](double t) { return t < 0.08 ? 988.0 : 1319.0; }, 0.5, 8.0), 1.0);
    ok &= Write(se / "se_select.ogg", MakeTone(0.08, 44100, [](double) { return 1200.0; }, 0.4, 30.0), 1.0);
    ok &= Write(se / "se_dialog.ogg",
                MakeTone(0.22, 44100, [](double t) { return t < 0.1 ? 660.0 : 880.0; }, 0.45, 6.0), 1.0);
    ok &= Write(se / "se_tips_open.ogg", MakeTone(0.25, 44100, [](double t) { return 600.0 + 2400.0 * t; }, 0.4, 5.0),
                1.0);
    ok &= Write(se / "se_letter.ogg", MakeTone(0.03, 44100, [](double) { return 2400.0; }, 0.25, 90.0), 1.0);
    // The poltergeist's knock: a low, wavering groan.
    ok &= Write(se / "se_03_011.ogg",
                MakeTone(0.9, 44100, [](double t) { return 90.0 + 25.0 * std::sin(t * 23.0); }, 0.6, 2.5), 1.0);
    // A firework: a quick rising whistle, then a boom dying away.
    ok &= Write(se / "se_04_033b.ogg",
                MakeTone(1.2, 44100, [](double t) { return t < 0.3 ? 900.0 + 2500.0 * t : 70.0 + 40.0 * (1.2 - t); },
                         0.6, 3.0),
                1.0);
    // The episode card's three eye-catches: short jingles of two notes each.
    ok &= Write(se / "eye_catchA.ogg",
                MakeTone(0.7, 44100, [](double t) { return t < 0.3 ? 784.0 : 1047.0; }, 0.45, 3.0), 1.0);
    ok &= Write(se / "eye_catchB.ogg",
                MakeTone(0.7, 44100, [](double t) { return t < 0.3 ? 659.0 : 988.0; }, 0.45, 3.0), 1.0);
    ok &= Write(se / "eye_catchC.ogg",
                MakeTone(0.7, 44100, [](double t) { return t < 0.3 ? 880.0 : 1175.0; }, 0.45, 3.0), 1.0);
    // A rise of affection: a bright chime climbing a major third.
    ok &= Write(se / "S_se_005.ogg",
                MakeTone(0.8, 44100, [](double t) { return t < 0.12 ? 1047.0 : t < 0.24 ? 1319.0 : 1568.0; }, 0.45,
                         3.5),
                1.0);
    // The message board's chime, longer than the board's fade-in and
    // shortest hold together, which therefore last until it ends.
    ok &= Write(se / "se_board.ogg",
                MakeTone(4.5, 44100, [](double t) { return t < 0.4 ? 784.0 : 1047.0; }, 0.35, 1.2), 1.0);
    // A character rising: three quick notes climbing to a bright chime.
    ok &= Write(se / "S_se_007b.ogg",
                MakeTone(0.6, 44100, [](double t) { return t < 0.1 ? 1047.0 : t < 0.2 ? 1319.0 : 1568.0; }, 0.45, 5.0),
                1.0);
    {
        const Pcm rain = MakeRain(3.0);
        ok &= Write(se / "se_rain.ogg", rain, 1.0, LoopComments(0, rain.Frames()));
    }

    // Voices: the heroines' lines, the system voices and one line of no
    // letter, which lives in VoiceEx.
    struct VoiceSpec {
        const char* name;
        double pitch;
        int syllables;
    };
    const VoiceSpec voices[] = {
        {"A0001", 260, 5}, {"A0002", 250, 7}, {"B0001", 210, 6}, {"C0001", 300, 4},
        {"sys_start", 260, 4}, {"sys_load", 250, 3}, {"sys_config", 255, 4}, {"sys_special", 265, 5},
        {"sys_exit", 240, 6}, {"0001", 180, 3},
    };
    uint64_t seed = 1;
    for (const VoiceSpec& voice : voices) {
        const std::filesystem::path path = resource / VoiceFolder(voice.name) / (std::string(voice.name) + ".ogg");
        ok &= Write(path, MakeVoice(voice.pitch, voice.syllables, seed++ * 97), 1.0);
    }
    return ok ? 0 : 1;
}
