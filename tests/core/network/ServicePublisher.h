#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace Sorvane::Testing {

// An avahi-publish process announcing one service; ended (by its own pid) when the object goes.
class ServicePublisher {
public:
    ServicePublisher(const std::string& name, const std::string& type, int port, std::vector<std::string> txt)
    {
        std::vector<std::string> args = {"avahi-publish", "-s", name, type, std::to_string(port)};
        args.insert(args.end(), txt.begin(), txt.end());
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "avahi-publish", nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
    }
    ~ServicePublisher() { end(); }
    ServicePublisher(const ServicePublisher&) = delete;
    ServicePublisher& operator=(const ServicePublisher&) = delete;

    bool running() const noexcept { return pid_ > 0; }

    // Withdraws the announcement (avahi-publish sends goodbyes on SIGTERM).
    void end() noexcept
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

} // namespace Sorvane::Testing
