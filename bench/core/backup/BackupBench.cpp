// A backup from a local FTP server (pyftpdlib on loopback) beside the same transfer by curl in the same run:
// 1,000 small files of 2 KiB (per-file cost) and one 100 MiB file (throughput). curl fetches the same files over
// one control connection, as the backup does, into a folder of its own; the backup lists its folder besides.
#include "backup/FTPMachineBackup.h"

#include "PyFtpdServer.h"

#include <Poco/AutoPtr.h>
#include <Poco/Exception.h>
#include <Poco/Process.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSmallFiles = 1000;
constexpr std::size_t kSmallSize = 2048;
constexpr std::size_t kLargeSize = 100u << 20;
constexpr std::int32_t kSrpid = 1234;

// The two trees the server offers, made once for the whole run.
struct Served {
    fs::path root;
    std::unique_ptr<SorvaneTest::PyFtpdServer> small;
    std::unique_ptr<SorvaneTest::PyFtpdServer> large;

    Served()
    {
        std::string pattern = (fs::temp_directory_path() / "sorvane-backup-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        fs::create_directories(root / "small");
        const std::string bytes(kSmallSize, 's');
        for (int i = 0; i < kSmallFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%04d.ogf", i + 1);
            std::ofstream(root / "small" / name, std::ios::binary) << bytes;
        }
        fs::create_directories(root / "large");
        {
            std::ofstream file(root / "large" / "image.bin", std::ios::binary);
            std::string block(1 << 20, '\0');
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<char>(i * 131 + 7);
            for (std::size_t written = 0; written < kLargeSize; written += block.size())
                file.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        small = std::make_unique<SorvaneTest::PyFtpdServer>((root / "small").string(), "wdn", "1234");
        large = std::make_unique<SorvaneTest::PyFtpdServer>((root / "large").string(), "wdn", "1234");
    }
    ~Served()
    {
        small.reset();
        large.reset();
        fs::remove_all(root);
    }
};

Served& served()
{
    static Served instance;
    return instance;
}

fs::path freshFolder(const char* name)
{
    const fs::path folder = served().root / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

bool backUp(std::uint16_t port, const fs::path& base)
{
    Sorvane::Legacy::FTPBackupSettings settings;
    settings.port = port;
    Poco::AutoPtr<Sorvane::Legacy::FTPMachineBackup> task(
        new Sorvane::Legacy::FTPMachineBackup(kSrpid, "127.0.0.1", base.string(), settings));
    task->run();
    return task->succeeded();
}

bool curl(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--silent", "--show-error", "--fail", "--user", "wdn:1234"});
    try {
        return Poco::Process::launch("curl", arguments).wait() == 0;
    } catch (const Poco::Exception&) {
        return false;
    }
}

// Each iteration copies the 1,000 files once by backup and once by curl, in turns first: every data connection
// leaves a socket in TIME_WAIT, and thousands of them slow down whichever tool comes after, so neither may always
// come second. Reports each one's microseconds per file and their ratio.
void BM_SmallFiles(benchmark::State& state)
{
    const auto port = served().small->port();
    const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/f[0001-1000].ogf";
    using Clock = std::chrono::steady_clock;
    Clock::duration backup{}, byCurl{};
    bool backupFirst = true;
    for (auto _ : state) {
        const fs::path backupBase = freshFolder("out-backup");
        const fs::path curlBase = freshFolder("out-curl");
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            if ((turn == 0) == backupFirst) {
                if (!backUp(port, backupBase))
                    state.SkipWithError("the backup failed");
                backup += Clock::now() - start;
            } else {
                if (!curl({url, "--output", (curlBase / "f#1.ogf").string()}))
                    state.SkipWithError("curl failed");
                byCurl += Clock::now() - start;
            }
        }
        backupFirst = !backupFirst;
    }
    const double files = static_cast<double>(state.iterations()) * kSmallFiles;
    const double backupUs = std::chrono::duration<double, std::micro>(backup).count() / files;
    const double curlUs = std::chrono::duration<double, std::micro>(byCurl).count() / files;
    state.counters["backup_per_file_us"] = backupUs;
    state.counters["curl_per_file_us"] = curlUs;
    state.counters["backup_to_curl"] = backupUs / curlUs;
}

void BM_BackupLargeFile(benchmark::State& state)
{
    const auto port = served().large->port();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path base = freshFolder("out-backup");
        state.ResumeTiming();
        if (!backUp(port, base))
            state.SkipWithError("the backup failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeSize));
}

void BM_CurlLargeFile(benchmark::State& state)
{
    const auto port = served().large->port();
    const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/image.bin";
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path base = freshFolder("out-curl");
        state.ResumeTiming();
        if (!curl({url, "--output", (base / "image.bin").string()}))
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kLargeSize));
}

BENCHMARK(BM_SmallFiles)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
BENCHMARK(BM_BackupLargeFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CurlLargeFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
