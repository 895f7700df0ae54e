#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "data/FileLoader.h"
#include "data/FileManager.h"
#include "data/PackedFileManager.h"
#include "data/PackedFileWriter.h"

namespace {

namespace fs = std::filesystem;

// A game folder shaped like a shipped one: 2000 pictures of 4 KiB in
// Texture.rpd plus the same files loose, and one 1 MiB sound. Built once.
class Fixture {
public:
    Fixture()
    {
        m_root = fs::temp_directory_path() / ("qvbench-archive-" + std::to_string(getpid()));
        fs::create_directories(m_root / "Resource");
        IO::PackedFileWriter texture;
        for (int i = 0; i < 2000; ++i) {
            const std::string name = "UI/Button" + std::to_string(i) + ".png";
            IO::ByteBuffer bytes(4096, static_cast<unsigned char>(i));
            WriteLoose("Resource/Texture/" + name, bytes);
            texture.Add("texture/ui/button" + std::to_string(i) + ".png", std::move(bytes));
        }
        texture.Write((m_root / "Resource/Texture.rpd").string());
        IO::PackedFileWriter sound;
        sound.Add("sound/bgm/title.ogg", IO::ByteBuffer(1 << 20, 0x5A));
        sound.Write((m_root / "Resource/Sound.rpd").string());
        files = std::make_unique<IO::FileManager>(m_root.string());
        packed.Initialize(files->GetPath(IO::FolderKind::Resource));
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    std::unique_ptr<IO::FileManager> files;
    IO::PackedFileManager packed;

private:
    void WriteLoose(const std::string& relative, const IO::ByteBuffer& bytes)
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    fs::path m_root;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// Finding and reading one 4 KiB picture from its archive (directory look-up,
// one pread, inversion).
void ArchiveLookup(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const std::string path = f.files->GetPath(IO::FolderKind::Texture) + "UI\\Button1234.png";
    IO::ByteBuffer out;
    for (auto _ : state) {
        f.packed.Lookup(path, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["archive.lookup.mb_s|MB/s"] =
        benchmark::Counter(4096.0 * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(ArchiveLookup)->Name("archive.lookup.ns");

// A whole 1 MiB sound out of its archive.
void ArchiveRead1MiB(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const std::string path = f.files->GetPath(IO::FolderKind::Sound) + "BGM/title.ogg";
    IO::ByteBuffer out;
    for (auto _ : state) {
        f.packed.Lookup(path, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(ArchiveRead1MiB)->Name("archive.read_1mib.us");

// A loose file found by its exact name.
void ResourceFindExact(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.files->FindResource(IO::FolderKind::Texture, "UI\\Button1234.png"));
}
BENCHMARK(ResourceFindExact)->Name("resource.lookup.ns");

// A loose file whose name is written in another case: the fallback reads the
// folder of 2000 files.
void ResourceFindOtherCase(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.files->FindResource(IO::FolderKind::Texture, "ui\\BUTTON1234.PNG"));
}
BENCHMARK(ResourceFindOtherCase)->Name("resource.lookup_other_case.us");

// Opening and reading a loose 4 KiB file through the loader.
void LooseRead(benchmark::State& state)
{
    Fixture& f = GetFixture();
    const std::string path = f.files->GetPath(IO::FolderKind::Texture) + "UI/Button1234.png";
    IO::ByteBuffer out;
    for (auto _ : state) {
        IO::FileLoader::ReadLooseFile(path, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(LooseRead)->Name("resource.read_loose.ns");

} // namespace
