/*
 * Runs the real pyftpdlib server as a child process for as long as the object lives. The
 * constructor spawns it on a port the system picks and reads its log until the line naming that
 * port appears, or throws. From then on a thread collects the log, which output() copies under the
 * mutex. The destructor ends the child first, and that in turn ends the thread.
 */
#include "PyFtpdServer.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace SorvaneTest {

namespace {

// The system's interpreter: the one the Debian package installs into. A python3 found first on PATH may lack it.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kStarted = ">>> starting FTP server on ";

} // namespace

PyFtpdServer::PyFtpdServer(const std::string& folder, const std::string& user, const std::string& password,
                           const std::string& address)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams go into one pipe. The duplicates do not inherit close-on-exec, so the
    // child keeps these two and loses the original ends.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    std::vector<std::string> arguments{kPython, "-m", "pyftpdlib", "-i", address, "-p", "0", "-d", folder,
                                       "-u", user, "-P", password};
    // argv only points into the strings of arguments, which must therefore stay unchanged until
    // the spawn is done.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&_pid, kPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    _output = pipeEnds[0];
    // posix_spawn returns its error number instead of setting errno, hence strerror(spawned).
    if (spawned != 0) {
        ::close(_output);
        throw std::runtime_error(std::string("cannot start ") + kPython + ": " + std::strerror(spawned));
    }

    // The server names the port it took once it listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string text;
    while (_port == 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{_output, POLLIN, 0};
        // The short poll lets the loop check the deadline even while the server prints nothing.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(_output, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        const std::string started = kStarted + address + ":";
        const auto at = text.find(started);
        if (at != std::string::npos && text.find(',', at) != std::string::npos)
            _port = static_cast<std::uint16_t>(std::stoi(text.substr(at + started.size())));
    }
    // No lock is needed yet, as the draining thread starts further down.
    _log = text;
    if (_port == 0) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        ::close(_output);
        throw std::runtime_error("pyftpdlib did not start: " + text);
    }
    // Keeps reading its log, so that a full pipe never stops the server.
    _drain = std::thread([this] { drain(); });
}

PyFtpdServer::~PyFtpdServer()
{
    ::kill(_pid, SIGTERM);
    ::waitpid(_pid, nullptr, 0);
    // The child's exit closes the last writing end, so the thread reads end of file and returns.
    // The descriptor is closed only after that, while nobody reads from it.
    _drain.join();
    ::close(_output);
}

std::string PyFtpdServer::output() const
{
    std::lock_guard lock(_mutex);
    return _log;
}

void PyFtpdServer::drain()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(_output, buffer, sizeof buffer);
        if (n <= 0)
            return;
        // Locked only after the read, which may block for long; output() would otherwise wait for
        // the server's next line.
        std::lock_guard lock(_mutex);
        _log.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace SorvaneTest
