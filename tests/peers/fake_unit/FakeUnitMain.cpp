// fake_unit --address 127.0.0.N [--scenario file.json]
// Serves a fake unit until SIGINT or SIGTERM, or until its standard input ends. Prints "ready <address>" once
// every side listens, so a script knows when to connect.

#include "FakeUnit.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// This flag is all the signal handler touches: a volatile sig_atomic_t is a type the language lets
// a handler write, and the real shutdown happens later, in main.
volatile std::sig_atomic_t stopRequested = 0;

void onStop(int)
{
    stopRequested = 1;
}

int usage()
{
    std::fprintf(stderr, "usage: fake_unit --address 127.0.0.N [--scenario file.json] [--until-stdin-closes]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string address;
    std::string scenarioFile;
    bool watchStdin = false;
    // An option that takes a value matches only when another argument follows, so a trailing
    // "--address" falls through to usage and exit status 2.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--address") == 0 && i + 1 < argc)
            address = argv[++i];
        else if (std::strcmp(argv[i], "--scenario") == 0 && i + 1 < argc)
            scenarioFile = argv[++i];
        else if (std::strcmp(argv[i], "--until-stdin-closes") == 0)
            watchStdin = true;
        else
            return usage();
    }
    // rfind with position 0 is a prefix test. It also catches a missing --address, since the empty
    // string has no such prefix.
    if (address.rfind("127.", 0) != 0) {
        std::fprintf(stderr, "fake_unit: serve on a loopback address (127.0.0.N)\n");
        return usage();
    }
    SorvaneTest::FakeUnitScenario scenario = SorvaneTest::FakeUnitScenario::defaults();
    if (!scenarioFile.empty()) {
        std::ifstream in(scenarioFile);
        std::stringstream text;
        // A file that cannot be opened leaves the text empty, which parse refuses, so it ends in
        // the same message and status 2 as a malformed one.
        text << in.rdbuf();
        try {
            scenario = SorvaneTest::FakeUnitScenario::parse(text.str());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "fake_unit: %s: %s\n", scenarioFile.c_str(), error.what());
            return 2;
        }
    }
    std::signal(SIGINT, onStop);
    std::signal(SIGTERM, onStop);
    try {
        SorvaneTest::FakeUnit unit(address, scenario);
        std::printf("ready %s\n", address.c_str());
        // Standard output is fully buffered when it is a pipe; without the flush a waiting script
        // would not see the line.
        std::fflush(stdout);
        if (watchStdin) {
            // The thread is detached because read may block for good, and a signal must still end
            // the program.
            std::thread([] {
                char buffer[256];
                while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
                }
                stopRequested = 1;
            }).detach();
        }
        while (stopRequested == 0)
            ::usleep(50 * 1000);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fake_unit: cannot serve on %s: %s\n", address.c_str(), error.what());
        return 1;
    }
    return 0;
}
