#include "bridge/CoreLibrary.h"

#include "foundation/SharedLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

namespace Sorvane::App {

namespace {

struct Opened {
    CoreLibrary::Functions functions;
    std::string error;
};

// The core installed with the program, in its prefix's library folder; else the build's own, for the program of
// the build tree.
std::string libraryFile()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = program.parent_path() / SORVANE_CORE_INSTALLED;
        if (std::filesystem::is_regular_file(installed, error))
            return installed.string();
    }
    return SORVANE_CORE_LIBRARY;
}

Opened open()
{
    Opened opened;
    Platform::SharedLibrary library(libraryFile().c_str());
    bool complete = library.isOpen();
#define SORVANE_CORE_RESOLVE(name) complete = complete && library.resolve(#name, opened.functions.name);
    SORVANE_CORE_FUNCTIONS(SORVANE_CORE_RESOLVE)
#undef SORVANE_CORE_RESOLVE
    if (!complete)
        opened.error = library.error();
    return opened;
}

const std::shared_future<Opened>& opening()
{
    static const std::shared_future<Opened> opened = std::async(std::launch::async, &open).share();
    return opened;
}

} // namespace

void CoreLibrary::openInBackground()
{
    opening();
}

const CoreLibrary::Functions& CoreLibrary::functions()
{
    const Opened& opened = opening().get();
    if (!opened.error.empty()) {
        std::fprintf(stderr, "The core library cannot be opened: %s\n", opened.error.c_str());
        std::_Exit(EXIT_FAILURE);
    }
    return opened.functions;
}

} // namespace Sorvane::App
