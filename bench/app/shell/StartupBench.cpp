// Time from process start to the first painted frame of the main window, against a minimal gtkmm window started
// and measured the same way with the same renderer, and the resident memory at that frame. Each iteration starts
// the program with fresh XDG folders (so the application opens as on a first start), waits for its report on a
// pipe, reads its memory and ends it. Needs a display and a D-Bus session: run it under scripts/with-xvfb.
//   scripts/with-xvfb build/release/bench/app/shell/startup_bench --benchmark_repetitions=9
// With GSK_RENDERER unset both use the toolkit's default renderer; GSK_RENDERER=cairo pins the software one.

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Start {
    double seconds = 0;
    double rssKiB = 0;
    bool ok = false;
};

double residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    }
    return 0;
}

Start startOnce(const char* program)
{
    Start start;
    namespace fs = std::filesystem;
    fs::path home = fs::temp_directory_path() / ("sorvane-startup-" + std::to_string(::getpid()));
    fs::remove_all(home);
    for (const char* folder : {"config", "cache", "data", "state"})
        fs::create_directories(home / folder);
    int pipe[2];
    if (::pipe(pipe) != 0)
        return start;
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string variable = *e;
        if (variable.rfind("XDG_CONFIG_HOME=", 0) != 0 && variable.rfind("XDG_CACHE_HOME=", 0) != 0 &&
            variable.rfind("XDG_DATA_HOME=", 0) != 0 && variable.rfind("XDG_STATE_HOME=", 0) != 0)
            variables.push_back(variable);
    }
    variables.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    variables.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    variables.push_back("XDG_DATA_HOME=" + (home / "data").string());
    variables.push_back("XDG_STATE_HOME=" + (home / "state").string());
    variables.push_back("SORVANE_FIRST_FRAME_FD=" + std::to_string(pipe[1]));
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    auto began = std::chrono::steady_clock::now();
    int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned == 0) {
        pollfd wait{pipe[0], POLLIN, 0};
        char buffer[16];
        if (::poll(&wait, 1, 30000) == 1 && ::read(pipe[0], buffer, sizeof buffer) > 0) {
            start.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            start.rssKiB = residentKiB(pid);
            start.ok = true;
        }
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(pipe[0]);
    fs::remove_all(home);
    return start;
}

void firstFrame(benchmark::State& state, const char* program)
{
    double rss = 0;
    for (auto _ : state) {
        Start start = startOnce(program);
        if (!start.ok) {
            state.SkipWithError("the program showed no frame (is there a display and a D-Bus session?)");
            return;
        }
        state.SetIterationTime(start.seconds);
        rss = start.rssKiB;
    }
    state.counters["rss_MiB"] = rss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("first_frame/application", firstFrame, SORVANE_APP)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("first_frame/minimal_window", firstFrame, MINIMAL_WINDOW)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    return BenchSupport::runWithRatios(argc, argv, {{"first frame", "first_frame/application", "first_frame/minimal_window", 1.3},
                                                    {"resident memory at the first frame", "first_frame/application",
                                                     "first_frame/minimal_window", 0, "rss_MiB"}});
}
