#include "bridge/CoreLibrary.h"

#include "foundation/SharedLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

namespace Sorvane::App {

namespace {

struct Opened {
    CoreLibrary::Functions functions;
    std::string error;
};

Opened open()
{
    Opened opened;
    Platform::SharedLibrary library(SORVANE_CORE_LIBRARY);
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
