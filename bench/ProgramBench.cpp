// The whole program under a virtual display (Xvfb), as a player runs it.
// Figures (median of three runs):
// - program.still.cpu_share: a copy of the demo whose start scene is the
//   title, once its entrance has played, nothing animating, measured for
//   10 s from the process's own CPU counters (share of one core);
// - program.first_frame.ms: from starting the program to the first picture
//   shown in the window (the demo as shipped);
// - program.rss.mb: the demo's peak resident memory over 600 frames.
// Without Xvfb, or when it does not start, each figure is printed as skipped
// with the reason. QV_BENCH_GAME_DIR runs another build's game folder.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchReport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int keepFd = -1)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extraEnv)
            replaced |= entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    std::vector<std::string> a = args, e = env;
    for (std::string& s : a)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : e)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// One virtual display for all the runs.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0) {
            m_reason = "no pipe";
            return;
        }
        m_pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {}, fds[1]);
        close(fds[1]);
        if (m_pid <= 0) {
            close(fds[0]);
            m_reason = "Xvfb is not installed";
            return;
        }
        pollfd p{fds[0], POLLIN, 0};
        char buffer[32] = {};
        if (poll(&p, 1, 10000) == 1 && read(fds[0], buffer, sizeof buffer - 1) > 0) {
            // Formatted rather than joined as ":" + std::to_string(...): GCC 12
            // warns falsely (-Wrestrict) on joining strings at -O2 and above.
            char name[16];
            std::snprintf(name, sizeof name, ":%d", std::atoi(buffer));
            m_display = name;
        }
        close(fds[0]);
        if (m_display.empty()) {
            m_reason = "Xvfb did not start";
            Stop(m_pid);
            m_pid = -1;
        }
    }
    ~VirtualDisplay() { Stop(m_pid); }
    const std::string& Display() const { return m_display; }
    const std::string& Reason() const { return m_reason; }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_reason;
};

struct Probe {
    double firstFrameMs = -1;
    long presents = -1;
};

// One start of the program on a copy of the game folder.
class Run {
public:
    Run(const VirtualDisplay& display, const fs::path& game, const std::vector<std::string>& env)
    {
        char pattern[] = "/tmp/qv_program_XXXXXX";
        m_dir = mkdtemp(pattern);
        fs::create_directories(m_dir / "data");
        m_probe = m_dir / "probe.txt";
        std::vector<std::string> all = {"DISPLAY=" + display.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                        "XDG_DATA_HOME=" + (m_dir / "data").string(),
                                        "XDG_RUNTIME_DIR=" + m_dir.string(), "LD_PRELOAD=" QV_PRESENT_PROBE,
                                        "QV_PROBE_FILE=" + m_probe.string()};
        all.insert(all.end(), env.begin(), env.end());
        m_start = std::chrono::steady_clock::now();
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        m_startNs = static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
        m_pid = Spawn({(game / "quorvane").string()}, all);
    }
    ~Run()
    {
        Stop(m_pid);
        std::error_code error;
        fs::remove_all(m_dir, error);
    }
    bool Started() const { return m_pid > 0; }
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }
    bool Alive()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }
    // User plus system CPU seconds so far.
    double CpuSeconds() const
    {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos)
            return 0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; fields >> field; ++i) {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15) {
                stime = std::stoull(field);
                break;
            }
        }
        return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    double ResidentMb() const
    {
        std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return std::atof(line.c_str() + 6) / 1024.0;
        return 0;
    }
    Probe ReadProbe() const
    {
        Probe p;
        std::ifstream in(m_probe);
        std::string what;
        long long value = 0;
        while (in >> what >> value) {
            if (what == "first")
                p.firstFrameMs = static_cast<double>(value - m_startNs) / 1e6;
            if (what == "presents")
                p.presents = static_cast<long>(value);
        }
        return p;
    }
    const fs::path& Dir() const { return m_dir; }

private:
    fs::path m_dir;
    fs::path m_probe;
    pid_t m_pid = -1;
    std::chrono::steady_clock::time_point m_start;
    long long m_startNs = 0;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

fs::path GameDir()
{
    if (const char* dir = std::getenv("QV_BENCH_GAME_DIR"))
        return dir;
    return QV_GAME_DIR;
}

// A copy of the game whose start scene is the title.
fs::path StillGame(const fs::path& game, const fs::path& into)
{
    fs::copy(game, into, fs::copy_options::recursive);
    fs::remove(into / "pf.dat");
    std::ifstream in(into / "Preference.xml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string from = "<StartSceneName>LogoScene</StartSceneName>";
    if (const auto at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), "<StartSceneName>TitleScene</StartSceneName>");
    std::ofstream(into / "Preference.xml") << text;
    return into;
}

void Skipped(const char* name, const std::string& reason)
{
    std::printf("%s: skipped (%s)\n", name, reason.c_str());
    std::fflush(stdout);
}

void ProgramFigures(benchmark::State& state)
{
    for (auto _ : state) {
    }
    VirtualDisplay display;
    if (display.Display().empty()) {
        for (const char* name : {"program.still.cpu_share", "program.first_frame.ms", "program.rss.mb"})
            Skipped(name, "no virtual display: " + display.Reason());
        return;
    }
    const fs::path game = GameDir();
    std::vector<double> shares, firsts, rss;
    char pattern[] = "/tmp/qv_still_game_XXXXXX";
    const fs::path stillRoot = mkdtemp(pattern);
    const fs::path still = StillGame(game, stillRoot / "game");
    for (int i = 0; i < 3; ++i) {
        // The still title: settle for 5 s, then 10 s measured. The title
        // comes in with an animation of its own for about four seconds from
        // the start, which is not a still page.
        Run run(display, still, {});
        if (!run.Started())
            break;
        std::this_thread::sleep_for(5s);
        if (!run.Alive())
            break;
        const double cpu0 = run.CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(10s);
        const double cpu1 = run.CpuSeconds();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (run.Alive())
            shares.push_back((cpu1 - cpu0) / wall);
    }
    for (int i = 0; i < 3; ++i) {
        // The demo as shipped, ended by the frame count.
        Run run(display, game, {"QUORVANE_TEST_FRAMES=600"});
        if (!run.Started())
            break;
        double peak = 0;
        while (run.Alive() && run.Seconds() < 60) {
            peak = std::max(peak, run.ResidentMb());
            std::this_thread::sleep_for(50ms);
        }
        const Probe probe = run.ReadProbe();
        if (probe.firstFrameMs >= 0)
            firsts.push_back(probe.firstFrameMs);
        rss.push_back(peak);
    }
    std::error_code error;
    fs::remove_all(stillRoot, error);
    if (shares.empty())
        Skipped("program.still.cpu_share", "the program did not run");
    else
        Bench::Figure("program.still.cpu_share", Median(shares), "of a core");
    if (firsts.empty())
        Skipped("program.first_frame.ms", "no frame was presented");
    else
        Bench::Figure("program.first_frame.ms", Median(firsts), "ms");
    if (rss.empty())
        Skipped("program.rss.mb", "the program did not run");
    else
        Bench::Figure("program.rss.mb", Median(rss), "MB");
}
BENCHMARK(ProgramFigures)->Name("program.figures.s")->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
