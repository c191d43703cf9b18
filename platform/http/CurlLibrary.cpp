/*
 * Opens libcurl by its runtime name on first use and hands out one shared table of its functions,
 * resolved by the names in the header's list.
 */
#include "http/CurlLibrary.h"

#include "foundation/SharedLibrary.h"

namespace Sorvane::Platform {

namespace {

struct Opened {
    CurlLibrary::Functions functions;
    std::string error;
};

Opened open()
{
    Opened opened;
    SharedLibrary library("libcurl.so.4");
    bool complete = library.isOpen();
#define SORVANE_CURL_RESOLVE(name) complete = complete && library.resolve("curl_" #name, opened.functions.name);
    SORVANE_CURL_FUNCTIONS(SORVANE_CURL_RESOLVE)
#undef SORVANE_CURL_RESOLVE
    if (!complete)
        opened.error = library.error();
    return opened;
}

} // namespace

const CurlLibrary::Functions* CurlLibrary::functions(std::string& error)
{
    // The static is initialised once, even with several threads calling, so a failed opening is
    // remembered and not tried again.
    static const Opened opened = open();
    if (!opened.error.empty()) {
        error = "the network library cannot be opened: " + opened.error;
        return nullptr;
    }
    return &opened.functions;
}

} // namespace Sorvane::Platform
