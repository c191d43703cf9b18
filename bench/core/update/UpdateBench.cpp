// The image checks and downloads of a software update against the tools a user would measure them with, in the
// same run: the MD5 check of a 1 GiB image against md5sum, and a download of that image from a local nginx
// against curl writing to /dev/null (and to a file, as the download does), with dd's time to write the file.
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true; the ratios come at the end.
#include "update/FileChecksum.h"
#include "update/SoftwareDownloadCommand.h"
#include "update/SoftwareValuesObject.h"

#include "NginxServer.h"
#include "RatioReporter.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/StreamCopier.h>
#include <Poco/Process.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Sorvane::Communication::Update::FileChecksum;
using Sorvane::Communication::Update::SoftwareValuesObject;
using Sorvane::Communication::Update::Command::SoftwareDownloadCommand;

constexpr std::size_t kImageBytes = std::size_t{1} << 30;

// One folder for the run: the image nginx serves, and the cache the downloads go to.
struct Fixture {
    fs::path folder = fs::temp_directory_path() / ("sorvane-update-bench-" + std::to_string(::getpid()));
    fs::path image = folder / "www" / "u-2.1.img";
    // The downloads go to memory (tmpfs) when the machine has it, so the figure is the transfer's and not the
    // disk's; SORVANE_BENCH_CACHE names another folder (a disk, as a user's cache is).
    fs::path cache = cacheFolder();
    std::unique_ptr<SorvaneTest::NginxServer> nginx;

    Fixture()
    {
        fs::create_directories(image.parent_path());
        fs::create_directories(cache);
        std::ofstream out(image, std::ios::binary);
        std::mt19937_64 generator(1);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::size_t written = 0; written < kImageBytes; written += block.size() * sizeof block[0]) {
            for (auto& word : block)
                word = generator();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
    }
    ~Fixture()
    {
        nginx.reset();
        std::error_code error;
        fs::remove_all(folder, error);
        fs::remove_all(cache, error);
    }
    static fs::path cacheFolder()
    {
        const std::string name = "sorvane-update-bench-cache-" + std::to_string(::getpid());
        if (const char* chosen = std::getenv("SORVANE_BENCH_CACHE"))
            return fs::path(chosen) / name;
        std::error_code error;
        return fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") / name : fs::temp_directory_path() / name;
    }
    std::string url()
    {
        if (!nginx) {
            std::uint16_t port = 0;
            {
                Poco::Net::ServerSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
                port = probe.address().port();
            }
            nginx = std::make_unique<SorvaneTest::NginxServer>("127.0.0.1", port, image.parent_path().string());
        }
        return nginx->url("/u-2.1.img?key=u-2.1.img");
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void runTool(benchmark::State& state, const std::string& tool, const std::vector<std::string>& args)
{
    Poco::Pipe output;
    Poco::ProcessHandle process = Poco::Process::launch(tool, args, nullptr, &output, nullptr);
    Poco::PipeInputStream printed(output);
    std::string ignored;
    Poco::StreamCopier::copyToString(printed, ignored);
    if (process.wait() != 0)
        state.SkipWithError((tool + " failed").c_str());
}

void md5Ours(benchmark::State& state)
{
    const std::string path = fixture().image.string();
    for (auto _ : state)
        benchmark::DoNotOptimize(FileChecksum::md5(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

void md5Tool(benchmark::State& state)
{
    const std::string path = fixture().image.string();
    for (auto _ : state)
        runTool(state, "/usr/bin/md5sum", {path});
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

void downloadOurs(benchmark::State& state)
{
    const std::string url = fixture().url();
    const std::string target = (fixture().cache / "u-2.1.img").string();
    for (auto _ : state) {
        auto values = std::make_shared<SoftwareValuesObject>(target, "");
        Poco::AutoPtr<SoftwareDownloadCommand> download(new SoftwareDownloadCommand(1, url, values));
        download->execute();
        if (download->errorCode() != 0)
            state.SkipWithError("download failed");
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

void downloadCurl(benchmark::State& state, const char* output)
{
    const std::string url = fixture().url();
    const std::string target = output ? output : (fixture().cache / "curl.img").string();
    for (auto _ : state) {
        runTool(state, "/usr/bin/curl", {"-s", "-f", "-o", target, url});
        if (!output) {
            state.PauseTiming();
            fs::remove(target);
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

// What writing the image alone costs where the downloads go: ours is at its floor when it takes about curl's
// time to /dev/null plus this.
void writeTool(benchmark::State& state)
{
    const std::string target = (fixture().cache / "dd.img").string();
    for (auto _ : state) {
        runTool(state, "/usr/bin/dd", {"if=/dev/zero", "of=" + target, "bs=512k", "count=2048", "status=none"});
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageBytes));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("md5_1GiB/ours", md5Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("md5_1GiB/md5sum", md5Tool)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("download_1GiB/ours", downloadOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("download_1GiB/curl_devnull", downloadCurl, "/dev/null")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("download_1GiB/curl_file", downloadCurl, nullptr)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("write_1GiB/dd", writeTool)->Unit(benchmark::kMillisecond)->UseRealTime();
    // md5sum's speed at least 0.9: a time ratio of at most 1/0.9.
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"md5 vs md5sum", "md5_1GiB/ours", "md5_1GiB/md5sum", 1.0 / 0.9},
                                        {"download vs curl -o /dev/null", "download_1GiB/ours",
                                         "download_1GiB/curl_devnull", 1.10},
                                        {"download vs curl -o file", "download_1GiB/ours", "download_1GiB/curl_file",
                                         1.10}});
}
